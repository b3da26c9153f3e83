/*
 * Tests the line splitter alone on strings in memory, then the reader on a pseudo-terminal. The
 * reader tests write to the master side and poll Copy until the wanted state appears, because
 * reading goes on in the background. LinesAfter then shows the raw lines, which include those that
 * gave no fix.
 */
#include "drivers/nmea/GpsReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/nmea/NmeaLineSplitter.h"
#include "tests/drivers/ExpectEpoch.h"
#include "tests/drivers/FixPolling.h"
#include "tests/drivers/PseudoTerminal.h"
#include "tests/drivers/RecordedDrive.h"

namespace {

using Strings = std::vector<std::string>;

TEST(NmeaLineSplitter, CutsLinesAcrossPushesAndDropsOverlongRuns) {
    struct Case {
        const char* name;
        Strings pushes;
        Strings lines;
    };
    // One character over the limit. The rest of that run, "tail", arrives in the next push and
    // must go too, so only "next" comes out.
    const std::string longRun(nmea::LineSplitter::kMaxLine + 1, 'x');
    const Case cases[] = {
        {"one line", {"$A*00\r\n"}, {"$A*00"}},
        {"split over pushes", {"$AB", "C*0", "0\n$D"}, {"$ABC*00"}},
        {"bare CR and empty lines", {"a\r\r\nb\n\n"}, {"a", "b"}},
        {"no line end yet", {"abc"}, {}},
        {"overlong run dropped up to its end", {longRun, "tail\nnext\n"}, {"next"}},
        {"longest line kept", {std::string(nmea::LineSplitter::kMaxLine, 'y') + "\n"},
         {std::string(nmea::LineSplitter::kMaxLine, 'y')}},
    };
    for (const Case& c : cases) {
        // One splitter serves all pushes of a case, since it carries the unfinished line over:
        // "$AB", "C*0" and "0\n$D" give "$ABC*00", and "$D" stays waiting.
        nmea::LineSplitter splitter;
        Strings lines;
        for (const std::string& push : c.pushes) {
            for (std::string& line : splitter.Push(push)) {
                lines.push_back(std::move(line));
            }
        }
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// Sets only the device and leaves the kind of source and the baud rate at their defaults.
nmea::SourceSettings SerialSettings(const std::string& device) {
    nmea::SourceSettings settings;
    settings.device = device;
    return settings;
}

bool WriteEpoch(PseudoTerminal& pty, const RecordedEpoch& epoch) {
    for (const std::string& sentence : epoch.sentences) {
        if (!pty.Write(sentence)) {
            return false;
        }
    }
    return true;
}

TEST(GpsReader, FollowsTheFixesWrittenToASerialDevice) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsOpen());
    nmea::GpsReader reader(SerialSettings(pty.SlaveName()));
    const auto read = [&](GpsFix* fix) { return reader.Copy(fix); };
    GpsFix fix{};
    int32_t result = 0;

    fix.size = GpsFix::kRecordSize;
    EXPECT_EQ(reader.Copy(&fix), gps_result::kNoData) << "nothing has arrived yet";

    for (const RecordedEpoch& epoch : RecordedDrive()) {
        ASSERT_TRUE(WriteEpoch(pty, epoch));
        // Time, satellites and errors come from different sentences of an epoch, so the time alone
        // could match while the rest is still on its way. Waiting for each epoch before writing
        // the next keeps any from being overtaken.
        ASSERT_TRUE(PollFix(read, [&](int32_t r, const GpsFix& f) {
            return r == gps_result::kFix && f.time == epoch.time && f.satellitesVisible == 7 &&
                   f.latitudeError == 2.6f;
        }, &fix, &result)) << "epoch " << epoch.time << " last result " << result;
        ExpectEpoch(fix, epoch);
    }

    // Quality 0 with a new time: the reader must report the loss of the fix and still move the
    // time on to 83003.
    ASSERT_TRUE(pty.Write(Sentence("GPGGA,083003.00,,,,,0,00,99.9,,M,,M,,")));
    EXPECT_TRUE(PollFix(read, [](int32_t r, const GpsFix& f) {
        return r == gps_result::kNotFixed && f.time == 83003;
    }, &fix, &result)) << result;

    // The raw lines for the terminal window, in order.
    uint64_t newest = 0;
    const Strings lines = reader.LinesAfter(0, &newest);
    // Three epochs of six sentences and the GGA above make 19 lines, numbered from 1.
    ASSERT_EQ(newest, 3 * 6 + 1u);
    EXPECT_EQ(lines.front() + "\r\n", RecordedDrive()[0].sentences[0]);
    EXPECT_EQ(reader.LinesAfter(newest - 1, &newest).size(), 1u);

    // A receiver that falls silent is no longer found.
    EXPECT_TRUE(PollFix(read, [](int32_t r, const GpsFix&) { return r == gps_result::kNotFound; },
                        &fix, &result)) << result;
}

TEST(GpsReader, GarbageOnTheLineIsShownButNotTaken) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsOpen());
    nmea::GpsReader reader(SerialSettings(pty.SlaveName()));
    const RecordedEpoch epoch = RecordedDrive()[0];
    std::string damaged = epoch.sentences[0];
    // Flipping one bit of one character changes the XOR over the sentence, so the checksum can no
    // longer match.
    damaged[20] ^= 1;
    ASSERT_TRUE(pty.Write("\x01\xff noise\r\n" + damaged + epoch.sentences[1]));
    GpsFix fix{};
    int32_t result = 0;
    ASSERT_TRUE(PollFix([&](GpsFix* f) { return reader.Copy(f); },
                        [](int32_t r, const GpsFix&) { return r == gps_result::kFix; }, &fix,
                        &result));
    // The fix has to come from the second sentence, which brings no altitude, so the field is
    // still at 0.
    EXPECT_FLOAT_EQ(fix.altitude, 0.0f) << "the damaged GGA was taken";
    uint64_t newest = 0;
    // The noise, the damaged sentence and the intact one are all kept as raw lines.
    EXPECT_EQ(reader.LinesAfter(0, &newest).size(), 3u);
}

TEST(GpsReader, MissingDeviceIsAPortError) {
    nmea::GpsReader reader(SerialSettings("/nonexistent/ttyUSB9"));
    GpsFix fix{};
    int32_t result = 0;
    // The open fails in the background, so the test waits for the first result other than kNoData
    // and then checks which one it is.
    EXPECT_TRUE(PollFix([&](GpsFix* f) { return reader.Copy(f); },
                        [](int32_t r, const GpsFix&) { return r != gps_result::kNoData; }, &fix,
                        &result));
    EXPECT_EQ(result, gps_result::kPortError);
}

}  // namespace
