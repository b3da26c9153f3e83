/*
 * Turns a tool-bar id into a ready row of buttons. LoadToolBar picks a fixed list of command ids,
 * and Buttons walks it in order, pairing each id with its picture. The order in the lists is
 * therefore the order on screen.
 */
#include "res/ui/ToolBars.h"

#include "res/CommandIds.h"
#include "res/ui/ToolBarIcons.h"

namespace res {
namespace {

constexpr uint32_t kGap = 0;

std::vector<fw::ToolBarButton> Buttons(std::initializer_list<uint32_t> ids) {
    std::vector<fw::ToolBarButton> buttons;
    for (uint32_t id : ids) {
        // A gap gets a null image without asking ToolBarIcon, so its entry is told apart by the
        // zero id alone.
        buttons.push_back({id, id == kGap ? QImage() : ToolBarIcon(id)});
    }
    return buttons;
}

}  // namespace

std::vector<fw::ToolBarButton> LoadToolBar(uint32_t toolBarId) {
    switch (toolBarId) {
        case IDR_MAINFRAME:
            return Buttons({ID_FILE_OPEN,  kGap,         ID_MOVER,      ID_ZOOMER,
                            kGap,          ID_MOVE_LEFT, ID_MOVE_RIGHT, ID_MOVE_UP,
                            ID_MOVE_DOWN,  kGap,         ID_ROTATE_CW,  ID_ROTATE_CCW,
                            kGap,          ID_ZOOM_IN,   ID_ZOOM_OUT,   ID_CHANGE_SCALE,
                            kGap,          ID_CMD_32773, ID_EDIT_FIND,  kGap,
                            ID_FILE_PRINT, kGap,         ID_APP_ABOUT,  ID_CONTEXT_HELP});
        case IDR_SRVR_INPLACE:
            return Buttons({ID_FILE_OPEN, kGap, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, kGap,
                            ID_MOVER, ID_ZOOMER, kGap, ID_ZOOM_IN, ID_ZOOM_OUT, ID_CHANGE_SCALE,
                            kGap, ID_EDIT_FIND, kGap, ID_APP_ABOUT, ID_CONTEXT_HELP});
        // An unknown id is not an error here: the caller gets a row without buttons.
        default:
            return {};
    }
}

}  // namespace res
