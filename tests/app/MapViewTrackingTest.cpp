// The map window's live tracking and track replay: the trail, the poll
// against a fake driver, the commands' interplay, replay of the track log
// and the proximity sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "app/AppBase.h"
#include "mapdata/SharedMap.h"
#include "nav/GpsDriverLink.h"
#include "platform/DriveRoot.h"
#include "platform/File.h"
#include "platform/MessageService.h"
#include "platform/ui/ChildFrame.h"
#include "res/CommandIds.h"
#include "tests/app/FakeGpsDriver.h"
#include "tests/app/MapViewFixture.h"

namespace {

using app_test::FakeGpsDriver;
using app_test::RecordingSounds;

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The checkpoint of the proximity sounds on a map of 100 units per 100 m.
constexpr int32_t kCheckpointX = 21083;
constexpr int32_t kCheckpointY = 24032;

// A fix at a point of the fixture's map, which has no georeference
// polynomial: one map unit is pi / 65536 radians (and 1 m: 100 units per
// 100 m).
GpsFix FixAt(int32_t x, int32_t y, int32_t time, float error = 10.0f, float course = 0.0f) {
    // Fields not named below are zero, among them latitudeless extras a test does not care about.
    GpsFix fix{};
    fix.size = GpsFix::kRecordSize;
    fix.longitude = x * kPi / 65536;
    fix.latitude = y * kPi / 65536;
    // The default of 10 m is within the usable range of 1 to 900 m, so a plain FixAt() is shown
    // unless a test asks otherwise.
    fix.longitudeError = error;
    fix.course = course;
    fix.time = time;
    return fix;
}

// The fix is taken by value, so one base record can serve for several variants.
GpsFix WithPosition(GpsFix fix, double longitude, double latitude) {
    fix.longitude = longitude;
    fix.latitude = latitude;
    return fix;
}

std::string LogPath() { return fw::DriveRoot() + "/" + CGpsDriverLink::kTrackLogName; }

class MapViewTrackingTest : public app_test::MapViewTest {
protected:
    void SetUp() override {
        MapViewTest::SetUp();
        // A log left by an earlier test would spoil the counts of recorded fixes.
        std::filesystem::remove(LogPath());
        fw::SetSoundService(&sounds);
        // The stage is static and shared by all windows, so it carries over from test to test
        // unless it is reset.
        CMapViewCE97::m_nProximityStage = 0;
        GetAppBase()->m_bEnglish = 1;
        ASSERT_NE(view->DrawnMap(), nullptr);
        // FixAt() and the distances in metres below hold for this unit alone, so a change in the
        // fixture's map stops the tests here.
        ASSERT_EQ(view->DrawnMap()->m_Header.unitsPer100m, 100);
    }
    void TearDown() override {
        // The window and application go first, while the sound service still exists. The pointer
        // to it is dropped before the member itself is destroyed.
        MapViewTest::TearDown();
        fw::SetSoundService(nullptr);
    }

    static uint16_t UseCount() { return GetAppBase()->m_nUseCount; }
    bool Checked(uint32_t command) { return Frame().CurrentMenu().IsChecked(command); }
    // Reads the repaint flag and clears it, so the next call reports only what happened in
    // between. Tests also call it just to start from a cleared flag.
    bool TakeRedraw() {
        bool set = view->HasStateFlag(ES_REDRAW);
        view->ClearStateFlags(ES_REDRAW);
        return set;
    }
    // Slot 0 is the latest fix shown; the kept points follow from slot 1 on, newest first.
    fw::Point Slot(int slot) const { return {view->trailX[slot], view->trailY[slot]}; }

