#include "mapdata/StrokeFont.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/Cp1251.h"
#include "platform/File.h"
#include "tests/common/ContainerTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t kA = 'A';
constexpr uint8_t kB = 'B';
constexpr uint8_t kCapitalZhe = 0xC6;  // "Ж" in code page 1251

// 'A': a move and a draw; 'B': just the end command; "Ж" shares 'A'.
const Bytes kSampleStrokes = {0x80, 0x00, 0x85, 0x94, 0x00, 0x00, 0x00, 0x00};

StrokeFontHeader SampleHeader() {
    StrokeFontHeader header{};
    header.strokeBytes = static_cast<uint32_t>(kSampleStrokes.size());
    header.glyphOffset[kB] = 6;
    header.advance[kA] = 10;
    header.advance[kB] = 12;
    header.advance[kCapitalZhe] = 20;
    header.cap = 21;
    header.baseline = 0;
    header.descender = -7;
    return header;
}

Bytes SectionImage(const StrokeFontHeader& header, const Bytes& strokes) {
    Bytes image(sizeof header + strokes.size());
    std::memcpy(image.data(), &header, sizeof header);
    std::copy(strokes.begin(), strokes.end(), image.begin() + sizeof header);
    return image;
}

const Bytes kSampleImage = SectionImage(SampleHeader(), kSampleStrokes);

Bytes HeldSection(const CStrokeFont& font) {
    const StrokeFontHeader& header = font.Header();
    const uint8_t* strokes = font.StrokeData();
    return SectionImage(
        header, strokes == nullptr ? Bytes{} : Bytes(strokes, strokes + header.strokeBytes));
}

void LoadImage(CStrokeFont& font, const Bytes& image) {
    uint32_t consumed = 0;
    ASSERT_EQ(font.LoadFromMemory(image.data(), &consumed, static_cast<uint32_t>(image.size())), 1);
}

const uint8_t* Text(const char* bytes) {
    return reinterpret_cast<const uint8_t*>(bytes);
}

class StrokeFontFileTest : public testing::Test {
protected:
    std::string PathOf(const char* name) const { return (m_dir.path() + "/" + name).toStdString(); }

    std::string WriteFile(const Bytes& bytes) const {
        std::string path = PathOf("font.bin");
        fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
        file.Write(bytes.data(), bytes.size());
        file.Close();
        return path;
    }

    static Bytes ReadFile(const std::string& path) {
        fw::File file(path, fw::File::kModeRead);
        Bytes bytes(file.GetLength());
        EXPECT_EQ(file.Read(bytes.data(), bytes.size()), bytes.size());
        return bytes;
    }

    static CStrokeFont::LoadResult LoadFrom(CStrokeFont& font, const std::string& path) {
        fw::File file(path, fw::File::kModeRead);
        return font.Load(&file);
    }

private:
    QTemporaryDir m_dir;
};

TEST(StrokeFontTest, NewFontIsTheEmptyWellFormedFont) {
    CStrokeFont font;
    EXPECT_EQ(HeldSection(font), Bytes(sizeof(StrokeFontHeader), 0));
    EXPECT_EQ(font.StrokeData(), nullptr);
    EXPECT_EQ(font.SectionBytes(), 776u);
    EXPECT_TRUE(font.IsWellFormed());
}

TEST_F(StrokeFontFileTest, SaveWritesHeaderThenStrokesAndLoadReadsThemBack) {
    CStrokeFont original;
    LoadImage(original, kSampleImage);
    std::string path = PathOf("saved.bin");
    {
        fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
        original.SaveToFile(&file);
        file.Close();
    }
    EXPECT_EQ(ReadFile(path), kSampleImage);

    StrokeFontHeader earlier{};
    earlier.strokeBytes = 4;
    CStrokeFont loaded;
    LoadImage(loaded, SectionImage(earlier, Bytes{1, 2, 3, 4}));
    fw::File file(path, fw::File::kModeRead);
    EXPECT_EQ(loaded.LoadFromFile(&file), 1);
    EXPECT_EQ(HeldSection(loaded), kSampleImage);
    EXPECT_EQ(loaded.SectionBytes(), kSampleImage.size());
    EXPECT_EQ(file.GetPosition(), kSampleImage.size());
}

TEST_F(StrokeFontFileTest, StoreWritesTheSameBytesThroughAnArchive) {
    CStrokeFont font;
    LoadImage(font, kSampleImage);
    std::string path = PathOf("stored.bin");
    {
        fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
        fw::Archive archive(file, fw::Archive::kStore);
        font.Store(archive);
        archive.Close();
        file.Close();
    }
    EXPECT_EQ(ReadFile(path), kSampleImage);
}

