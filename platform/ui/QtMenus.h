#pragma once

#include <QPoint>
#include <cstdint>
#include <vector>

class QMenu;
class QMenuBar;
class QWidget;

namespace fw {

class MenuModel;
struct MenuEntry;

// Qt menus shown from menu models. Every command action carries its id as
// the action's data.
void FillQMenu(QMenu& menu, const std::vector<MenuEntry>& entries, const MenuModel& model);
void FillQMenuBar(QMenuBar& bar, const MenuModel& model);
// Copies the model's check and grey state onto the actions under a widget.
void RefreshActions(QWidget& menuOwner, const MenuModel& model);

// Shows a pop-up menu and returns the chosen command id, 0 when none was
// chosen. Tests install a scripted one, so no test blocks in a menu.
class PopupMenuRunner {
public:
    virtual ~PopupMenuRunner() = default;
    // Shows pop-up `popupIndex` of the model at a global screen point.
    virtual uint32_t Run(const MenuModel& model, size_t popupIndex, QPoint globalPos,
                         QWidget* owner) = 0;
};

PopupMenuRunner& PopupMenus();
// Installs a runner (not owned); null restores the Qt one.
void SetPopupMenuRunner(PopupMenuRunner* runner);

}  // namespace fw
