/*
 * Checks that bound readings replace the system's clock, tick count and free memory until they are
 * unbound.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/SystemInfo.h"

namespace {

TEST(SystemInfoTest, FixedReadingsReplaceTheSystemsUntilUnbound) {
    fw::SystemReadings readings{1234567, 890, 0x12345000};
    fw::FixSystemReadings(&readings);
    EXPECT_EQ(fw::CurrentTime(), 1234567);
    EXPECT_EQ(fw::TickCountMs(), 890u);
    EXPECT_EQ(fw::FreePhysicalMemoryBytes(), 0x12345000u);
    // The readings are bound by pointer, so a later change shows at once and they must outlive the
    // binding.
    readings.currentTime = 7;
    EXPECT_EQ(fw::CurrentTime(), 7);
    fw::FixSystemReadings(nullptr);

    int64_t before = std::time(nullptr);
    int64_t now = fw::CurrentTime();
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr));
    EXPECT_GT(fw::FreePhysicalMemoryBytes(), 0u);
}

}  // namespace
