/*
 * Map files are loaded and saved here, and the result code, the messages shown and the resulting
 * data are checked. Many tests patch a few bytes of a small hand-built file, write it to a
 * temporary path and load it; others fill a map in memory, save it and load it back. Messages go
 * to a shared log that the fixture clears before each of its tests. A hook that makes large
 * allocations fail covers the memory errors. Tests of the checksum functions and the road segment
 * count close the list and need no file.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/BlockMemory.h"
#include "mapdata/Checksum.h"
#include "platform/Cp1251.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "tests/mapdata/MapFileTestSupport.h"
#include "tests/support/MapBuilder.h"

namespace {

using map_bytes::Get;
using map_bytes::LoadMap;
using map_bytes::Put;

std::string Message(uint32_t id) { return std::string(res::ResString(id)); }

// Compares contents only, not capacity. Empty buffers return before memcmp, which must not be
// given a null pointer even for zero bytes.
bool SameBytes(const CRecordBuffer& a, const CRecordBuffer& b) {
    return a.m_nSize == b.m_nSize &&
           (a.m_nSize == 0 || std::memcmp(a.m_pData, b.m_pData, static_cast<size_t>(a.m_nSize)) == 0);
}

// A complete map file assembled at the format's offsets, each section with
// one record.
std::vector<uint8_t> GoldenFile() {
    // The header takes 476 bytes. The sections are appended behind it in file order, so the sizes
    // and counts set here must agree with what is appended below.
    std::vector<uint8_t> file(476, 0);
    // 37 bytes are the 36 characters of the text and its closing zero.
    std::memcpy(file.data(), "Korvalis data file v.3.5.\r\n\x1A###%^*&$", 37);
    Put<uint32_t>(file, 0x28, 3);
    Put<uint32_t>(file, 0x34, 2);        // map text length
    Put<uint16_t>(file, 0x38, 0x1234);   // checksum
    Put<uint16_t>(file, 0x50, 850);
    Put<uint32_t>(file, 0x52, 1000);
    Put<uint32_t>(file, 0x56, 10);
    Put<uint32_t>(file, 0x5A, 15);
    Put<uint32_t>(file, 0x5E, 17);
    Put<uint32_t>(file, 0x62, 20);
    Put<uint16_t>(file, 0x66, 50);       // units per 100 m
    Put<uint32_t>(file, 0x6C, 2);
    Put<uint32_t>(file, 0x74, 1);        // objects
    Put<uint32_t>(file, 0x78, 3);        // coordinate words
    Put<int16_t>(file, 0x7C, 1);         // styles
    Put<int16_t>(file, 0x7E, 1);         // layers
    Put<uint32_t>(file, 0x80, 7);        // names bytes
    Put<uint32_t>(file, 0x84, 11);       // bitmap bytes
    Put<uint32_t>(file, 0x88, 7);        // dictionary bytes
    // Four different values show which byte a field reads: backgroundBlue is expected to be 4, so
    // it is the last of them.
    for (int i = 0; i < 4; ++i) {
        file[0x96 + i] = static_cast<uint8_t>(i + 1);
    }
    Put<uint16_t>(file, 0x9C, 96);
    Put<uint16_t>(file, 0x9E, 0);        // first road layer
    Put<uint16_t>(file, 0xA0, 1);
    // A link takes 8 bytes, so 16 means two.
    Put<uint32_t>(file, 0xA2, 16);       // two road links
    // The table runs downwards from 255 so that it cannot be mistaken for the table of a new map,
    // where entry 200 holds 200. It ends at 0xDC + 256 = 476, the end of the header.
    for (int i = 0; i < 256; ++i) {
        file[0xDC + i] = static_cast<uint8_t>(255 - i);
    }
    auto append = [&file](std::initializer_list<uint8_t> bytes) { file.insert(file.end(), bytes); };
    // Twelve doubles, 96 bytes in total, with the values 1.0 to 12.0; index 11 must therefore read
    // 12.0.
    for (int i = 0; i < 12; ++i) {
        std::size_t at = file.size();
        file.resize(at + 8);
        Put<double>(file, at, i + 1.0);
    }
    std::size_t font = file.size();
    file.resize(font + 776);
    // The font starts with the size of its strokes, which follow the 776 bytes directly. Two-byte
    // glyph offsets begin at 4, and 256 of them end at 516, where the one-byte advances start.
    Put<uint32_t>(file, font, 4);
    file[font + 516 + 'A'] = 10;
    file[font + 772] = 21;
    file[font + 774] = static_cast<uint8_t>(-5);
    append({0x80, 0x00, 0x00, 0x00});                            // move to (0, 0), end
    // The record opens with its length, low byte first: 9 bytes up to the rows and two rows of one
    // byte make 11, the size given at 0x84.
    append({11, 0, 8, 0, 2, 0, 3, 0, 0x21, 0xFF, 0x81});          // symbol 3, 8 x 2
    // Length 7 is made of the length word, the two key bytes, two characters and the closing zero.
    append({7, 0, 1, 0, 0xF3, 0xEB, 0});                          // dictionary (1, 0) "ул"
    // A layer record has 21 bytes, with the layer identifier at offset 11 and the symbol right
    // after it.
    append({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 7, 3, 0, 0, 0, 0, 0, 0, 0, 0});  // layer 7
    // Unlike the dictionary text, a name has no closing zero; its end follows from the length, 3 +
    // 4 = 7.
    append({7, 0, 1, 0xCC, 0xE8, 0xF0, 0xE0});                   // name "Мира", kind 1
    append({3, 0, 0, 0, 5, 0, 0x40, 0, 0x03, 0x02, 0});           // 3 words, code 5, last part
    // Three words: two for the starting point and one for the step. The step's bytes 5 and 0xFD
    // are read as the word 0xFD05, where 0xFD is -3 in eight bits.
    append({10, 20, 0, 0, 5, 0xFD});                              // (10, 20), step (5, -3)
    // The two links differ only in where the 0x80 bit sits, and their order counts: the swapped
    // pair makes the loader drop the road network.
    append({0, 0, 0, 0, 7, 0, 0, 0x80});                          // segment 0: end 0 -> end 1
    append({0, 0, 0, 0, 7, 0x80, 0, 0});                          // segment 0: end 1 -> end 0
    std::size_t style = file.size();
    file.resize(style + 44);
    Put<float>(file, style, 0.5f);
    file[style + 4] = 7;
    file[style + 6] = 0x60;
    // The text stands last and without a closing zero, so its length comes from the header.
    append({'H', 'i'});
    return file;
}

class MapFileTest : public testing::Test {
protected:
    // Tests that expect exactly one message, or none, would fail on messages left over from an
    // earlier test.
    void SetUp() override { test_env::Messages().Reset(); }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = test_maps::TempPath(name);
        test_maps::WriteFileBytes(path, bytes);
        return path;
    }

    // The inner block destroys the file object before the bytes are read back. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    static std::vector<uint8_t> Saved(CMapData& map, const std::string& path) {
        {
            fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
            EXPECT_EQ(map.Save(file), 1);
        }
        return test_maps::ReadFileBytes(path);
    }
};

TEST_F(MapFileTest, GoldenFileLoadsFieldByField) {
    CSharedMap map;
    auto outcome = LoadMap(map, Write("golden.pkv", GoldenFile()));
    ASSERT_EQ(outcome.result, 1);
    // The map text is shown as a message during a load, so success with a text produces one
    // message.
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"Hi"});

    const MapFileHeader& header = map.m_Header;
    EXPECT_EQ(header.checksum, 0x1234);
    EXPECT_EQ(header.unitsPer100m, 50);
    EXPECT_EQ(header.backgroundBlue, 4);
    EXPECT_EQ(header.byteTable[0], 255);
    ASSERT_TRUE(map.HasPolynomial());
    EXPECT_EQ(map.m_pPolynomial[11], 12.0);
    EXPECT_EQ(map.m_Font.Header().advance[uint8_t{'A'}], 10);
    EXPECT_EQ(map.m_Font.Header().cap, 21);
    ASSERT_NE(map.m_Bitmaps.FindRecord(BitmapRec::kSymbol, 3), nullptr);
    EXPECT_STREQ(map.m_Dictionary.GetRecordPtr(1, 0), "ул"_cp1251);
    EXPECT_EQ(map.GetLayer(0)->layerId, 7);
    EXPECT_EQ(map.GetLayer(0)->symbolId, 3);
    const ObjectRec* object = map.GetObject(0);
    EXPECT_EQ(object->WordCount(), 3u);
    EXPECT_EQ(object->NameOffset(), 0u);
    EXPECT_EQ(object->Code(), 5u);
    EXPECT_TRUE(object->IsLastPart());
    EXPECT_TRUE(object->IsClosed());
    EXPECT_EQ(object->HalfWidth(), 1);
    EXPECT_EQ(*map.GetCoord(2), 0xFD05);
    // The only layer has no successor to mark its end, so both ends come from the totals: 1 object
    // and 3 words.
    EXPECT_EQ(map.GetLayerObjectEnd(0), 1u);
    EXPECT_EQ(map.GetLayerCoordEnd(0), 3u);
    EXPECT_EQ(map.m_RoadLinks.GetCount(), 2);
    // The file stores links but no segment count; the count comes from the road layers, here one
    // layer with one object.
    EXPECT_EQ(map.m_RoadLinks.m_nSegmentCount, 1u);
    EXPECT_NE(map.m_RoadLinks.FindLink(0, 1, 0, 0), nullptr);
    EXPECT_EQ(map.m_Styles.At<LayerStyleRec>(0)->threshold, 0.5f);
    EXPECT_STREQ(map.m_pszMapText, "Hi");
    EXPECT_EQ(map.m_nMaxObjectWords, 3u);
}

TEST_F(MapFileTest, GoldenFileSavesBackByteForByte) {
    CSharedMap map;
    ASSERT_EQ(LoadMap(map, Write("golden.pkv", GoldenFile())).result, 1);
    // The stored checksum 0x1234 must survive too, although it was not computed from the data.
    EXPECT_EQ(Saved(map, test_maps::TempPath("golden-saved.pkv")), GoldenFile());
}

TEST_F(MapFileTest, SampleMapRoundTripsEverySection) {
    CMapData built;
    test_maps::FillSampleMap(built, {.objectsPerLayer = 40, .extraNames = 30, .mapText = "Привет"_cp1251});
    std::vector<uint8_t> written = Saved(built, test_maps::TempPath("sample.pkv"));

    CSharedMap loaded;
    auto outcome = LoadMap(loaded, test_maps::TempPath("sample.pkv"));
    ASSERT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"Привет"_cp1251});
    EXPECT_TRUE(SameBytes(loaded.m_Dictionary, built.m_Dictionary));
    EXPECT_TRUE(SameBytes(loaded.m_Names, built.m_Names));
    EXPECT_TRUE(SameBytes(loaded.m_Layers, built.m_Layers));
    EXPECT_TRUE(SameBytes(loaded.m_Objects, built.m_Objects));
    EXPECT_TRUE(SameBytes(loaded.m_Coords, built.m_Coords));
    EXPECT_TRUE(SameBytes(loaded.m_RoadLinks, built.m_RoadLinks));
    EXPECT_TRUE(SameBytes(loaded.m_Styles, built.m_Styles));
    EXPECT_TRUE(SameBytes(loaded.m_Bitmaps, built.m_Bitmaps));
    EXPECT_EQ(std::memcmp(&loaded.m_Font.Header(), &built.m_Font.Header(), sizeof(StrokeFontHeader)), 0);
    // One segment for each of the 40 objects of the single road layer.
    EXPECT_EQ(loaded.m_RoadLinks.m_nSegmentCount, 40u);
    EXPECT_EQ(Saved(loaded, test_maps::TempPath("sample-again.pkv")), written);
}

TEST_F(MapFileTest, HeaderChecks) {
    struct Case {
        const char* name;
        std::size_t at;
        std::vector<uint8_t> bytes;
        bool loads;
    };
    // The words are given low byte first: 0x53, 0x03 is 851, just above the highest accepted
    // format, 850. Lower numbers down to 1 still load.
    const Case cases[] = {
        {"other text", 0, {'X'}, false},
        {"format 851", 0x50, {0x53, 0x03}, false},
        {"format 850", 0x50, {0x52, 0x03}, true},
        {"format 1", 0x50, {0x01, 0x00}, true},
        {"no units per 100 m", 0x66, {0, 0}, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = GoldenFile();
        std::copy(c.bytes.begin(), c.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(c.at));
        CSharedMap map;
        auto outcome = LoadMap(map, Write("header.pkv", file));
        EXPECT_EQ(outcome.result, c.loads ? 1 : 0) << c.name;
        if (!c.loads) {
            EXPECT_EQ(outcome.messages, std::vector<std::string>{Message(res::IDS_FILE_FORMAT_ERROR)})
                << c.name;
            EXPECT_FALSE(map.m_Jams.HasWorker()) << c.name;
        }
    }
}

TEST_F(MapFileTest, Version30HeaderIsConvertedWithoutItsTextTail) {
    std::vector<uint8_t> file = GoldenFile();
    const char text30[] = "Korvalis data file v.3.0 (c)Brimlund, K.Varnele, 1997\r\n\x1A###%^*&$";
    // This text takes 65 bytes with its closing zero, so it runs over the fields at 0x28, 0x34 and
    // 0x38 that the newer header keeps there.
    std::memcpy(file.data(), text30, sizeof text30);
    file.resize(file.size() - 2);  // its map text length is gone with the tail

    CSharedMap map;
    auto outcome = LoadMap(map, Write("v30.pkv", file));
    ASSERT_EQ(outcome.result, 1);
    EXPECT_TRUE(outcome.messages.empty());
    // Up to the checksum, which the load computes again.
    char expected[0x38] = "Korvalis data file v.3.5.\r\n\x1A###%^*&$";
    // The array is zero behind its text, so whatever the longer text left up to 0x38 must have
    // been cleared.
    EXPECT_EQ(std::memcmp(&map.m_Header, expected, sizeof expected), 0);
    EXPECT_EQ(map.m_Header.mapTextLength, 0u);
    // The checksum of the 11 object bytes is the starting value for the 6 coordinate bytes, so
    // both sections count, in this order.
    EXPECT_EQ(map.m_Header.checksum, Crc16(Crc16(0, map.m_Objects.m_pData, 11), map.m_Coords.m_pData, 6));
}

TEST_F(MapFileTest, ChecksumIsComputedOnlyWhenMissing) {
    std::vector<uint8_t> file = GoldenFile();
    // Zero stands for a missing checksum and makes the loader compute one.
    Put<uint16_t>(file, 0x38, 0);
    CSharedMap computed;
    ASSERT_EQ(LoadMap(computed, Write("no-checksum.pkv", file)).result, 1);
    uint16_t expected = Crc16(Crc16(0, computed.m_Objects.m_pData, 11), computed.m_Coords.m_pData, 6);
    EXPECT_EQ(computed.m_Header.checksum, expected);

    CSharedMap kept;
    ASSERT_EQ(LoadMap(kept, Write("checksum.pkv", GoldenFile())).result, 1);
    EXPECT_EQ(kept.m_Header.checksum, 0x1234) << "a stored value stays, matching or not";
}

TEST_F(MapFileTest, MapWithoutObjectsKeepsChecksumZero) {
    CMapData empty;
    // Save refuses a map whose units per 100 m are zero, so even an empty map needs a value here.
    empty.m_Header.unitsPer100m = 10;
    Saved(empty, test_maps::TempPath("empty.pkv"));
    CSharedMap map;
    ASSERT_EQ(LoadMap(map, test_maps::TempPath("empty.pkv")).result, 1);
    // A checksum over no bytes stays at its starting value, so zero is also the computed result
    // here.
    EXPECT_EQ(map.m_Header.checksum, 0);
    EXPECT_EQ(map.m_nMaxObjectWords, 0u);
}

TEST_F(MapFileTest, MaxObjectWordsSumsTheRecordsOfOneObject) {
    CMapData built;
    test_maps::FillSampleMap(built, {.objectsPerLayer = 3});
    ObjectRec* first = built.GetObject(0);
    first->SetLastPart(false);  // objects 0 and 1 become one object of two records
    // Records of 4 and 5 words, for example, would count as one object of 9 words, not as two of
    // at most 5.
    uint32_t expected = first->WordCount() + built.GetObject(1)->WordCount();
    Saved(built, test_maps::TempPath("parts.pkv"));
    CSharedMap map;
    ASSERT_EQ(LoadMap(map, test_maps::TempPath("parts.pkv")).result, 1);
    EXPECT_EQ(map.m_nMaxObjectWords, std::max(expected, 9u));
}

TEST_F(MapFileTest, MaxObjectWordsCoversEveryRecord) {
    struct Case {
        const char* name;
        void (*shape)(CMapData& map);
    };
    const Case cases[] = {
        {"no record ends an object",
         [](CMapData& m) {
             // Without an end mark the count runs on through the last record, so the result is the
             // total of the whole map.
             for (int32_t i = 0; i < m.m_Objects.GetCount(); ++i) {
                 m.GetObject(i)->SetLastPart(false);
             }
         }},
        {"records before the first layer",
         [](CMapData& m) {
             // Object 0 claims as many words as lie before layer 1, and the next line moves it out
             // in front of layer 0. A scan that goes layer by layer would miss it.
             m.GetObject(0)->SetWordCount(m.GetLayer(1)->firstCoord);
             m.GetLayer(0)->firstObject = 1;
         }},
    };
    for (const Case& c : cases) {
        CMapData built;
        test_maps::FillSampleMap(built);
        c.shape(built);
        uint32_t longest = 0;
        uint32_t run = 0;
        for (int32_t i = 0; i < built.m_Objects.GetCount(); ++i) {
            run += built.GetObject(i)->WordCount();
            // The maximum is taken before the run is reset, so an object without an end mark
            // counts as well. Words 3, 4 (last part) and 2 give runs of 3, 7 and 2, and the result
            // is 7.
            longest = std::max(longest, run);
            run = built.GetObject(i)->IsLastPart() ? 0 : run;
        }
        Saved(built, test_maps::TempPath("every-record.pkv"));
        CSharedMap map;
        ASSERT_EQ(LoadMap(map, test_maps::TempPath("every-record.pkv")).result, 1) << c.name;
        EXPECT_EQ(map.m_nMaxObjectWords, longest) << c.name;
    }
}

TEST_F(MapFileTest, ShortMapTextLoadsWithItsLengthCorrected) {
    std::vector<uint8_t> file = GoldenFile();
    // The header promises 50 bytes of text but the file has 2 left. Unlike a cut in another
    // section this is no format error; the length is lowered to what was read.
    Put<uint32_t>(file, 0x34, 50);
    CSharedMap map;
    auto outcome = LoadMap(map, Write("short-text.pkv", file));
    ASSERT_EQ(outcome.result, 1);
    EXPECT_EQ(map.m_Header.mapTextLength, 2u);
    EXPECT_EQ(outcome.messages, std::vector<std::string>{"Hi"});
}

TEST_F(MapFileTest, UnusableRoadNetworkIsDroppedWithAMessage) {
    struct Case {
        const char* name;
        void (*patch)(std::vector<uint8_t>& file);
    };
    // The golden file has one layer, which is the road layer, and one segment, number 0. A count
    // of 2 therefore runs past the layers, and segment 1 lies outside the network.
    const Case cases[] = {
        {"no first road layer", [](auto& f) { Put<uint16_t>(f, 0x9E, 0xFFFF); }},
        {"no road layers", [](auto& f) { Put<uint16_t>(f, 0xA0, 0); }},
        {"range past the layers", [](auto& f) { Put<uint16_t>(f, 0xA0, 2); }},
        {"segment outside the network",
         [](auto& f) { Put<uint16_t>(f, map_bytes::LayoutOf(f).road + 2, 1); }},
        {"links out of order",
         [](auto& f) {
             std::size_t road = map_bytes::LayoutOf(f).road;
             std::swap_ranges(f.begin() + static_cast<std::ptrdiff_t>(road),
                              f.begin() + static_cast<std::ptrdiff_t>(road + 8),
                              f.begin() + static_cast<std::ptrdiff_t>(road + 8));
         }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = GoldenFile();
        c.patch(file);
        CSharedMap map;
        auto outcome = LoadMap(map, Write("road.pkv", file));
        EXPECT_EQ(outcome.result, 1) << c.name;
        // The order is checked as well: the road error comes first, and the load carries on to
        // show the map text.
        EXPECT_EQ(outcome.messages,
                  (std::vector<std::string>{"Road network information load error", "Hi"}))
            << c.name;
        // A partly read network must not stay behind, so both the links and the segment count are
        // back at zero.
        EXPECT_EQ(map.m_RoadLinks.GetCount(), 0) << c.name;
        EXPECT_EQ(map.m_RoadLinks.m_nSegmentCount, 0u) << c.name;
    }
}

TEST_F(MapFileTest, SaveRefreshesTheHeaderCounts) {
    CMapData map;
    test_maps::FillSampleMap(map);
    // Stale values are planted in two header fields; Save has to replace them with the real
    // counts.
    map.m_Header.objectCount = 0;
    map.m_Header.namesBytes = 1;
    std::vector<uint8_t> file = Saved(map, test_maps::TempPath("counts.pkv"));
    EXPECT_EQ(Get<uint32_t>(file, 0x74), static_cast<uint32_t>(map.m_Objects.GetCount()));
    EXPECT_EQ(Get<uint32_t>(file, 0x80), static_cast<uint32_t>(map.m_Names.GetSize()));
    // The layout is worked out from the saved header, so its end matches the file size only if the
    // counts agree with the data written.
    EXPECT_EQ(file.size(), map_bytes::LayoutOf(file).end);
}

TEST_F(MapFileTest, MapWithoutUnitsIsNotSaved) {
    CMapData map;
    test_maps::FillSampleMap(map);
    map.m_Header.unitsPer100m = 0;
    std::string path = test_maps::TempPath("no-units.pkv");
    fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
    EXPECT_EQ(map.Save(file), 0);
    // Save gives up before it writes its first byte, and it does so without a message, unlike a
    // failed write.
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_TRUE(test_env::Messages().shown().empty());
}

TEST_F(MapFileTest, WriteFailureIsReported) {
    CMapData map;
    test_maps::FillSampleMap(map);
    // The file must exist to be opened for reading; the write then fails because of the mode.
    std::string path = Write("read-only.pkv", {1, 2, 3});
    fw::File file(path, fw::File::kModeRead);
    EXPECT_EQ(map.Save(file), 0);
    ASSERT_EQ(test_env::Messages().shown().size(), 1u);
    EXPECT_EQ(test_env::Messages().shown()[0].text, Message(res::IDS_UNABLE_TO_SAVE_FILE));
}

// Requests at or above the threshold fail.
std::size_t g_failFrom = 0;
// The hook receives nothing but the size, so the limit has to be a global.
bool FailLargeRequests(std::size_t bytes) { return bytes >= g_failFrom; }

// Makes large allocations fail for as long as the object lives. The destructor removes the hook;
// left in place it would hit later tests, which share the process.
class FailingAllocations {
public:
    explicit FailingAllocations(std::size_t from) {
        // The limit is set before the hook goes in, so no request is judged by an old value.
        g_failFrom = from;
        block_memory::SetFailureHook(FailLargeRequests);
    }
    ~FailingAllocations() { block_memory::SetFailureHook(nullptr); }
};

TEST_F(MapFileTest, MemoryExhaustedWhileReservingIsReported) {
    test_maps::WriteSampleMap(test_maps::TempPath("big.pkv"), {.objectsPerLayer = 2000});
    CSharedMap map;
    // Declared outside the block so that the outcome is checked after allocations work again.
    map_bytes::LoadOutcome outcome;
    {
        FailingAllocations failing(60000);  // the coordinate words, not the small sections
        outcome = LoadMap(map, test_maps::TempPath("big.pkv"));
    }
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.messages, std::vector<std::string>{Message(res::IDS_MEMORY_ALLOCATION_ERROR)});
}

TEST_F(MapFileTest, StrokesThatCannotBeAllocatedFailTheLoad) {
    std::vector<uint8_t> file = GoldenFile();
    map_bytes::Layout at = map_bytes::LayoutOf(file);
    // Grow the strokes to 100000 bytes so only their allocation fails.
    Put<uint32_t>(file, at.font, 100000);
    // The zeros go in behind the font's 776 bytes and the 4 stroke bytes already there, so 4 +
    // 99996 gives the 100000 announced. The position was measured before the size was patched.
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(at.font + 776 + 4), 100000 - 4, 0);
    CSharedMap map;
    map_bytes::LoadOutcome outcome;
    {
        // The limit equals the stroke size, and a request that equals the limit fails.
        FailingAllocations failing(100000);
        outcome = LoadMap(map, Write("big-font.pkv", file));
    }
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.messages, std::vector<std::string>{Message(res::IDS_MEMORY_ALLOCATION_ERROR)});
}

TEST_F(MapFileTest, ViewFileNeedsAPrototypeTheBaseMapCannotFind) {
    std::vector<uint8_t> file(476, 0);
    std::memcpy(file.data(), "Korvalis data file v.3.5.\r\n\x1A###%^*&$", 37);
    Put<uint16_t>(file, 0x66, 10);
    Put<uint16_t>(file, 0x9A, 6);
    // The explicit length 6 includes the closing zero, matching the length put at 0x9A. The name
    // follows the header directly.
    for (char c : std::string("a.pkv", 6)) {
        file.push_back(static_cast<uint8_t>(c));
    }
    CSharedMap map;
    auto outcome = LoadMap(map, Write("view.pkv", file));
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.messages, std::vector<std::string>{Message(res::IDS_PROTOTYPE_NOT_FOUND)});

    // A length of 261, with only six bytes behind the header, is a format error and is reported
    // instead of the missing prototype. The same map object is loaded again after its failure.
    Put<uint16_t>(file, 0x9A, 261);
    outcome = LoadMap(map, Write("view-long.pkv", file));
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.messages, std::vector<std::string>{Message(res::IDS_FILE_FORMAT_ERROR)});
}

TEST_F(MapFileTest, FileNameIsStoredCutToItsBuffer) {
    std::string path = Write("golden.pkv", GoldenFile());
    CSharedMap map;
    fw::File file(path, fw::File::kModeRead);
    std::string longName(400, 'n');
    ASSERT_EQ(map.Load(file, longName.c_str()), 1);
    // Of the 400 characters 259 remain, with the closing zero behind them.
    EXPECT_EQ(std::string(map.m_szFileName), longName.substr(0, 259));
}

TEST_F(MapFileTest, CheckFullMapRefusesAViewTypeMap) {
    CSharedMap full;
    EXPECT_EQ(full.CheckFullMap(), 1);
    CSharedMap view;
    view.m_pPrototype = &full;
    EXPECT_EQ(view.CheckFullMap(), 0);
    ASSERT_EQ(test_env::Messages().shown().size(), 1u);
    EXPECT_EQ(test_env::Messages().shown()[0].text, Message(res::IDS_VIEW_TYPE_REFUSED));
    EXPECT_EQ(test_env::Messages().shown()[0].caption, "kv99");
    // The prototype is a local of this test, so the pointer is taken out before the view's
    // destructor runs.
    view.m_pPrototype = nullptr;
}

TEST_F(MapFileTest, NewMapHeader) {
    CSharedMap map;
    EXPECT_EQ(map_file::DetectVersion(map.m_Header), map_file::HeaderVersion::V35);
    EXPECT_EQ(map.m_Header.formatNumber, 850);
    EXPECT_EQ(map.m_Header.firstRoadLayer, 0xFFFF);
    // The bounds start out reversed, the minimum at 0xFFFF and the maximum at 0, so they enclose
    // nothing yet.
    EXPECT_EQ(uint32_t{map.m_Header.xMin}, 0xFFFFu);
    EXPECT_EQ(uint32_t{map.m_Header.xMax}, 0u);
    EXPECT_EQ(map.m_Header.backgroundGreen, 0xC0);
    EXPECT_EQ(map.m_Header.byteTable[200], 200);
    EXPECT_LT(map.m_Header.creationMarkA, 16u);
    EXPECT_EQ(map.ReserveContainers(), 1);
    EXPECT_GE(map.m_Coords.m_nCapacity, 4000000);
}

TEST(ChecksumTest, KnownValues) {
    const auto* abc = reinterpret_cast<const uint8_t*>("abc");
    EXPECT_EQ(Crc16(0, abc, 3), 0x82C0);
    // A length of zero or below returns the starting value unchanged.
    EXPECT_EQ(Crc16(0x1234, abc, 0), 0x1234);
    EXPECT_EQ(Crc16(0x1234, abc, -1), 0x1234);
    // 0xCBF43926 is the usual check value of CRC-32 for these nine digits.
    EXPECT_EQ(Crc32(0, reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
    // A null pointer gives 0 and drops the starting value 5.
    EXPECT_EQ(Crc32(5, nullptr, 3), 0u);
}

}  // namespace

namespace {

TEST(RoadSegmentCountTest, CountsTheObjectsOfTheRoadLayers) {
    struct Case {
        uint16_t firstRoadLayer;
        uint16_t roadLayerCount;
        int16_t result;
        uint32_t segments;
    };
    // Sample layers hold 4 objects each.
    const Case cases[] = {
        {1, 1, 1, 4},           // the road layer
        {0, 3, 1, 12},          // every layer
        {2, 1, 1, 4},           // the last layer runs to the object count
        {0xFFFF, 1, 0, 99},     // no first road layer
        {1, 0, 0, 99},          // no road layers
        {2, 2, 0, 99},          // past the layers
    };
    for (const Case& c : cases) {
        CMapData map;
        test_maps::FillSampleMap(map, {.objectsPerLayer = 4, .withRoads = false});
        map.m_Header.firstRoadLayer = c.firstRoadLayer;
        map.m_Header.roadLayerCount = c.roadLayerCount;
        // A marker value: a refused range must leave the count untouched, so 99 is expected
        // wherever the result is 0.
        map.m_RoadLinks.m_nSegmentCount = 99;
        EXPECT_EQ(map.m_RoadLinks.CountRoadSegments(map), c.result) << c.firstRoadLayer << "+" << c.roadLayerCount;
        EXPECT_EQ(map.m_RoadLinks.m_nSegmentCount, c.segments) << c.firstRoadLayer << "+" << c.roadLayerCount;
    }
}

TEST(RoadSegmentCountTest, EmptyRoadLayersGiveNoSegments) {
    CMapData map;
    test_maps::FillSampleMap(map, {.objectsPerLayer = 0, .withRoads = false});
    map.m_Header.firstRoadLayer = 1;
    map.m_Header.roadLayerCount = 1;
    // An empty road layer is still a valid range, so the call succeeds with a count of zero
    // instead of returning 0.
    EXPECT_EQ(map.m_RoadLinks.CountRoadSegments(map), 1);
    EXPECT_EQ(map.m_RoadLinks.m_nSegmentCount, 0u);
}

}  // namespace
