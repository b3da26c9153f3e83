// CMapViewEngine: street names lettered along their street-label paths.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>

#include "mapdata/InterfaceLanguage.h"
#include "mapdata/PathSegment.h"
#include "mapdata/SharedMap.h"
#include "render/MapViewEngine.h"
#include "render/PathLabel.h"

namespace {

// A street joined from more pieces than this stays unlabelled.
constexpr uint16_t kMostLabelledPoints = 30;
constexpr size_t kMostSegments = kMostLabelledPoints - 1;
// Each letter counts with 2 pixels of room on top of its width.
constexpr int64_t kLetterRoom = 2 * 1024;
// A path of less horizontal run than this reads from bottom to top.
constexpr int32_t kSteepRun = 5;
constexpr int16_t kAllCharacters = 1000;
constexpr int32_t kFitToSegment = -1;

constexpr uint16_t kFullForm = 0;
constexpr uint16_t kShortForm = 1;
constexpr uint16_t kLatinForms = 2;

// One candidate label: the name, a blank and the kind word, each cut to
// what is left of the buffer.
struct LabelText {
    static constexpr size_t kSize = 2 * CMapData::kNameSearchSize;

    char bytes[kSize];
    int32_t characters;
    int32_t width;  // 1/1024 pixel

    const uint8_t* Letters(int32_t from) const {
        return reinterpret_cast<const uint8_t*>(bytes) + from;
    }
    int64_t NaturalLength() const { return int64_t{characters} * kLetterRoom + width; }
};

void ComposeText(const CMapData& map, const CStrokeFont& font, int16_t height, uint32_t name,
                 uint16_t nameForm, LabelText& text) {
    const uint16_t latin = interface_language::IsEnglish() ? kLatinForms : 0;
    const auto offset = static_cast<int32_t>(name);
    map.GetNameText(text.bytes, offset, static_cast<uint16_t>(nameForm + latin),
                    CMapData::kNameSearchSize);
    size_t length = std::strlen(text.bytes);
    text.bytes[length++] = ' ';
    map.GetNameKindText(text.bytes + length, offset, static_cast<uint16_t>(kShortForm + latin),
                        LabelText::kSize - length);
    text.characters = static_cast<int32_t>(std::strlen(text.bytes));
    text.width = font.GetScaledWidth(height, text.Letters(0), kAllCharacters);
}

bool ReadsBackward(const PathPoint& first, const PathPoint& last) {
    const int32_t run = int32_t{last.x} - first.x;
    return run < 0 || (run < kSteepRun && last.y > first.y);
}

PathSegment MakeSegment(const PathPoint& a, const PathPoint& b) {
    PathSegment segment{};
    segment.x0 = a.x;
    segment.y0 = a.y;
    segment.x1 = b.x;
    segment.y1 = b.y;
    const double length =
        std::hypot(static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y)) * 1024.0;
    segment.length = static_cast<int32_t>(length);  // below 2^27: the points are 16-bit
    return segment;
}

void AimSegment(PathSegment& segment) {
    const int64_t dx = int64_t{segment.x1} - segment.x0;
    const int64_t dy = int64_t{segment.y1} - segment.y0;
    segment.dirX = static_cast<int16_t>(dx * (int64_t{1} << 20) / segment.length);
    segment.dirY = static_cast<int16_t>(dy * (int64_t{1} << 20) / segment.length);
}

bool CanLetter(const CStrokeFont& font) {
    const StrokeFontHeader& header = font.Header();
    return header.cap != header.baseline && font.StrokeData() != nullptr && header.strokeBytes > 0;
}

// Spreads the text over the segments by their lengths: each segment carries
// the letters whose share of the path ends on it, drawn from its own start
// point and fitted to its length.
void LetterAlong(fw::Canvas& dc, const CStrokeFont& font, const LabelText& text, int16_t height,
                 std::span<PathSegment> segments, int64_t pathLength) {
    const int64_t letters = text.characters;
    const int64_t step = pathLength / letters;
    if (step == 0) {
        return;
    }
    int64_t drawn = 0;
    int64_t covered = 0;
    for (size_t s = 0; s < segments.size() && drawn < letters; ++s) {
        PathSegment& segment = segments[s];
        if (segment.length == 0) {
            continue;
        }
        covered += segment.length;
        const bool last = s + 1 == segments.size();
        int64_t target = last ? letters : letters - (pathLength - covered) / step;
        target = std::min(target, letters);
        if (target <= drawn) {
            continue;
        }
        AimSegment(segment);
        font.DrawText(dc, text.Letters(static_cast<int32_t>(drawn)),
                      static_cast<int16_t>(target - drawn), height, segment, kFitToSegment);
        drawn = target;
    }
}

}  // namespace

void CMapViewEngine::DrawPathLabel(fw::Canvas& dc, PathLabelRec* path, const LayerStyleRec* style) {
    const CSharedMap* map = DrawnMap();
    if (map == nullptr || path == nullptr || style == nullptr ||
        path->count > kMostLabelledPoints || path->count < 2 ||
        int64_t{path->PointIndex()} + path->count > pathPoints.GetCount()) {
        return;
    }
    PathPoint* points = pathPoints.At<PathPoint>(static_cast<int32_t>(path->PointIndex()));
    const auto count = static_cast<int16_t>(path->count);
    if (ReadsBackward(points[0], points[count - 1])) {
        ReversePoints(points, count);
    }
    // A map whose font section did not load has nothing to letter with.
    const CStrokeFont& font = map->m_Font;
    if (!CanLetter(font)) {
        return;
    }
    const auto height = static_cast<int16_t>(dotSize * style->nameSize);
    LabelText longText;
    LabelText shortText;
    ComposeText(*map, font, height, path->name, kFullForm, longText);
    ComposeText(*map, font, height, path->name, kShortForm, shortText);
    std::array<PathSegment, kMostSegments> segmentSlots;
    const auto segments = std::span(segmentSlots).first(static_cast<size_t>(count - 1));
    int64_t pathLength = 0;
    for (size_t s = 0; s < segments.size(); ++s) {
        segments[s] = MakeSegment(points[s], points[s + 1]);
        pathLength += segments[s].length;
    }

    const LabelText* chosen = nullptr;
    if (longText.NaturalLength() < 10 * pathLength / 8) {
        chosen = &longText;
    } else if (shortText.NaturalLength() < 10 * pathLength / 6) {
        chosen = &shortText;
    } else {
        return;
    }
    LetterAlong(dc, font, *chosen, height, segments, pathLength);
}