    // Writes whole records one after another, then the first `tail` bytes of one more. A tail
    // shorter than a record makes the cut-off end that stops a replay; 0 leaves it out.
    static void WriteLog(const std::vector<GpsFix>& records, size_t tail = 0) {
        fw::File log(LogPath(), fw::File::kModeCreate | fw::File::kModeWrite);
        for (const GpsFix& record : records) {
            log.Write(&record, sizeof record);
        }
        const GpsFix partial = FixAt(1, 1, 999);
        log.Write(&partial, tail);
    }
    // Reads whole records until one comes up short. A log that does not exist gives an empty list,
    // the same as an empty one.
    static std::vector<int32_t> LoggedTimes() {
        std::vector<int32_t> times;
        fw::File log;
        GpsFix record{};
        if (log.Open(LogPath(), fw::File::kModeRead)) {
            while (log.Read(&record, sizeof record) == sizeof record) {
                times.push_back(int32_t{record.time});
            }
        }
        return times;
    }
    // Expects exactly one message since the last reset and then empties the recorder, so it can be
    // used again in a loop. A failed count leaves this helper but not the test that called it.
    void ExpectOnlyMessage(const std::string& text, const std::string& caption, uint32_t style) {
        const auto& shown = test_env::Messages().shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, text);
        EXPECT_EQ(shown[0].caption, caption);
        EXPECT_EQ(shown[0].style, style);
        test_env::Messages().Reset();
    }
    void ExpectLiveTrackingOff() {
        EXPECT_EQ(view->markerOn, 0);
        EXPECT_EQ(view->gpsPolling, 0);
        EXPECT_EQ(view->recording, 0);
        EXPECT_EQ(view->fixValid, 0);
        EXPECT_EQ(view->autoSeek, 0);
        EXPECT_EQ(view->autoRotation, 0);
        EXPECT_EQ(view->trailCount, 0);
        // Holds for a single tracking window; with another holder of the driver the count would
        // stay above 0.
        EXPECT_EQ(UseCount(), 0) << "the hold on the driver is given back";
        for (uint32_t command : {res::ID_MARKER, res::ID_RECORD, res::ID_AUTOSEEK, res::ID_AUTOROTATION}) {
            EXPECT_FALSE(Checked(command)) << command;
        }
    }

    // Google Test builds a new fixture for each test, so the counts of loads, reads and releases
    // start afresh.
    FakeGpsDriver driver;
    RecordingSounds sounds;
};

// A fix becomes the newest trail point; one within 4 m (rounded, in whole
// metres by the map's units per 100 m) of the last kept point replaces it.
TEST_F(MapViewTrackingTest, TheTrailKeepsPointsFiveMetresApart) {
    // The first fix fills slots 0 and 1 together. After that slot 1 is the point distances are
    // measured from, and it stays put while fixes close to it merely move slot 0.
    struct Step {
        uint16_t unitsPer100m;
        fw::Point fix;
        int trailCount;
        fw::Point slot1, slot2;
    } const steps[] = {
        {100, {1000, 1000}, 1, {1000, 1000}, {0, 0}},
        {100, {1003, 1003}, 1, {1000, 1000}, {0, 0}},     // 4.24 m: replaces
        {100, {1003, 1004}, 2, {1003, 1004}, {1000, 1000}},  // 5 m: kept
        {100, {1003, 1008}, 2, {1003, 1004}, {1000, 1000}},  // 4 m from the last kept
        {150, {1003, 1011}, 2, {1003, 1004}, {1000, 1000}},  // 7 units, 4.67 m: 4
        {150, {1003, 1012}, 3, {1003, 1012}, {1003, 1004}},  // 8 units, 5.33 m: kept
    };
    for (const Step& step : steps) {
        // The unit changes halfway through while the trail stays in map units. At 150 units per
        // 100 m, 7 units are 4.67 m and count as 4, and 8 units are 5.33 m and count as 5.
        view->DrawnMap()->m_Header.unitsPer100m = step.unitsPer100m;
        const GpsFix fix = FixAt(step.fix.x, step.fix.y, 1);
        view->ProcessFix(&fix);
        EXPECT_EQ(Slot(0), step.fix) << step.fix.x << "," << step.fix.y;
        EXPECT_EQ(view->trailCount, step.trailCount) << step.fix.x << "," << step.fix.y;
        EXPECT_EQ(Slot(1), step.slot1) << step.fix.x << "," << step.fix.y;
        EXPECT_EQ(Slot(2), step.slot2) << step.fix.x << "," << step.fix.y;
    }
}

