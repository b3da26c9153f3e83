/*
 * Runs the GPS status dialog against a scripted driver and checks what each timer tick draws,
 * writes to the track log and reports. The fixture installs a loader that hands out the scripted
 * entries, so a tick goes from the dialog through the driver link to the script and back. The
 * script is global state, reset before each test, and must hold an answer before a tick reaches
 * the read entry. Most tests call the tick directly; the last one lets the real timer run.
 */
#include "dialogs/GpsStatusDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <vector>

#include "mapdata/InterfaceLanguage.h"
#include "nav/GpsDriverLink.h"
#include "platform/Cp1251.h"
#include "platform/DriveRoot.h"
#include "platform/LibraryLoader.h"
#include "platform/MessageService.h"
#include "tests/support/TestEnvironment.h"

namespace {

// A driver that answers each read with the next scripted fix and result
// (the last one again when the script is used up).
struct DriverScript {
    // A result of 0 shows as OK, -1 as NOT FIXED and -2 as NOT FOUND; -100 and -250 leave both the
    // screen and the log as they are.
    struct Answer {
        GpsFix fix;
        int32_t result;
    };
    std::deque<Answer> answers;
    int reads = 0;
    std::vector<void*> terminalOwners;
    std::vector<void*> optionsOwners;
    // Runs inside the read entry, as a driver window's own loop would.
    std::function<void()> insideRead;
};
// Global because the driver entries are plain functions whose one argument is already taken, by
// the fix or by the owner window.
DriverScript g_driver;

// The script must not be empty, since front() on an empty deque is undefined. The fix is written
// before the hook runs, and the result is returned after it.
int32_t ScriptedRead(void* argument) {
    ++g_driver.reads;
    // This has to be a copy: pop_front destroys the element it came from.
    const DriverScript::Answer answer = g_driver.answers.front();
    if (g_driver.answers.size() > 1) {
        g_driver.answers.pop_front();
    }
    *static_cast<GpsFix*>(argument) = answer.fix;
    if (g_driver.insideRead) {
        g_driver.insideRead();
    }
    return answer.result;
}

int32_t ScriptedTerminal(void* owner) {
    g_driver.terminalOwners.push_back(owner);
    return 0;
}

int32_t ScriptedOptions(void* owner) {
    g_driver.optionsOwners.push_back(owner);
    return 0;
}

class ScriptedDriverLoader final : public fw::LibraryLoader {
public:
    bool present = true;

