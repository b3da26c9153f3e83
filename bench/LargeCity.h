#pragma once

#include <memory>
#include <string>

#include "mapdata/SharedMap.h"
#include "platform/File.h"
#include "platform/MessageService.h"
#include "tools/mapgen/CityMapGenerator.h"

namespace bench_maps {

// The generator's large city, written afresh and loaded the program's way
// with its messages kept quiet; null when it does not load.
inline std::unique_ptr<CSharedMap> LoadLargeCity() {
    const std::string path = "/tmp/kv99-bench-large.pkv";
    mapgen::WriteCityMap(mapgen::CityOptions::Large(), 1, path);
    fw::ScriptedMessageService messages;
    fw::SetMessageService(&messages);
    auto map = std::make_unique<CSharedMap>();
    fw::File file(path, fw::File::kModeRead);
    const bool loaded = map->Load(file, path.c_str()) != 0;
    fw::SetMessageService(nullptr);
    return loaded ? std::move(map) : nullptr;
}

}  // namespace bench_maps
