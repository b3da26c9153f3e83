#pragma once

#include <cstdint>
#include <string>

// Loading a shared library at run time and binding its entries by ordinal:
// ordinal N is the exported C symbol "ordinal_N". Every load goes through the
// current loader, so tests replace it with a fake.
namespace fw {

using LibraryHandle = void*;
// An entry taking one word (a pointer or a window) and returning a result.
using LibraryEntry = int32_t (*)(void* argument);

class LibraryLoader {
public:
    virtual ~LibraryLoader() = default;
    // Null when the library cannot be loaded. `name` holding a '/' is a path;
    // otherwise the system's library search finds it.
    virtual LibraryHandle Load(const std::string& name) = 0;
    // Null when the library does not export the ordinal.
    virtual LibraryEntry Bind(LibraryHandle library, int ordinal) = 0;
    virtual void Release(LibraryHandle library) = 0;
};

// The loader in force: dlopen unless a test installed its own.
LibraryLoader& Libraries();

// Installs a loader (not owned); null restores the dlopen one.
void SetLibraryLoader(LibraryLoader* loader);

}  // namespace fw
