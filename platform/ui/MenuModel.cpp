#include "platform/ui/MenuModel.h"

#include <algorithm>

#include "platform/ui/CommandTarget.h"

namespace fw {
namespace {

void CollectIds(const std::vector<MenuEntry>& entries, std::vector<uint32_t>& ids) {
    for (const MenuEntry& entry : entries) {
        if (entry.IsPopup()) {
            CollectIds(entry.items, ids);
        } else if (entry.id != 0) {
            ids.push_back(entry.id);
        }
    }
}

}  // namespace

std::vector<uint32_t> MenuModel::ItemIds() const {
    std::vector<uint32_t> ids;
    CollectIds(m_popups, ids);
    return ids;
}

bool MenuModel::Contains(uint32_t id) const {
    std::vector<uint32_t> ids = ItemIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool MenuModel::IsChecked(uint32_t id) const {
    auto found = m_state.find(id);
    return found != m_state.end() && found->second.checked;
}

bool MenuModel::IsEnabled(uint32_t id) const {
    auto found = m_state.find(id);
    return found == m_state.end() || found->second.enabled;
}

void MenuModel::ApplyCommandStates(const CommandRoute& route) {
    for (uint32_t id : ItemIds()) {
        CommandUi ui = route.Query(id);
        Enable(id, ui.enabled);
        if (ui.checked) {
            Check(id, *ui.checked);
        }
    }
}

}  // namespace fw
