// Feeds arbitrary bytes to the map reader as a map file. Whatever the bytes,
// the reader must refuse or load them without reading past any buffer, and
// every object and name of a map it loads must decode the same way.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "mapdata/SharedMap.h"
#include "platform/File.h"
#include "platform/MessageService.h"

namespace {

fw::ScriptedMessageService g_messages;

const std::string& InputPath() {
    static const std::string path = "/tmp/kv99-fuzz-" + std::to_string(getpid()) + ".pkv";
    return path;
}

void DecodeEveryObject(const CSharedMap& map) {
    std::vector<fw::Point> points;
    char name[CMapData::kDisplayTextSize];
    for (int16_t layer = 0; layer < map.LayerCount(); ++layer) {
        uint32_t word = map.GetLayer(layer)->firstCoord;
        for (uint32_t object = map.GetLayer(layer)->firstObject; object < map.GetLayerObjectEnd(layer);
             ++object) {
            uint32_t words = map.GetObject(static_cast<int32_t>(object))->WordCount();
            points.resize(words + 1);
            fw::Rect box;
            map.DecodePoints(word, static_cast<int32_t>(words), points.data(), nullptr, 0, &box);
            map.GetObjectName(name, static_cast<int32_t>(object), sizeof name);
            word += words;
        }
    }
}

void DecodeEveryName(const CSharedMap& map) {
    char text[CMapData::kNameSearchSize];
    for (int32_t offset = map.m_Names.m_nSize > 0 ? 0 : -1; offset >= 0;
         offset = map.m_Names.GetNextOffset(offset)) {
        map.GetNameText(text, offset, 2, sizeof text);
        map.GetNameKindText(text, offset, 3, sizeof text);
    }
}

void WriteInput(const uint8_t* data, size_t size) {
    fw::File file(InputPath(), fw::File::kModeCreate | fw::File::kModeWrite);
    file.Write(data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fw::SetMessageService(&g_messages);
    g_messages.Reset();
    WriteInput(data, size);
    fw::File file(InputPath(), fw::File::kModeRead);
    CSharedMap map;
    if (map.Load(file, InputPath().c_str()) != 0) {
        DecodeEveryObject(map);
        DecodeEveryName(map);
    }
    return 0;
}
