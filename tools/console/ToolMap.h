#pragma once

#include <memory>

class CSharedMap;

namespace console {

// Sets up the text tables and loads a map as the program does; the load's
// own messages go to the message service in force. Null, with the reason on
// standard error after the tool's name, when the file cannot be opened or
// the map does not load.
std::unique_ptr<CSharedMap> LoadToolMap(const char* path, const char* tool);

}  // namespace console
