#include "platform/ui/QtMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/TextCodec.h"
#include "platform/ui/MenuModel.h"

namespace fw {
namespace {

void ApplyState(QAction& action, const MenuModel& model) {
    bool ok = false;
    uint32_t id = action.data().toUInt(&ok);
    if (!ok || id == 0) {
        return;
    }
    action.setEnabled(model.IsEnabled(id));
    // Only a checked item shows its mark; an unchecked one shows none, not
    // an empty box.
    const bool checked = model.IsChecked(id);
    action.setCheckable(checked);
    action.setChecked(checked);
}

// The desktop form: a QMenu run in its own loop.
class QtPopupMenuRunner final : public PopupMenuRunner {
public:
    uint32_t Run(const MenuModel& model, size_t popupIndex, QPoint globalPos, QWidget* owner) override {
        if (popupIndex >= model.popups().size()) {
            return 0;
        }
        QMenu menu(owner);
        FillQMenu(menu, model.popups()[popupIndex].items, model);
        QAction* chosen = menu.exec(globalPos);
        return chosen != nullptr ? chosen->data().toUInt() : 0;
    }
};

PopupMenuRunner* g_runner = nullptr;

}  // namespace

void FillQMenu(QMenu& menu, const std::vector<MenuEntry>& entries, const MenuModel& model) {
    for (const MenuEntry& entry : entries) {
        if (entry.IsSeparator()) {
            menu.addSeparator();
        } else if (entry.IsPopup()) {
            FillQMenu(*menu.addMenu(ToUnicode(entry.text)), entry.items, model);
        } else {
            // QMenu shows the text after a tab as the key column.
            QAction* action = menu.addAction(ToUnicode(entry.text));
            action->setData(entry.id);
            ApplyState(*action, model);
        }
    }
}

void FillQMenuBar(QMenuBar& bar, const MenuModel& model) {
    // The bar owns the pop-ups it made; clear() alone would keep them.
    for (QMenu* old : bar.findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        delete old;
    }
    bar.clear();
    for (const MenuEntry& popup : model.popups()) {
        FillQMenu(*bar.addMenu(ToUnicode(popup.text)), popup.items, model);
    }
}

void RefreshActions(QWidget& menuOwner, const MenuModel& model) {
    for (QMenu* menu : menuOwner.findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            ApplyState(*action, model);
        }
    }
}

PopupMenuRunner& PopupMenus() {
    static QtPopupMenuRunner qtRunner;
    return g_runner != nullptr ? *g_runner : qtRunner;
}

void SetPopupMenuRunner(PopupMenuRunner* runner) { g_runner = runner; }

}  // namespace fw
