// Feeds arbitrary bytes to the track file reader as a track log. Whatever
// the bytes, it must hand out only usable records, no more than the whole
// records the file holds, and each must go through the sample map's
// georeference to map units without undefined behaviour.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "mapdata/SharedMap.h"
#include "nav/TrackFile.h"
#include "platform/File.h"
#include "tests/support/MapBuilder.h"

namespace {

struct Fixture {
    Fixture() : path("/tmp/kv99-track-fuzz-" + std::to_string(getpid()) + ".trk") {
        test_maps::FillSampleMap(map);
    }
    std::string path;
    CSharedMap map;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    {
        fw::File out(fixture.path, fw::File::kModeCreate | fw::File::kModeWrite);
        out.Write(data, size);
    }
    fw::File in(fixture.path, fw::File::kModeRead);
    size_t records = 0;
    while (std::optional<GpsFix> record = track_file::ReadNextUsable(in)) {
        if (!track_file::IsUsableRecord(*record) || ++records > size / GpsFix::kRecordSize) {
            std::abort();
        }
        int32_t x = 0;
        int32_t y = 0;
        fixture.map.GeoToMap(record->longitude, record->latitude, &x, &y);
    }
    return 0;
}
