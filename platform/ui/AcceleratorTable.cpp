/*
 * Finds a key's command by scanning the entries in order; with duplicates the first wins, and an
 * extra modifier bit is a miss.
 */
#include "platform/ui/AcceleratorTable.h"

namespace fw {

std::optional<uint32_t> AcceleratorTable::Find(uint32_t virtualKey, uint32_t modifiers) const {
    for (const Accelerator& entry : m_entries) {
        if (entry.virtualKey == virtualKey && entry.modifiers == modifiers) {
            return entry.id;
        }
    }
    return std::nullopt;
}

}  // namespace fw
