/*
 * Saves a map through SaveAsView and checks the resulting file byte by byte against the map it
 * came from. A map without a prototype is written with zeroed header fields, its own file name and
 * its styles with an advanced counter. A map with a prototype is written with its own header, the
 * prototype's file name and its styles as they are. The fixture supplies a fresh full map per
 * test, and the last test covers a file that can't be written.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Archive.h"
#include "tests/mapdata/MapFileTestSupport.h"
#include "tests/support/MapBuilder.h"

namespace {

using map_bytes::Get;

std::vector<uint8_t> WriteView(CSharedMap& map, const std::string& path) {
    {
        // The inner scope destroys the archive first and the file after it, so both are finished
        // before the bytes are read back.
        fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
        fw::Archive archive(file, fw::Archive::kStore);
        EXPECT_EQ(map.SaveAsView(archive), 1);
    }
    return test_maps::ReadFileBytes(path);
}

class ViewFileTest : public testing::Test {
protected:
    void SetUp() override {
        test_env::Messages().Reset();
        test_maps::FillSampleMap(m_full);
        std::strcpy(m_full.m_szFileName, "/maps/city.pkv");
        m_full.m_Styles.At<LayerStyleRec>(0)->styleFlags = 0x0F;  // counter 7, no-fill bit set
    }

    CSharedMap m_full;
};

TEST_F(ViewFileTest, ViewOfAFullMapHoldsOnlyItsNameAndStyles) {
    // Copied before the save, so the comparison at the end can show a change that the save leaves
    // in the map.
    std::vector<uint8_t> before(m_full.m_Styles.m_pData, m_full.m_Styles.m_pData + m_full.m_Styles.m_nSize);
    std::vector<uint8_t> view = WriteView(m_full, test_maps::TempPath("view.pkv"));

    for (std::size_t at : {0x84, 0x88, 0x80, 0x74, 0x78, 0xA2}) {
        EXPECT_EQ(Get<uint32_t>(view, at), 0u) << "u32 at " << at;
    }
    for (std::size_t at : {0x7E, 0x9C, 0x9E, 0xA0}) {
        EXPECT_EQ(Get<uint16_t>(view, at), 0u) << "u16 at " << at;
    }
    EXPECT_EQ(Get<int16_t>(view, 0x7C), m_full.m_Styles.GetCount());
    EXPECT_EQ(Get<uint16_t>(view, 0x66), m_full.m_Header.unitsPer100m);
    EXPECT_EQ(Get<uint16_t>(view, 0x38), m_full.m_Header.checksum);
    // The length counts the terminating zero: 14 characters plus 1. The name follows the 476
    // header bytes, so the styles start at 491.
    ASSERT_EQ(Get<uint16_t>(view, 0x9A), 15);
    EXPECT_STREQ(reinterpret_cast<const char*>(view.data() + 476), "/maps/city.pkv");
    std::size_t styles = 476 + 15;
    ASSERT_EQ(view.size(), styles + before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        uint8_t expected = before[i];
        // A style record is 44 bytes with its flags at byte 5. The low three bits advance by one
        // modulo 8, and the upper five stay.
        if (i % 44 == 5) {
            expected = static_cast<uint8_t>((expected & ~7) | ((expected + 1) & 7));
        }
        EXPECT_EQ(view[styles + i], expected) << "style byte " << i;
    }
    EXPECT_EQ(view[styles + 5], 0x08) << "counter 7 wraps to 0, the other bits stay";
    EXPECT_EQ(std::vector<uint8_t>(m_full.m_Styles.m_pData, m_full.m_Styles.m_pData + m_full.m_Styles.m_nSize),
              before)
        << "the map keeps its own styles";
}

TEST_F(ViewFileTest, ViewOfAViewMapRepeatsItsHeaderAndStyles) {
    CSharedMap view;
    view.m_pPrototype = &m_full;
    view.m_Header.unitsPer100m = 77;
    LayerStyleRec style = MakeDefaultLayerStyle(3, 0.25f);
    // A counter of 7 would show up as 0 if this save advanced it too.
    style.styleFlags = 0x07;
    view.m_Styles.Add(&style);

    std::vector<uint8_t> bytes = WriteView(view, test_maps::TempPath("view-of-view.pkv"));
    // The prototype belongs to the fixture, so the link is cut before an ASSERT can leave the test
    // and destroy the view map.
    view.m_pPrototype = nullptr;

    EXPECT_EQ(Get<uint16_t>(bytes, 0x66), 77);
    ASSERT_EQ(Get<uint16_t>(bytes, 0x9A), 15);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 476), "/maps/city.pkv");
    ASSERT_EQ(bytes.size(), 476u + 15 + 44);
    EXPECT_EQ(std::memcmp(bytes.data() + 476 + 15, &style, 44), 0) << "styles written unchanged";
}

TEST_F(ViewFileTest, WriteFailureLeavesTheStylesAlone) {
    std::vector<uint8_t> before(m_full.m_Styles.m_pData, m_full.m_Styles.m_pData + m_full.m_Styles.m_nSize);
    std::string path = test_maps::TempPath("read-only-view.pkv");
    // The file has to exist already, since opening it for reading doesn't create it.
    test_maps::WriteFileBytes(path, {0});
    {
        fw::File file(path, fw::File::kModeRead);
        fw::Archive archive(file, fw::Archive::kStore);
        EXPECT_EQ(m_full.SaveAsView(archive), 0);
    }
    ASSERT_EQ(test_env::Messages().shown().size(), 1u);
    EXPECT_EQ(test_env::Messages().shown()[0].text, "Unable to save file");
    EXPECT_EQ(std::vector<uint8_t>(m_full.m_Styles.m_pData, m_full.m_Styles.m_pData + m_full.m_Styles.m_nSize),
              before);
}

}  // namespace
