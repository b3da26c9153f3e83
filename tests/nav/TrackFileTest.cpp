// The reader of track files and the gate that its records pass.
#include "nav/TrackFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "nav/FixGate.h"
#include "platform/File.h"
#include "tests/support/MapBuilder.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;

// The defaults give a record that passes the gate, so a case names only the value it spoils.
// Angles are in radians.
GpsFix Record(int32_t time, double longitude = 0.5, double latitude = 0.9, float error = 10.0f) {
    GpsFix fix{};
    fix.size = GpsFix::kRecordSize;
    fix.longitude = longitude;
    fix.latitude = latitude;
    fix.longitudeError = error;
    fix.time = time;
    return fix;
}

TEST(TrackFileRecord, TheErrorGateAndThePositionDecideWhatIsShown) {
    struct Case {
        GpsFix record;
        bool usable;
    } const cases[] = {
        {Record(1, 0.5, 0.9, 1.0f), true},
        {Record(2, 0.5, 0.9, 900.0f), true},
        {Record(3, 0.5, 0.9, 0.5f), false},
        {Record(4, 0.5, 0.9, 1000.0f), false},
        {Record(5, 0.5, 0.9, std::numeric_limits<float>::quiet_NaN()), false},
        {Record(6, kNaN, 0.9), false},
        {Record(7, 0.5, kNaN), false},
        {Record(8, kInfinity, 0.9), false},
        {Record(9, 0.5, -kInfinity), false},
        {Record(10, kPi, -kPi), true},
        {Record(11, std::nextafter(kPi, 4.0), 0.9), false},
        {Record(12, 0.5, std::nextafter(-kPi, -4.0)), false},
        {Record(13, 1e300, 0.9), false},
    };
    // An error of 1 passes and 0.5 does not; 900 passes and 1000 does not. Both angles may be
    // exactly pi or -pi, but the next double beyond is refused.
    for (const Case& c : cases) {
        EXPECT_EQ(track_file::IsUsableRecord(c.record), c.usable) << "record " << c.record.time;
    }
}

class TrackFileReader : public testing::Test {
protected:
    // A track file of the records, then `tail` bytes of one more.
    fw::File& Open(const std::vector<GpsFix>& records, size_t tail = 0) {
        // Each call overwrites the same file and reopens the same reader, so a reference from an
        // earlier call then reads the new content.
        const std::string path = test_maps::TempPath("track-reader.trk");
        {
            // The inner scope ends the writer before the reader opens the path.
            fw::File out(path, fw::File::kModeCreate | fw::File::kModeWrite);
            for (const GpsFix& record : records) {
                out.Write(&record, sizeof record);
            }
            const GpsFix partial = Record(999);
            // `tail` must not exceed the size of one record, as the bytes come from a single one.
            out.Write(&partial, tail);
        }
        EXPECT_TRUE(m_file.Open(path, fw::File::kModeRead));
        return m_file;
    }

    std::vector<int32_t> ReadAll(fw::File& file) {
        std::vector<int32_t> times;
        // The loop stops at the first empty result, so an unusable record in the middle has to be
        // skipped inside the reader and not reported as the end.
        while (std::optional<GpsFix> record = track_file::ReadNextUsable(file)) {
            times.push_back(int32_t{record->time});
        }
        return times;
    }

    fw::File m_file;
};

TEST_F(TrackFileReader, SkipsUnusableRecordsAndStopsAtTheShortOne) {
    fw::File& file = Open({Record(1), Record(2, kNaN), Record(3, 0.5, 0.9, 0.5f), Record(4),
                           Record(5, 0.5, 7.0), Record(6)},
                          GpsFix::kRecordSize - 1);
    // Record 2 has no longitude, 3 has too small an error and 5 has a latitude of 7, beyond pi.
    // The last one, with time 999, lacks one byte and must not be returned.
    EXPECT_EQ(ReadAll(file), (std::vector<int32_t>{1, 4, 6}));
    EXPECT_FALSE(track_file::ReadNextUsable(file)) << "the end stays the end";
}

TEST_F(TrackFileReader, AFileWithoutUsableRecordsGivesNone) {
    EXPECT_FALSE(track_file::ReadNextUsable(Open({})));
    // 60 bytes are less than one record, so this file counts as empty too.
    EXPECT_FALSE(track_file::ReadNextUsable(Open({}, 60)));
    EXPECT_FALSE(track_file::ReadNextUsable(Open({Record(1, kInfinity), Record(2, 0.5, 0.9, 0.0f)})));
}

}  // namespace
