// Feeds arbitrary bytes to the route code. Bytes that begin with the route
// file's header text are a map's route file; any others are a map file,
// whose road network, when it loads and the search takes it, is searched
// between segment ends drawn from the bytes and the route emitted. Nothing
// may read or write past a buffer, whatever the bytes.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mapdata/SharedMap.h"
#include "nav/RouteFile.h"
#include "nav/RouteResult.h"
#include "nav/RouteSearch.h"
#include "platform/File.h"
#include "platform/MessageService.h"

namespace {

fw::ScriptedMessageService g_messages;

// A folder without a dot, so the route file is found beside the map.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string path = "/tmp/kv99-route-fuzz-" + std::to_string(getpid());
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    fw::File file(path, fw::File::kModeCreate | fw::File::kModeWrite);
    file.Write(data, size);
}

void LoadRoute(const uint8_t* data, size_t size) {
    WriteFile(Folder() + "/route.kvr", data, size);
    CMapData map;
    std::strcpy(map.m_szFileName, (Folder() + "/route.pkv").c_str());
    CRouteResult route;
    route.LoadRouteFile(&map);
    int32_t box[4];
    route.GetBox(&box[0], &box[1], &box[2], &box[3]);
}

// Segment ends from the input's last bytes, some of them outside the
// network on purpose.
struct Ends {
    int32_t start, finish;
    int16_t startEnd, finishEnd;
};

Ends EndsFrom(const uint8_t* data, size_t size, uint32_t segments, int round) {
    auto byte = [&](size_t k) { return size > k ? data[size - 1 - k] : uint8_t{0}; };
    auto segment = [&](size_t k) {
        int32_t raw = byte(k) | byte(k + 1) << 8;
        return round == 0 ? raw % static_cast<int32_t>(segments + 1) : raw - 2;
    };
    return {segment(0), segment(2), static_cast<int16_t>(byte(4) % 3), static_cast<int16_t>(byte(5) % 3)};
}

void SearchMap(const uint8_t* data, size_t size) {
    const std::string path = Folder() + "/map.pkv";
    WriteFile(path, data, size);
    fw::File file(path, fw::File::kModeRead);
    CSharedMap map;
    if (map.Load(file, path.c_str()) == 0) {
        return;
    }
    CRouteSearch search;
    CRouteResult route;
    std::vector<fw::Point> buffer(map.m_nMaxObjectWords + 1);
    for (int round = 0; round < 2; ++round) {
        if (search.AttachMap(&map) == 0) {
            return;
        }
        Ends e = EndsFrom(data, size, map.m_RoadLinks.m_nSegmentCount, round);
        if (search.FindRoute(e.start, e.startEnd, e.finish, e.finishEnd) == 1) {
            route.SetCount(0);
            search.EmitRoute(e.finish, static_cast<uint16_t>(e.finishEnd), &route, buffer);
        }
        search.Clear();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fw::SetMessageService(&g_messages);
    g_messages.Reset();
    if (size >= route_file::kHeaderSize && std::memcmp(data, route_file::kHeaderText, route_file::kHeaderSize) == 0) {
        LoadRoute(data, size);
    } else {
        SearchMap(data, size);
    }
    return 0;
}
