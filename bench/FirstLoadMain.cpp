// Times one map load, or one bare read of the same file, in a process that
// has done nothing else: no warm heap, no pages mapped before. Prints the
// seconds taken; exits 1 when the call failed.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "mapdata/SharedMap.h"
#include "platform/File.h"
#include "platform/MessageService.h"

namespace {

bool LoadMap(const char* path) {
    fw::ScriptedMessageService messages;
    fw::SetMessageService(&messages);
    fw::File file(path, fw::File::kModeRead);
    CSharedMap map;
    return map.Load(file, path) != 0;
}

bool ReadFileBytes(const char* path) {
    fw::File file(path, fw::File::kModeRead);
    const std::size_t length = file.GetLength();
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(length);
    return file.Read(bytes.get(), length) == length;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "load") != 0 && std::strcmp(argv[1], "read") != 0)) {
        std::fprintf(stderr, "usage: %s load|read <map file>\n", argv[0]);
        return 2;
    }
    const bool load = std::strcmp(argv[1], "load") == 0;
    const auto start = std::chrono::steady_clock::now();
    const bool done = load ? LoadMap(argv[2]) : ReadFileBytes(argv[2]);
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    std::printf("%.9f\n", taken.count());
    return done ? 0 : 1;
}