TEST_F(MapViewTrackingTest, TheTwentySixthPointDropsTheOldest) {
    for (int32_t n = 1; n <= 26; ++n) {
        // Points lie 10 m apart, so all of them are kept.
        const GpsFix fix = FixAt(1000 + 10 * n, 2000, n);
        view->ProcessFix(&fix);
    }
    EXPECT_EQ(view->trailCount, 25);
    EXPECT_EQ(Slot(0), (fw::Point{1260, 2000}));
    EXPECT_EQ(Slot(1), (fw::Point{1260, 2000}));
    // Slot k holds point 27 - k from slot 1 on, so slot 24 is point 3 at 1000 + 30 = 1030. Point 1
    // has been dropped.
    EXPECT_EQ(Slot(24), (fw::Point{1030, 2000})) << "slot 0 repeats the newest point";
}

TEST_F(MapViewTrackingTest, TheCourseGivesTheDirectionOfTravel) {
    // The course is in radians, clockwise from north: a quarter turn is east, (1, 0). North is (0,
    // -1) because y grows downwards on the map.
    const GpsFix east = FixAt(1000, 1000, 1, 10.0f, static_cast<float>(kPi / 2));
    view->ProcessFix(&east);
    EXPECT_NEAR(view->courseDx, 1.0f, 1e-6);
    EXPECT_NEAR(view->courseDy, 0.0f, 1e-6);
    // The position is the same as before, so the new direction comes from the course and not from
    // movement.
    const GpsFix north = FixAt(1000, 1000, 2, 10.0f, 0.0f);
    view->ProcessFix(&north);
    EXPECT_NEAR(view->courseDx, 0.0f, 1e-6);
    EXPECT_NEAR(view->courseDy, -1.0f, 1e-6);
}

// Each new time word is recorded whatever the result; only a result of 0
// with an error estimate from 1 to 900 m is shown; a fix that shows nothing
// new neither steps the marker's phase nor repaints.
TEST_F(MapViewTrackingTest, ThePollRecordsNewFixesAndShowsUsableOnes) {
    view->OnTrackRecord();
    ASSERT_EQ(view->recording, 1);
    // `logged` is the total number of records in the file after the poll, and slot0x the x of the
    // latest fix shown, which stays when a fix is not usable.
    struct Poll {
        int32_t result;
        int32_t x, time;
        float error;
        size_t logged;
        int32_t slot0x;
        int fixValid;
        bool stepsPhase;
    } const polls[] = {
        {0, 2000, 100, 0.5f, 1, 0, 0, false},
        {0, 2000, 101, 1.0f, 2, 2000, 1, true},
        {0, 2100, 102, 900.0f, 3, 2100, 1, true},
        {0, 2200, 103, 1000.0f, 4, 2100, 0, true},   // the usable run ends: repaint
        {-1, 2300, 104, 10.0f, 5, 2100, 0, false},
        {0, 2400, 104, 10.0f, 5, 2100, 0, true},     // the same time word: blink only
        {-100, 2500, 105, 10.0f, 5, 2100, 0, false},
        {-150, 2500, 106, 10.0f, 5, 2100, 0, false},
        {-3, 2600, 107, 10.0f, 6, 2100, 0, false},
    };
    for (const Poll& poll : polls) {
        driver.Queue(poll.result, FixAt(poll.x, 3000, poll.time, poll.error));
        const uint8_t phase = view->markerPhase;
        // Clears what the poll before left, so the flag read below belongs to this poll.
        TakeRedraw();
        view->PollGps();
        const std::string which = "fix " + std::to_string(poll.time) + " result " + std::to_string(poll.result);
        // The log is opened and read while recording is still on, so a record has to be in the
        // file by the time the poll returns.
        EXPECT_EQ(LoggedTimes().size(), poll.logged) << which;
        EXPECT_EQ(view->trailX[0], poll.slot0x) << which;
        EXPECT_EQ(view->fixValid, poll.fixValid) << which;
        EXPECT_EQ(view->markerPhase != phase, poll.stepsPhase) << which;
        // The reverse is not checked, because a step of the phase does not repaint at phases 2, 3
        // and 4.
        if (!poll.stepsPhase) {
            EXPECT_FALSE(TakeRedraw()) << which;
        }
    }
    EXPECT_EQ(view->lastFixStamp, 107);
    EXPECT_EQ(driver.reads, 9);
    EXPECT_EQ(driver.loads, 1) << "the hold keeps the library loaded between polls";
    EXPECT_EQ(view->markerOn, 1);
}

