/*
 * Checks the keyword table from the bytes of one record up to whole CSV files. Records are built
 * in a buffer, added to a store that keeps them one behind another, and found through an index
 * that maps a keyword's number to its offset in that store. Most table tests therefore look at
 * both sides: StoreOrder walks the store itself, while EnglishOf and OffsetOf go through the
 * index. Changes that move records must leave the two in agreement. The clock is fixed for the
 * table tests, which makes the stamps of new and replaced records exact numbers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mapdata/KeywordTable.h"
#include "platform/Cp1251.h"
#include "platform/SystemInfo.h"
#include "tests/support/MapBuilder.h"

namespace {

constexpr int64_t kNow = 1700000000;

// A record built as the reader and the classifier build theirs.
struct RecordBuffer {
    // Zeroed, so a field that a test leaves alone is 0; for the index and the time stamp, 0 asks
    // AddKeyword to fill them in.
    uint8_t bytes[KeywordRec::kBuildCapacity] = {};

    // The record lies in this buffer's own bytes, so the pointer is good only as long as the
    // buffer is. A copied buffer holds a separate record.
    KeywordRec* get() { return reinterpret_cast<KeywordRec*>(bytes); }
};

RecordBuffer MakeRecord(uint16_t index, const char* russian, const char* english,
                        uint16_t parent = 0) {
    RecordBuffer buffer;
    KeywordRec* record = buffer.get();
    record->index = index;
    record->parentIndex = parent;
    // SetNames also sets the record's length. EXPECT is used because ASSERT cannot return from a
    // function that has a result.
    EXPECT_EQ(SetNames(record, russian, english, sizeof buffer.bytes), 1);
    return buffer;
}

std::string WriteText(const std::string& name, const std::string& text) {
    std::string path = test_maps::TempPath(name);
    test_maps::WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    return path;
}

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes = test_maps::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// CsvHeader() has no line end of its own.
std::string Header() {
    return std::string(CsvHeader()) + "\n";
}

class KeywordTableTest : public ::testing::Test {
protected:
    // The readings are handed over by address, so a test can move the clock by changing
    // m_readings. TearDown has to undo this before the member is gone.
    void SetUp() override { fw::FixSystemReadings(&m_readings); }
    void TearDown() override { fw::FixSystemReadings(nullptr); }

    // Index 5 gets the names "рус5" and "eng5". With a one-digit index a record takes 12 fixed
    // bytes and two names of 4 characters plus terminator, 22 bytes in all.
    void AddAll(std::initializer_list<uint16_t> indices) {
        for (uint16_t index : indices) {
            RecordBuffer buffer =
                MakeRecord(index, (std::string("рус"_cp1251) + std::to_string(index)).c_str(),
                           ("eng" + std::to_string(index)).c_str());
            // AddKeyword returns the new record's offset, or -1 when it refuses. A failed ASSERT
            // leaves only this helper, not the calling test.
            ASSERT_GE(m_table.AddKeyword(buffer.get()), 0);
        }
    }

    std::string EnglishOf(uint16_t index) const {
        const KeywordRec* record = m_table.FindKeyword(index);
        return record != nullptr ? record->EnglishName() : "(none)";
    }

    // The English names in store order.
    std::vector<std::string> StoreOrder() const {
        std::vector<std::string> names;
        // The walk does not use the index, so it also shows records that a lookup cannot reach,
        // such as the earlier of two with equal indices.
        for (const uint8_t* p = m_table.m_Records.GetFirst(); p != nullptr;
             p = m_table.m_Records.GetNext(p)) {
            names.emplace_back(reinterpret_cast<const KeywordRec*>(p)->EnglishName());
        }
        return names;
    }

    fw::SystemReadings m_readings{kNow, 0, 0};
    CKeywordTable m_table;
};

TEST(KeywordRecTest, LayoutOfARecord) {
    RecordBuffer buffer = MakeRecord(0x0102, "Дом"_cp1251, "House", 0x0304);
    KeywordRec* record = buffer.get();
    record->timeStamp = 0x0A0B0C0D;
    record->SetSymbol(0x41);
    record->SetSymbolSet(5);
    record->SetVisible(true);
    record->SetActive(true);

    // The length 22 is 12 fixed bytes, 4 for "Дом" and 6 for "House", terminators included.
    // Numbers are stored low byte first. In 0xC5 the low six bits hold symbol set 5 and the top
    // two are the visible and active flags.
    const std::vector<uint8_t> expected = {22,   0,    0x02, 0x01, 0x04, 0x03, 0x41, 0xC5,
                                           0x0D, 0x0C, 0x0B, 0x0A, 0xC4, 0xEE, 0xEC, 0,
                                           'H',  'o',  'u',  's',  'e',  0};
    EXPECT_EQ(std::vector<uint8_t>(buffer.bytes, buffer.bytes + expected.size()), expected);
    EXPECT_EQ(record->Symbol(), 0x41);
    EXPECT_EQ(record->SymbolSet(), 5);
    record->SetVisible(false);
    // Bit 6 of 0x7F would fall on a flag if it were not masked off; the flags checked below must
    // not change.
    record->SetSymbolSet(0x7F);  // six bits only
    EXPECT_FALSE(record->IsVisible());
    EXPECT_TRUE(record->IsActive());
    EXPECT_EQ(record->SymbolSet(), 0x3F);
    EXPECT_EQ(record->Symbol(), 0x41);
}

TEST(KeywordRecTest, SetNamesReplacesOneOrBothNames) {
    struct Case {
        const char* russian;
        const char* english;
        uint16_t capacity;
        uint16_t result;
        std::string expectedRussian;
        std::string expectedEnglish;
    } const cases[] = {
        {"Улица"_cp1251, "Street", 256, 1, "Улица"_cp1251, "Street"},
        {"Длинная улица"_cp1251, nullptr, 256, 1, "Длинная улица"_cp1251,
         "House"},  // English moves behind
        {"Д"_cp1251, nullptr, 256, 1, "Д"_cp1251, "House"},
        {nullptr, "Big house", 256, 1, "Дом"_cp1251, "Big house"},
        {nullptr, nullptr, 256, 0, "Дом"_cp1251, "House"},
        {"абвгд"_cp1251, "ef", 21, 1, "абвгд"_cp1251, "ef"},  // exactly the capacity
        {"абвгд"_cp1251, "efg", 21, 0, "Дом"_cp1251, "House"},
    };
    // A null name keeps the present one, and two nulls change nothing and return 0. The size
    // needed is 14 plus both names: "абвгд" with "ef" makes 21 and just fits a capacity of 21,
    // while "efg" makes 22 and is refused with the record left as it was.
    for (const Case& c : cases) {
        RecordBuffer buffer = MakeRecord(1, "Дом"_cp1251, "House");
        KeywordRec* record = buffer.get();
        EXPECT_EQ(SetNames(record, c.russian, c.english, c.capacity), c.result)
            << c.expectedRussian;
        uint16_t length = record->length;
        EXPECT_EQ(record->RussianName(), c.expectedRussian);
        EXPECT_EQ(record->EnglishName(), c.expectedEnglish);
        EXPECT_EQ(length, 14 + c.expectedRussian.size() + c.expectedEnglish.size());
    }
}

TEST_F(KeywordTableTest, AddAssignsTheNextIndexAndTheCurrentTime) {
    // With one-letter names a record takes 12 + 2 + 2 = 16 bytes, hence the offsets 0, 16 and 32
    // below.
    RecordBuffer first = MakeRecord(0, "a", "a");
    RecordBuffer given = MakeRecord(7, "b", "b");
    given.get()->timeStamp = 12345;
    RecordBuffer next = MakeRecord(0, "c", "c");

    EXPECT_EQ(m_table.AddKeyword(first.get()), 0);
    EXPECT_EQ(m_table.AddKeyword(given.get()), 16);
    EXPECT_EQ(m_table.AddKeyword(next.get()), 32);

    // AddKeyword writes the index and stamp it assigned back into the caller's record. The given
    // index 7 lifts the next free one to 8, and a stamp that is not 0 is kept.
    uint16_t firstIndex = first.get()->index;
    uint32_t firstStamp = first.get()->timeStamp;
    uint32_t givenStamp = given.get()->timeStamp;
    uint16_t nextIndex = next.get()->index;
    EXPECT_EQ(firstIndex, 1);
    EXPECT_EQ(firstStamp, static_cast<uint32_t>(kNow));
    EXPECT_EQ(givenStamp, 12345u);
    EXPECT_EQ(nextIndex, 8);
    EXPECT_EQ(m_table.m_nNextIndex, 9u);
    EXPECT_EQ(m_table.OffsetOf(7), 16);
    EXPECT_EQ(m_table.OffsetOf(8), 32);
    // Index 2 is a gap below the highest index and 9 lies just past it; both yield -1.
    EXPECT_EQ(m_table.OffsetOf(2), -1);
    EXPECT_EQ(m_table.OffsetOf(9), -1);
    EXPECT_EQ(m_table.FindKeyword(500), nullptr);
}

TEST_F(KeywordTableTest, AddIsRefusedOnceIndex65535IsTaken) {
    AddAll({65535});
    // The counter has to be wider than an index, for 65536 does not fit in 16 bits. Once it gets
    // there, even a record that brings the unused index 3 is refused.
    EXPECT_EQ(m_table.m_nNextIndex, 65536u);
    RecordBuffer more = MakeRecord(0, "a", "a");
    RecordBuffer given = MakeRecord(3, "b", "b");
    EXPECT_EQ(m_table.AddKeyword(more.get()), -1);
    EXPECT_EQ(m_table.AddKeyword(given.get()), -1);
    EXPECT_EQ(StoreOrder(), std::vector<std::string>{"eng65535"});
    EXPECT_EQ(EnglishOf(65535), "eng65535");
}

TEST_F(KeywordTableTest, DeletingKeepsTheOtherRecordsFindable) {
    AddAll({1, 2, 3});
    // Record 3 moves down from offset 44 to 22, so its index entry has to be lowered too; once
    // record 1 is deleted as well, it ends at 0.
    EXPECT_EQ(m_table.DeleteKeyword(2), 1);
    EXPECT_EQ(EnglishOf(1), "eng1");
    EXPECT_EQ(EnglishOf(2), "(none)");
    EXPECT_EQ(EnglishOf(3), "eng3");
    EXPECT_EQ(StoreOrder(), (std::vector<std::string>{"eng1", "eng3"}));

    // In turn: the index no record keeps, one just deleted, one just past the highest, and one far
    // beyond it.
    for (uint16_t absent : {0, 2, 4, 60000}) {
        EXPECT_EQ(m_table.DeleteKeyword(absent), 0) << absent;
    }
    EXPECT_EQ(m_table.DeleteRecordAt(m_table.OffsetOf(1)), 1);
    EXPECT_EQ(EnglishOf(3), "eng3");
    EXPECT_EQ(m_table.OffsetOf(3), 0);
}

TEST_F(KeywordTableTest, DeleteRecordAtRefusesAnOffsetWithoutAnIndexedRecord) {
    AddAll({1, 2});
    int32_t second = m_table.OffsetOf(2);
    // Record 2 starts at 22 and the store ends at 44. The offsets lie before the store, inside a
    // record, at its end and far outside; only the exact start of an indexed record is accepted.
    for (int32_t offset : {-1, 1, second - 1, second + 2, m_table.m_Records.m_nSize, 1 << 30}) {
        EXPECT_EQ(m_table.DeleteRecordAt(offset), 0) << offset;
    }
    EXPECT_EQ(m_table.DeleteRecordAt(second), 1);
    EXPECT_EQ(m_table.DeleteRecordAt(second), 0);  // its entry is gone
    EXPECT_EQ(StoreOrder(), std::vector<std::string>{"eng1"});
}

TEST_F(KeywordTableTest, ReplacingWithALongerNameKeepsEveryKeywordFindable) {
    AddAll({1, 2, 3});
    RecordBuffer changed;
    // The replacement is prepared in a separate buffer, as a longer name would not fit in the
    // record's place in the store.
    std::memcpy(changed.bytes, m_table.FindKeyword(2), m_table.FindKeyword(2)->length);
    ASSERT_EQ(SetNames(changed.get(), nullptr, "a much longer english name", sizeof changed.bytes),
              1);
    // Moving the clock shows that replacing stamps the record anew even though the copy carries a
    // stamp, unlike AddKeyword, which keeps a given one.
    m_readings.currentTime = kNow + 60;

    // The record grows from 22 to 44 bytes, so record 3 moves from offset 44 to 66 and its index
    // entry must follow.
    EXPECT_EQ(m_table.ReplaceRecord(changed.get(), m_table.OffsetOf(2)), 1);
    EXPECT_EQ(EnglishOf(1), "eng1");
    EXPECT_EQ(EnglishOf(2), "a much longer english name");
    EXPECT_EQ(EnglishOf(3), "eng3");
    uint32_t stamp = m_table.FindKeyword(2)->timeStamp;
    uint32_t otherStamp = m_table.FindKeyword(3)->timeStamp;
    EXPECT_EQ(stamp, static_cast<uint32_t>(kNow + 60));
    EXPECT_EQ(otherStamp, static_cast<uint32_t>(kNow));

    // Now 19 bytes long, which pulls record 3 back to offset 41.
    ASSERT_EQ(SetNames(changed.get(), nullptr, "x", sizeof changed.bytes), 1);  // shorter again
    EXPECT_EQ(m_table.ReplaceRecord(changed.get(), m_table.OffsetOf(2)), 1);
    EXPECT_EQ(EnglishOf(3), "eng3");
}

TEST_F(KeywordTableTest, ReplaceRefusesAnotherIndexOrAStrayOffset) {
    AddAll({1, 2});
    // The record's index must match the one stored at the offset. Offset 3 lies inside the first
    // record.
    RecordBuffer other = MakeRecord(1, "a", "a");
    EXPECT_EQ(m_table.ReplaceRecord(other.get(), m_table.OffsetOf(2)), -1);
    EXPECT_EQ(m_table.ReplaceRecord(other.get(), 3), -1);
    EXPECT_EQ(m_table.ReplaceRecord(other.get(), -5), -1);
    EXPECT_EQ(StoreOrder(), (std::vector<std::string>{"eng1", "eng2"}));
}

TEST_F(KeywordTableTest, RebuildIndexLetsTheLaterOfTwoEqualIndicesWin) {
    // AddKeyword does not refuse an index already in use, so the store ends up with three records
    // of index 4.
    AddAll({4, 4});
    RecordBuffer later = MakeRecord(4, "l", "later");
    m_table.AddKeyword(later.get());
    m_table.m_Index.SetCount(0);
    // The rebuild goes through the store from the front, and a later record overwrites the entry
    // of an earlier one. The index then has 5 slots, 0 to 4, with -1 in those that have no record.
    EXPECT_EQ(m_table.RebuildIndex(), 1);
    EXPECT_EQ(m_table.m_Index.GetCount(), 5);
    EXPECT_EQ(EnglishOf(4), "later");
    EXPECT_EQ(m_table.OffsetOf(1), -1);
}

TEST_F(KeywordTableTest, ImportReadsTheRecordsAfterTheHeader) {
    std::string path =
        WriteText("keywords.csv", Header() + "0,0,0,Дом,,House,,1,2,1,0\n"_cp1251 +
                                      "100, 7, 1,Улица, Дом,,Street, house,,65,258,3,1\n"_cp1251);
    // The import empties the table first: 40 is gone afterwards, and the next index is 8, not 41.
    AddAll({40});  // replaced by the file
    EXPECT_EQ(m_table.ImportCsv(path.c_str()), 1);

    const KeywordRec* house = m_table.FindKeyword(1);
    ASSERT_NE(house, nullptr);
    uint32_t stamp = house->timeStamp;
    uint16_t parent = house->parentIndex;
    EXPECT_EQ(stamp, static_cast<uint32_t>(kNow));
    EXPECT_EQ(parent, 0);
    EXPECT_EQ(house->RussianName(), std::string("Дом"_cp1251));
    EXPECT_EQ(house->EnglishName(), std::string("House"));
    EXPECT_EQ(house->SymbolSet(), 1);
    EXPECT_EQ(house->Symbol(), 2);
    EXPECT_TRUE(house->IsVisible());
    EXPECT_FALSE(house->IsActive());

    const KeywordRec* street = m_table.FindKeyword(7);
    ASSERT_NE(street, nullptr);
    uint32_t streetStamp = street->timeStamp;
    uint16_t streetParent = street->parentIndex;
    EXPECT_EQ(streetStamp, 100u);
    EXPECT_EQ(streetParent, 1);
    EXPECT_EQ(street->RussianName(), std::string("Улица, Дом"_cp1251));
    EXPECT_EQ(street->EnglishName(), std::string("Street, house"));
    // The file gives 65 for the symbol set and 258 for the symbol; six bits of 65 leave 1 and
    // eight bits of 258 leave 2. Names end at a comma pair, so the single commas in them survive.
    EXPECT_EQ(street->SymbolSet(), 1);  // numbers masked to their bits
    EXPECT_EQ(street->Symbol(), 2);
    EXPECT_TRUE(street->IsVisible());
    EXPECT_TRUE(street->IsActive());

    EXPECT_EQ(m_table.FindKeyword(40), nullptr);
    EXPECT_EQ(m_table.m_nNextIndex, 8u);
    EXPECT_EQ(m_table.m_bBulkLoad, 0);
}

TEST_F(KeywordTableTest, ImportSkipsTheFirstLineWhateverItHolds) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> names;
    } const cases[] = {
        {"header only", Header(), {}},
        {"empty file", "", {}},
        {"record as first line", "0,5,0,a,,first,,0,0,0,0\n0,6,0,b,,second,,0,0,0,0\n", {"second"}},
        {"long first line", std::string(3000, 'h') + "\n0,6,0,b,,second,,0,0,0,0", {"second"}},
        {"windows line ends",
         Header() + "0,6,0,b,,second,,0,0,0,0\r\n0,7,0,c,,third,,0,0,0,0\r\n",
         {"second", "third"}},
    };
    // One table serves all cases, as an import replaces what the last one left. The first line is
    // dropped up to its line end even at 3000 characters, and the last line needs no line end.
    for (const Case& c : cases) {
        std::string path = WriteText("skip.csv", c.text);
        EXPECT_EQ(m_table.ImportCsv(path.c_str()), 1) << c.name;
        EXPECT_EQ(StoreOrder(), c.names) << c.name;
    }
}

TEST_F(KeywordTableTest, ImportStopsAtTheFirstMalformedLine) {
    const std::string good = "0,1,0,g,,good,,0,0,0,0\n";
    const std::string name126(126, 'n');
    const std::string name127(127, 'n');
    struct Case {
        const char* name;
        std::string line;
    } const cases[] = {
        {"Russian name of 127", "0,2,0," + name127 + ",,e,,0,0,0,0"},
        {"English name of 127", "0,2,0,r,," + name127 + ",,0,0,0,0"},
        {"names beyond the record",
         "0,2,0," + name126 + ",," + std::string(117, 'e') + ",,0,0,0,0"},
        {"no activity", "0,2,0,r,,e,,0,0,0"},
        {"empty activity", "0,2,0,r,,e,,0,0,0,"},
        {"no visibility", "0,2,0,r,,e,,0,0"},
        {"no symbol", "0,2,0,r,,e,,0"},
        {"no symbol set", "0,2,0,r,,e"},
        {"single comma after English", "0,2,0,r,,e,0,0,0,0"},
        {"no English", "0,2,0,r"},
        {"no Russian", "0,2,0"},
        {"no parent", "0,2"},
        {"no index", "0"},
        {"empty line", ""},
        {"index above 65535", "0,65536,0,r,,e,,0,0,0,0"},
        {"negative index", "0,-1,0,r,,e,,0,0,0,0"},
        {"parent above 65535", "0,2,70000,r,,e,,0,0,0,0"},
        {"line of 511 characters", "0,2,0,r,,e,,0,0,0,0" + std::string(492, ' ')},
        {"line of 4000 characters", "0,2,0,r,,e,,0,0,0,0" + std::string(4000, ' ')},
    };
    // The good line before the bad one stays and can be found, the line after it is not read, and
    // the bulk flag is cleared on failure too. Two limits are missed by one: names of 126 and 117
    // characters make a record of 257 bytes, and 19 characters plus 492 spaces make a line of 511.
    for (const Case& c : cases) {
        std::string path =
            WriteText("bad.csv", Header() + good + c.line + "\n" + "0,3,0,a,,after,,0,0,0,0\n");
        EXPECT_EQ(m_table.ImportCsv(path.c_str()), 0) << c.name;
        EXPECT_EQ(StoreOrder(), std::vector<std::string>{"good"}) << c.name;
        EXPECT_EQ(EnglishOf(1), "good") << c.name;
        EXPECT_EQ(m_table.m_bBulkLoad, 0) << c.name;
    }
}

TEST_F(KeywordTableTest, ImportTakesTheLongestNamesAndLines) {
    const std::string name126(126, 'n');
    // 14 + 126 + 116 = 256 bytes, exactly kBuildCapacity.
    std::string longest = "0,2,0," + name126 + ",," + std::string(116, 'e') + ",,0,0,0,0";
    std::string padded = "0,3,0,r,,e,,0,0,0,0" + std::string(491, ' ');  // 510 and the line end
    std::string path = WriteText("long.csv", Header() + longest + "\n" + padded + "\n");
    EXPECT_EQ(m_table.ImportCsv(path.c_str()), 1);
    ASSERT_NE(m_table.FindKeyword(2), nullptr);
    uint16_t length = m_table.FindKeyword(2)->length;
    EXPECT_EQ(length, KeywordRec::kBuildCapacity);
    EXPECT_EQ(EnglishOf(3), "e");
}

TEST_F(KeywordTableTest, AnUnopenableFileLeavesTheTableAlone) {
    AddAll({1});
    // The folder does not exist, so the path can be opened neither for reading nor for writing.
    // The table must not be emptied before the file is open.
    std::string missing = test_maps::TempPath("no-such-folder/keywords.csv");
    EXPECT_EQ(m_table.ImportCsv(missing.c_str()), 0);
    EXPECT_EQ(m_table.ImportCsv(nullptr), 0);
    EXPECT_EQ(EnglishOf(1), "eng1");
    EXPECT_EQ(m_table.ExportCsv(missing.c_str()), 0);
}

TEST_F(KeywordTableTest, ExportWritesTheRecordsInStoreOrder) {
    AddAll({5, 2, 9});
    RecordBuffer late = MakeRecord(0, "Дом"_cp1251, "House", 5);
    // The stamp is written as a signed number: 0xFFFFFFF0 is 16 below 2^32 and appears as -16.
    // Reading it back has to give the same 32 bits.
    late.get()->timeStamp = 0xFFFFFFF0;  // beyond the signed 32-bit range
    late.get()->SetSymbolSet(63);
    late.get()->SetSymbol(255);
    late.get()->SetActive(true);
    // The index 0 becomes 10, one above the highest index in the table and not one above the last
    // added.
    m_table.AddKeyword(late.get());
    std::string path = test_maps::TempPath("export.csv");

    EXPECT_EQ(m_table.ExportCsv(path.c_str()), 1);
    std::string expected = std::string(
        "timeStamp, index, parentIndex, rusName,, englName,, symbolSet, symbol, visibilityFlag, "
        "activityFlag\n"
        "1700000000,5,0,рус5,,eng5,,0,0,0,0\n"
        "1700000000,2,0,рус2,,eng2,,0,0,0,0\n"
        "1700000000,9,0,рус9,,eng9,,0,0,0,0\n"
        "-16,10,5,Дом,,House,,63,255,0,1\n"_cp1251);
    EXPECT_EQ(ReadText(path), expected);

    CKeywordTable copy;
    EXPECT_EQ(copy.ImportCsv(path.c_str()), 1);
    // Equal sizes are required first, or memcmp could read past the end of the shorter store.
    ASSERT_EQ(copy.m_Records.m_nSize, m_table.m_Records.m_nSize);
    EXPECT_EQ(std::memcmp(copy.m_Records.m_pData, m_table.m_Records.m_pData,
                          static_cast<std::size_t>(copy.m_Records.m_nSize)),
              0);
    EXPECT_EQ(copy.m_nNextIndex, 11u);
}

TEST_F(KeywordTableTest, EqualIndicesInAFileBothStayAndTheLaterIsFound) {
    // Nothing is lost on the way through: the export writes both records, though a lookup reaches
    // only the second.
    std::string path =
        WriteText("twice.csv", Header() + "0,4,0,a,,first,,0,0,0,0\n0,4,0,b,,second,,0,0,0,0\n");
    EXPECT_EQ(m_table.ImportCsv(path.c_str()), 1);
    EXPECT_EQ(EnglishOf(4), "second");
    EXPECT_EQ(StoreOrder(), (std::vector<std::string>{"first", "second"}));

    std::string out = test_maps::TempPath("twice-out.csv");
    EXPECT_EQ(m_table.ExportCsv(out.c_str()), 1);
    EXPECT_EQ(ReadText(out),
              Header() + "1700000000,4,0,a,,first,,0,0,0,0\n1700000000,4,0,b,,second,,0,0,0,0\n");
}

TEST_F(KeywordTableTest, AFailedExportKeepsTheOldFile) {
    std::string path = WriteText("keep.csv", "the old contents\n");
    // At 14 + 300 + 250 = 564 bytes the record is longer than kBuildCapacity, so it needs a buffer
    // of its own. It can be stored but not written as a CSV line.
    std::vector<uint8_t> wide(600);
    auto* record = reinterpret_cast<KeywordRec*>(wide.data());
    ASSERT_EQ(SetNames(record, std::string(300, 'r').c_str(), std::string(250, 'e').c_str(), 600),
              1);
    m_table.AddKeyword(record);

    char line[kCsvLineCapacity];
    EXPECT_EQ(FormatCsvLine(record, line), -1);
    EXPECT_EQ(m_table.ExportCsv(path.c_str()), 0);
    // The old text can only survive if the target is not overwritten before all lines have been
    // formatted.
    EXPECT_EQ(ReadText(path), "the old contents\n");
}

TEST(KeywordCsvTest, FieldsAfterCommasAndCommaPairs) {
    struct Case {
        const char* text;
        const char* nextField;
        const char* nextNameField;
    } const cases[] = {
        {"1,2", "2", nullptr},
        {"1,", nullptr, nullptr},
        {"1", nullptr, nullptr},
        {",,x", ",x", "x"},
        {"a,b,,c", "b,,c", "c"},
        {"a,,", ",", ""},
        {"a, b,c,,,d", " b,c,,,d", ",d"},
    };
    // NextField goes on after the first comma and gives null when nothing follows it.
    // NextNameField goes on after the first comma pair and gives an empty string there instead, so
    // "1," yields null but "a,," yields "". Of three commas in a row the first two count as the
    // pair, which leaves ",d".
    for (const Case& c : cases) {
        const char* field = NextField(c.text);
        const char* name = NextNameField(c.text);
        // A std::string must not be made from a null pointer, so null is compared as the text
        // "(null)".
        EXPECT_EQ(field != nullptr ? std::string(field) : "(null)",
                  c.nextField != nullptr ? c.nextField : "(null)")
            << c.text;
        EXPECT_EQ(name != nullptr ? std::string(name) : "(null)",
                  c.nextNameField != nullptr ? c.nextNameField : "(null)")
            << c.text;
    }
}

}  // namespace
