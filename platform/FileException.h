#pragma once

#include <exception>
#include <string>

// The error of a file operation: one of the framework's numbered causes, the
// OS error behind it and the file's name. Callers compare causes by number
// (a sharing violation is 11 wherever it comes from).
namespace fw {

class FileException : public std::exception {
public:
    enum Cause : int {
        kNone = 0,
        kGeneric = 1,
        kFileNotFound = 2,
        kBadPath = 3,
        kTooManyOpenFiles = 4,
        kAccessDenied = 5,
        kInvalidFile = 6,
        kRemoveCurrentDir = 7,
        kDirectoryFull = 8,
        kBadSeek = 9,
        kHardIO = 10,
        kSharingViolation = 11,
        kLockViolation = 12,
        kDiskFull = 13,
        kEndOfFile = 14,
    };

    FileException() = default;
    FileException(int cause, int osError, std::string fileName);

    // The exception for a failed system call: its errno mapped onto a cause.
    static FileException FromErrno(int osError, std::string fileName);
    static int CauseFromErrno(int osError);

    int cause() const { return m_cause; }
    int osError() const { return m_osError; }
    const std::string& fileName() const { return m_fileName; }
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    int m_cause = kNone;
    int m_osError = 0;
    std::string m_fileName;
    std::string m_message;
};

}  // namespace fw
