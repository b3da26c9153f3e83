/*
 * Checks how CStrokeFont is stored, loaded, measured and imported from a BGI font file. Most tests
 * compare whole section images, a 776-byte header followed by the strokes, so a change in one byte
 * of either part shows. The sample image serves both as input and as the earlier content of a
 * font, which tells apart loads that replace the font from loads that must leave it alone. A file
 * load that fails still changes the font, whereas a refused memory load or import keeps it.
 */
#include "mapdata/StrokeFont.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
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
    // The first glyph fills six bytes, so 'B' starts at 6. Offsets left at 0 point to the first
    // glyph, which gives "Ж" the strokes of 'A' without an entry of its own.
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
    // The image has no padding between header and strokes, and strokeBytes isn't adjusted to the
    // strokes given, so tests can build images that claim more or less than they hold.
    Bytes image(sizeof header + strokes.size());
    std::memcpy(image.data(), &header, sizeof header);
    std::copy(strokes.begin(), strokes.end(), image.begin() + sizeof header);
    return image;
}

// Built from kSampleStrokes during start-up, so it must stay below that definition.
const Bytes kSampleImage = SectionImage(SampleHeader(), kSampleStrokes);

Bytes HeldSection(const CStrokeFont& font) {
    const StrokeFontHeader& header = font.Header();
    // A font can claim strokes and hold none. Checking the pointer first yields the header alone
    // in that case and avoids reading strokeBytes bytes from null.
    const uint8_t* strokes = font.StrokeData();
    return SectionImage(
        header, strokes == nullptr ? Bytes{} : Bytes(strokes, strokes + header.strokeBytes));
}

void LoadImage(CStrokeFont& font, const Bytes& image) {
    // For images that must load; a refusal fails the test through the assertion. Tests about
    // refusals call LoadFromMemory themselves.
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
        // A second call in the same test overwrites the first file, which is enough where the
        // files are used one after another.
        std::string path = PathOf("font.bin");
        fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
        file.Write(bytes.data(), bytes.size());
        file.Close();
        return path;
    }

    static Bytes ReadFile(const std::string& path) {
        fw::File file(path, fw::File::kModeRead);
        // Sized from the file itself, so extra bytes written by mistake show up in the comparison.
        Bytes bytes(file.GetLength());
        EXPECT_EQ(file.Read(bytes.data(), bytes.size()), bytes.size());
        return bytes;
    }

    static CStrokeFont::LoadResult LoadFrom(CStrokeFont& font, const std::string& path) {
        // Opens the file anew, so the load starts at its first byte, whatever was read earlier.
        fw::File file(path, fw::File::kModeRead);
        return font.Load(&file);
    }

private:
    // Each test has its own fixture and so its own folder, which is deleted with it.
    QTemporaryDir m_dir;
};

TEST(StrokeFontTest, NewFontIsTheEmptyWellFormedFont) {
    CStrokeFont font;
    EXPECT_EQ(HeldSection(font), Bytes(sizeof(StrokeFontHeader), 0));
    EXPECT_EQ(font.StrokeData(), nullptr);
    EXPECT_EQ(font.SectionBytes(), 776u);
    // Offsets are all 0 and there are no strokes. That counts as well formed, although offset 0
    // isn't inside an empty block.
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

    // The target first holds four other stroke bytes, so the comparison also proves that loading
    // replaces them and their size.
    StrokeFontHeader earlier{};
    earlier.strokeBytes = 4;
    CStrokeFont loaded;
    LoadImage(loaded, SectionImage(earlier, Bytes{1, 2, 3, 4}));
    fw::File file(path, fw::File::kModeRead);
    EXPECT_EQ(loaded.LoadFromFile(&file), 1);
    EXPECT_EQ(HeldSection(loaded), kSampleImage);
    EXPECT_EQ(loaded.SectionBytes(), kSampleImage.size());
    // The position after loading must be just past the section, so that a reader could go on with
    // what follows.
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
        // The archive writes through the file, so it has to be closed first.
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
    // Only 100 of the 776 header bytes are there. The font held the sample's strokes before, and
    // they must be gone afterwards.
    EXPECT_EQ(font.Load(&file), CStrokeFont::LoadResult::ShortRead);
    EXPECT_EQ(font.StrokeData(), nullptr);
}

