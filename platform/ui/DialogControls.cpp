// The control access of Dialog: texts, checks, lists and radio groups by id.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "platform/TextCodec.h"
#include "platform/ui/Dialog.h"

namespace fw {

// An id the dialog does not hold gives null. The callers rely on this: qobject_cast of null is
// null too, so an unknown id falls through their type checks to the default result or to no
// action.
QWidget* Dialog::Control(uint32_t id) const {
    auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second : nullptr;
}

// The control's actual widget type decides where the text comes from. The QAbstractButton case
// covers push buttons, check boxes and radio buttons alike; a combo box gives its current text. A
// list box or an unknown id gives an empty string, so that result does not prove the control
// exists.
std::string Dialog::ItemText(uint32_t id) const {
    QWidget* control = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        return ToCp1251(edit->text());
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return ToCp1251(label->text());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return ToCp1251(button->text());
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        return ToCp1251(combo->currentText());
    }
    return {};
}

// The same order of type checks as in ItemText, but without a combo box case: a combo box, a list
// box or an unknown id is left as it was.
void Dialog::SetItemText(uint32_t id, const std::string& text) {
    QWidget* control = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(ToUnicode(text));
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(ToUnicode(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(ToUnicode(text));
    }
}

// A missing control or one that is not a button counts as unchecked.
bool Dialog::IsChecked(uint32_t id) const {
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    return button != nullptr && button->isChecked();
}

// An exclusive group would keep its checked radio button checked.
void Dialog::SetChecked(uint32_t id, bool checked) {
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    if (button == nullptr) {
        return;
    }
    QButtonGroup* group = button->group();
    if (group != nullptr && !checked) {
        // The group is opened for unchecking alone. When checking, it stays exclusive, so Qt
        // clears the other radio buttons of the group by itself.
        group->setExclusive(false);
    }
    button->setChecked(checked);
    if (group != nullptr) {
        // Exclusive again, so that the next button checked clears its neighbours. After an uncheck
        // the group may be left with no button checked.
        group->setExclusive(true);
    }
}

void Dialog::AddString(uint32_t id, const std::string& text) {
    QWidget* control = Control(id);
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        list->addItem(ToUnicode(text));
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A drop-down list starts with nothing chosen, as the classic one.
        QSignalBlocker quiet(combo);
        // Qt selects the first item added to an empty combo box. With no items the index saved
        // here is -1, addItem moves it to 0, and the line after puts -1 back. The blocker lives to
        // the end of this block, so neither change is signalled.
        int selected = combo->currentIndex();
        combo->addItem(ToUnicode(text));
        combo->setCurrentIndex(selected);
    }
}

void Dialog::ResetContent(uint32_t id) {
    QWidget* control = Control(id);
    // Unlike AddString, nothing blocks signals here, so slots connected to the control may run
    // while it is being emptied.
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        list->clear();
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->clear();
    }
}

// Zero stands for an empty list, an unknown id and a control that holds no items.
int Dialog::ItemCount(uint32_t id) const {
    QWidget* control = Control(id);
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        return list->count();
    }
    auto* combo = qobject_cast<QComboBox*>(control);
    return combo != nullptr ? combo->count() : 0;
}

std::string Dialog::ItemTextAt(uint32_t id, int index) const {
    QWidget* control = Control(id);
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        // QListWidget::item returns null for an index outside the rows, so the null check is also
        // the range check.
        QListWidgetItem* item = list->item(index);
        return item != nullptr ? ToCp1251(item->text()) : std::string();
    }
    auto* combo = qobject_cast<QComboBox*>(control);
    // The combo box has its bounds tested here. A bad index gives an empty string, the same as a
    // row whose text is empty; compare with ItemCount to tell them apart.
    return combo != nullptr && index >= 0 && index < combo->count() ? ToCp1251(combo->itemText(index))
                                                                   : std::string();
}

// The result is a zero-based row, or -1 when nothing is selected, the id is unknown or the control
// is neither a list nor a combo box.
int Dialog::CurrentSelection(uint32_t id) const {
    QWidget* control = Control(id);
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        return list->currentRow();
    }
    auto* combo = qobject_cast<QComboBox*>(control);
    return combo != nullptr ? combo->currentIndex() : -1;
}

// An index outside the rows clears the selection.
void Dialog::SetCurrentSelection(uint32_t id, int index) {
    QWidget* control = Control(id);
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        // With 3 rows, 0 to 2 pass through, while 3 or -5 becomes -1, which Qt takes as no current
        // row.
        list->setCurrentRow(index >= 0 && index < list->count() ? index : -1);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

// Returns a copy of the whole group, the given id included, in its stored order. An id in no group
// gives an empty vector.
std::vector<uint32_t> Dialog::RadioGroupOf(uint32_t id) const {
    for (const std::vector<uint32_t>& group : m_radioGroups) {
        if (std::find(group.begin(), group.end(), id) != group.end()) {
            return group;
        }
    }
    return {};
}

}  // namespace fw
