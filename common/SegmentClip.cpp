#include "common/SegmentClip.h"

#include "common/OutCode.h"

namespace {

__extension__ typedef __int128 Int128;

// a * b / c truncated toward zero, for |b| <= |c|: the result is no larger
// than a.
int64_t ScaleByRatio(int64_t a, int64_t b, int64_t c) {
    return static_cast<int64_t>(Int128{a} * b / c);
}

// On the segment from-to, the x at line y (between the two ends' y).
int32_t XAtLine(fw::Point from, fw::Point to, int32_t y) {
    return static_cast<int32_t>(from.x + ScaleByRatio(int64_t{to.x} - from.x, int64_t{y} - from.y,
                                                      int64_t{to.y} - from.y));
}

// On the segment from-to, the y at column x (between the two ends' x).
int32_t YAtColumn(fw::Point from, fw::Point to, int32_t x) {
    return static_cast<int32_t>(from.y + ScaleByRatio(int64_t{x} - from.x, int64_t{to.y} - from.y,
                                                      int64_t{to.x} - from.x));
}

}  // namespace

fw::Point OntoBoundary(const fw::Rect& clip, uint8_t code, fw::Point from, fw::Point to) {
    if (code & 8) {
        return {XAtLine(from, to, clip.top), clip.top};
    }
    if (code & 4) {
        return {XAtLine(from, to, clip.bottom), clip.bottom};
    }
    if (code & 2) {
        return {clip.right, YAtColumn(from, to, clip.right)};
    }
    return {clip.left, YAtColumn(from, to, clip.left)};
}

bool ClipSegment(fw::Point& a, fw::Point& b, const fw::Rect& clip) {
    uint8_t codeA = OutCode(clip, a);
    uint8_t codeB = OutCode(clip, b);
    while (codeA | codeB) {
        if (codeA & codeB) {
            return false;
        }
        if (codeA != 0) {
            a = OntoBoundary(clip, codeA, a, b);
            codeA = OutCode(clip, a);
        } else {
            b = OntoBoundary(clip, codeB, a, b);
            codeB = OutCode(clip, b);
        }
    }
    return true;
}
