/*
 * Edits and queries a menu description and keeps the check and grey state of its commands. The
 * entries form a tree that the helpers walk recursively, while the state lies apart in a map by
 * id, so replacing entries leaves it untouched. ApplyCommandStates joins the two: it collects the
 * ids from the tree and stores the route's answer for each.
 */
#include "platform/ui/MenuModel.h"

#include <algorithm>

#include "platform/ui/CommandTarget.h"

namespace fw {
namespace {

// Ids come in menu order, depth first; a pop-up contributes its items, and separators are skipped.
// An id used twice appears twice.
void CollectIds(const std::vector<MenuEntry>& entries, std::vector<uint32_t>& ids) {
    for (const MenuEntry& entry : entries) {
        if (entry.IsPopup()) {
            CollectIds(entry.items, ids);
        } else if (entry.id != 0) {
            ids.push_back(entry.id);
        }
    }
}

bool InRange(const MenuEntry& entry, uint32_t first, uint32_t count) {
    // The first test keeps the unsigned subtraction from wrapping, and subtracting avoids an
    // overflow in first + count. With first 100 and count 4, id 103 gives 3 and is in; 104 gives 4
    // and is out.
    return !entry.IsPopup() && entry.id >= first && entry.id - first < count;
}

bool ReplaceRun(std::vector<MenuEntry>& entries, uint32_t first, uint32_t count,
                const std::vector<MenuEntry>& items) {
    auto inRange = [&](const MenuEntry& entry) { return InRange(entry, first, count); };
    auto start = std::find_if(entries.begin(), entries.end(), inRange);
    if (start != entries.end()) {
        auto stop = std::find_if_not(start, entries.end(), inRange);
        start = entries.erase(start, stop);
        // An empty `items` just removes the run, and a later call for the same range then finds
        // nothing to replace.
        entries.insert(start, items.begin(), items.end());
        return true;
    }
    // Pop-ups are searched only when this level has no match, and any_of stops at the first one
    // that made the replacement.
    return std::any_of(entries.begin(), entries.end(), [&](MenuEntry& entry) {
        return entry.IsPopup() && ReplaceRun(entry.items, first, count, items);
    });
}

}  // namespace

bool MenuModel::ReplaceItems(uint32_t firstId, uint32_t count, const std::vector<MenuEntry>& items) {
    return ReplaceRun(m_popups, firstId, count, items);
}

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
    // An item without stored state counts as enabled, while IsChecked takes it as unchecked.
    return found == m_state.end() || found->second.enabled;
}

void MenuModel::ApplyCommandStates(const CommandRoute& route) {
    for (uint32_t id : ItemIds()) {
        CommandUi ui = route.Query(id);
        Enable(id, ui.enabled);
        // A command that reports no check state keeps the one set earlier through Check.
        if (ui.checked) {
            Check(id, *ui.checked);
        }
    }
}

}  // namespace fw
