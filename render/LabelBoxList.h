#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/RecordArray.h"
#include "platform/Geometry.h"

#pragma pack(push, 1)

// A screen box taken by a symbol or a name: centre and half sizes.
struct LabelBox {
    int16_t cx;
    int16_t cy;
    uint8_t halfWidth;
    uint8_t halfHeight;
};

#pragma pack(pop)

static_assert(sizeof(LabelBox) == 6);

// A box centred on `centre` (its low 16 bits kept); half sizes beyond the
// 8-bit fields are held at 0 and 255, so a wide text still takes a wide box.
LabelBox MakeLabelBox(fw::Point centre, int64_t halfWidth, int64_t halfHeight);
// The box of a screen rectangle, every half truncated toward zero.
LabelBox LabelBoxOf(const fw::Rect& rect);

class LabelBoxGrid;

// The boxes taken during one render, so that no name or symbol is placed
// over another. A derived list may store larger elements that begin with a
// LabelBox; the tests walk by the list's own element size.
//
// The tests answer from a grid of the boxes kept beside the array. Callers
// change the array through the record array's own operations, so the grid is
// brought up to date at each test: it takes the boxes added since, and is
// filled anew when the boxes it holds are no longer the array's first ones.
class CLabelBoxList : public CRecordArray {
public:
    CLabelBoxList();
    ~CLabelBoxList() override;

    // 1 when the box overlaps no stored box.
    int16_t IsFree(const LabelBox* box) const;
    // 1 when some stored box is centred exactly on `centre` and the box
    // overlaps none of the other stored boxes.
    int16_t IsFreeExcept(const LabelBox* box, const fw::Point* centre) const;

    // Boxes overlap only when they share area: touching edges do not count.
    static bool Overlap(const LabelBox& a, const LabelBox& b);

private:
    LabelBox BoxAt(int32_t index) const;
    bool StartsWith(const std::vector<LabelBox>& boxes) const;
    const LabelBoxGrid& SyncedGrid() const;

    mutable std::unique_ptr<LabelBoxGrid> m_grid;
};
