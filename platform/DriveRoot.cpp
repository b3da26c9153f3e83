/*
 * Finds the root folder from the environment, falling back to the user database, and strips its
 * trailing slashes.
 */
#include "platform/DriveRoot.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace fw {
namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; the password entry of the real user id is then used.
    if (home != nullptr && *home != '\0') {
        return home;
    }
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

std::string WithoutTrailingSlashes(std::string path) {
    // Removes the whole run of slashes: "/maps//" becomes "/maps".
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

std::string DriveRoot() {
    const char* root = std::getenv("KV99_ROOT");
    return WithoutTrailingSlashes(root != nullptr && *root != '\0' ? std::string(root)
                                                                   : HomeFolder());
}

}  // namespace fw
