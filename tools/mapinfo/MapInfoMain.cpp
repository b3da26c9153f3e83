// kv99_mapinfo MAP.pkv: loads a map as the program does and reports it.
#include <cstdio>
#include <memory>

#include "common/CaseTables.h"
#include "common/Transliteration.h"
#include "mapdata/SharedMap.h"
#include "platform/File.h"
#include "tools/console/ConsoleMessages.h"
#include "tools/mapinfo/MapReport.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv99_mapinfo MAP.pkv\n");
        return 2;
    }
    console::ConsoleMessageService messages;
    fw::SetMessageService(&messages);
    InitCaseTables();
    InitTranslitTable();
    int result = 1;
    fw::File file;
    fw::FileException error;
    if (!file.Open(argv[1], fw::File::kModeRead | fw::File::kShareDenyWrite, &error)) {
        std::fprintf(stderr, "kv99_mapinfo: %s\n", error.what());
    } else {
        auto map = std::make_unique<CSharedMap>();
        if (map->Load(file, argv[1]) != 0) {
            PrintMapReport(*map, stdout);
            result = messages.Shown() == 0 ? 0 : 1;
        }
    }
    fw::SetMessageService(nullptr);
    return result;
}
