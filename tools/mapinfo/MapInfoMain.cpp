// kv99_mapinfo MAP.pkv: loads a map as the program does and reports it.
#include <cstdio>
#include <memory>

#include "mapdata/SharedMap.h"
#include "tools/console/ConsoleMessages.h"
#include "tools/console/ToolMap.h"
#include "tools/mapinfo/MapReport.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv99_mapinfo MAP.pkv\n");
        return 2;
    }
    console::ConsoleMessageService messages;
    fw::SetMessageService(&messages);
    // Stays 1 when the map can't be loaded. A map that loads but caused messages also ends with 1,
    // so scripts can tell it from a faultless one.
    int result = 1;
    if (std::unique_ptr<CSharedMap> map = console::LoadToolMap(argv[1], "kv99_mapinfo")) {
        PrintMapReport(*map, stdout);
        result = messages.Shown() == 0 ? 0 : 1;
    }
    // The service is a local object, so it is unregistered before it goes out of scope.
    fw::SetMessageService(nullptr);
    return result;
}
