/*
 * Loads a sample map from a byte buffer instead of a file and checks what the loaded map points to
 * and what the user is told. SetUp writes the sample image, a test damages it or a copy of it, and
 * Load passes it to CSharedMap. The result is read from the return value, 1 or 0, and from the
 * recorded messages.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/BlockMemory.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "tests/mapdata/MapFileTestSupport.h"
#include "tests/support/MapBuilder.h"

namespace {

using map_bytes::Put;
using Bytes = std::vector<uint8_t>;

std::vector<std::string> ShownTexts() {
    std::vector<std::string> texts;
    for (const auto& shown : test_env::Messages().shown()) {
        texts.push_back(shown.text);
    }
    return texts;
}

class MemoryImageTest : public testing::Test {
protected:
    void SetUp() override {
        test_env::Messages().Reset();
        m_image = test_maps::WriteSampleMap(test_maps::TempPath("image.pkv"), {.mapText = "hello"});
    }

    uint16_t Load(CSharedMap& map, Bytes& image) {
        // Forget earlier messages, so that ShownTexts afterwards reflects this load alone, even
        // when a loop loads one image after another.
        test_env::Messages().Reset();
        return map.LoadFromMemory("image.pkv", image.data(), static_cast<uint32_t>(image.size()));
    }

    Bytes m_image;
};

TEST_F(MemoryImageTest, BorrowsTheLargeSectionsAndCopiesTheRest) {
    CSharedMap map;
    ASSERT_EQ(Load(map, m_image), 1);
    // A successful load shows the map text as a message, so the list is not empty here.
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"hello"});

    map_bytes::Layout at = map_bytes::LayoutOf(m_image);
    // Borrowed sections point straight into the image, so the image has to outlive the map. Here
    // it is a fixture member and the map is a local.
    EXPECT_EQ(map.m_Objects.m_pData, m_image.data() + at.objects);
    EXPECT_EQ(map.m_Coords.m_pData, m_image.data() + at.coords);
    EXPECT_EQ(map.m_Names.m_pData, m_image.data() + at.names);
    EXPECT_EQ(map.m_Bitmaps.m_pData, m_image.data() + at.bitmaps);
    EXPECT_EQ(map.m_RoadLinks.m_pData, m_image.data() + at.road);
    EXPECT_EQ(map.m_Objects.m_bBorrowed, 1);
    EXPECT_NE(map.m_Layers.m_pData, m_image.data() + at.layers);
    EXPECT_EQ(map.m_Layers.m_bBorrowed, 0);
    EXPECT_EQ(uint32_t{map.GetLayer(1)->firstObject}, 6u);
    EXPECT_EQ(map.m_RoadLinks.m_nSegmentCount, 6u);
    EXPECT_STREQ(map.m_pszMapText, "hello");
    EXPECT_NE(map.m_Bitmaps.FindRecord(BitmapRec::kSymbol, 0), nullptr);
}

TEST_F(MemoryImageTest, RefusesImagesThatDoNotFit) {
    struct Case {
        const char* name;
        void (*damage)(Bytes& image);
        std::string message;
    };
    const std::string formatError(res::ResString(res::IDS_FILE_FORMAT_ERROR));
    // The size has to match exactly: one byte more and one byte less give the same message.
    const Case cases[] = {
        {"too small", [](Bytes& i) { i.resize(475); }, "File too small"},
        {"one byte extra", [](Bytes& i) { i.push_back(0); }, "Invalid file size"},
        {"one byte short", [](Bytes& i) { i.pop_back(); }, "Invalid file size"},
        {"polynomial past the end", [](Bytes& i) { Put<uint16_t>(i, 0x9C, 0xFFFF); },
         "Unable to load parentFileName or polynom"},
        {"font past the end", [](Bytes& i) { Put<uint32_t>(i, 476 + 96, 0x7FFFFFFF); }, "FontLoadError"},
        {"unknown header", [](Bytes& i) { i[3] = '?'; }, formatError},
        {"name record of length 0",
         [](Bytes& i) { Put<uint16_t>(i, map_bytes::LayoutOf(i).names, 0); }, formatError},
    };
    for (const Case& c : cases) {
        // Declared before the map, so it is destroyed after it; the map may hold pointers into it.
        Bytes image = m_image;
        c.damage(image);
        CSharedMap map;
        EXPECT_EQ(Load(map, image), 0) << c.name;
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{c.message}) << c.name;
        EXPECT_FALSE(map.m_Jams.HasWorker()) << c.name;
    }
}

TEST_F(MemoryImageTest, DeclaredMapTextIsCheckedBeforeAnythingIsAllocated) {
    // Static, because a lambda without captures can't use an ordinary local. The separate
    // assignment resets it when the test is repeated in one process.
    static std::size_t largest;
    largest = 0;
    block_memory::SetFailureHook([](std::size_t bytes) {
        largest = std::max(largest, bytes);
        return bytes > (std::size_t{1} << 30);
    });
    // The declared length is close to 4 GiB: adding just 16 to it in 32 bits would wrap to 0, so a
    // careless sum could look small enough.
    Put<uint32_t>(m_image, 0x34, 0xFFFFFFF0);
    CSharedMap map;
    EXPECT_EQ(Load(map, m_image), 0);
    // The hook is global state, so it is removed before the checks and does not reach later tests.
    block_memory::SetFailureHook(nullptr);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Invalid file size"});
    EXPECT_LE(largest, m_image.size()) << "no block beyond what the image holds";
}

}  // namespace
