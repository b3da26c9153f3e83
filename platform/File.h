#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <optional>

#include "platform/FileException.h"
#include "platform/FileIdentity.h"

// A binary file with the framework's open modes, share modes and errors.
//
// Sharing is real between every open of a file, in this process or another:
// an open with kShareExclusive holds flock(LOCK_EX) for as long as the file
// is open, every other share mode holds flock(LOCK_SH); a conflicting open
// fails at once with FileException::kSharingViolation. flock belongs to the
// open file description, so two opens in one process conflict as well.
// Deny-read and deny-write are therefore treated like deny-none: shared.
//
// Names are byte strings handed to the system as they are.
namespace fw {

class File {
public:
    // Open flags, with the values the classic framework gave them.
    static constexpr uint32_t kModeRead = 0x0000;
    static constexpr uint32_t kModeWrite = 0x0001;
    static constexpr uint32_t kModeReadWrite = 0x0002;
    static constexpr uint32_t kShareCompat = 0x0000;
    static constexpr uint32_t kShareExclusive = 0x0010;
    static constexpr uint32_t kShareDenyWrite = 0x0020;
    static constexpr uint32_t kShareDenyRead = 0x0030;
    static constexpr uint32_t kShareDenyNone = 0x0040;
    static constexpr uint32_t kModeCreate = 0x1000;  // create; truncate unless kModeNoTruncate
    static constexpr uint32_t kModeNoTruncate = 0x2000;
    // Our own: with kModeCreate and write access, the bytes go to a temporary
    // file beside the target, and only a Close after writes that all
    // succeeded renames it over the target. Abort, destruction and a Close
    // after a failed write leave the old file as it was. The open checks
    // access to and sharing of the old file as a plain create would, and
    // keeps holding it until the file is closed.
    static constexpr uint32_t kModeReplace = 0x01000000;

    enum SeekFrom : int { kBegin = 0, kCurrent = 1, kEnd = 2 };

    File() = default;
    // The throwing form of Open.
    File(std::string path, uint32_t flags);
    // Closes the file, ignoring errors (as Abort).
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // An open file is aborted first. On failure fills `error` when given.
    bool Open(std::string path, uint32_t flags, FileException* error = nullptr);

    // Returns the bytes read: fewer than asked only at the end of the file.
    size_t Read(void* buffer, size_t count);
    // Writes all bytes or throws (disk full, no write access, ...).
    void Write(const void* buffer, size_t count);

    // Returns the new position; a position before the start is kBadSeek.
    uint64_t Seek(int64_t offset, SeekFrom from);
    void SeekToBegin() { Seek(0, kBegin); }
    uint64_t SeekToEnd() { return Seek(0, kEnd); }
    uint64_t GetPosition() const;
    uint64_t GetLength() const;
    void SetLength(uint64_t length);

    // Commits the written bytes to the disk.
    void Flush();
    // Closes the file (a no-op when none is open); throws when the system
    // reports an error, or when a replacing file cannot take its target's place.
    void Close();
    // Closes without reporting anything; a replacing file is discarded.
    void Abort();

    bool IsOpen() const { return m_fd >= 0; }
    // The path as given to Open; empty when closed.
    const std::string& GetFilePath() const { return m_path; }
    // The text after the path's last '/' or '\\'.
    std::string GetFileName() const;
    // The file this object has open (a replacing file: the one it replaces),
    // whatever its path names now; nothing when there is none.
    std::optional<FileIdentity> Identity() const;

private:
    void OpenOrThrow(const std::string& path, uint32_t flags);
    void OpenReplacing(const std::string& path, uint32_t flags);
    void CommitReplacement();
    void RequireOpen() const;
    // Throws for a failed write-side call; remembers it so that a replacing
    // file is not committed.
    [[noreturn]] void FailWrite(int osError);
    void Reset();

    int m_fd = -1;
    std::string m_path;
    // Replace mode: the old file, held while we write, and the file written.
    int m_targetFd = -1;
    std::string m_tempPath;
    int m_writeError = 0;
};

}  // namespace fw