// At one fix a second four of five polls see the same time word; the
// marker's phase still repaints at phases 0 and 1, so it blinks.
TEST_F(MapViewTrackingTest, TheMarkerBlinksWhileTheFixStaysTheSame) {
    view->OnMarker();
    for (int i = 0; i < 7; ++i) {
        // All seven fixes have the same time, so the first is news and the other six are repeats.
        driver.Queue(0, FixAt(2000, 2000, 50));
    }
    view->PollGps();
    ASSERT_EQ(view->markerPhase, 1);
    std::vector<std::pair<int, bool>> seen;
    // The phase runs through 0 to 4 and starts over. From 1 the six polls give 2, 3, 4, 0, 1, 2,
    // and the repaint comes with 0 and 1.
    for (int i = 0; i < 6; ++i) {
        TakeRedraw();
        view->PollGps();
        seen.emplace_back(view->markerPhase, TakeRedraw());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{
                        {2, false}, {3, false}, {4, false}, {0, true}, {1, true}, {2, false}}));
}

TEST_F(MapViewTrackingTest, AMissingDriverEndsLiveTrackingWithItsMessage) {
    for (uint16_t english : {1, 0}) {
        GetAppBase()->m_bEnglish = english;
        driver.loadable = false;
        view->OnMarker();
        // Marker takes its hold on the driver without noticing that it cannot be loaded; that
        // comes out at the first poll.
        EXPECT_EQ(UseCount(), 1);
        EXPECT_TRUE(Checked(res::ID_MARKER));
        view->PollGps();
        // The text follows the interface language, while the caption is the same in both.
        ExpectOnlyMessage(english != 0 ? "Driver loading error" : "Ошибка загрузки драйвера"_cp1251,
                          "NMEA error", fw::kMbOk);
        ExpectLiveTrackingOff();
        // A second poll must stay silent, or the message would come back with the timer for as
        // long as the window is open.
        view->PollGps();
        EXPECT_TRUE(test_env::Messages().shown().empty()) << "nothing polls any more";
    }
}

TEST_F(MapViewTrackingTest, MarkerAgainEndsLiveTrackingAtTheNextPoll) {
    view->OnMarker();
    EXPECT_EQ(view->autoSeek, 1);
    EXPECT_EQ(view->autoRotation, 1);
    for (uint32_t command : {res::ID_MARKER, res::ID_AUTOSEEK, res::ID_AUTOROTATION}) {
        EXPECT_TRUE(Checked(command)) << command;
    }
    driver.Queue(0, FixAt(2000, 2000, 10));
    view->PollGps();
    ASSERT_EQ(view->trailCount, 1);

    // The second Marker only asks for the end. Polling and the hold on the driver remain until the
    // next poll, which does the clearing up in one place.
    view->OnMarker();
    EXPECT_EQ(view->gpsPolling, 1) << "the poll ends it";
    EXPECT_EQ(UseCount(), 1);
    // A fix lies ready, so a poll that still read the driver would raise `reads` to 2.
    driver.Queue(0, FixAt(2100, 2000, 11));
    TakeRedraw();
    view->PollGps();
    ExpectLiveTrackingOff();
    EXPECT_EQ(driver.reads, 1) << "the last poll reads nothing";
    // This window was the last holder, so giving its hold back also unloads the library.
    EXPECT_EQ(driver.releases, 1);
    EXPECT_TRUE(TakeRedraw());
    EXPECT_TRUE(test_env::Messages().shown().empty());
}

TEST_F(MapViewTrackingTest, RecordWhileRecordingEndsEverything) {
    view->OnTrackRecord();
    EXPECT_EQ(view->markerOn, 1);
    EXPECT_EQ(view->autoSeek, 0) << "Record does not start following";
    EXPECT_EQ(view->autoRotation, 0);
    EXPECT_TRUE(Checked(res::ID_MARKER));
    EXPECT_TRUE(Checked(res::ID_RECORD));
    // Following is switched on by hand, so that the end of recording has something to switch off.
    view->OnAutoSeek();
    view->OnAutorotation();
    // Record turns the marker off at once; recording, following and the hold on the driver are
    // cleared by the poll after it.
    view->OnTrackRecord();
    EXPECT_EQ(view->markerOn, 0);
    view->PollGps();
    ExpectLiveTrackingOff();
    EXPECT_TRUE(test_env::Messages().shown().empty());
}

