// A headless copy of the program that shares a map's jams through the jam
// journal, for the multi-process tests. Each line it prints starts with a
// tag and the monotonic clock in milliseconds; lists are the jam words in
// hexadecimal, in list order.
//
//   kv99_jam_peer follow MAP
//     Loads the map with an owning document of its own; its worker follows
//     the journal. Prints "ready", then "held" whenever a journal load
//     changes its list, and "list" for every line "list" on its input. Ends
//     when its input ends.
//
//   kv99_jam_peer mark MAP CHANGES SEED CLOCK_STEP
//     Loads the map and enters jam marking (an empty journal, logging on).
//     Prints "ready <clock start>" and waits for a line "go"; then toggles
//     CHANGES jams drawn from SEED at full speed, writing the journal after
//     each, and prints "held" after each and "done" after the last. Its
//     clock starts at the system's time and advances CLOCK_STEP seconds at
//     every change (0: the system's own clock). Ends when its input ends,
//     ending every jam with logging as the program does on close.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "common/CaseTables.h"
#include "common/Transliteration.h"
#include "mapdata/MapOwnerDocument.h"
#include "mapdata/SharedMap.h"
#include "platform/File.h"
#include "platform/SystemInfo.h"
#include "tests/mapdata/peer/JamPeerScript.h"
#include "tools/console/ConsoleMessages.h"

namespace {

long long MonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Prints one tagged line with the list; the caller holds the map's lock.
void PrintList(const char* tag, const CJamList& jams) {
    std::string line = std::string(tag) + " " + std::to_string(MonotonicMs());
    char word[16];
    for (int32_t i = 0; i < jams.GetCount(); ++i) {
        std::snprintf(word, sizeof word, " %08x", jams.Item(i).word);
        line += word;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The window of a follower: a repaint after a journal load prints the list
// when it changed.
class PrintingView : public MapView {
public:
    explicit PrintingView(const CSharedMap& map) : m_map(map) {}
    void RequestRepaint(bool) override {
        std::string now = Words();
        if (now != m_printed) {
            m_printed = now;
            PrintList("held", m_map.m_Jams);
        }
    }
    bool HasRouteEnds() const override { return false; }
    void RetraceRoute() override {}

private:
    std::string Words() const {
        std::string words;
        for (int32_t i = 0; i < m_map.m_Jams.GetCount(); ++i) {
            words += std::to_string(m_map.m_Jams.Item(i).word) + " ";
        }
        return words;
    }

    const CSharedMap& m_map;
    std::string m_printed = "-";
};

class PeerDocument : public MapOwnerDocument {
public:
    explicit PeerDocument(MapView* view) : m_view(view) {}
    void ForEachMapView(const std::function<void(MapView&)>& visit) override {
        if (m_view != nullptr) {
            visit(*m_view);
        }
    }

private:
    MapView* m_view;
};

// The owning document is in place before the worker's first poll, which
// would otherwise find none and wait a hundred cycles.
bool LoadMap(CSharedMap& map, const char* path, MapOwnerDocument& document) {
    fw::File file;
    fw::FileException error;
    if (!file.Open(path, fw::File::kModeRead | fw::File::kShareDenyWrite, &error)) {
        std::fprintf(stderr, "kv99_jam_peer: %s\n", error.what());
        return false;
    }
    map.SetOwnerDocument(&document);
    return map.LoadFromFile(file, path) != 0;
}

int Follow(const char* path) {
    auto map = std::make_unique<CSharedMap>();
    PrintingView view(*map);
    PeerDocument document(&view);
    if (!LoadMap(*map, path, document)) {
        return 1;
    }
    std::printf("ready %lld\n", MonotonicMs());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "list") {
            fw::LockGuard guard(map->m_Lock);
            PrintList("list", map->m_Jams);
        }
    }
    map->m_Jams.StopWorker();
    map->SetOwnerDocument(nullptr);
    return 0;
}

int Mark(const char* path, long changes, unsigned seed, int64_t clockStep) {
    fw::SystemReadings clock;
    clock.currentTime = fw::CurrentTime();
    if (clockStep > 0) {
        fw::FixSystemReadings(&clock);
    }
    auto map = std::make_unique<CSharedMap>();
    PeerDocument document(nullptr);
    if (!LoadMap(*map, path, document)) {
        return 1;
    }
    {
        fw::LockGuard guard(map->m_Lock);
        // What entering jam marking does.
        map->m_bJamEditingOff = 0;
        map->m_Jams.RemoveAll(map.get(), true);
        map->m_Jams.SaveJournal(*map);
        std::printf("ready %lld %lld\n", MonotonicMs(), static_cast<long long>(clock.currentTime));
        PrintList("held", map->m_Jams);
    }
    std::string line;
    while (std::getline(std::cin, line) && line != "go") {
    }
    std::mt19937 random(seed);
    for (long i = 0; i < changes; ++i) {
        jam_peer::Change change = jam_peer::NextChange(random);
        fw::LockGuard guard(map->m_Lock);
        // The worker reads the clock only under the lock.
        clock.currentTime += clockStep;
        JamItem item = JamItem::Make(change.segment, 1, change.level, change.reason);
        map->ToggleJam(&item);
        map->m_Jams.SaveJournal(*map);
        PrintList(i + 1 == changes ? "done" : "held", map->m_Jams);
    }
    while (std::getline(std::cin, line)) {
    }
    map.reset();
    fw::FixSystemReadings(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    console::ConsoleMessageService messages;
    fw::SetMessageService(&messages);
    InitCaseTables();
    InitTranslitTable();
    int result = 2;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "follow" && argc == 3) {
        result = Follow(argv[2]);
    } else if (mode == "mark" && argc == 6) {
        result = Mark(argv[2], std::atol(argv[3]), static_cast<unsigned>(std::atol(argv[4])),
                      std::atoll(argv[5]));
    } else {
        std::fprintf(stderr, "usage: kv99_jam_peer follow MAP | mark MAP CHANGES SEED CLOCK_STEP\n");
    }
    fw::SetMessageService(nullptr);
    return result;
}
