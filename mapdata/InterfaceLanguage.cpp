/*
 * Holds one atomic pointer to the flag; release and acquire let readers see what was written
 * before it was bound.
 */
#include "mapdata/InterfaceLanguage.h"

#include <atomic>

namespace interface_language {
namespace {
std::atomic<const uint16_t*> g_flag{nullptr};
}

bool IsEnglish() {
    const uint16_t* flag = g_flag.load(std::memory_order_acquire);
    return flag == nullptr || *flag != 0;
}

void BindFlag(const uint16_t* flag) { g_flag.store(flag, std::memory_order_release); }

}  // namespace interface_language