TEST_F(MapViewTrackingTest, RefusedCommandsSayWhyInTheInterfaceLanguage) {
    // `start` puts the window into a live mode and `refused` is the command that must then be
    // turned down. The texts are compared exactly, and the one for Play differs from the one for
    // Marker even when recording is the cause of both.
    struct Case {
        void (CMapViewCE97::*start)();
        void (CMapViewCE97::*refused)();
        const char* english;
        const char* russian;
    } const cases[] = {
        {&CMapViewCE97::OnTrackRecord, &CMapViewCE97::OnTrackPlay,
         "Before using this command you must\nto disable track writing",
         "Вначале отключите режим\nзаписи путевого журнала"_cp1251},
        {&CMapViewCE97::OnMarker, &CMapViewCE97::OnTrackPlay,
         "Before using this command you must\nto disable current position marker",
         "Вначале отключите маркер текущего положения"_cp1251},
        {&CMapViewCE97::OnTrackRecord, &CMapViewCE97::OnMarker,
         "Before using this command you must\nto disable track log writing",
         "Сначала отключите режим\nзаписи путевого журнала"_cp1251},
    };
    // A log with a usable record exists, so Play is refused because of the live mode and not for
    // want of something to play.
    WriteLog({FixAt(3000, 3000, 1)});
    for (const Case& c : cases) {
        for (uint16_t english : {1, 0}) {
            GetAppBase()->m_bEnglish = english;
            (view->*c.start)();
            // The state before the refused command; a refusal must leave recording as it was,
            // whether on or off.
            const uint8_t recording = view->recording;
            (view->*c.refused)();
            ExpectOnlyMessage(english != 0 ? c.english : c.russian,
                              english != 0 ? "Attention!" : "Внимание!"_cp1251, fw::kMbOkCancel);
            EXPECT_EQ(view->markerOn, 1) << c.english;
            EXPECT_EQ(view->recording, recording) << c.english;
            EXPECT_EQ(view->playMode, 0) << c.english;
            EXPECT_EQ(view->playFileActive, 0) << c.english;
            // Clearing the marker flag and polling ends live tracking whichever command began it.
            // Marker could not do this here, since it is refused during recording.
            view->markerOn = 0;
            view->PollGps();
            ExpectLiveTrackingOff();
        }
    }
}

// Marker or Record while a replay runs: the replay ends with a notice and
// live tracking starts.
TEST_F(MapViewTrackingTest, LiveTrackingEndsAReplay) {
    for (void (CMapViewCE97::*command)() : {&CMapViewCE97::OnMarker, &CMapViewCE97::OnTrackRecord}) {
        WriteLog({FixAt(3000, 3000, 1), FixAt(3100, 3000, 2)});
        view->OnTrackPlay();
        ASSERT_EQ(view->playMode, 1);
        ASSERT_TRUE(Checked(res::ID_PLAY));
        // One step puts a point on the trail, so the check for an empty trail below proves that
        // the replay's points were removed.
        view->PlaybackStep();
        ASSERT_EQ(view->trailCount, 1);

        (view->*command)();
        ExpectOnlyMessage("This command turn off\ntrack log playing", "Attention!", fw::kMbOkCancel);
        EXPECT_EQ(view->playMode, 0);
        EXPECT_EQ(view->playFileActive, 0);
        // The file must be closed as well as the mode ended, since live tracking may write to the
        // same log.
        EXPECT_FALSE(view->playFile.IsOpen());
        EXPECT_FALSE(Checked(res::ID_PLAY));
        EXPECT_EQ(view->trailCount, 0);
        EXPECT_EQ(view->markerOn, 1);
        EXPECT_EQ(view->gpsPolling, 1);
        EXPECT_TRUE(Checked(res::ID_MARKER));
        EXPECT_EQ(UseCount(), 1);
        view->markerOn = 0;
        view->PollGps();
        ExpectLiveTrackingOff();
    }
}

