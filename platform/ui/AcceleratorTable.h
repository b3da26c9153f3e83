#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace fw {

// Key + modifiers -> command id. The frame offers every key to its table
// before the view's own key handling.
struct Accelerator {
    uint32_t virtualKey;
    uint32_t modifiers;  // KeyModifier bits; must match exactly
    uint32_t id;
};

class AcceleratorTable {
public:
    AcceleratorTable() = default;
    explicit AcceleratorTable(std::vector<Accelerator> entries) : m_entries(std::move(entries)) {}

    std::optional<uint32_t> Find(uint32_t virtualKey, uint32_t modifiers) const;

private:
    std::vector<Accelerator> m_entries;
};

}  // namespace fw
