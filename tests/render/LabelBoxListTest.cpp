/*
 * Checks the overlap tests of CLabelBoxList, its storage by element size, its growth, and the
 * making of a box from a rectangle. A box is a 16-bit centre with unsigned 8-bit half sizes. Most
 * cases build a fresh list, store one or two boxes and compare the 0 or 1 that IsFree or
 * IsFreeExcept returns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/LabelBoxList.h"

namespace {

// Stores the boxes in the given order, which matters to the cases that put an overlapping box
// before or after the excepted one.
void Fill(CLabelBoxList& list, const std::vector<LabelBox>& boxes) {
    list.Allocate(100, 50);
    for (const LabelBox& box : boxes) {
        EXPECT_GE(list.Add(&box), 0);
    }
}

TEST(LabelBoxListTest, HoldsSixByteBoxes) {
    CLabelBoxList list;
    EXPECT_EQ(list.m_nElemSize, 6);
}

TEST(LabelBoxListTest, OverlapIsStrictOnBothAxes) {
    // Two boxes overlap when the centre distance is below the sum of the halves on both axes. With
    // a half width of 10 here and 5 in the probe the limit is 15: x = 115 is free, x = 114 is not.
    // A half of 200 has to be read as unsigned: 200 < 210 overlaps, while as a signed byte it
    // would be -56.
    const LabelBox stored{100, 100, 10, 5};
    struct Case {
        const char* name;
        LabelBox box;
        int16_t free;
    } const cases[] = {
        {"same centre", {100, 100, 1, 1}, 0},
        {"edges touch on x", {115, 100, 5, 5}, 1},
        {"one pixel into it on x", {114, 100, 5, 5}, 0},
        {"edges touch on x from the left, far on y", {85, 300, 5, 5}, 1},
        {"edges touch on y", {100, 108, 5, 3}, 1},
        {"one pixel into it on y", {100, 107, 5, 3}, 0},
        {"negative differences", {91, 96, 2, 2}, 0},
        {"zero-sized box on the centre", {100, 100, 0, 0}, 0},
        {"large unsigned halves", {300, 100, 200, 1}, 0},
    };
    for (const Case& c : cases) {
        CLabelBoxList list;
        Fill(list, {stored});
        EXPECT_EQ(list.IsFree(&c.box), c.free) << c.name;
    }
}

TEST(LabelBoxListTest, EmptyListIsFreeButHasNoExceptedBox) {
    CLabelBoxList list;
    const LabelBox box{0, 0, 5, 5};
    const fw::Point centre{0, 0};
    EXPECT_EQ(list.IsFree(&box), 1);
    EXPECT_EQ(list.IsFreeExcept(&box, &centre), 0);
}

// The answer is 1 only if a stored box has exactly the given centre and no other box overlaps. The
// centre is compared in full width: 50 + 65536 would become 50 if it were cut to 16 bits first.
TEST(LabelBoxListTest, IsFreeExceptIgnoresOnlyTheBoxOnTheCentre) {
    const LabelBox symbol{50, 50, 100, 100};
    const LabelBox other{200, 200, 5, 5};
    const LabelBox name{60, 60, 10, 10};
    struct Case {
        const char* name;
        std::vector<LabelBox> stored;
        fw::Point centre;
        int16_t expected;
    } const cases[] = {
        {"large box on the centre is ignored", {symbol}, {50, 50}, 1},
        {"nothing on the centre", {other}, {50, 50}, 0},
        {"another box overlaps", {symbol, {65, 65, 2, 2}}, {50, 50}, 0},
        {"overlap before the centre box is found", {{65, 65, 2, 2}, symbol}, {50, 50}, 0},
        {"centre box found with others clear", {other, symbol}, {50, 50}, 1},
        {"centre beyond 16 bits never matches", {symbol}, {50 + 65536, 50}, 0},
        {"y beyond 16 bits never matches", {symbol}, {50, 50 - 65536}, 0},
    };
    for (const Case& c : cases) {
        CLabelBoxList list;
        Fill(list, c.stored);
        EXPECT_EQ(list.IsFreeExcept(&name, &c.centre), c.expected) << c.name;
    }
}

// A list of larger elements whose first six bytes are the box.
TEST(LabelBoxListTest, WalksByTheElementSize) {
    constexpr uint16_t kWide = 31;
    CLabelBoxList list;
    // The size has to be set before Allocate and Add, which work in elements of that size.
    list.m_nElemSize = kWide;
    list.Allocate(10, 10);
    for (LabelBox box : {LabelBox{0, 0, 2, 2}, LabelBox{100, 0, 2, 2}}) {
        uint8_t element[kWide];
        std::memset(element, 0x7F, sizeof element);  // what six-byte steps would read as boxes
        std::memcpy(element, &box, sizeof box);
        list.Add(element);
    }
    const LabelBox probe{100, 0, 1, 1};
    const LabelBox clear{50, 0, 1, 1};
    // The second box starts at byte 31. A walk in steps of six would read filler as the second
    // element, miss this box and answer 1.
    EXPECT_EQ(list.IsFree(&probe), 0);
    EXPECT_EQ(list.IsFree(&clear), 1);
    const fw::Point second{100, 0};
    EXPECT_EQ(list.IsFreeExcept(&probe, &second), 1);
}

TEST(LabelBoxListTest, GrowsByFiftyAndKeepsItsCapacity) {
    CLabelBoxList list;
    ASSERT_NE(list.Allocate(100, 50), 0);
    const LabelBox box{1, 1, 1, 1};
    for (int i = 0; i < 101; ++i) {
        ASSERT_GE(list.Add(&box), 0);
    }
    // The box that did not fit, plus the grow step.
    constexpr int32_t kGrown = (101 + 50) * 6;
    EXPECT_EQ(list.m_nCapacity, kGrown);
    list.SetCount(0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.m_nCapacity, kGrown);
    EXPECT_EQ(list.IsFree(&box), 1);
}

}  // namespace

namespace {

// The centre is half the sum of the edges and each half size is half the extent, cut toward zero:
// -5 to 6 gives centre 0 and half width 5. A width of 600 would need 300, so it is held at 255,
// while the centre stays exact. A centre of 70005 wraps to 4469 in 16 bits.
TEST(LabelBoxListTest, BoxOfARectangleHoldsWideHalvesAt255) {
    struct Case {
        fw::Rect rect;
        int16_t cx;
        int16_t cy;
        uint8_t halfWidth;
        uint8_t halfHeight;
    } const cases[] = {
        {{100, 50, 132, 66}, 116, 58, 16, 8},
        {{-5, -3, 6, 4}, 0, 0, 5, 3},
        {{0, 0, 510, 20}, 255, 10, 255, 10},
        {{0, 0, 600, 20}, 300, 10, 255, 10},
        {{0, 0, 20, 1000}, 10, 500, 10, 255},
        {{70000, 0, 70010, 10}, static_cast<int16_t>(70005), 5, 5, 5},
    };
    for (const Case& c : cases) {
        const LabelBox box = LabelBoxOf(c.rect);
        EXPECT_EQ(box.cx, c.cx) << c.rect.left << "," << c.rect.right;
        EXPECT_EQ(box.cy, c.cy) << c.rect.left << "," << c.rect.right;
        EXPECT_EQ(box.halfWidth, c.halfWidth) << c.rect.left << "," << c.rect.right;
        EXPECT_EQ(box.halfHeight, c.halfHeight) << c.rect.left << "," << c.rect.right;
    }
}

}  // namespace
