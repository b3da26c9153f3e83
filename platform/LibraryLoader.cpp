/*
 * Forwards library loading to dlopen through one replaceable pointer, so each call to Libraries()
 * returns whichever loader was set last.
 */
#include "platform/LibraryLoader.h"

#include <dlfcn.h>

namespace fw {
namespace {

// The exported name of an ordinal: "ordinal_2" for 2.
std::string OrdinalSymbol(int ordinal) { return "ordinal_" + std::to_string(ordinal); }

class DlopenLoader : public LibraryLoader {
public:
    LibraryHandle Load(const std::string& name) override {
        // RTLD_NOW resolves undefined functions here, so a library lacking one fails to load
        // rather than at a later call.
        return ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    }

    LibraryEntry Bind(LibraryHandle library, int ordinal) override {
        return reinterpret_cast<LibraryEntry>(::dlsym(library, OrdinalSymbol(ordinal).c_str()));
    }

    void Release(LibraryHandle library) override { ::dlclose(library); }
};

DlopenLoader g_dlopenLoader;
LibraryLoader* g_loader = &g_dlopenLoader;

}  // namespace

LibraryLoader& Libraries() { return *g_loader; }

void SetLibraryLoader(LibraryLoader* loader) {
    g_loader = loader != nullptr ? loader : &g_dlopenLoader;
}

}  // namespace fw
