// The driver library as the program uses it: loaded at run time, its
// entries bound by ordinal, reading a receiver on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <chrono>
#include <functional>

#include "nav/GpsDriverLink.h"
#include "platform/LibraryLoader.h"
#include "tests/drivers/DriverSettingsFile.h"
#include "tests/drivers/ExpectEpoch.h"
#include "tests/drivers/FixPolling.h"
#include "tests/drivers/PseudoTerminal.h"
#include "tests/drivers/RecordedDrive.h"

namespace {

// Gives each test a fresh pseudo-terminal and writes its slave name into the driver's settings
// before the test body runs. The settings have to be in place before the first entry that opens
// the source is called. A failed ASSERT here keeps the body from running.
class DriverLibrary : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pty.IsOpen());
        WriteDriverSettings("serial", QString::fromStdString(m_pty.SlaveName()), "localhost", 2947);
    }

    // Sends every epoch back to back without waiting for the reader, and stops at the first write
    // that does not go through whole. Callers wait for the last epoch, as earlier ones may be
    // overtaken before anybody reads them.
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
    // Ordinal 1 has no entry, and Bind reports that with null.
    EXPECT_EQ(loader.Bind(library, 1), nullptr);

    // A record whose size word is not 128 is left alone.
    GpsFix small{};
    small.size = 64;
    small.time = 7;
    EXPECT_LE(readFix(&small), gps_result::kNoData);
    // The unary plus makes a plain copy of the packed field, since EXPECT_EQ takes its arguments
    // by reference.
    EXPECT_EQ(+small.time, 7);
    EXPECT_EQ(+small.size, 64);

    ASSERT_TRUE(WriteDrive());
    const RecordedEpoch last = RecordedDrive().back();
    GpsFix fix{};
    int32_t result = 0;
    // Earlier epochs give kFix as well, so the time has to be compared to know that the last one
    // has arrived.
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
    // With a limit of 0 ms PollFix still reads once before it looks at the clock. One read is
    // enough here, as any result but kDriverMissing shows that the library was loaded.
    ASSERT_TRUE(PollFix(read, [](int32_t r, const GpsFix&) { return r != gps_result::kDriverMissing; },
                        &fix, &result, std::chrono::milliseconds(0)))
        << "the library was not found by name";
    ASSERT_TRUE(WriteDrive());
    ASSERT_TRUE(PollFix(read, [&](int32_t r, const GpsFix& f) {
        return r == gps_result::kFix && f.time == RecordedDrive().back().time;
    }, &fix, &result)) << result;
    ExpectEpoch(fix, RecordedDrive().back());
    // The lock taken above is the one holder in this test, so giving it up must leave the link
    // without a module handle.
    link.UnlockDriver();
    EXPECT_EQ(link.m_hModule, nullptr);
}

}  // namespace

namespace {

// Runs `step` on the driver's modal window once it is up, while the entry
// that opened it waits in the window's event loop.
void OnModalWindow(std::function<bool(QWidget*)> step) {
    // The timer lives on the heap because it has to outlast this function: the caller goes on to
    // block in the driver's entry, and the callback deletes the timer when it is done.
    auto* timer = new QTimer;
    timer->setInterval(20);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The captures are by value because the callback first runs after this function has returned.
    // What `step` itself refers to belongs to the test and must stay alive until the entry
    // returns.
    QObject::connect(timer, &QTimer::timeout, [timer, step, deadline] {
        QWidget* window = QApplication::activeModalWidget();
        const bool late = std::chrono::steady_clock::now() > deadline;
        // A step that returns false is run again at the next tick, 20 ms later. Past the deadline
        // the window is closed anyway, so a step that never succeeds ends in failed expectations
        // and not in a hang.
        if (window != nullptr && (step(window) || late)) {
            timer->stop();
            timer->deleteLater();
            window->close();
        }
    });
    timer->start();
}

class DriverWindows : public DriverLibrary {
protected:
    void SetUp() override {
        // The base goes first, so that the settings name this test's terminal before the library
        // is loaded.
        DriverLibrary::SetUp();
        m_library = fw::Libraries().Load(KV99_DRIVER_LIBRARY);
        ASSERT_NE(m_library, nullptr);
    }
    void TearDown() override { fw::Libraries().Release(m_library); }

    // Blocks until the entry's window closes, so OnModalWindow has to be called before it. The
    // window entries are called without a record.
    int32_t Call(int ordinal) { return fw::Libraries().Bind(m_library, ordinal)(nullptr); }

    fw::LibraryHandle m_library = nullptr;
};

TEST_F(DriverWindows, TerminalShowsTheRawLinesAsTheyArrive) {
    QString shown;
    OnModalWindow([&](QWidget* window) {
        auto* text = window->findChild<QPlainTextEdit*>();
        // The text is copied out at each tick, because the window is gone by the time the
        // expectations run.
        shown = text != nullptr ? text->toPlainText() : QString();
        return shown.contains("GPGST,083002.00");
    });
    ASSERT_TRUE(WriteDrive());
    EXPECT_EQ(Call(3), 0);
    // trimmed() takes off the CR LF of the sentence, which the text widget does not keep in that
    // form.
    EXPECT_TRUE(shown.startsWith(QString::fromStdString(RecordedDrive()[0].sentences[0]).trimmed()))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("GPGST,083002.00")) << shown.toStdString();
}

TEST_F(DriverWindows, OptionsWindowStoresTheChosenSource) {
    OnModalWindow([](QWidget* window) {
        // The widgets are found by position: the first combo box is the kind, the second the baud
        // rate, and the second line edit the host. Rearranging the options window can shift these
        // indexes.
        window->findChildren<QComboBox*>().at(0)->setCurrentIndex(1);
        window->findChildren<QComboBox*>().at(1)->setCurrentText("38400");
        window->findChildren<QLineEdit*>().at(1)->setText("127.0.0.1");
        window->findChild<QSpinBox*>()->setValue(12345);
        window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return true;
    });
    EXPECT_EQ(Call(4), 1);
    QSettings profile(QSettings::IniFormat, QSettings::UserScope, "Korvalis", "NMEA0183");
    profile.beginGroup("Source");
    EXPECT_EQ(profile.value("Kind").toString(), "gpsd");
    EXPECT_EQ(profile.value("Baud").toInt(), 38400);
    EXPECT_EQ(profile.value("Host").toString(), "127.0.0.1");
    EXPECT_EQ(profile.value("Port").toInt(), 12345);
    // The device was not touched in the window, so storing the other values must leave it as SetUp
    // wrote it.
    EXPECT_EQ(profile.value("Device").toString().toStdString(), m_pty.SlaveName());

    // Cancelled, nothing changes.
    OnModalWindow([](QWidget* window) {
        window->findChild<QSpinBox*>()->setValue(999);
        window->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        return true;
    });
    EXPECT_EQ(Call(4), 0);
    // Reads the file again, so that a port of 999 stored by the cancelled window would show up
    // here.
    profile.sync();
    EXPECT_EQ(profile.value("Port").toInt(), 12345);
}

}  // namespace
