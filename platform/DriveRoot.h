#pragma once

#include <string>

namespace fw {

// The folder that stands for the root of the current drive: $KV99_ROOT when
// set and not empty, else the user's home folder. It has no trailing '/', so
// callers append "/name"; a root of "/" is therefore the empty text.
std::string DriveRoot();

}  // namespace fw