// One usable record per step; records that are unusable, or hold no
// position (NaN, infinite, beyond +-pi), are skipped; the short record at
// the end ends the replay.
TEST_F(MapViewTrackingTest, ReplayShowsUsableRecordsUntilTheShortOne) {
    const GpsFix base = FixAt(3100, 3000, 2);
    // Of seven whole records the first and last are usable. Between them are a NaN in either
    // coordinate, an infinite longitude, a latitude of 4.0, which is beyond pi, and an error of
    // 0.5 m; 100 bytes of another record follow.
    WriteLog({FixAt(3000, 3000, 1), WithPosition(base, kNaN, 0.1), WithPosition(base, 0.1, kNaN),
              WithPosition(base, std::numeric_limits<double>::infinity(), 0.1),
              WithPosition(base, 0.1, 4.0), FixAt(3150, 3000, 3, 0.5f), FixAt(3200, 3000, 4)},
             100);
    view->OnTrackPlay();
    EXPECT_EQ(view->playMode, 1);
    EXPECT_EQ(view->playFileActive, 1);
    for (uint32_t command : {res::ID_PLAY, res::ID_AUTOSEEK, res::ID_AUTOROTATION}) {
        EXPECT_TRUE(Checked(command)) << command;
    }
    struct Step {
        fw::Point slot0;
        int trailCount;
        int markerPhase;
    } const steps[] = {{{3000, 3000}, 1, 1}, {{3200, 3000}, 2, 0}};
    for (const Step& step : steps) {
        TakeRedraw();
        view->PlaybackStep();
        EXPECT_EQ(Slot(0), step.slot0);
        EXPECT_EQ(view->trailCount, step.trailCount);
        EXPECT_EQ(view->markerPhase, step.markerPhase);
        EXPECT_TRUE(TakeRedraw());
    }
    // Nothing but the 100 odd bytes is left, so this step shows no point and ends the replay,
    // taking following and the check marks with it.
    view->PlaybackStep();
    EXPECT_EQ(view->playMode, 0);
    EXPECT_EQ(view->playFileActive, 0);
    EXPECT_FALSE(view->playFile.IsOpen());
    EXPECT_EQ(view->autoSeek, 0);
    EXPECT_EQ(view->autoRotation, 0);
    for (uint32_t command : {res::ID_PLAY, res::ID_AUTOSEEK, res::ID_AUTOROTATION}) {
        EXPECT_FALSE(Checked(command)) << command;
    }
    EXPECT_TRUE(TakeRedraw());
    EXPECT_TRUE(test_env::Messages().shown().empty());
}

TEST_F(MapViewTrackingTest, AReplayWithNothingToShowEndsAtTheFirstStep) {
    // With a log that opens, Play sets playMode to 1 even if there is nothing usable in it.
    // Without a log playMode stays 0, but playFileActive is set all the same and the first step
    // clears it.
    struct Case {
        const char* what;
        std::vector<GpsFix> records;
        bool logExists;
        int playModeAfterPlay;
    } const cases[] = {
        {"no usable record", {WithPosition(FixAt(0, 0, 1), kNaN, kNaN), FixAt(10, 10, 2, 0.5f)}, true, 1},
        {"an empty log", {}, true, 1},
        {"no log", {}, false, 0},
    };
    for (const Case& c : cases) {
        // The case before may have left a log, and the last case needs there to be none.
        std::filesystem::remove(LogPath());
        if (c.logExists) {
            WriteLog(c.records);
        }
        view->OnTrackPlay();
        EXPECT_EQ(view->playMode, c.playModeAfterPlay) << c.what;
        EXPECT_EQ(view->playFileActive, 1) << c.what;
        // One step is enough: unusable records are passed over until the file ends, and no point
        // reaches the trail.
        view->PlaybackStep();
        EXPECT_EQ(view->playMode, 0) << c.what;
        EXPECT_EQ(view->playFileActive, 0) << c.what;
        EXPECT_EQ(view->trailCount, 0) << c.what;
        EXPECT_FALSE(Checked(res::ID_PLAY)) << c.what;
    }
    EXPECT_TRUE(test_env::Messages().shown().empty()) << "a missing log says nothing";
}

