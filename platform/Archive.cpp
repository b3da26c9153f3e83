/*
 * Buffers reads from or writes to a file it does not own, in one direction fixed at construction.
 * When loading, the bytes from m_next to m_end have been fetched from the file but not yet handed
 * out; when storing, those from 0 to m_end wait to be written. Flush brings the file's position in
 * line with the archive's, and Close does the same and then lets go of the file.
 */
#include "platform/Archive.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace fw {

Archive::Archive(File& file, Mode mode, size_t bufferSize)
    : m_file(&file), m_mode(mode), m_buffer(std::max<size_t>(bufferSize, 1)) {}

Archive::~Archive() {
    try {
        // Write errors met here are lost, so a caller that must know of them has to call Close
        // itself.
        Close();
    } catch (...) {  // a destructor reports nothing
    }
}

File& Archive::GetFile() {
    Flush();
    return Attached();
}

const std::string& Archive::GetFilePath() const {
    return Attached().GetFilePath();
}

size_t Archive::Read(void* buffer, size_t count) {
    Require(kLoad);
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = TakeBuffered(out, count);
    // If this much is still wanted, the buffer has been emptied, so the rest can go straight to
    // the destination in the right order.
    if (count - done >= m_buffer.size()) {
        return done + m_file->Read(out + done, count - done);
    }
    if (done < count) {
        m_next = 0;
        m_end = m_file->Read(m_buffer.data(), m_buffer.size());
        done += TakeBuffered(out + done, count - done);
    }
    return done;
}

void Archive::Write(const void* buffer, size_t count) {
    Require(kStore);
    // Waiting bytes go out first, since a large block bypasses the buffer below and would
    // otherwise overtake them.
    if (count > m_buffer.size() - m_end) {
        WriteOutBuffer();
    }
    if (count >= m_buffer.size()) {
        m_file->Write(buffer, count);
        return;
    }
    if (count > 0) {
        std::memcpy(m_buffer.data() + m_end, buffer, count);
        m_end += count;
    }
}

void Archive::Flush() {
    File& file = Attached();
    if (IsStoring()) {
        WriteOutBuffer();
        return;
    }
    if (m_end > m_next) {
        // After 4096 bytes were fetched and 100 taken, the file goes back by 3996.
        file.Seek(-static_cast<int64_t>(m_end - m_next), File::kCurrent);
    }
    m_next = 0;
    m_end = 0;
}

void Archive::Close() {
    if (m_file == nullptr) {
        return;
    }
    Flush();
    m_file = nullptr;
}

File& Archive::Attached() const {
    if (m_file == nullptr) {
        throw std::logic_error("archive used after Close");
    }
    return *m_file;
}

void Archive::Require(Mode mode) const {
    Attached();
    if (m_mode != mode) {
        throw std::logic_error(mode == kLoad ? "reading a store archive"
                                             : "writing a load archive");
    }
}

void Archive::ReadExactly(void* buffer, size_t count) {
    if (Read(buffer, count) != count) {
        throw FileException(FileException::kEndOfFile, 0, m_file->GetFilePath());
    }
}

size_t Archive::TakeBuffered(uint8_t* out, size_t count) {
    size_t taken = std::min(count, m_end - m_next);
    if (taken > 0) {
        std::memcpy(out, m_buffer.data() + m_next, taken);
        m_next += taken;
    }
    return taken;
}

void Archive::WriteOutBuffer() {
    size_t waiting = m_end;
    m_end = 0;  // a failed write is not tried again
    if (waiting > 0) {
        m_file->Write(m_buffer.data(), waiting);
    }
}

}  // namespace fw
