#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/File.h"
#include "platform/FileException.h"

// A buffered stream over an open File, either storing or loading. The file
// stays the caller's: closing the archive does not close it.
namespace fw {

template <typename T>
concept ArchiveValue = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

class Archive {
public:
    enum Mode { kStore = 0, kLoad = 1 };
    static constexpr size_t kDefaultBufferSize = 4096;

    Archive(File& file, Mode mode, size_t bufferSize = kDefaultBufferSize);
    // Closes the archive; a store archive's failure to write its buffer is
    // dropped here, so call Close to learn of it.
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsLoading() const { return m_mode == kLoad; }
    bool IsStoring() const { return m_mode == kStore; }

    // The file at the archive's position: a store archive writes out its
    // buffer first, a load archive gives back the bytes it read ahead, so
    // direct file access and archive access can take turns.
    File& GetFile();
    const std::string& GetFilePath() const;

    // Returns the bytes read: fewer than asked only at the end of the file.
    size_t Read(void* buffer, size_t count);
    // Throws FileException when the file refuses the bytes.
    void Write(const void* buffer, size_t count);

    // Store: writes the buffer to the file. Load: gives back the read-ahead.
    void Flush();
    // Flushes and detaches from the file; every later call but Close refuses.
    void Close();

    // Fixed-size values in the machine's (little-endian) order. Unlike Read,
    // a value cut short by the end of the file is FileException::kEndOfFile.
    template <ArchiveValue T>
    Archive& operator<<(T value) {
        Write(&value, sizeof value);
        return *this;
    }
    template <ArchiveValue T>
    Archive& operator>>(T& value) {
        ReadExactly(&value, sizeof value);
        return *this;
    }

private:
    File& Attached() const;
    void Require(Mode mode) const;
    void ReadExactly(void* buffer, size_t count);
    size_t TakeBuffered(uint8_t* out, size_t count);
    void WriteOutBuffer();

    File* m_file;
    Mode m_mode;
    std::vector<uint8_t> m_buffer;
    size_t m_next = 0;  // load: the first byte not yet taken
    size_t m_end = 0;   // load: end of the bytes read ahead; store: bytes waiting
};

}  // namespace fw
