// Feeds arbitrary bytes to the map reader as a map file. Whatever the bytes,
// the reader must refuse or load them without reading past any buffer, and
// every object and name of a map it loads must decode the same way and the
// map must render.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "mapdata/SharedMap.h"
#include "platform/File.h"
#include "platform/MessageService.h"
#include "tests/fuzz/DecodeLoadedMap.h"
#include "tests/fuzz/RenderLoadedMap.h"

namespace {

fw::ScriptedMessageService g_messages;

const std::string& InputPath() {
    static const std::string path = "/tmp/kv99-fuzz-" + std::to_string(getpid()) + ".pkv";
    return path;
}

void WriteInput(const uint8_t* data, size_t size) {
    fw::File file(InputPath(), fw::File::kModeCreate | fw::File::kModeWrite);
    file.Write(data, size);
}

void LoadInput() {
    fw::File file(InputPath(), fw::File::kModeRead);
    CSharedMap map;
    if (map.Load(file, InputPath().c_str()) != 0) {
        DecodeLoadedMap(map);
        RenderLoadedMap(map);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fw::SetMessageService(&g_messages);
    g_messages.Reset();
    WriteInput(data, size);
    LoadInput();
    std::remove(InputPath().c_str());
    return 0;
}
