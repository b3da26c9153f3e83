/*
 * Adapts pointer arguments to ClipSegment's references; none may be null.
 */
#include "nav/ClipSegmentToRect.h"

#include "common/SegmentClip.h"

int16_t ClipSegmentToRect(const fw::Rect* rect, fw::Point* a, fw::Point* b) {
    return ClipSegment(*a, *b, *rect) ? 1 : 0;
}
