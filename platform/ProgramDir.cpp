/*
 * Finds the running program through Linux's /proc/self/exe link and cuts the path after its last
 * slash.
 */
#include "platform/ProgramDir.h"

#include <limits.h>
#include <unistd.h>

namespace fw {

std::string ProgramDir() {
    char path[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink truncates silently, so a result that fills the buffer counts as a failure.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) {
        return {};
    }
    std::string folder(path, static_cast<size_t>(length));
    return folder.substr(0, folder.rfind('/') + 1);
}

}  // namespace fw