TEST_F(MapViewTrackingTest, PlayAgainEndsTheReplayAtTheNextStep) {
    WriteLog({FixAt(3000, 3000, 1), FixAt(3100, 3000, 2)});
    view->OnTrackPlay();
    // The second Play closes the file but leaves playMode at 1. The next step finds the file
    // closed and does the rest, much as a poll ends live tracking.
    view->OnTrackPlay();
    EXPECT_FALSE(view->playFile.IsOpen());
    EXPECT_EQ(view->playMode, 1);
    view->PlaybackStep();
    EXPECT_EQ(view->playMode, 0);
    EXPECT_EQ(view->playFileActive, 0);
    EXPECT_EQ(view->trailCount, 0);
}

// The timer replays and polls on every second tick, only while the left
// button is up.
TEST_F(MapViewTrackingTest, TheTimerReplaysAndPollsOnEvenTicks) {
    WriteLog({FixAt(3000, 3000, 1), FixAt(3100, 3000, 2), FixAt(3200, 3000, 3)});
    view->OnTrackPlay();
    // The counter starts at 2, so the nine timer calls of this test run at ticks 2 to 10. It also
    // counts on while the button is down.
    view->m_nTimerTicks = 2;
    view->OnTimer(CMapViewCE97::kTimerId);
    EXPECT_EQ(view->trailX[0], 3000);
    view->OnTimer(CMapViewCE97::kTimerId);
    EXPECT_EQ(view->trailX[0], 3000) << "odd tick";
    view->buttonDown = 1;
    // This is tick 4, an even one, so only the held button keeps the replay from going on.
    view->OnTimer(CMapViewCE97::kTimerId);
    EXPECT_EQ(view->trailX[0], 3000) << "button down";
    view->buttonDown = 0;
    view->OnTimer(CMapViewCE97::kTimerId);
    // Ticks 5 and 6 pass, and the second of them shows the next record. It is 3100 and not 3200,
    // so the step skipped under the button was put off and not lost.
    view->OnTimer(CMapViewCE97::kTimerId);
    EXPECT_EQ(view->trailX[0], 3100);

    view->OnTrackPlay();
    view->OnTimer(CMapViewCE97::kTimerId);
    // The replay was told to stop, and tick 8, the second of these two, carries that out. Marker
    // would otherwise find a replay still active.
    view->OnTimer(CMapViewCE97::kTimerId);
    ASSERT_EQ(view->playFileActive, 0);
    view->OnMarker();
    driver.Queue(0, FixAt(4000, 4000, 7));
    // Tick 9, so the fix waits in the queue until the call after it.
    view->OnTimer(CMapViewCE97::kTimerId);
    EXPECT_EQ(driver.reads, 0) << "odd tick";
    view->OnTimer(CMapViewCE97::kTimerId);
    EXPECT_EQ(driver.reads, 1);
    EXPECT_EQ(Slot(0), (fw::Point{4000, 4000}));
}

TEST_F(MapViewTrackingTest, TheMenuEntriesAreEnabledAndRunTheirCommands) {
    // Brings the menu up to date before its entries are read.
    Frame().UpdateCommandStates();
    fw::MenuModel& menu = Frame().CurrentMenu();
    for (uint32_t command : {res::ID_MARKER, res::ID_AUTOSEEK, res::ID_AUTOROTATION, res::ID_RECORD, res::ID_PLAY}) {
        EXPECT_TRUE(menu.IsEnabled(command)) << command;
    }
    struct Toggle {
        uint32_t command;
        // A pointer to the flag in the view's base class, so one loop can check both toggles.
        uint8_t CMapViewEngine::*flag;
    } const toggles[] = {{res::ID_AUTOSEEK, &CMapViewEngine::autoSeek},
                         {res::ID_AUTOROTATION, &CMapViewEngine::autoRotation}};
    for (const Toggle& toggle : toggles) {
        // Goes through the frame as a menu choice would, where other tests call the handler
        // directly. Running the command twice must bring flag and check mark back.
        ASSERT_TRUE(Frame().ExecuteCommand(toggle.command));
        EXPECT_EQ(view->*toggle.flag, 1) << toggle.command;
        EXPECT_TRUE(Checked(toggle.command)) << toggle.command;
        ASSERT_TRUE(Frame().ExecuteCommand(toggle.command));
        EXPECT_EQ(view->*toggle.flag, 0) << toggle.command;
        EXPECT_FALSE(Checked(toggle.command)) << toggle.command;
    }
    ASSERT_TRUE(Frame().ExecuteCommand(res::ID_RECORD));
    EXPECT_EQ(view->recording, 1);
}

