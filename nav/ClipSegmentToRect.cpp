#include "nav/ClipSegmentToRect.h"

namespace {

enum Outcode : uint32_t { kLeft = 1, kRight = 2, kBelow = 4, kAbove = 8 };

uint32_t OutcodeOf(const fw::Rect& r, const fw::Point& p) {
    uint32_t code = 0;
    if (p.y < r.top) {
        code |= kAbove;
    } else if (p.y > r.bottom) {
        code |= kBelow;
    }
    if (p.x < r.left) {
        code |= kLeft;
    } else if (p.x > r.right) {
        code |= kRight;
    }
    return code;
}

// Where the line a-b meets the edge, always measured from a: the other
// coordinate moves in proportion. The product is taken in 64 bits; the
// quotient lies between the two end coordinates.
int32_t Across(int32_t fromA, int32_t toB, int32_t alongA, int32_t alongB, int32_t edge) {
    int64_t moved = (int64_t{toB} - fromA) * (int64_t{edge} - alongA) / (int64_t{alongB} - alongA);
    return static_cast<int32_t>(fromA + moved);
}

// The point of a-b on the edge of the outside point's highest outcode bit.
fw::Point OntoEdge(const fw::Rect& r, uint32_t code, const fw::Point& a, const fw::Point& b) {
    if ((code & (kAbove | kBelow)) != 0) {
        int32_t edge = (code & kAbove) != 0 ? r.top : r.bottom;
        return {Across(a.x, b.x, a.y, b.y, edge), edge};
    }
    int32_t edge = (code & kRight) != 0 ? r.right : r.left;
    return {edge, Across(a.y, b.y, a.x, b.x, edge)};
}

}  // namespace

int16_t ClipSegmentToRect(const fw::Rect* rect, fw::Point* a, fw::Point* b) {
    uint32_t codeA = OutcodeOf(*rect, *a);
    uint32_t codeB = OutcodeOf(*rect, *b);
    for (;;) {
        if ((codeA | codeB) == 0) {
            return 1;
        }
        if ((codeA & codeB) != 0) {
            return 0;
        }
        if (codeA != 0) {
            *a = OntoEdge(*rect, codeA, *a, *b);
            codeA = OutcodeOf(*rect, *a);
        } else {
            *b = OntoEdge(*rect, codeB, *a, *b);
            codeB = OutcodeOf(*rect, *b);
        }
    }
}
