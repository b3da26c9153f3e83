/*
 * Pins down the text of the jam log and the names of the files kept beside a map. Single lines are
 * written through a plain FILE and read back whole, names are derived from a map that has only its
 * file name set, and a last test toggles a jam whose log cannot be opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "mapdata/JamLog.h"
#include "mapdata/SharedMap.h"
#include "platform/DriveRoot.h"
#include "tests/mapdata/JamTestSupport.h"

namespace {

using jam_test::FixedClock;

std::string WrittenLines(const JamItem* item, bool withFile = true) {
    const std::string path = test_maps::TempPath("jamlog-lines.csv");
    std::FILE* file = withFile ? std::fopen(path.c_str(), "wb") : nullptr;
    const int result = WriteJamLogLine(file, item);
    // Closed before reading back, since stdio may still hold the line in its buffer. Without a
    // file both log functions are given null.
    CloseJamLog(file);
    auto bytes = withFile ? test_maps::ReadFileBytes(path) : std::vector<uint8_t>{};
    return std::to_string(result) + ":" + std::string(bytes.begin(), bytes.end());
}

TEST(JamLogTest, LinesOfAnEndedJam) {
    FixedClock clock;
    struct Case {
        const char* name;
        uint32_t segment, direction, level, reason;
        int64_t lasted;
        const char* expected;
    };
    // A jam of 29 seconds still answers 1 with no line, so the answer does not tell whether
    // something was written. The segment is padded to six digits and grows beyond that, as 1234567
    // shows.
    const Case cases[] = {
        {"29 s is too short", 12, 3, 1, 2, 29, "1:"},
        {"30 s", 12, 1, 1, 2, 30, "1:20231114221320,20231114221350,000012,FW,1,2\r\n"},
        {"backward", 1234567, 2, 7, 0, 3600, "1:20231114221320,20231114231320,1234567,RV,7,0\r\n"},
        {"both: FW first", 0, 3, 0, 7, 86400,
         "1:20231114221320,20231115221320,000000,FW,0,7\r\n"
         "20231114221320,20231115221320,000000,RV,0,7\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JamItem item = JamItem::Make(c.segment, c.direction, c.level, c.reason);
        item.timeSet = static_cast<int32_t>(jam_test::kStartTime);
        clock.Set(jam_test::kStartTime + c.lasted);
        EXPECT_EQ(WrittenLines(&item), c.expected);
    }
    JamItem item = JamItem::Make(1, 1, 0, 0);
    EXPECT_EQ(WrittenLines(nullptr), "0:");
    EXPECT_EQ(WrittenLines(&item, false), "0:");
}

TEST(JamLogTest, TimeIsLocalYearToSecond) {
    char out[kJamTimeSize];
    std::time_t time = jam_test::kStartTime;  // the tests run in UTC
    EXPECT_STREQ(FormatJamTime(out, &time), "20231114221320");
    time = 0;
    EXPECT_STREQ(FormatJamTime(out, &time), "19700101000000");
}

TEST(JamLogTest, CompanionNames) {
    const std::string root = fw::DriveRoot();
    const std::string longName = "/" + std::string(254, 'm') + ".pkv";  // 259 characters
    struct Case {
        std::string map, log, journal;
    };
    // Only a name ending in .pkv has that part swapped; others fall back to noname in the drive
    // root. A bare .pkv splits the two: the log falls back, the journal becomes .kvl. The
    // 259-character name would need 262 for its log, which comes back empty, while the journal
    // name keeps the length.
    const Case cases[] = {
        {"a.pkv", "a_JL.csv", "a.kvl"},
        {"/maps/city.pkv", "/maps/city_JL.csv", "/maps/city.kvl"},
        {"/maps/city", root + "/noname_JL.csv", root + "/noname.kvl"},
        {"city.pk", root + "/noname_JL.csv", root + "/noname.kvl"},
        {".pkv", root + "/noname_JL.csv", ".kvl"},
        {"", root + "/noname_JL.csv", root + "/noname.kvl"},
        {longName, "", longName.substr(0, 256) + "kvl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map.substr(0, 40));
        CSharedMap map;
        std::snprintf(map.m_szFileName, sizeof map.m_szFileName, "%s", c.map.c_str());
        char out[CMapData::kFileNameSize];
        EXPECT_EQ(map.GetJamLogName(out), std::string(c.log));
        EXPECT_EQ(map.GetJamJournalName(out), std::string(c.journal));
    }
}

TEST(JamLogTest, JamWithoutALogIsEndedSilently) {
    FixedClock clock;
    CSharedMap map;
    jam_test::FillJamMap(map, test_maps::TempPath("no-such-folder/city.pkv"));
    map.m_bJamEditingOff = 0;
    JamItem item = JamItem::Make(1, 1, 0, 0);
    map.ToggleJam(&item);
    // After 100 seconds a line is due, but the folder for it does not exist. The four toggles take
    // the direction through 1, 2, 3 and 0, so the jam must be gone at the end.
    clock.Advance(100);
    map.ToggleJam(&item);
    map.ToggleJam(&item);
    map.ToggleJam(&item);
    EXPECT_EQ(map.m_Jams.GetCount(), 0);
    EXPECT_FALSE(jam_test::IsClosed(map, 1, 1));
}

}  // namespace
