// The track log writer of the GPS driver link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstring>
#include <string>

#include "mapdata/InterfaceLanguage.h"
#include "nav/GpsDriverLink.h"
#include "platform/DriveRoot.h"
#include "platform/File.h"
#include "tests/support/TestEnvironment.h"

namespace {

std::string LogPath() { return fw::DriveRoot() + "/" + CGpsDriverLink::kTrackLogName; }

// A log that does not exist reads as empty, so sizes can be compared before the first write.
QByteArray LogBytes() {
    QFile file(QString::fromStdString(LogPath()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The longitude follows the time, so the bytes of two different fixes differ. The size may
// disagree with the real record on purpose.
GpsFix Fix(int32_t time, uint16_t size = GpsFix::kRecordSize) {
    GpsFix fix{};
    fix.size = size;
    fix.time = time;
    fix.longitude = time * 1e-6;
    fix.satellitesVisible = 3;
    return fix;
}

// Each test starts and ends without anything at the log path. A test may leave a plain file, an
// empty directory or a symbolic link there; rmdir removes the directory and unlink the other two,
// and whichever call does not apply simply fails. Unlinking the symbolic link leaves its target
// alone.
class TrackLogWriter : public testing::Test {
protected:
    void SetUp() override {
        QDir().rmdir(QString::fromStdString(LogPath()));
        ::unlink(LogPath().c_str());
        test_env::Messages().Reset();
    }
    void TearDown() override {
        QDir().rmdir(QString::fromStdString(LogPath()));
        ::unlink(LogPath().c_str());
        interface_language::BindFlag(nullptr);
    }
};

TEST_F(TrackLogWriter, StampTable) {
    struct Step {
        int32_t time;
        uint16_t size;
        int written;  // bytes appended
    };
    // The order matters, because each outcome depends on the stamp that the step before left. The
    // size word counts as signed, so 0x8000 is -32768 and writes nothing, while 200 is cut to the
    // 128 bytes of the record.
    const Step steps[] = {
        {0, 128, 0},          // the stamp at start
        {100, 128, 128},
        {100, 128, 0},        // the same fix again
        {101, 128, 128},
        {100, 128, 128},      // written before, but not the last one
        {-5, 128, 0},         // no time: not written, yet the stamp
        {-5, 128, 0},
        {102, 0, 0},          // no size
        {103, 0x8000, 0},     // a negative size word
        {104, 64, 64},
        {105, 200, 128},      // never more than the record
        {106, 128, 128},
    };
    CGpsDriverLink link;
    qsizetype length = 0;
    for (const Step& step : steps) {
        const GpsFix fix = Fix(step.time, step.size);
        // A skipped fix also returns 1; 0 is kept for a log that could not be opened or written.
        EXPECT_EQ(link.WriteTrackRecord(&fix), 1) << step.time;
        EXPECT_EQ(link.m_nLastWrittenStamp, step.time);
        const QByteArray bytes = LogBytes();
        ASSERT_EQ(bytes.size(), length + step.written) << step.time << " size " << step.size;
        // Only the bytes past the old end are compared, and with nothing written the length is
        // zero and the comparison holds.
        EXPECT_EQ(std::memcmp(bytes.constData() + length, &fix, static_cast<size_t>(step.written)), 0)
            << step.time;
        length = bytes.size();
    }
    EXPECT_TRUE(test_env::Messages().shown().empty());
}

TEST_F(TrackLogWriter, AppendsToAnExistingLogWhileAReaderHasItOpen) {
    {
        QFile file(QString::fromStdString(LogPath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    fw::File reader;
    // The reader stays open during the write, so the writer has to open a file that is already in
    // use.
    ASSERT_TRUE(reader.Open(LogPath(), fw::File::kModeRead | fw::File::kShareDenyNone));
    CGpsDriverLink link;
    const GpsFix fix = Fix(120000);
    EXPECT_EQ(link.WriteTrackRecord(&fix), 1);
    const QByteArray bytes = LogBytes();
    ASSERT_EQ(bytes.size(), 3 + 128);
    EXPECT_TRUE(bytes.startsWith("old"));
}

TEST_F(TrackLogWriter, UnopenableLogShowsOneBoxAndMovesTheStampOn) {
    // A directory in place of the log makes opening it for writing fail.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(LogPath())));
    CGpsDriverLink link;
    const GpsFix fix = Fix(120000);
    EXPECT_EQ(link.WriteTrackRecord(&fix), 0);
    EXPECT_EQ(link.m_nLastWrittenStamp, 120000);
    // The failed attempt already moved the stamp to 120000, so the same fix now counts as written
    // and brings no box. Fix 120001 is tried again, which makes two boxes in all.
    EXPECT_EQ(link.WriteTrackRecord(&fix), 1) << "the same fix is not tried again";
    const GpsFix next = Fix(120001);
    EXPECT_EQ(link.WriteTrackRecord(&next), 0) << "the next one is";
    const auto& shown = test_env::Messages().shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Unable to open track log file");
    EXPECT_EQ(shown[0].caption, "Error");
    EXPECT_EQ(shown[0].style, fw::kMbOk);
}

TEST_F(TrackLogWriter, WriteErrorTextFollowsTheLanguage) {
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full to fail the write";
    }
    // The Linux device /dev/full can be opened but refuses each write for lack of space. The link
    // therefore gets past opening the log and reaches the error of the write itself.
    ASSERT_EQ(::symlink("/dev/full", LogPath().c_str()), 0);
    struct Case {
        uint16_t english;
        const char* text;
        const char* caption;
    };
    const Case cases[] = {
        {1, "Error writing track data.\nWriting disabled", "Error"},
        {0, "\xCE\xF8\xE8\xE1\xEA\xE0 \xE7\xE0\xEF\xE8\xF1\xE8 \xEF\xF3\xF2\xE8.\n"
            "\xC7\xE0\xEF\xE8\xF1\xFC \xEE\xF2\xEA\xEB\xFE\xF7\xE5\xED\xE0",
         "\xCE\xF8\xE8\xE1\xEA\xE0"},
    };
    CGpsDriverLink link;
    int32_t time = 1;
    for (const Case& c : cases) {
        uint16_t flag = c.english;
        interface_language::BindFlag(&flag);
        test_env::Messages().Reset();
        // Both cases share one link, so the time must go up: a fix with the last stamp would
        // return 1 without trying to write.
        const GpsFix fix = Fix(time++);
        EXPECT_EQ(link.WriteTrackRecord(&fix), 0);
        ASSERT_EQ(test_env::Messages().shown().size(), 1u);
        EXPECT_EQ(test_env::Messages().shown()[0].text, c.text);
        EXPECT_EQ(test_env::Messages().shown()[0].caption, c.caption);
        interface_language::BindFlag(nullptr);
    }
}

// A box that stays up while the tracking timers go on writing.
class WritingWhileShown : public fw::MessageService {
public:
    explicit WritingWhileShown(CGpsDriverLink* link) : m_link(link) {}
    // Calls the writer again from inside its own error box, with a new time on each call so that
    // the fix is not skipped as a repeat. The link is borrowed and must outlive this object.
    int ShowMessage(std::string_view, std::string_view, uint32_t) override {
        ++boxes;
        const GpsFix fix = Fix(m_nextTime++);
        innerResults.push_back(m_link->WriteTrackRecord(&fix));
        return fw::kIdOk;
    }
    void Beep(fw::BeepType) override {}

    int boxes = 0;
    std::vector<uint16_t> innerResults;

private:
    CGpsDriverLink* m_link;
    int32_t m_nextTime = 500;
};

TEST_F(TrackLogWriter, AtMostOneErrorBoxAtATime) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(LogPath())));
    CGpsDriverLink link;
    WritingWhileShown messages(&link);
    // The service is replaced for the whole process by a local object, so the last line of the
    // test must put the usual one back before that object goes away.
    fw::SetMessageService(&messages);
    const GpsFix first = Fix(100);
    EXPECT_EQ(link.WriteTrackRecord(&first), 0);
    EXPECT_EQ(messages.boxes, 1);
    EXPECT_EQ(messages.innerResults, std::vector<uint16_t>{0}) << "tried, failed, no second box";
    // The outer call stamps 100 before it shows the box, and the inner call then stamps 500. If
    // the outer one set its stamp after the box closed, 100 would be left here.
    EXPECT_EQ(link.m_nLastWrittenStamp, 500);
    const GpsFix later = Fix(101);
    EXPECT_EQ(link.WriteTrackRecord(&later), 0);
    EXPECT_EQ(messages.boxes, 2) << "a new box once the first is closed";
    fw::SetMessageService(&test_env::Messages());
}

}  // namespace
