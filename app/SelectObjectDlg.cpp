/*
 * Keeps a sorted list of texts, each with a number, and passes the number of the chosen line to
 * the owner view. m_lines and the list control hold the same rows in the same order, so a row
 * index from the control also picks the entry in m_lines. AddItem refills the control with its
 * signals blocked; a choice by the user, or SelectFirst, goes through OnSelChange to the owner.
 * Items have to be added after OnInitDialog, which empties both lists.
 */
#include "app/SelectObjectDlg.h"

#include <QSignalBlocker>
#include <algorithm>

#include "app/MapViewCE97.h"
#include "platform/MessageService.h"
#include "platform/TextCodec.h"
#include "res/ui/DialogTemplates.h"

namespace {

// The list's order: by text, letter case aside.
bool SortsBefore(const std::string& a, const std::string& b) {
    return fw::ToUnicode(a).compare(fw::ToUnicode(b), Qt::CaseInsensitive) < 0;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return fw::ToUnicode(a).compare(fw::ToUnicode(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

CSelectObjectDlg::CSelectObjectDlg(CMapViewCE97& owner)
    : fw::Dialog(res::DialogTemplateOrEmpty(kDialogId), &owner), m_owner(owner) {
    OnNotify(kListId, fw::Notify::SelectionChanged, [this] { OnSelChange(); });
    OnNotify(kListId, fw::Notify::DoubleClicked, [this] { OnOK(); });
}

bool CSelectObjectDlg::OnInitDialog() {
    m_lines.clear();
    ResetContent(kListId);
    return fw::Dialog::OnInitDialog();
}

// The case-insensitive search finds the first line of that text in any
// case; only an exact match of it counts as already there.
void CSelectObjectDlg::AddItem(const std::string& text, int32_t itemData) {
    // Cut before the comparison, so two long texts that agree in their first kLineChars bytes
    // count as the same line.
    std::string line = text.substr(0, kLineChars);
    auto found = std::find_if(m_lines.begin(), m_lines.end(),
                              [&](const Line& l) { return SameIgnoringCase(l.text, line); });
    if (found != m_lines.end() && found->text == line) {
        return;
    }
    // Relies on m_lines being sorted already. Lines that differ only in case keep their order of
    // arrival, as upper_bound places the new one behind its equals.
    auto place = std::upper_bound(
        m_lines.begin(), m_lines.end(), line,
        [](const std::string& t, const Line& l) { return SortsBefore(t, l.text); });
    int row = static_cast<int>(place - m_lines.begin());
    m_lines.insert(place, Line{line, itemData});
    QSignalBlocker quiet(Control(kListId));
    int selected = CurrentSelection(kListId);
    ResetContent(kListId);
    for (const Line& l : m_lines) {
        AddString(kListId, l.text);
    }
    // The selection stays on its text: with row 2 selected, an insert at row 1 moves it to 3, an
    // insert at row 5 leaves it at 2.
    SetCurrentSelection(kListId, selected < 0 ? -1 : (selected >= row ? selected + 1 : selected));
}

void CSelectObjectDlg::SelectFirst() {
    {
        QSignalBlocker quiet(Control(kListId));
        SetCurrentSelection(kListId, 0);
    }
    // Called by hand because the signal was blocked, so the owner is told once even if row 0 was
    // selected before.
    OnSelChange();
}

int32_t CSelectObjectDlg::GetSelectedData() const {
    int row = CurrentSelection(kListId);
    // Since -1 stands for no selection, an item added with data -1 could not be chosen.
    return row >= 0 && row < static_cast<int>(m_lines.size()) ? m_lines[row].data : -1;
}

std::vector<std::string> CSelectObjectDlg::Lines() const {
    std::vector<std::string> texts;
    for (const Line& l : m_lines) {
        texts.push_back(l.text);
    }
    return texts;
}

void CSelectObjectDlg::OnSelChange() {
    int32_t chosen = GetSelectedData();
    if (chosen != -1) {
        m_owner.SetSelection(chosen);
    }
}

void CSelectObjectDlg::OnOK() {
    // OK without a chosen line acts as Cancel and clears the owner's selection.
    if (GetSelectedData() == -1) {
        OnCancel();
        return;
    }
    OnSelChange();
    m_owner.DrawSelectionHighlight();
    EndDialog(fw::kIdOk);
}

// Clearing the owner's selection destroys this window (later, from the
// event loop: it is inside its own handler now).
void CSelectObjectDlg::OnCancel() {
    m_owner.ClearSelection(true);
}