TEST_F(StrokeFontFileTest, EmptyFontRoundTripsAsItsHeaderAlone) {
    CStrokeFont empty;
    std::string path = PathOf("empty.bin");
    {
        fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
        empty.SaveToFile(&file);
        file.Close();
    }
    EXPECT_EQ(ReadFile(path).size(), 776u);
    CStrokeFont loaded;
    EXPECT_EQ(LoadFrom(loaded, path), CStrokeFont::LoadResult::Loaded);
    EXPECT_TRUE(loaded.IsWellFormed());
}

TEST_F(StrokeFontFileTest, ShortHeaderIsAShortRead) {
    CStrokeFont font;
    LoadImage(font, kSampleImage);
    std::string path = WriteFile(Bytes(kSampleImage.begin(), kSampleImage.begin() + 100));
    fw::File file(path, fw::File::kModeRead);
    EXPECT_EQ(font.Load(&file), CStrokeFont::LoadResult::ShortRead);
    EXPECT_EQ(font.StrokeData(), nullptr);
}

TEST_F(StrokeFontFileTest, StrokesCutShortKeepTheHeaderAndLeaveTheRestZero) {
    const size_t kept = 3;
    std::string path = WriteFile(Bytes(kSampleImage.begin(), kSampleImage.end() - 5));
    CStrokeFont font;
    {
        fw::File file(path, fw::File::kModeRead);
        EXPECT_EQ(font.LoadFromFile(&file), 0);
    }
    EXPECT_EQ(LoadFrom(font, path), CStrokeFont::LoadResult::ShortRead);

    Bytes expected = kSampleImage;
    std::fill(expected.begin() + 776 + kept, expected.end(), 0);
    EXPECT_EQ(HeldSection(font), expected);
    EXPECT_TRUE(font.IsWellFormed());
}

TEST_F(StrokeFontFileTest, UnallocatableStrokesAreToldApartAndLeaveNoStrokes) {
    StrokeFontHeader header = SampleHeader();
    header.strokeBytes = std::numeric_limits<uint32_t>::max();
    std::string path = WriteFile(SectionImage(header, kSampleStrokes));

    CStrokeFont font;
    ScopedAllocationFailure failing;
    EXPECT_EQ(LoadFrom(font, path), CStrokeFont::LoadResult::NoMemory);
    {
        fw::File file(path, fw::File::kModeRead);
        EXPECT_EQ(font.LoadFromFile(&file), 0);
    }
    EXPECT_EQ(font.Header().strokeBytes, header.strokeBytes);
    EXPECT_EQ(font.StrokeData(), nullptr);
    EXPECT_EQ(font.SectionBytes(), 776u + 0xFFFFFFFFull);
    EXPECT_FALSE(font.IsWellFormed());
}

struct MemoryCase {
    const char* name;
    uint32_t claimedStrokes;
    size_t imageBytes;  // bytes of the sample strokes present after the header
    uint32_t available;
    uint16_t result;
    uint32_t consumed;
};

class StrokeFontMemoryTest : public testing::TestWithParam<MemoryCase> {};

TEST_P(StrokeFontMemoryTest, TakesTheFontOnlyWhenTheImageHoldsIt) {
    const MemoryCase& c = GetParam();
    StrokeFontHeader header = SampleHeader();
    header.strokeBytes = c.claimedStrokes;
    Bytes image = SectionImage(header, kSampleStrokes);
    image.resize(776 + c.imageBytes, 0xEE);

    CStrokeFont font;
    LoadImage(font, kSampleImage);
    uint32_t consumed = 12345;
    EXPECT_EQ(font.LoadFromMemory(image.data(), &consumed, c.available), c.result);
    EXPECT_EQ(consumed, c.consumed);
    EXPECT_EQ(HeldSection(font), c.result == 1
                                     ? Bytes(image.begin(), image.begin() + 776 + c.claimedStrokes)
                                     : kSampleImage);
}

INSTANTIATE_TEST_SUITE_P(
    Images, StrokeFontMemoryTest,
    testing::Values(MemoryCase{"ShorterThanTheHeader", 0, 0, 775, 0, 12345},
                    MemoryCase{"EmptyFontFillingTheImage", 0, 0, 776, 1, 776},
                    MemoryCase{"FontFillingTheImage", 8, 8, 784, 1, 784},
                    MemoryCase{"FontFollowedByMoreData", 8, 20, 796, 1, 784},
                    MemoryCase{"StrokesOneByteShort", 8, 7, 783, 0, 12345},
                    MemoryCase{"StrokeSizeWrappingAround", 0xFFFFFFFF, 8, 784, 0, 12345}),
    [](const testing::TestParamInfo<MemoryCase>& param) { return param.param.name; });