TEST_F(StrokeFontFileTest, StrokesCutShortKeepTheHeaderAndLeaveTheRestZero) {
    const size_t kept = 3;
    // Dropping 5 of 784 bytes leaves 779, the whole header and the first 3 stroke bytes.
    std::string path = WriteFile(Bytes(kSampleImage.begin(), kSampleImage.end() - 5));
    CStrokeFont font;
    {
        fw::File file(path, fw::File::kModeRead);
        // LoadFromFile reduces the outcome to 1 or 0; Load tells a short read from a lack of
        // memory.
        EXPECT_EQ(font.LoadFromFile(&file), 0);
    }
    EXPECT_EQ(LoadFrom(font, path), CStrokeFont::LoadResult::ShortRead);

    Bytes expected = kSampleImage;
    std::fill(expected.begin() + 776 + kept, expected.end(), 0);
    EXPECT_EQ(HeldSection(font), expected);
    // strokeBytes is still 8 and the buffer has that size, so offsets 0 and 6 remain inside the
    // strokes.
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
    // The sum needs more than 32 bits: cut to 32, 776 + 0xFFFFFFFF would come out as 775.
    EXPECT_EQ(font.SectionBytes(), 776u + 0xFFFFFFFFull);
    // The header still claims strokes that the font doesn't hold, so it can't count as well
    // formed.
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
    // Bytes beyond the eight sample strokes are 0xEE, so taking data past the claimed size would
    // show in the held section.
    image.resize(776 + c.imageBytes, 0xEE);

    CStrokeFont font;
    LoadImage(font, kSampleImage);
    // A value that no load here produces: finding it afterwards proves that a refusal leaves the
    // counter untouched.
    uint32_t consumed = 12345;
    EXPECT_EQ(font.LoadFromMemory(image.data(), &consumed, c.available), c.result);
    EXPECT_EQ(consumed, c.consumed);
    // On success the font is exactly the claimed part of the image, and on refusal it is still the
    // sample loaded before.
    EXPECT_EQ(HeldSection(font), c.result == 1
                                     ? Bytes(image.begin(), image.begin() + 776 + c.claimedStrokes)
                                     : kSampleImage);
}

// 776 + 8 = 784 is the smallest size that holds the sample. In the last case a 32-bit sum would
// wrap to 775 and seem to fit into 784, so the size check must not overflow. The empty font is
// accepted even though 'B' keeps offset 6: loading doesn't check offsets.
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
    // The image itself is valid, so the refusal comes from the failed allocation alone. Unlike a
    // load from a file, it must leave the header as it was.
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
    // Spacing is added after each counted character, the last included: 10 + 3 + 12 + 3 = 28. A
    // count past the end stops at the terminator, and a negative count gives 0. "Ж" is a byte
    // above 127, so the lookup has to treat it as unsigned: 20 + 1 + 10 + 1 = 32.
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
        // Only cap and baseline vary, so the advances of 10, 12 and 20 hold for each case.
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
    // The last entry of the table is used, so a check that stops one short would miss it. The
    // other 255 offsets stay 0.
    header.glyphOffset[255] = c.offset;
    CStrokeFont font;
    // The helper asserts that the load succeeds, so a bad offset is reported by IsWellFormed and
    // not by refusing the font.
    LoadImage(font, SectionImage(header, Bytes(c.strokeBytes, 0)));
    EXPECT_EQ(font.IsWellFormed(), c.wellFormed);
}

// The highest valid offset is strokeBytes - 1, here 7 of 8. An empty block is the exception, where
// offset 0 is accepted.
INSTANTIATE_TEST_SUITE_P(Offsets, StrokeFontOffsetTest,
                         testing::Values(OffsetCase{"EmptyFont", 0, 0, true},
                                         OffsetCase{"EmptyFontWithAnOffset", 0, 2, false},
                                         OffsetCase{"LastStrokeByte", 8, 7, true},
                                         OffsetCase{"JustPastTheStrokes", 8, 8, false},
                                         OffsetCase{"FarPastTheStrokes", 8, 0xFFFF, false}),
                         [](const testing::TestParamInfo<OffsetCase>& param) {
                             return param.param.name;
                         });

// A Borland stroked font file: text header, font header, tables, strokes.
struct BgiFont {
    // Code of the first table entry; entry i of offsets and widths belongs to the code first + i.
    uint8_t first = 'A';
    std::vector<uint16_t> offsets;
    Bytes widths;
    Bytes strokes;
};

