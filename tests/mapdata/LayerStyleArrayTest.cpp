/*
 * Style records are filled through fields, setters or the default maker, copied into a 44-byte
 * array and compared with expected bytes. This ties the record to its file layout, because a moved
 * field or a shared flag bit changes some byte. The array tests then add records and look them up
 * by layer and zoom. Lookups are checked by address, so the expected pointer is taken from the
 * array after the last add.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mapdata/LayerStyle.h"
#include "mapdata/LayerStyleArray.h"

namespace {

// Copies with memcpy, which may read an object's bytes whatever its field types are. The record
// must be at least 44 bytes long, or the copy would run past it.
std::array<uint8_t, 44> BytesOf(const LayerStyleRec& style) {
    std::array<uint8_t, 44> bytes{};
    std::memcpy(bytes.data(), &style, bytes.size());
    return bytes;
}

TEST(LayerStyleTest, DefaultRecordHasTheDialogBytes) {
    // Bytes not set below stay zero, so the comparison also fails when a field that should be
    // empty is not.
    std::array<uint8_t, 44> expected{};
    const float threshold = 0.75f;
    std::memcpy(expected.data(), &threshold, 4);
    expected[4] = 17;    // layer identifier
    expected[6] = 0x60;  // visible and active
    expected[7] = 10;    // name size
    expected[17] = 1;    // first pen one pixel wide
    for (int i = 31; i <= 38; ++i) {
        expected[i] = 0xFF;  // white fill and hatch background
    }
    EXPECT_EQ(BytesOf(MakeDefaultLayerStyle(17, threshold)), expected);
}

TEST(LayerStyleTest, FieldsLieAtTheirFileOffsets) {
    // The five values differ, so two swapped fields show up as well as a shifted one.
    LayerStyleRec style{};
    style.pen1.color.blue = 1;
    style.pen2.style = 2;
    style.outlineOn = 3;
    style.hatchBackground.grey = 4;
    style.fillPattern = 5;
    const auto bytes = BytesOf(style);
    EXPECT_EQ(bytes[16], 1);
    EXPECT_EQ(bytes[24], 2);
    EXPECT_EQ(bytes[29], 3);
    EXPECT_EQ(bytes[35], 4);
    EXPECT_EQ(bytes[39], 5);
}

TEST(LayerStyleTest, EachFlagIsItsOwnBit) {
    struct Case {
        std::string name;
        std::function<void(LayerStyleRec&, bool)> set;
        std::function<bool(const LayerStyleRec&)> has;
        size_t offset;
        uint8_t mask;
    };
    // The flags come from three enum types, so the lambda is generic and std::function hides the
    // type, which lets one table hold them. The cast to a byte yields the mask and works only for
    // flags that fit in eight bits.
    auto flagCase = [](std::string name, auto flag, size_t offset) {
        return Case{name, [flag](LayerStyleRec& s, bool on) { s.Set(flag, on); },
                    [flag](const LayerStyleRec& s) { return s.Has(flag); }, offset,
                    static_cast<uint8_t>(flag)};
    };
    const Case cases[] = {
        flagCase("no fill", StyleFlag::kNoFill, 5),
        flagCase("no outline", StyleFlag::kNoOutline, 5),
        flagCase("hidden", StyleFlag::kHidden, 5),
        flagCase("italic", LayerFlag::kItalicNames, 6),
        flagCase("bold", LayerFlag::kBoldNames, 6),
        flagCase("names", LayerFlag::kNamesShown, 6),
        flagCase("visible", LayerFlag::kVisible, 6),
        flagCase("active", LayerFlag::kActive, 6),
        flagCase("dialog mark", LayerFlag::kDialogMark, 6),
        flagCase("one-way", LineFlag::kOneWayArrows, 40),
    };
    for (const Case& c : cases) {
        LayerStyleRec style{};
        c.set(style, true);
        // From a zero record, setting a flag may change the byte at its offset and nothing else.
        std::array<uint8_t, 44> expected{};
        expected[c.offset] = c.mask;
        EXPECT_EQ(BytesOf(style), expected) << c.name;
        EXPECT_TRUE(c.has(style)) << c.name;

        // From all ones, clearing must leave the neighbouring bits alone: a mask of 0x20 leaves
        // 0xDF. The cast in the last check is needed because ~ works on int and gives a negative
        // number.
        std::memset(&style, 0xFF, sizeof style);
        c.set(style, false);
        EXPECT_FALSE(c.has(style)) << c.name;
        EXPECT_EQ(BytesOf(style)[c.offset], static_cast<uint8_t>(~c.mask)) << c.name;
    }
}

TEST(LayerStyleTest, WriteCounterWrapsWithinItsThreeBits) {
    LayerStyleRec style{};
    // The counter starts at 6 with the three bits above it set. Two steps take it to 7 and then 0;
    // a carry out of the field would turn 0x3F into 0x40.
    style.styleFlags = 0x38 | 6;
    style.AdvanceWriteCounter();
    EXPECT_EQ(style.WriteCounter(), 7);
    style.AdvanceWriteCounter();
    EXPECT_EQ(style.WriteCounter(), 0);
    EXPECT_EQ(style.styleFlags, 0x38);
}

// Appends a default style of the layer and returns its index.
int32_t AddStyle(CLayerStyleArray& styles, uint8_t layerId, float threshold) {
    LayerStyleRec style = MakeDefaultLayerStyle(layerId, threshold);
    return styles.Add(&style);
}

TEST(LayerStyleArrayTest, ChoosesTheLargestThresholdStrictlyBelowTheZoom) {
    CLayerStyleArray styles;
    const int32_t coarse = AddStyle(styles, 3, 0.1f);
    AddStyle(styles, 5, 0.05f);
    const int32_t fine = AddStyle(styles, 3, 0.01f);

    struct Case {
        uint16_t layerId;
        float zoom;
        int32_t chosen;  // -1 none
    };
    // For layer 3 at zoom 0.2 both 0.1 and 0.01 lie below, so the larger wins. At zoom 0.1 the
    // coarse style is not strictly below, which leaves the fine one. 0x103 has the low byte 3 and
    // would match if the id were cut to eight bits.
    const Case cases[] = {
        {3, 0.05f, fine}, {3, 0.2f, coarse}, {3, 0.1f, fine},
        {3, 0.005f, -1},  {5, 0.06f, 1},     {0x103, 0.2f, -1},  // not layer 3
    };
    for (const Case& c : cases) {
        const LayerStyleRec* expected = c.chosen < 0 ? nullptr : styles.At<LayerStyleRec>(c.chosen);
        EXPECT_EQ(styles.FindLayerStyle(c.layerId, c.zoom), expected)
            << "layer " << c.layerId << " zoom " << c.zoom;
    }
}

TEST(LayerStyleArrayTest, EqualThresholdsChooseTheOneStoredFirst) {
    CLayerStyleArray styles;
    // This other layer's style comes first and lies below zooms 1.0 and 1000.0, so a lookup that
    // ignored the layer would return it.
    AddStyle(styles, 2, 0.5f);
    const int32_t first = AddStyle(styles, 4, 0.02f);
    AddStyle(styles, 4, 0.02f);
    for (float zoom : {0.03f, 1.0f, 1000.0f}) {
        EXPECT_EQ(styles.FindLayerStyle(4, zoom), styles.At<LayerStyleRec>(first)) << zoom;
    }
}

TEST(LayerStyleArrayTest, LayerWithoutStylesIsNeverDrawn) {
    CLayerStyleArray styles;
    EXPECT_EQ(styles.FindLayerStyle(1, 10.0f), nullptr);
    // A layer without styles yields this large number, both for an array without records and for
    // one that holds only another layer's style.
    EXPECT_EQ(styles.GetMinStyleThreshold(1), 100000.0f);
    AddStyle(styles, 2, 0.5f);
    EXPECT_EQ(styles.FindLayerStyle(1, 10.0f), nullptr);
    EXPECT_EQ(styles.GetMinStyleThreshold(1), 100000.0f);
}

TEST(LayerStyleArrayTest, SmallestThresholdOfTheLayer) {
    CLayerStyleArray styles;
    AddStyle(styles, 6, 0.3f);
    // Smaller than any threshold of layer 6, so it would win if the layer were ignored.
    AddStyle(styles, 7, 0.001f);
    AddStyle(styles, 6, 0.02f);
    AddStyle(styles, 6, 0.9f);
    EXPECT_EQ(styles.GetMinStyleThreshold(6), 0.02f);
}

TEST(LayerStyleArrayTest, ClearKeepsTheElementSize) {
    CLayerStyleArray styles;
    EXPECT_EQ(styles.m_nElemSize, 44);
    EXPECT_EQ(styles.Clear(), 1);  // even without a block
    AddStyle(styles, 1, 0.1f);
    AddStyle(styles, 1, 0.2f);

    // The call goes through the base class to show that clearing there keeps the 44 as well.
    // SetCount(3) depends on it to reach 132 bytes.
    CRecordBuffer& base = styles;
    EXPECT_EQ(base.Clear(), 1);
    EXPECT_EQ(styles.m_nElemSize, 44);
    EXPECT_EQ(styles.m_pData, nullptr);
    ASSERT_EQ(styles.SetCount(3), 1);
    EXPECT_EQ(styles.m_nSize, 3 * 44);
    EXPECT_EQ(styles.GetCount(), 3);
}

TEST(LayerStyleArrayTest, TakeOverCommitsAWorkingCopy) {
    CLayerStyleArray map;
    AddStyle(map, 1, 0.1f);
    CLayerStyleArray working;
    AddStyle(working, 2, 0.2f);
    AddStyle(working, 3, 0.3f);

    EXPECT_EQ(map.TakeOver(working), 1);
    EXPECT_EQ(map.m_nElemSize, 44);
    // The style that was in the map is replaced, not appended to: two records remain, and index 1
    // is the working copy's second. The emptied source keeps its element size.
    ASSERT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.At<LayerStyleRec>(1)->layerId, 3);
    EXPECT_EQ(working.GetCount(), 0);
    EXPECT_EQ(working.m_nElemSize, 44);
}

}  // namespace