    // The handle only has to be non-null, so the address of a member serves. With present off, the
    // null handle stands for a driver that cannot be loaded.
    fw::LibraryHandle Load(const std::string&) override { return present ? &m_library : nullptr; }
    fw::LibraryEntry Bind(fw::LibraryHandle, int ordinal) override {
        switch (ordinal) {
            case CGpsDriverLink::kReadFixOrdinal:
                return &ScriptedRead;
            case CGpsDriverLink::kTerminalOrdinal:
                return &ScriptedTerminal;
            case CGpsDriverLink::kOptionsOrdinal:
                return &ScriptedOptions;
            default:
                return nullptr;
        }
    }
    void Release(fw::LibraryHandle) override {}

private:
    int m_library = 0;
};

// The dialog's handlers within reach, and a count of the sky plot's draws.
class StatusDlg final : public CGpsStatusDlg {
public:
    using CGpsStatusDlg::CGpsStatusDlg;
    using CGpsStatusDlg::OnInitDialog;
    using CGpsStatusDlg::OnTimer;
    int skyPlotDraws = 0;

protected:
    // Only the sky plot is counted, but each item still goes on to the base class, so the real
    // drawing code runs too.
    void OnDrawItem(uint32_t id, fw::Canvas& canvas, const fw::Rect& client) override {
        if (id == kSkyPlotId) {
            ++skyPlotDraws;
        }
        CGpsStatusDlg::OnDrawItem(id, canvas, client);
    }
};

// Apart from the stamp, each fix made here is the same, so in the tick tests only the time and the
// result can make a difference.
GpsFix Fix(int32_t time) {
    GpsFix fix{};
    fix.size = GpsFix::kRecordSize;
    fix.time = time;
    fix.latitude = 0.9738;
    fix.longitude = 0.6;
    fix.longitudeError = 4.0F;
    fix.latitudeError = 5.0F;
    fix.altitudeError = 6.0F;
    fix.satellitesVisible = 2;
    fix.satellites[0] = {7, 40, 120, 35};
    fix.satellites[1] = {9, 10, 300, 20};
    return fix;
}

std::string TrackLogPath() { return fw::DriveRoot() + "/" + CGpsDriverLink::kTrackLogName; }

// A missing file gives an empty list, because the first read fails; that is how the tests see that
// nothing was recorded. A partial record at the end would not be counted.
std::vector<GpsFix> TrackLog() {
    std::vector<GpsFix> records;
    std::ifstream in(TrackLogPath(), std::ios::binary);
    GpsFix record{};
    while (in.read(reinterpret_cast<char*>(&record), sizeof record)) {
        records.push_back(record);
    }
    return records;
}

class GpsStatusDlgTest : public testing::Test {
protected:
    // The fixture's members, the link and the dialog among them, are built before this runs, so
    // the loader and the language flag must take effect after construction. The log is removed
    // here as well as in TearDown, in case an interrupted run left one behind.
    void SetUp() override {
        g_driver = DriverScript{};
        std::remove(TrackLogPath().c_str());
        test_env::Messages().Reset();
        fw::SetLibraryLoader(&m_loader);
        interface_language::BindFlag(&m_english);
    }
    // The loader and the flag are members of the fixture, so the global pointers to them must be
    // cleared before it is destroyed.
    void TearDown() override {
        fw::SetLibraryLoader(nullptr);
        interface_language::BindFlag(nullptr);
        std::remove(TrackLogPath().c_str());
    }

    void Answer(int32_t time, int32_t result) { g_driver.answers.push_back({Fix(time), result}); }
    // Takes the text between the first tab and the first line break. In "NMEA status:\tOK\n" the
    // tab is at 12 and the break at 15, so two characters from 13 on are taken. Without a tab the
    // whole text is returned, which is empty before anything has been shown.
    std::string StatusWord() const {
        const std::string text = m_dialog.ItemText(CGpsStatusDlg::kStatusTextId);
        const std::size_t tab = text.find('\t');
        const std::size_t end = text.find('\n');
        return tab == std::string::npos ? text : text.substr(tab + 1, end - tab - 1);
    }

