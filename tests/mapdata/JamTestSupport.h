#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mapdata/JamList.h"
#include "mapdata/MapOwnerDocument.h"
#include "mapdata/SharedMap.h"
#include "platform/Sleep.h"
#include "platform/SystemInfo.h"
#include "tests/support/MapBuilder.h"

// What the jam tests share: a small map whose road objects carry codes that
// differ from their segment numbers, an owning document that records what
// reaches its windows, a fixed clock and recorded sleeps.
namespace jam_test {

inline constexpr uint16_t kChecksum = 0x5A17;
inline constexpr int64_t kStartTime = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
inline constexpr int32_t kSegments = 6;

// Road object codes: segment s has code 500 + 7 s.
inline uint32_t CodeOfSegment(uint32_t segment) { return 500 + 7 * segment; }

class RecordingView : public MapView {
public:
    explicit RecordingView(bool routeEnds) : m_routeEnds(routeEnds) {}
    void RequestRepaint(bool rerender) override {
        ++repaints;
        rerenders += rerender ? 1 : 0;
        if (onRepaint) {
            onRepaint();
        }
    }
    bool HasRouteEnds() const override { return m_routeEnds; }
    void RetraceRoute() override { ++traces; }

    int repaints = 0;
    int rerenders = 0;
    int traces = 0;
    std::function<void()> onRepaint;

private:
    bool m_routeEnds;
};

class RecordingDocument : public MapOwnerDocument {
public:
    void ForEachMapView(const std::function<void(MapView&)>& visit) override {
        visit(routed);
        visit(plain);
    }
    RecordingView routed{true};
    RecordingView plain{false};
};

// Every wait that went through fw::Sleep while installed; main thread only.
class SleepRecorder {
public:
    SleepRecorder() {
        Waits().clear();
        fw::ReplaceSleep([](uint32_t ms) { Waits().push_back(ms); });
    }
    ~SleepRecorder() { fw::ReplaceSleep(nullptr); }
    SleepRecorder(const SleepRecorder&) = delete;
    SleepRecorder& operator=(const SleepRecorder&) = delete;
    static std::vector<uint32_t>& Waits() {
        static std::vector<uint32_t> waits;
        return waits;
    }
};

class FixedClock {
public:
    FixedClock() {
        m_readings.currentTime = kStartTime;
        fw::FixSystemReadings(&m_readings);
    }
    ~FixedClock() { fw::FixSystemReadings(nullptr); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
    void Set(int64_t time) { m_readings.currentTime = time; }
    void Advance(int64_t seconds) { m_readings.currentTime += seconds; }
    int64_t Now() const { return m_readings.currentTime; }

private:
    fw::SystemReadings m_readings;
};

// A fresh folder below the test root.
inline std::string Folder(const std::string& name) {
    std::string path = test_maps::TempPath(name);
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

// The sample map with its road objects recoded, named `fileName`.
inline void FillJamMap(CSharedMap& map, const std::string& fileName) {
    test_maps::MapShape shape;
    shape.objectsPerLayer = kSegments;
    test_maps::FillSampleMap(map, shape);
    const uint32_t first = map.GetLayer(map.m_Header.firstRoadLayer)->firstObject;
    for (uint32_t s = 0; s < static_cast<uint32_t>(kSegments); ++s) {
        map.GetObject(static_cast<int32_t>(first + s))->SetCode(CodeOfSegment(s));
    }
    map.m_Header.checksum = kChecksum;
    std::snprintf(map.m_szFileName, sizeof map.m_szFileName, "%s", fileName.c_str());
}

// Whether the along-segment link leaving `segment` at `fromEnd` is closed;
// a link the table lacks fails the test.
inline bool IsClosed(const CSharedMap& map, uint32_t segment, int32_t fromEnd) {
    auto s = static_cast<uint16_t>(segment);
    const RoadLink* link = map.m_RoadLinks.FindLink(s, fromEnd, s, 1 - fromEnd);
    if (link == nullptr) {
        ADD_FAILURE() << "no link from segment " << segment << " end " << fromEnd;
        return false;
    }
    return link->IsClosed();
}

// The list as (segment, direction, level, reason) words, for comparisons.
inline std::vector<uint32_t> Words(const CJamList& jams) {
    std::vector<uint32_t> words;
    for (int32_t i = 0; i < jams.GetCount(); ++i) {
        words.push_back(jams.Item(i).word);
    }
    return words;
}

}  // namespace jam_test
