// Feeds arbitrary bytes to the jam journal reader as another copy's journal.
// Whatever the bytes, the reader must not read past them, must keep one jam
// per segment in ascending order with its roads closed, and ending the jams
// must put every road cost back exactly.
//
// The first input byte shapes the header, so that most inputs get past it:
// bit 0 set: the map's checksum and a time of now minus the second byte's
// minutes precede the rest; clear: the rest is the whole file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mapdata/MapOwnerDocument.h"
#include "mapdata/SharedMap.h"
#include "platform/Sleep.h"
#include "platform/SystemInfo.h"
#include "tests/support/MapBuilder.h"

namespace {

constexpr int64_t kNow = 1'700'000'000;

class NoWindows : public MapOwnerDocument {
public:
    void ForEachMapView(const std::function<void(MapView&)>&) override {}
};

struct Fixture {
    Fixture() {
        readings.currentTime = kNow;
        fw::FixSystemReadings(&readings);
        fw::ReplaceSleep([](uint32_t) {});
        test_maps::FillSampleMap(map);
        map.m_Header.checksum = 0x5A17;
        std::snprintf(map.m_szFileName, sizeof map.m_szFileName, "/tmp/kv99-jam-fuzz-%d.pkv",
                      static_cast<int>(getpid()));
        map.m_pOwnerDoc = &document;
        links.assign(map.m_RoadLinks.m_pData, map.m_RoadLinks.m_pData + map.m_RoadLinks.m_nSize);
    }

    fw::SystemReadings readings;
    NoWindows document;
    CSharedMap map;
    std::vector<uint8_t> links;  // the costs before any jam
};

std::vector<uint8_t> JournalOf(const uint8_t* data, size_t size, uint16_t checksum) {
    if (size == 0 || (data[0] & 1) == 0) {
        return std::vector<uint8_t>(data + (size > 0 ? 1 : 0), data + size);
    }
    const int32_t age = size > 1 ? data[1] * 60 : 0;
    const auto time = static_cast<int32_t>(kNow - age);
    std::vector<uint8_t> bytes(6);
    std::memcpy(bytes.data(), &checksum, 2);
    std::memcpy(bytes.data() + 2, &time, 4);
    if (size > 2) {
        bytes.insert(bytes.end(), data + 2, data + size);
    }
    return bytes;
}

void CheckList(const CSharedMap& map) {
    const CJamList& jams = map.m_Jams;
    for (int32_t i = 0; i < jams.GetCount(); ++i) {
        const JamItem& item = jams.Item(i);
        if (item.Direction() == 0 || (i > 0 && jams.Item(i - 1).Segment() >= item.Segment())) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    CSharedMap& map = fixture.map;
    char name[CMapData::kFileNameSize];
    map.GetJamJournalName(name);
    test_maps::WriteFileBytes(name, JournalOf(data, size, map.m_Header.checksum));

    map.m_Jams.m_nJournalTime = 0;
    map.m_Jams.m_JournalDigest.reset();
    map.m_Jams.PollJournal(map);
    CheckList(map);
    map.m_Jams.RemoveAll(&map, false);
    if (std::memcmp(map.m_RoadLinks.m_pData, fixture.links.data(), fixture.links.size()) != 0) {
        std::abort();  // a cost left closed or changed
    }
    return 0;
}