    // The interface language is bound to this variable: 1 selects English and 0 Russian, and a
    // test may change it between dialogs.
    uint16_t m_english = 1;
    ScriptedDriverLoader m_loader;
    // Declared before the dialog that is built on it, so the link exists first and is destroyed
    // last.
    CGpsDriverLink m_link;
    StatusDlg m_dialog{m_link, nullptr};
};

// Each step is one timer tick: what it draws, what the track log holds
// after it, and the status word on show.
TEST_F(GpsStatusDlgTest, TicksDrawAndRecordOnlyWhatChanged) {
    struct Step {
        const char* what;
        int32_t time;
        int32_t result;
        bool draws;
        std::size_t records;
        const char* word;
    };
    const Step steps[] = {
        {"nothing to report", 100, -100, false, 0, ""},
        {"nothing to report, further down", 100, -250, false, 0, ""},
        {"a first fix", 100, 0, true, 1, "OK"},
        {"the same fix again", 100, 0, false, 1, "OK"},
        {"the same stamp, another result", 100, -1, true, 1, "NOT FIXED"},
        {"and that once more", 100, -1, false, 1, "NOT FIXED"},
        {"a new stamp without a fix is recorded too", 101, -1, true, 2, "NOT FIXED"},
        {"a new stamp", 102, 0, true, 3, "OK"},
        {"nothing to report leaves the screen alone", 103, -100, false, 3, "OK"},
    };
    ASSERT_TRUE(m_dialog.OnInitDialog());
    int draws = 0;
    for (const Step& step : steps) {
        // Replacing the whole script gives each tick exactly the answer of its step, with nothing
        // left from the step before.
        g_driver.answers = {{Fix(step.time), step.result}};
        m_dialog.OnTimer(CGpsStatusDlg::kPollTimer);
        draws += step.draws ? 1 : 0;
        EXPECT_EQ(m_dialog.skyPlotDraws, draws) << step.what;
        EXPECT_EQ(TrackLog().size(), step.records) << step.what;
        EXPECT_EQ(StatusWord(), step.word) << step.what;
    }
    // Nine steps make nine reads: a tick with nothing new still asks the driver, and opening the
    // dialog does not.
    EXPECT_EQ(g_driver.reads, 9);
    EXPECT_TRUE(m_dialog.HasTimer(CGpsStatusDlg::kPollTimer));
    EXPECT_FALSE(m_dialog.ended());
    EXPECT_TRUE(test_env::Messages().shown().empty());
}

// The track log gets the fix as the driver gave it; only the dialog's copy
// loses the values of a fix without a position.
TEST_F(GpsStatusDlgTest, TheTrackLogGetsTheFixBeforeTheDisplayChangesIt) {
    Answer(200, -1);
    m_dialog.OnTimer(CGpsStatusDlg::kPollTimer);
    const std::vector<GpsFix> records = TrackLog();
    ASSERT_EQ(records.size(), 1u);
    // The unary plus makes a temporary value, so the assertion binds its reference to that and not
    // to a field inside the record.
    EXPECT_EQ(+records[0].longitudeError, 4.0F);
    EXPECT_EQ(+records[0].latitude, 0.9738);
    EXPECT_EQ(+m_dialog.fix().longitudeError, 999.0F);
    EXPECT_EQ(+m_dialog.fix().latitude, 0.0);
    EXPECT_EQ(+m_dialog.fix().size, GpsFix::kRecordSize);
}

TEST_F(GpsStatusDlgTest, StatusTextInBothLanguages) {
    for (uint16_t english : {1, 0}) {
        m_english = english;
        StatusDlg dialog(m_link, nullptr);
        Answer(300 + english, 0);
        dialog.OnTimer(CGpsStatusDlg::kPollTimer);
        const std::string text = dialog.ItemText(CGpsStatusDlg::kStatusTextId);
        // The nested find locates the second line break, so only the first two lines are compared.
        EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1)),
                  english != 0 ? "NMEA status:\tOK\nVisible:\t\t02"_cp1251
                               : "NMEA status:\tOK\nНад горизонтом:\t02"_cp1251);
        EXPECT_NE(text.find("055°47’ N"_cp1251), std::string::npos);
    }
}

// A tick that comes while the previous one is inside the driver (a driver
// window's own loop) does nothing: the link would answer it with 0 at once,
// which is not a fix.
TEST_F(GpsStatusDlgTest, ATickDuringATickIsRefused) {
    Answer(400, -2);
    // These starting values differ from the expected ones, so the test fails if the hook never
    // runs.
    std::string textInside = "not run";
    int drawsInside = -1;
    g_driver.insideRead = [&] {
        m_dialog.OnTimer(CGpsStatusDlg::kPollTimer);
        textInside = m_dialog.ItemText(CGpsStatusDlg::kStatusTextId);
        drawsInside = m_dialog.skyPlotDraws;
    };
    m_dialog.OnTimer(CGpsStatusDlg::kPollTimer);
    EXPECT_EQ(textInside, "");
    EXPECT_EQ(drawsInside, 0);
    EXPECT_EQ(StatusWord(), "NOT FOUND");
    EXPECT_EQ(TrackLog().size(), 1u);

    // The hook has to go first, or the next read would start another nested tick.
    g_driver.insideRead = nullptr;
    g_driver.answers = {{Fix(401), 0}};
    m_dialog.OnTimer(CGpsStatusDlg::kPollTimer);
    EXPECT_EQ(StatusWord(), "OK") << "the busy mark is cleared after the tick";
}