Bytes BgiFileImage(const BgiFont& font) {
    // A text header that would read as a font header if it were not skipped.
    Bytes image(128, '+');
    const std::string title = "PK\b\bBGI Stroked Font V1.1\x1A";
    std::copy(title.begin(), title.end(), image.begin());
    const auto count = static_cast<uint16_t>(font.offsets.size());
    // Signature, count, first code, stroke offset; cap, baseline, descender.
    // clang-format off
    const Bytes header = {'+', uint8_t(count), uint8_t(count >> 8), 0, font.first, 0x10, 0, 0,
                          21, 0, uint8_t(-7), 0, 0, 0, 0, 0};
    // clang-format on
    image.insert(image.end(), header.begin(), header.end());
    // Offsets are stored as two bytes, low byte first, and the whole offset table comes before the
    // one-byte widths.
    for (uint16_t offset : font.offsets) {
        image.insert(image.end(), {uint8_t(offset), uint8_t(offset >> 8)});
    }
    image.insert(image.end(), font.widths.begin(), font.widths.end());
    // The image stores no stroke size; the strokes are whatever follows the widths, up to the end
    // of the file.
    image.insert(image.end(), font.strokes.begin(), font.strokes.end());
    return image;
}

// The Unicode character of a code page 866 byte, by the system's converter.
char32_t FromCp866(uint8_t byte) {
    // Taking the expected letters from iconv keeps the test independent of the tables it checks.
    // UTF-32LE fits straight into a char32_t on a little-endian machine and adds no byte order
    // mark.
    iconv_t converter = iconv_open("UTF-32LE", "CP866");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    char in = static_cast<char>(byte);
    char32_t out = 0;
    char* inPos = &in;
    char* outPos = reinterpret_cast<char*>(&out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    EXPECT_NE(iconv(converter, &inPos, &inLeft, &outPos, &outLeft), static_cast<size_t>(-1));
    iconv_close(converter);
    return out;
}

bool IsRussianLetter(char32_t character) {
    // А to я are 64 consecutive code points, while Ё and ё lie outside that run and need their own
    // tests.
    return (character >= U'А' && character <= U'я') || character == U'Ё' || character == U'ё';
}

class StrokeFontImportTest : public StrokeFontFileTest {
protected:
    uint16_t Import(const Bytes& image) { return m_font.ImportBgiFont(WriteFile(image).c_str()); }

    CStrokeFont m_font;
};

TEST_F(StrokeFontImportTest, TablesGoFromTheFirstCharacterOnAndTheRestAreTheStrokes) {
    // The font starts with three other stroke bytes, so leftovers from before the import would
    // show.
    LoadImage(m_font, SectionImage(StrokeFontHeader{}, Bytes{9, 9, 9}));
    BgiFont bgi{'A', {0, 6}, {10, 12}, kSampleStrokes};
    ASSERT_EQ(Import(BgiFileImage(bgi)), 1);
    StrokeFontHeader expected = SampleHeader();
    // The file has entries for 'A' and 'B' alone, so "Ж" gets no advance. Cap, baseline and
    // descender match the sample because BgiFileImage writes the same values.
    expected.advance[kCapitalZhe] = 0;
    EXPECT_EQ(HeldSection(m_font), SectionImage(expected, kSampleStrokes));

    // A file that ends right after the widths is still accepted and gives a font with no strokes,
    // dropping those of the first import.
    bgi.strokes.clear();
    ASSERT_EQ(Import(BgiFileImage(bgi)), 1);
    EXPECT_EQ(m_font.Header().strokeBytes, 0u);
    EXPECT_EQ(m_font.StrokeData(), nullptr);
}

TEST_F(StrokeFontImportTest, RussianLettersMoveFromCodePage866To1251) {
    BgiFont bgi{0, {}, {}, {}};
    for (int code = 0; code < 256; ++code) {
        // Each entry carries its own code, so a value found later tells where it came from: 1128
        // is the offset of code 0x80.
        bgi.offsets.push_back(static_cast<uint16_t>(1000 + code));
        bgi.widths.push_back(static_cast<uint8_t>(code));
    }
    ASSERT_EQ(Import(BgiFileImage(bgi)), 1);

    const StrokeFontHeader& header = m_font.Header();
    std::set<int> moved;
    for (int cp866 = 0x80; cp866 < 0x100; ++cp866) {
        const char32_t letter = FromCp866(static_cast<uint8_t>(cp866));
        if (!IsRussianLetter(letter)) {
            continue;
        }
        const int cp1251 = fw::UnicodeToCp1251(letter);
        ASSERT_GE(cp1251, 0x80);
        // For example, А is 0x80 in code page 866 and 0xC0 in 1251, so entry 0xC0 must hold offset
        // 1128 and advance 128.
        EXPECT_EQ(header.glyphOffset[cp1251], 1000 + cp866) << std::hex << cp866;
        EXPECT_EQ(header.advance[cp1251], cp866) << std::hex << cp866;
        moved.insert(cp1251);
    }
    // Counts 64 + 2 letters, which also proves that no two of them landed on the same code.
    EXPECT_EQ(moved.size(), 66u);
    for (int code = 0; code < 256; ++code) {
        // Codes that aren't the target of a letter keep their own entry. Letters are copied and
        // not swapped, so 0x80 still holds 1128 beside 0xC0.
        if (moved.count(code) == 0) {
            EXPECT_EQ(header.glyphOffset[code], 1000 + code) << std::hex << code;
            EXPECT_EQ(header.advance[code], code) << std::hex << code;
        }
    }
}

TEST_F(StrokeFontImportTest, EntriesBeyondCode255AreReadPastAndDropped) {
    // From 0xE0 there are 32 codes up to 255, so 8 of the 40 entries have no place. They must
    // still be read, or the widths and the strokes would be taken from the wrong position.
    BgiFont bgi{0xE0, {}, {}, {0x81, 0x02, 0x00, 0x00}};
    for (int i = 0; i < 40; ++i) {
        bgi.offsets.push_back(static_cast<uint16_t>(2000 + i));
        bgi.widths.push_back(static_cast<uint8_t>(i + 1));
    }
    ASSERT_EQ(Import(BgiFileImage(bgi)), 1);
    // Compared with the font's own header, this checks the strokes alone: they must start after
    // all 40 offsets and widths.
    EXPECT_EQ(HeldSection(m_font), SectionImage(m_font.Header(), bgi.strokes));

    // 866 keeps р to я at 0xE0 and Ё, ё at 0xF0, 0xF1; all land in 1251 places.
    const StrokeFontHeader& header = m_font.Header();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(header.glyphOffset[0xF0 + i], 2000 + i) << i;
        EXPECT_EQ(header.advance[0xF0 + i], i + 1) << i;
    }
    // Ё is entry 16 and ё entry 17. Their old codes 0xF0 and 0xF1 are also the targets of р and с,
    // so the letters have to be read before these places are overwritten.
    EXPECT_EQ(header.glyphOffset[0xA8], 2016);
    EXPECT_EQ(header.glyphOffset[0xB8], 2017);
}

