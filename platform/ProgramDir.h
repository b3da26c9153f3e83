#pragma once

#include <string>

namespace fw {

// The folder of the running program file, ending with '/'; empty when the
// system cannot tell.
std::string ProgramDir();

}  // namespace fw
