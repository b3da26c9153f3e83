#include "mapdata/StrokeFont.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "common/BlockMemory.h"
#include "platform/Archive.h"
#include "platform/File.h"

namespace {

constexpr uint32_t kHeaderBytes = sizeof(StrokeFontHeader);

uint8_t* AllocateStrokes(uint32_t bytes) {
    return static_cast<uint8_t*>(block_memory::Reallocate(nullptr, bytes));
}

// Files and archives take the section the same way.
template <typename Sink>
void WriteSection(Sink& sink, const StrokeFontHeader& header, const uint8_t* strokes) {
    sink.Write(&header, kHeaderBytes);
    if (header.strokeBytes > 0) {
        sink.Write(strokes, header.strokeBytes);
    }
}

int32_t SaturateToInt32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

CStrokeFont::CStrokeFont() : m_Header{} {}

CStrokeFont::~CStrokeFont() {
    ReleaseStrokes();
}

void CStrokeFont::ReleaseStrokes() {
    block_memory::Free(m_pStrokes);
    m_pStrokes = nullptr;
}

CStrokeFont::LoadResult CStrokeFont::Load(fw::File* file) {
    ReleaseStrokes();
    if (file->Read(&m_Header, kHeaderBytes) != kHeaderBytes) {
        return LoadResult::ShortRead;
    }
    const uint32_t bytes = m_Header.strokeBytes;
    if (bytes == 0) {
        return LoadResult::Loaded;
    }
    m_pStrokes = AllocateStrokes(bytes);
    if (m_pStrokes == nullptr) {
        return LoadResult::NoMemory;
    }
    const size_t read = file->Read(m_pStrokes, bytes);
    if (read != bytes) {
        std::memset(m_pStrokes + read, 0, bytes - read);
        return LoadResult::ShortRead;
    }
    return LoadResult::Loaded;
}

uint16_t CStrokeFont::LoadFromFile(fw::File* file) {
    return Load(file) == LoadResult::Loaded ? 1 : 0;
}

uint16_t CStrokeFont::LoadFromMemory(const uint8_t* image, uint32_t* consumed, uint32_t available) {
    if (available < kHeaderBytes) {
        return 0;
    }
    StrokeFontHeader header;
    std::memcpy(&header, image, kHeaderBytes);
    if (header.strokeBytes > available - kHeaderBytes) {
        return 0;
    }
    uint8_t* strokes = nullptr;
    if (header.strokeBytes > 0) {
        strokes = AllocateStrokes(header.strokeBytes);
        if (strokes == nullptr) {
            return 0;
        }
        std::memcpy(strokes, image + kHeaderBytes, header.strokeBytes);
    }
    ReleaseStrokes();
    m_Header = header;
    m_pStrokes = strokes;
    *consumed = kHeaderBytes + header.strokeBytes;
    return 1;
}

void CStrokeFont::SaveToFile(fw::File* file) const {
    WriteSection(*file, m_Header, m_pStrokes);
}

void CStrokeFont::Store(fw::Archive& archive) const {
    WriteSection(archive, m_Header, m_pStrokes);
}

void CStrokeFont::SetReservedWords(uint16_t a, uint16_t b) {
    m_wReservedA = a;
    m_wReservedB = b;
}

CStrokeFont::TextRun CStrokeFont::MeasureRun(const uint8_t* text, int16_t count) const {
    TextRun run{0, 0};
    for (; run.characters < count && text[run.characters] != 0; ++run.characters) {
        run.advances += m_Header.advance[text[run.characters]];
    }
    return run;
}

int32_t CStrokeFont::GetRawWidth(int16_t spacing, const uint8_t* text, int16_t count) const {
    const TextRun run = MeasureRun(text, count);
    return run.advances + spacing * run.characters;
}

int32_t CStrokeFont::GetScaledWidth(int16_t height, const uint8_t* text, int16_t count) const {
    const int32_t capHeight = m_Header.cap - m_Header.baseline;
    if (capHeight == 0) {
        return 0;
    }
    const int32_t unitScale = (height * 13 * 1024 / 10) / capHeight;
    return SaturateToInt32(int64_t{unitScale} * MeasureRun(text, count).advances);
}

int32_t CStrokeFont::GetTextWidth(int16_t height, const uint8_t* text, int16_t count) const {
    return GetScaledWidth(height, text, count) >> 10;
}

uint64_t CStrokeFont::SectionBytes() const {
    return uint64_t{kHeaderBytes} + m_Header.strokeBytes;
}

bool CStrokeFont::IsWellFormed() const {
    const uint32_t bytes = m_Header.strokeBytes;
    if (bytes > 0 && m_pStrokes == nullptr) {
        return false;
    }
    return std::all_of(std::begin(m_Header.glyphOffset), std::end(m_Header.glyphOffset),
                       [bytes](uint16_t offset) { return offset == 0 || offset < bytes; });
}
