/*
 * Wraps a POSIX descriptor with share locks, full-length reads and writes, and errors thrown as
 * FileException. In replace mode the bytes go to a temporary file beside the target, and only
 * Close renames it over the target; Abort or the destructor discards it. m_tempPath being
 * non-empty marks that mode, m_targetFd holds the old file's lock meanwhile, and m_writeError
 * remembers a failed write so that Close refuses to commit.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <limits>
#include <utility>

namespace fw {
namespace {

static_assert(sizeof(off_t) == 8, "files need 64-bit offsets");

constexpr uint32_t kAccessMask = 0x0003;
constexpr uint32_t kShareMask = 0x0070;
constexpr uint32_t kKnownFlags =
    kAccessMask | kShareMask | File::kModeCreate | File::kModeNoTruncate | File::kModeReplace;

bool FlagsValid(uint32_t flags) {
    uint32_t access = flags & kAccessMask;
    // Both access bits set together name no access mode.
    if ((flags & ~kKnownFlags) != 0 || access == kAccessMask ||
        (flags & kShareMask) > File::kShareDenyNone) {
        return false;
    }
    if ((flags & File::kModeReplace) == 0) {
        return true;
    }
    // A replacement starts as an empty new file, so it needs kModeCreate, cannot keep old
    // contents, and makes no sense for reading only.
    return (flags & File::kModeCreate) != 0 && (flags & File::kModeNoTruncate) == 0 &&
           access != File::kModeRead;
}

int AccessFlags(uint32_t flags) {
    switch (flags & kAccessMask) {
        case File::kModeWrite:
            return O_WRONLY;
        case File::kModeReadWrite:
            return O_RDWR;
        default:
            return O_RDONLY;
    }
}

int LockOf(uint32_t flags) {
    // Every share mode but exclusive takes a shared lock, so those openers do not keep each other
    // out. These locks are advisory: they bind only programs that also call flock.
    return (flags & kShareMask) == File::kShareExclusive ? LOCK_EX : LOCK_SH;
}

bool Truncates(uint32_t flags) {
    return (flags & File::kModeCreate) != 0 && (flags & File::kModeNoTruncate) == 0;
}

// Opens a file that is not a folder and takes the share lock on it; -1 with
// errno set on failure. Truncation waits for the lock, so a file that someone
// holds exclusively is never cut.
int OpenLocked(const std::string& path, int osFlags, int lock) {
    int fd = ::open(path.c_str(), osFlags | O_CLOEXEC, 0666);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    int failure = 0;
    if (::fstat(fd, &info) != 0) {
        failure = errno;
    } else if (S_ISDIR(info.st_mode)) {
        // A folder can be opened for reading, so it has to be turned away here. LOCK_NB makes a
        // lock conflict fail at once instead of waiting.
        failure = EISDIR;
    } else if (::flock(fd, lock | LOCK_NB) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        ::close(fd);
        // close may change errno, so the first failure is put back for the caller.
        errno = failure;
        return -1;
    }
    return fd;
}

// A new file beside `path` with a name no one else uses; -1 with errno set.
int CreateTemporary(const std::string& path, int accessFlags, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Staying in the target's folder keeps both on one file system, which rename needs. The
        // process id separates processes and the counter separates calls within one.
        tempPath = path + ".kv99-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        int fd = ::open(tempPath.c_str(), accessFlags | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is worth another try. After 100 of them errno is still EEXIST.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

void CloseQuietly(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

File::File(std::string path, uint32_t flags) {
    FileException error;
    if (!Open(std::move(path), flags, &error)) {
        throw error;
    }
}

File::~File() {
    // A replacement not closed explicitly is thrown away and the old file stays as it was.
    Abort();
}

bool File::Open(std::string path, uint32_t flags, FileException* error) {
    // Whatever was open is dropped first, even if the new open then fails; an unfinished
    // replacement is lost with it.
    Abort();
    try {
        OpenOrThrow(path, flags);
    } catch (const FileException& failure) {
        if (error != nullptr) {
            *error = failure;
        }
        return false;
    }
    m_path = std::move(path);
    return true;
}

void File::OpenOrThrow(const std::string& path, uint32_t flags) {
    if (!FlagsValid(flags)) {
        throw FileException(FileException::kGeneric, EINVAL, path);
    }
    if ((flags & kModeReplace) != 0) {
        OpenReplacing(path, flags);
        return;
    }
    int osFlags = AccessFlags(flags) | ((flags & kModeCreate) != 0 ? O_CREAT : 0);
    int fd = OpenLocked(path, osFlags, LockOf(flags));
    if (fd < 0) {
        throw FileException::FromErrno(errno, path);
    }
    if (Truncates(flags) && ::ftruncate(fd, 0) != 0) {
        int failure = errno;
        ::close(fd);
        throw FileException::FromErrno(failure, path);
    }
    m_fd = fd;
}

void File::OpenReplacing(const std::string& path, uint32_t flags) {
    // The old file is opened to hold its lock until the replacement ends, and write access to it
    // is required even though nothing is written there. A missing file is fine: target stays -1.
    int target = OpenLocked(path, O_WRONLY, LockOf(flags));
    if (target < 0 && errno != ENOENT) {
        throw FileException::FromErrno(errno, path);
    }
    std::string tempPath;
    int fd = CreateTemporary(path, AccessFlags(flags), tempPath);
    if (fd < 0) {
        int failure = errno;
        CloseQuietly(target);
        throw FileException::FromErrno(failure, path);
    }
    struct stat info {};
    if (target >= 0 && ::fstat(target, &info) == 0) {
        ::fchmod(fd, info.st_mode & 07777);  // the new file keeps the old one's permissions
    }
    // The members are set only after the steps that can fail, so a throw leaves the File closed.
    m_fd = fd;
    m_targetFd = target;
    m_tempPath = std::move(tempPath);
}

size_t File::Read(void* buffer, size_t count) {
    RequireOpen();
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    // read may deliver less than asked before the end, so only a result of 0 ends the loop early.
    while (done < count) {
        ssize_t got = ::read(m_fd, out + done, count - done);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw FileException::FromErrno(errno, m_path);
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

void File::Write(const void* buffer, size_t count) {
    RequireOpen();
    const auto* in = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t put = ::write(m_fd, in + done, count - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            // A write that moves nothing would repeat forever, so it is reported as a full disk.
            FailWrite(put < 0 ? errno : ENOSPC);
        }
        done += static_cast<size_t>(put);
    }
}

uint64_t File::Seek(int64_t offset, SeekFrom from) {
    RequireOpen();
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // from indexes the table, so it is checked first; the table's order must match the values of
    // SeekFrom.
    if (from < kBegin || from > kEnd) {
        throw FileException(FileException::kBadSeek, EINVAL, m_path);
    }
    off_t position = ::lseek(m_fd, offset, kWhence[from]);
    if (position < 0) {
        throw FileException(FileException::kBadSeek, errno, m_path);
    }
    return static_cast<uint64_t>(position);
}

uint64_t File::GetPosition() const {
    RequireOpen();
    // Seeking by 0 from the current place reports the position without moving it.
    off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    if (position < 0) {
        throw FileException(FileException::kBadSeek, errno, m_path);
    }
    return static_cast<uint64_t>(position);
}

uint64_t File::GetLength() const {
    RequireOpen();
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) {
        throw FileException::FromErrno(errno, m_path);
    }
    return static_cast<uint64_t>(info.st_size);
}

void File::SetLength(uint64_t length) {
    RequireOpen();
    // off_t is signed, so a larger length would turn negative in the cast.
    if (length > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
        FailWrite(EFBIG);
    }
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) {
        // ftruncate answers EINVAL for a descriptor without write access.
        FailWrite(errno == EINVAL ? EBADF : errno);
    }
}

void File::Flush() {
    RequireOpen();
    // Write keeps no buffer of its own; this pushes the system's cached data to the device. In
    // replace mode that is the temporary file, and the target is still unchanged.
    if (::fsync(m_fd) != 0) {
        FailWrite(errno);
    }
}

void File::Close() {
    if (m_fd < 0) {
        return;
    }
    if (!m_tempPath.empty()) {
        CommitReplacement();
        return;
    }
    int fd = m_fd;
    std::string path = m_path;
    // Detached before Reset so that Reset does not close it and the result of close can be
    // checked. The path is copied because Reset clears it. The File ends up closed even when this
    // throws.
    m_fd = -1;
    Reset();
    if (::close(fd) != 0) {
        throw FileException::FromErrno(errno, path);
    }
}

void File::CommitReplacement() {
    std::string path = m_path;
    // A write that failed earlier blocks the commit even if the caller caught its exception, so an
    // incomplete file does not replace the old one.
    int failure = m_writeError;
    // The contents must reach the disk before the rename, or a crash could leave the target's name
    // on an incomplete file.
    if (failure == 0 && ::fsync(m_fd) != 0) {
        failure = errno;
    }
    if (failure == 0) {
        int fd = m_fd;
        // Cleared before close so that a later Abort does not close the same number again, which
        // might by then belong to another file.
        m_fd = -1;
        if (::close(fd) != 0) {
            failure = errno;
        }
    }
    // rename swaps the name in one step: others see the old file or the whole new one. The old
    // file's lock is still held here.
    if (failure == 0 && ::rename(m_tempPath.c_str(), path.c_str()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        Abort();
        throw FileException::FromErrno(failure, path);
    }
    m_tempPath.clear();  // now the target: Reset must not remove it
    Reset();
}

void File::Abort() {
    // For a file opened without kModeReplace this only closes, and bytes already written stay.
    CloseQuietly(m_fd);
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
    }
    Reset();
}

std::string File::GetFileName() const {
    // Either slash separates: "maps\a.map" gives "a.map". A path without one is returned whole.
    size_t slash = m_path.find_last_of("/\\");
    return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

std::optional<FileIdentity> File::Identity() const {
    // While replacing, the identity is that of the existing target, since the temporary is a
    // different file. With no old target it is the temporary's own.
    int fd = m_targetFd >= 0 ? m_targetFd : m_fd;
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

void File::RequireOpen() const {
    if (m_fd < 0) {
        throw FileException(FileException::kInvalidFile, EBADF, m_path);
    }
}

void File::FailWrite(int osError) {
    // Keeps the first error, which Close reports if it has a replacement to commit. Failures of
    // SetLength and Flush are recorded here too.
    if (m_writeError == 0) {
        m_writeError = osError;
    }
    throw FileException::FromErrno(osError, m_path);
}

void File::Reset() {
    CloseQuietly(m_fd);
    // Closing this descriptor gives up the old file's lock, so Reset must follow the rename.
    CloseQuietly(m_targetFd);
    m_path.clear();
    m_tempPath.clear();
    m_writeError = 0;
}

}  // namespace fw
