/*
 * Builds the error object for a failed file operation. FromErrno picks the cause through
 * CauseFromErrno and keeps the errno beside it; the constructor then composes the whole message
 * once, so what() only hands out a stored string.
 */
#include "platform/FileException.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace fw {
namespace {

// The table is indexed by cause number, so its order must follow the Cause enum: 11 gives "sharing
// violation". A number outside it, such as -1 or 15, gives "unknown error".
const char* CauseText(int cause) {
    static const char* const kTexts[] = {
        "no error",
        "unspecified error",
        "file not found",
        "bad path",
        "too many open files",
        "access denied",
        "invalid file",
        "cannot remove current folder",
        "folder full",
        "bad seek",
        "hardware I/O error",
        "sharing violation",
        "lock violation",
        "disk full",
        "end of file",
    };
    constexpr int kCount = static_cast<int>(sizeof kTexts / sizeof kTexts[0]);
    return cause >= 0 && cause < kCount ? kTexts[cause] : "unknown error";
}

}  // namespace

FileException::FileException(int cause, int osError, std::string fileName)
    : m_cause(cause), m_osError(osError), m_fileName(std::move(fileName)) {
    // Reads the member, since the parameter has already been moved from.
    m_message = m_fileName + ": " + CauseText(m_cause);
    if (m_osError != 0) {
        m_message += std::string(" (") + std::strerror(m_osError) + ")";
    }
}

FileException FileException::FromErrno(int osError, std::string fileName) {
    return FileException(CauseFromErrno(osError), osError, std::move(fileName));
}

int FileException::CauseFromErrno(int osError) {
    switch (osError) {
        case 0:
            return kNone;
        case ENOENT:
            return kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kBadPath;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
        case EEXIST:
        case EBADF:  // a descriptor not open for the operation asked
            return kAccessDenied;
        case ESPIPE:
            return kBadSeek;
        case EIO:
            return kHardIO;
        // What a non-blocking flock reports when another open holds a conflicting lock. On Linux
        // EAGAIN has the same value, so a separate case for it would not compile.
        case EWOULDBLOCK:
            return kSharingViolation;
        case ENOLCK:
        case EDEADLK:
            return kLockViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kDiskFull;
        // The errno is not lost here: it stays in osError() and in the message.
        default:
            return kGeneric;
    }
}

}  // namespace fw