TEST(StrokeFontTest, MemoryLoadWithoutMemoryKeepsTheFont) {
    CStrokeFont font;
    LoadImage(font, SectionImage(StrokeFontHeader{}, Bytes{}));
    uint32_t consumed = 0;
    ScopedAllocationFailure failing;
    EXPECT_EQ(font.LoadFromMemory(kSampleImage.data(), &consumed,
                                  static_cast<uint32_t>(kSampleImage.size())),
              0);
    EXPECT_EQ(consumed, 0u);
    EXPECT_EQ(HeldSection(font), SectionImage(StrokeFontHeader{}, Bytes{}));
}

struct RawWidthCase {
    int16_t spacing;
    const char* text;
    int16_t count;
    int32_t width;
};

TEST(StrokeFontTest, RawWidthSumsAdvanceAndSpacingUpToCountOrTerminator) {
    const RawWidthCase cases[] = {
        {0, "AB", 2, 22},       {0, "AB", 3, 22},          {0, "AB", 1, 10},  {0, "AB", 0, 0},
        {0, "AB", -1, 0},       {3, "AB", 5, 28},          {-2, "AB", 5, 18}, {0, "", 5, 0},
        {0, "ABA\0B", 100, 32}, {1, "ЖA"_cp1251, 100, 32},
    };
    CStrokeFont font;
    LoadImage(font, kSampleImage);
    for (const RawWidthCase& c : cases) {
        EXPECT_EQ(font.GetRawWidth(c.spacing, Text(c.text), c.count), c.width)
            << c.text << " count " << c.count << " spacing " << c.spacing;
    }
}

struct ScaledWidthCase {
    int8_t cap;
    int8_t baseline;
    int16_t height;
    const char* text;
    int16_t count;
    int32_t scaled;
    int32_t pixels;
};

TEST(StrokeFontTest, ScaledWidthIsTruncatedScaleTimesAdvances) {
    // Height 14 over cap 21: (14 * 13 * 1024 / 10) / 21 = 18636 / 21 = 887.
    const ScaledWidthCase cases[] = {
        {21, 0, 14, "AB", 1000, 887 * 22, 19},
        {21, 0, 14, "AB", 1, 887 * 10, 8},
        {21, 0, 14, "Ж"_cp1251, 1000, 887 * 20, 17},
        {24, 3, 14, "AB", 1000, 887 * 22, 19},
        {0, 21, 14, "AB", 1000, -887 * 22, -20},
        {21, 21, 14, "AB", 1000, 0, 0},
        {1, 0, 32767, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 1000, std::numeric_limits<int32_t>::max(),
         std::numeric_limits<int32_t>::max() >> 10},
    };
    for (const ScaledWidthCase& c : cases) {
        StrokeFontHeader header = SampleHeader();
        header.cap = c.cap;
        header.baseline = c.baseline;
        CStrokeFont font;
        LoadImage(font, SectionImage(header, kSampleStrokes));
        EXPECT_EQ(font.GetScaledWidth(c.height, Text(c.text), c.count), c.scaled)
            << "cap " << int{c.cap} << " baseline " << int{c.baseline} << " height " << c.height;
        EXPECT_EQ(font.GetTextWidth(c.height, Text(c.text), c.count), c.pixels)
            << "cap " << int{c.cap} << " baseline " << int{c.baseline} << " height " << c.height;
    }
}

struct OffsetCase {
    const char* name;
    uint32_t strokeBytes;
    uint16_t offset;  // given to the last character code
    bool wellFormed;
};

class StrokeFontOffsetTest : public testing::TestWithParam<OffsetCase> {};

TEST_P(StrokeFontOffsetTest, EveryGlyphOffsetMustLieInsideTheStrokes) {
    const OffsetCase& c = GetParam();
    StrokeFontHeader header{};
    header.strokeBytes = c.strokeBytes;
    header.glyphOffset[255] = c.offset;
    CStrokeFont font;
    LoadImage(font, SectionImage(header, Bytes(c.strokeBytes, 0)));
    EXPECT_EQ(font.IsWellFormed(), c.wellFormed);
}

INSTANTIATE_TEST_SUITE_P(Offsets, StrokeFontOffsetTest,
                         testing::Values(OffsetCase{"EmptyFont", 0, 0, true},
                                         OffsetCase{"EmptyFontWithAnOffset", 0, 2, false},
                                         OffsetCase{"LastStrokeByte", 8, 7, true},
                                         OffsetCase{"JustPastTheStrokes", 8, 8, false},
                                         OffsetCase{"FarPastTheStrokes", 8, 0xFFFF, false}),
                         [](const testing::TestParamInfo<OffsetCase>& param) {
                             return param.param.name;
                         });

}  // namespace
