// The driver library as the program uses it: loaded at run time, its
// entries bound by ordinal, reading a receiver on a pseudo-terminal.
#include <gtest/gtest.h>

#include <cstring>

#include "nav/GpsDriverLink.h"
#include "platform/LibraryLoader.h"
#include "tests/drivers/DriverSettingsFile.h"
#include "tests/drivers/ExpectEpoch.h"
#include "tests/drivers/FixPolling.h"
#include "tests/drivers/PseudoTerminal.h"
#include "tests/drivers/RecordedDrive.h"

namespace {

class DriverLibrary : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pty.IsOpen());
        WriteDriverSettings("serial", QString::fromStdString(m_pty.SlaveName()), "localhost", 2947);
    }

    bool WriteDrive() {
        for (const RecordedEpoch& epoch : RecordedDrive()) {
            for (const std::string& sentence : epoch.sentences) {
                if (!m_pty.Write(sentence)) {
                    return false;
                }
            }
        }
        return true;
    }

    PseudoTerminal m_pty;
};

TEST_F(DriverLibrary, ExportsTheThreeOrdinalsAndCopiesTheLatestFix) {
    fw::LibraryLoader& loader = fw::Libraries();
    fw::LibraryHandle library = loader.Load(KV99_DRIVER_LIBRARY);
    ASSERT_NE(library, nullptr);
    const fw::LibraryEntry readFix = loader.Bind(library, 2);
    ASSERT_NE(readFix, nullptr);
    EXPECT_NE(loader.Bind(library, 3), nullptr);
    EXPECT_NE(loader.Bind(library, 4), nullptr);
    EXPECT_EQ(loader.Bind(library, 1), nullptr);

    // A record whose size word is not 128 is left alone.
    GpsFix small{};
    small.size = 64;
    small.time = 7;
    EXPECT_LE(readFix(&small), gps_result::kNoData);
    EXPECT_EQ(+small.time, 7);
    EXPECT_EQ(+small.size, 64);

    ASSERT_TRUE(WriteDrive());
    const RecordedEpoch last = RecordedDrive().back();
    GpsFix fix{};
    int32_t result = 0;
    ASSERT_TRUE(PollFix(readFix, [&](int32_t r, const GpsFix& f) {
        return r == gps_result::kFix && f.time == last.time;
    }, &fix, &result)) << result;
    ExpectEpoch(fix, last);
    loader.Release(library);
}

// The link finds the library by name on the program's run path and, with a
// holder, keeps one reader going between reads.
TEST_F(DriverLibrary, LinkReadsFixesThroughTheLibraryFoundByName) {
    CGpsDriverLink link;
    link.LockDriver();
    GpsFix fix{};
    int32_t result = 0;
    const auto read = [&](GpsFix* f) { return link.ReadFix(f); };
    ASSERT_TRUE(PollFix(read, [](int32_t r, const GpsFix&) { return r != gps_result::kDriverMissing; },
                        &fix, &result, std::chrono::milliseconds(0)))
        << "the library was not found by name";
    ASSERT_TRUE(WriteDrive());
    ASSERT_TRUE(PollFix(read, [&](int32_t r, const GpsFix& f) {
        return r == gps_result::kFix && f.time == RecordedDrive().back().time;
    }, &fix, &result)) << result;
    ExpectEpoch(fix, RecordedDrive().back());
    link.UnlockDriver();
    EXPECT_EQ(link.m_hModule, nullptr);
}

}  // namespace
