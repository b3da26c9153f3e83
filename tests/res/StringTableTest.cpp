/*
 * Checks that ResString gives the exact text for known ids and an empty text for unknown ones.
 */
#include <gtest/gtest.h>

#include "platform/Cp1251.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

namespace {

// The two cases with + 7 read the eighth entry of a run of consecutive ids, so a run that is
// shifted or out of order fails.
TEST(StringTableTest, FindsEntriesById) {
    struct Case {
        uint32_t id;
        const char* text;
    };
    const Case cases[] = {
        {res::IDS_APP_TITLE, "kv99"},
        {res::IDS_MAIN_TITLE, "Korvalis"},
        {res::IDS_MEMORY_ALLOCATION_ERROR, "Memory allocation error"},
        {res::IDS_FILE_FORMAT_ERROR, "File format error"},
        {res::IDS_PROTOTYPE_NOT_FOUND, "Не могу открыть прототип"_cp1251},
        {res::IDS_VIEW_TYPE_REFUSED, "2-This operation not supported for view-type document"},
        {res::IDS_JAM_LEVEL_FIRST + 7, "Jamming\r\nDist < 2[m]\r\nVelocity < 5[km/h]"},
        {res::IDS_JAM_REASON_FIRST + 7, "Non-road incid."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(res::ResString(c.id), c.text) << "id " << c.id;
    }
}

TEST(StringTableTest, UnknownIdsGiveTheEmptyText) {
    // Includes 0 and 0xFFFFFFFF, the two ends of the id type's range.
    for (uint32_t id : {0u, 61457u, 61472u, 0xFFFFFFFFu}) {
        EXPECT_TRUE(res::ResString(id).empty()) << "id " << id;
    }
}

}  // namespace