struct ImportRefusal {
    const char* name;
    size_t keptBytes;  // of the sample file; 0 for a missing file
    bool outOfMemory;
};

class StrokeFontImportRefusalTest : public StrokeFontImportTest,
                                    public testing::WithParamInterface<ImportRefusal> {};

TEST_P(StrokeFontImportRefusalTest, RefusedImportKeepsTheFont) {
    const ImportRefusal& c = GetParam();
    // The sample gives "Ж" an advance of 20, which the file doesn't contain, so an import that
    // went through by mistake would differ from the font kept.
    LoadImage(m_font, kSampleImage);
    const Bytes image = BgiFileImage(BgiFont{'A', {0, 6}, {10, 12}, kSampleStrokes});
    // Keeps the range taken from the image below within its bounds.
    ASSERT_LE(c.keptBytes, image.size());
    uint16_t result = 0;
    if (c.keptBytes == 0) {
        result = m_font.ImportBgiFont(PathOf("missing.chr").c_str());
    } else {
        const std::string path = WriteFile(Bytes(image.begin(), image.begin() + c.keptBytes));
        // The failure starts after the file is written and only for the case that asks for it; it
        // lasts until the import has returned.
        std::optional<ScopedAllocationFailure> failing;
        if (c.outOfMemory) {
            failing.emplace();
        }
        result = m_font.ImportBgiFont(path.c_str());
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(HeldSection(m_font), kSampleImage);
}

// The sample file: 128 + 16 header bytes, 4 + 2 table bytes, 8 stroke bytes.
INSTANTIATE_TEST_SUITE_P(Files, StrokeFontImportRefusalTest,
                         testing::Values(ImportRefusal{"MissingFile", 0, false},
                                         ImportRefusal{"TextHeaderCutShort", 100, false},
                                         ImportRefusal{"FontHeaderCutShort", 143, false},
                                         ImportRefusal{"OffsetsCutShort", 147, false},
                                         ImportRefusal{"WidthsCutShort", 149, false},
                                         ImportRefusal{"NoMemoryForTheStrokes", 158, true}),
                         [](const testing::TestParamInfo<ImportRefusal>& param) {
                             return param.param.name;
                         });

}  // namespace
