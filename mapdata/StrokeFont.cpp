#include "mapdata/StrokeFont.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "common/BlockMemory.h"
#include "common/NumericCast.h"
#include "mapdata/PathSegment.h"
#include "platform/Archive.h"
#include "platform/Canvas.h"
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

// Scales in pixels x 1024 per font unit, and the extra advance after each
// character in font units.
struct TextScale {
    int64_t vertical;
    int64_t horizontal;
    int64_t gap;
};

// Letters are drawn 1.3 times as wide as they are high unless fitted.
int64_t NaturalWidthScale(int64_t vertical) {
    return vertical * 13 / 10;
}

TextScale SpacedScale(int64_t vertical, int32_t spacing) {
    const int64_t horizontal = NaturalWidthScale(vertical);
    // A height below one 1024th of a pixel per unit has no scale to divide by.
    const int64_t gap = horizontal == 0 ? 0 : spacing / horizontal;
    return {vertical, horizontal, gap};
}

// Spreads the characters over the length with an equal gap after each, then
// stretches or squeezes them to fill it, never below 0.9 of their height
// scale. With nothing to spread, or no scale to divide by, the letters keep
// their natural width and no gap.
TextScale FittedScale(int64_t vertical, int32_t length, int32_t rawWidth, int16_t count) {
    if (vertical == 0 || count <= 0 || rawWidth == 0) {
        return {vertical, NaturalWidthScale(vertical), 0};
    }
    const int64_t gap = std::max<int64_t>(0, (length / vertical - rawWidth) / count);
    const int64_t horizontal = length / (gap * count + rawWidth);
    return {vertical, std::max(horizontal, vertical * 9 / 10), gap};
}

// Turns glyph grid points into screen pixels along the placement's
// direction; positions are kept in 1/1024 pixel.
class GlyphPlacer {
public:
    GlyphPlacer(const PathSegment& placement, const TextScale& scale, int32_t mid)
        : m_x(int64_t{placement.x0} * 1024),
          m_y(int64_t{placement.y0} * 1024),
          m_ax((scale.horizontal * placement.dirX) >> 10),
          m_ay((-(scale.horizontal * placement.dirY)) >> 10),
          m_bx((scale.vertical * placement.dirY) >> 10),
          m_by((scale.vertical * placement.dirX) >> 10),
          m_mid(mid) {}

    fw::Point ToScreen(int32_t gx, int32_t gy) const {
        const int64_t up = gy - m_mid;
        return {SaturateToInt32((m_x + m_ax * gx + m_bx * up) >> 10),
                SaturateToInt32((m_y - m_ay * gx - m_by * up) >> 10)};
    }

    // Moves the origin `units` font units along the direction.
    void Advance(int64_t units) {
        m_x += units * m_ax;
        m_y -= units * m_ay;
    }

private:
    int64_t m_x;
    int64_t m_y;
    int64_t m_ax;
    int64_t m_ay;
    int64_t m_bx;
    int64_t m_by;
    int32_t m_mid;
};

// Collects the points of one stroke run for a single Polyline call. A run
// longer than the buffer goes out in pieces joined at their shared points.
class StrokeRun {
public:
    explicit StrokeRun(fw::Canvas& canvas) : m_canvas(canvas) {}

    void Start(fw::Point point) {
        Flush();
        Append(point);
    }

    void Extend(fw::Point point) {
        if (m_count == m_points.size()) {
            const fw::Point joint = m_points.back();
            Flush();
            Append(joint);
        }
        Append(point);
    }

    void Flush() {
        if (m_count > 0) {
            m_canvas.Polyline(std::span<const fw::Point>(m_points.data(), m_count));
        }
        m_count = 0;
    }

private:
    void Append(fw::Point point) { m_points[m_count++] = point; }

    fw::Canvas& m_canvas;
    std::array<fw::Point, 64> m_points{};
    size_t m_count = 0;
};

// Byte 0 of a command holds flag A and x, byte 1 flag B and y, each value
// 7-bit two's complement.
struct StrokeCommand {
    enum class Kind { End, MoveTo, DrawTo, Skip };

    Kind kind;
    int32_t x;
    int32_t y;
};

int32_t SignExtend7(uint8_t byte) {
    const int32_t value = byte & 0x7F;
    return value >= 0x40 ? value - 0x80 : value;
}

StrokeCommand DecodeCommand(uint8_t first, uint8_t second) {
    using Kind = StrokeCommand::Kind;
    const bool flagA = (first & 0x80) != 0;
    const bool flagB = (second & 0x80) != 0;
    const Kind kind =
        flagA ? (flagB ? Kind::DrawTo : Kind::MoveTo) : (flagB ? Kind::Skip : Kind::End);
    return {kind, SignExtend7(first), SignExtend7(second)};
}

// Walks a glyph's commands up to its end command or the end of the strokes.
void DrawGlyph(std::span<const uint8_t> strokes, size_t offset, const GlyphPlacer& placer,
               StrokeRun& run) {
    for (size_t at = offset; at + 1 < strokes.size(); at += 2) {
        const StrokeCommand command = DecodeCommand(strokes[at], strokes[at + 1]);
        if (command.kind == StrokeCommand::Kind::End) {
            break;
        }
        if (command.kind == StrokeCommand::Kind::MoveTo) {
            run.Start(placer.ToScreen(command.x, command.y));
        } else if (command.kind == StrokeCommand::Kind::DrawTo) {
            run.Extend(placer.ToScreen(command.x, command.y));
        }
    }
    run.Flush();
}

}  // namespace

CStrokeFont::CStrokeFont() : m_Header{} {}

CStrokeFont::~CStrokeFont() {
    ReleaseStrokes();
}

void CStrokeFont::Adopt(const StrokeFontHeader& header, uint8_t* strokes) {
    ReleaseStrokes();
    m_Header = header;
    m_pStrokes = strokes;
}

std::span<const uint8_t> CStrokeFont::Strokes() const {
    if (m_pStrokes == nullptr) {
        return {};
    }
    return {m_pStrokes, m_Header.strokeBytes};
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
    Adopt(header, strokes);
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

int32_t CStrokeFont::DrawText(fw::Canvas& canvas, const uint8_t* text, int16_t count,
                              int16_t height, const PathSegment& placement, int32_t spacing) const {
    const int32_t capHeight = m_Header.cap - m_Header.baseline;
    if (capHeight == 0) {
        return 0;
    }
    const int64_t vertical = int64_t{height} * 1024 / capHeight;
    const bool fitToLength = spacing < 0;
    const TextScale scale =
        fitToLength ? FittedScale(vertical, placement.length, GetRawWidth(0, text, count), count)
                    : SpacedScale(vertical, spacing);

    GlyphPlacer placer(placement, scale, m_Header.cap / 3);
    if (fitToLength) {
        // Half a gap before the first letter centres the text on the length.
        placer.Advance(scale.gap >> 1);
    }
    StrokeRun run(canvas);
    int64_t totalAdvance = 0;
    for (int32_t i = 0; i < count && text[i] != 0; ++i) {
        const uint8_t character = text[i];
        DrawGlyph(Strokes(), m_Header.glyphOffset[character], placer, run);
        const int64_t advance = m_Header.advance[character] + scale.gap;
        totalAdvance += advance;
        placer.Advance(advance);
    }
    return SaturateToInt32(totalAdvance);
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
