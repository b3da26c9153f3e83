#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fw {

class CommandRoute;

// One entry of a menu description: a command item (text and id), a
// separator (no text, no id) or a pop-up with items. Texts are code page
// 1251 with '&' before the mnemonic and "\t" before the key text.
struct MenuEntry {
    std::string text;
    uint32_t id = 0;
    std::vector<MenuEntry> items;

    bool IsSeparator() const { return text.empty() && id == 0 && items.empty(); }
    bool IsPopup() const { return !items.empty(); }
};

inline MenuEntry MenuItem(std::string text, uint32_t id) { return {std::move(text), id, {}}; }
inline MenuEntry MenuSeparator() { return {}; }
inline MenuEntry MenuPopup(std::string text, std::vector<MenuEntry> items) {
    return {std::move(text), 0, std::move(items)};
}

// One menu instance built from its description, with the check and grey
// state of its items: two instances of one description keep their own.
class MenuModel {
public:
    MenuModel() = default;
    explicit MenuModel(std::vector<MenuEntry> popups) : m_popups(std::move(popups)) {}

    const std::vector<MenuEntry>& popups() const { return m_popups; }
    // Puts `items` in place of the first run of items whose ids lie in
    // firstId .. firstId + count - 1 (a list such as the recent files);
    // false when the menu has none.
    bool ReplaceItems(uint32_t firstId, uint32_t count, const std::vector<MenuEntry>& items);
    bool Contains(uint32_t id) const;
    std::vector<uint32_t> ItemIds() const;

    void Check(uint32_t id, bool checked) { m_state[id].checked = checked; }
    void Enable(uint32_t id, bool enabled) { m_state[id].enabled = enabled; }
    bool IsChecked(uint32_t id) const;
    bool IsEnabled(uint32_t id) const;

    // Takes every item's state from the commands' route, as a menu bar does
    // each time it opens.
    void ApplyCommandStates(const CommandRoute& route);

private:
    struct ItemState {
        bool checked = false;
        bool enabled = true;
    };

    std::vector<MenuEntry> m_popups;
    std::map<uint32_t, ItemState> m_state;
};

}  // namespace fw
