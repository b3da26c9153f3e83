/*
 * Fills the case and transliteration tables, then opens a map file and loads it into a newly
 * allocated map that the caller owns; a failure of either step is printed and gives null.
 */
#include "tools/console/ToolMap.h"

#include <cstdio>

#include "common/CaseTables.h"
#include "common/Transliteration.h"
#include "mapdata/SharedMap.h"
#include "platform/File.h"

namespace console {

std::unique_ptr<CSharedMap> LoadToolMap(const char* path, const char* tool) {
    InitCaseTables();
    InitTranslitTable();
    fw::File file;
    fw::FileException error;
    if (!file.Open(path, fw::File::kModeRead | fw::File::kShareDenyWrite, &error)) {
        std::fprintf(stderr, "%s: %s\n", tool, error.what());
        return nullptr;
    }
    auto map = std::make_unique<CSharedMap>();
    // Load answers 0 for failure; the unique_ptr then frees the partly filled map.
    if (map->Load(file, path) == 0) {
        std::fprintf(stderr, "%s: %s did not load\n", tool, path);
        return nullptr;
    }
    return map;
}

}  // namespace console