// The sounds come nearer and nearer the checkpoint, each once: cp1.wav on
// entering the 400 m ring first; a sound that cannot play is tried again.
TEST_F(MapViewTrackingTest, ProximitySoundsPlayInOrderOnce) {
    // `asked` is the file requested, or null for none, and `stage` counts the sounds that have
    // played. 400 m is still outside the first ring and 399 m inside. At 100 m the first request
    // fails, so the stage stays at 2 and the next fix asks for 100m.wav again.
    struct Step {
        int32_t distance;
        bool plays;
        const char* asked;
        int32_t stage;
    } const steps[] = {
        {500, true, nullptr, 0},      {400, true, nullptr, 0},  {399, true, "cp1.wav", 1},
        {300, true, nullptr, 1},      {265, true, "200m.wav", 2}, {100, false, "100m.wav", 2},
        {100, true, "100m.wav", 3},   {65, true, "50.wav", 4},  {0, true, nullptr, 4},
    };
    int32_t time = 1;
    for (const Step& step : steps) {
        sounds.plays = step.plays;
        // Requests are noted even when the sound does not play, so the list is emptied for each
        // step.
        sounds.asked.clear();
        // The fix lies due east of the checkpoint, and at 100 units per 100 m the offset in x is
        // the distance in metres.
        const GpsFix fix = FixAt(kCheckpointX + step.distance, kCheckpointY, time++);
        view->ProcessFix(&fix);
        const std::string which = "at " + std::to_string(step.distance) + " m";
        if (step.asked == nullptr) {
            EXPECT_TRUE(sounds.asked.empty()) << which;
        } else {
            ASSERT_EQ(sounds.asked.size(), 1u) << which;
            EXPECT_EQ(sounds.asked[0], fw::DriveRoot() + "/sounds/" + step.asked) << which;
        }
        EXPECT_EQ(CMapViewCE97::m_nProximityStage, step.stage) << which;
    }
}

TEST_F(MapViewTrackingTest, TheFirstSoundIsCp1EvenAtTheCheckpoint) {
    // At distance 0 the fix is inside all the rings, yet one fix asks for one sound and the order
    // starts with cp1.wav.
    const GpsFix fix = FixAt(kCheckpointX, kCheckpointY, 1);
    view->ProcessFix(&fix);
    ASSERT_EQ(sounds.asked.size(), 1u);
    EXPECT_EQ(sounds.asked[0], fw::DriveRoot() + "/sounds/cp1.wav");
}

// A window closed while it tracks gives its hold on the driver back, once.
TEST_F(MapViewTrackingTest, ClosingATrackingWindowGivesItsHoldBack) {
    ASSERT_TRUE(Frame().ExecuteCommand(fw::kIdWindowNew));
    ASSERT_EQ(document->views().size(), 2u);
    auto* second = dynamic_cast<CMapViewCE97*>(document->views()[1]);
    ASSERT_NE(second, nullptr);
    // Makes a second hold on the driver, so the window's own can be told apart: two in all while
    // it tracks, one after it has closed.
    GetAppBase()->LockDriver();  // another holder
    second->OnMarker();
    driver.Queue(0, FixAt(2000, 2000, 1));
    second->PollGps();
    ASSERT_EQ(UseCount(), 2);
    ASSERT_EQ(driver.loads, 1);

    second->frame()->close();
    // The closed window is only gone once the pending events have run, and its hold goes with it.
    app_test::DrainEvents();
    ASSERT_EQ(document->views().size(), 1u);
    EXPECT_EQ(UseCount(), 1);
    EXPECT_EQ(driver.releases, 0) << "the other holder keeps it loaded";
    GetAppBase()->UnlockDriver();
    // The last hold is given back here, and only now is the library released.
    EXPECT_EQ(driver.releases, 1);
}

}  // namespace
