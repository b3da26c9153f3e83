#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

class CMapViewCE97;

// The small modeless list of the objects under a click that bear different
// names; choosing a line selects its object in the owner view at once.
class CSelectObjectDlg : public fw::Dialog {
public:
    static constexpr uint32_t kDialogId = 132;
    static constexpr uint32_t kListId = 1009;
    // Characters of a line; a longer text is cut.
    static constexpr std::size_t kLineChars = 99;

    explicit CSelectObjectDlg(CMapViewCE97& owner);

    // A line unless one of exactly this text is there already.
    void AddItem(const std::string& text, int32_t itemData);
    void SelectFirst();
    // The item data of the selected line; -1 without one.
    int32_t GetSelectedData() const;
    std::vector<std::string> Lines() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    struct Line {
        std::string text;
        int32_t data;
    };

    void OnSelChange();

    CMapViewCE97& m_owner;
    // Kept in the list's text order.
    std::vector<Line> m_lines;
};
