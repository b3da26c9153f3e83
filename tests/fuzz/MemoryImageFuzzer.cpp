// Feeds arbitrary bytes to the memory-image reader, the embedded-document
// path. A view image finds its prototype in a registry holding one sample
// map; whatever the bytes, the image must be refused or loaded without
// reading past any buffer, and the prototype's count must be back where it
// was once the image's map is gone.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "mapdata/MapRegistry.h"
#include "mapdata/SharedMap.h"
#include "platform/MessageService.h"
#include "tests/fuzz/DecodeLoadedMap.h"
#include "tests/support/MapBuilder.h"

namespace {

fw::ScriptedMessageService g_messages;

class OneMapRegistry : public MapRegistry {
public:
    OneMapRegistry() {
        test_maps::FillSampleMap(m_map);
        SetMapRegistry(this);
    }

    CSharedMap* OpenMap(fw::Archive*, const char*) override {
        ++m_map.m_nRefCount;
        return &m_map;
    }

    uint16_t CloseMap(CSharedMap* map) override {
        if (map != &m_map) {
            return 0;
        }
        --m_map.m_nRefCount;
        return 1;
    }

    uint16_t RefCount() const { return m_map.m_nRefCount; }

private:
    CSharedMap m_map;
};

OneMapRegistry& Registry() {
    static OneMapRegistry registry;
    return registry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fw::SetMessageService(&g_messages);
    g_messages.Reset();
    OneMapRegistry& registry = Registry();
    // The map borrows from the image and writes road costs into it.
    std::vector<uint8_t> image(data, data + size);
    {
        CSharedMap map;
        if (map.LoadFromMemory("image.pkv", image.data(), static_cast<uint32_t>(image.size())) !=
            0) {
            DecodeLoadedMap(map);
            if (map.m_pPrototype != nullptr) {
                registry.CloseMap(map.m_pPrototype);
            }
        }
    }
    if (registry.RefCount() != 1) {
        std::abort();  // a prototype reference leaked
    }
    return 0;
}