TEST_F(GpsStatusDlgTest, AMissingDriverEndsTheDialogWithAMessage) {
    struct Case {
        uint16_t english;
        const char* text;
    };
    const Case cases[] = {{1, "Driver loading error"}, {0, "Ошибка загрузки драйвера"_cp1251}};
    // No answer is scripted, because the read entry must not be reached without a driver. Opening
    // the dialog still succeeds; the failure appears at the first tick, which stops the timer and
    // ends the dialog.
    m_loader.present = false;
    for (const Case& c : cases) {
        m_english = c.english;
        test_env::Messages().Reset();
        StatusDlg dialog(m_link, nullptr);
        ASSERT_TRUE(dialog.OnInitDialog());
        ASSERT_TRUE(dialog.HasTimer(CGpsStatusDlg::kPollTimer));
        dialog.OnTimer(CGpsStatusDlg::kPollTimer);
        EXPECT_FALSE(dialog.HasTimer(CGpsStatusDlg::kPollTimer));
        EXPECT_TRUE(dialog.ended());
        EXPECT_EQ(dialog.endResult(), fw::kIdCancel);
        ASSERT_EQ(test_env::Messages().shown().size(), 1u);
        EXPECT_EQ(test_env::Messages().shown()[0].text, c.text);
        EXPECT_EQ(test_env::Messages().shown()[0].caption, "NMEA error");
        EXPECT_EQ(test_env::Messages().shown()[0].style, fw::kMbOk);
        EXPECT_EQ(dialog.skyPlotDraws, 0);
    }
    EXPECT_TRUE(TrackLog().empty());
}

TEST_F(GpsStatusDlgTest, TheButtonsOpenTheDriversWindowsOwnedByTheDialog) {
    m_dialog.SendNotify(CGpsStatusDlg::kTerminalId, fw::Notify::Clicked);
    m_dialog.SendNotify(CGpsStatusDlg::kOptionsId, fw::Notify::Clicked);
    // The pointer is converted to QWidget* before it becomes void*, because a void* keeps the
    // address of whichever base it came from and the comparison is of bare addresses.
    QWidget* owner = &m_dialog;
    EXPECT_EQ(g_driver.terminalOwners, std::vector<void*>{owner});
    EXPECT_EQ(g_driver.optionsOwners, std::vector<void*>{owner});
}

TEST_F(GpsStatusDlgTest, CloseAndEscapeEndItAsCancelled) {
    ASSERT_TRUE(m_dialog.OnInitDialog());
    QCloseEvent close;
    // sendEvent delivers the event before it returns, so the outcome can be checked at once.
    QApplication::sendEvent(&m_dialog, &close);
    EXPECT_FALSE(m_dialog.HasTimer(CGpsStatusDlg::kPollTimer));
    EXPECT_TRUE(m_dialog.ended());
    EXPECT_EQ(m_dialog.endResult(), fw::kIdCancel);

    // Escape needs a dialog of its own, since the first one has already ended.
    StatusDlg dialog(m_link, nullptr);
    ASSERT_TRUE(dialog.OnInitDialog());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.endResult(), fw::kIdCancel);
}

TEST_F(GpsStatusDlgTest, TheTimerPollsTheDriver) {
    // The answer must be in place before the timer starts, as the first read takes it from the
    // script.
    Answer(500, 0);
    ASSERT_TRUE(m_dialog.OnInitDialog());
    QElapsedTimer clock;
    clock.start();
    // Two reads show that the timer repeats; the ten-second limit keeps a timer that never fires
    // from hanging the test.
    while (g_driver.reads < 2 && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_GE(g_driver.reads, 2);
    EXPECT_EQ(StatusWord(), "OK");
}

}  // namespace
