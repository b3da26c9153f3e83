/*
 * Builds the keyboard shortcut table for a given resource id. Shared groups of keys are joined
 * with the keys special to one table, and the finished list is handed to fw::AcceleratorTable. The
 * lists are made anew on every call, with no state kept between calls. A shortcut is a key code, a
 * set of modifiers and the command it sends, so one key can serve several commands under different
 * modifiers.
 */
#include "res/ui/Accelerators.h"

#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "res/CommandIds.h"

namespace res {
namespace {

using fw::Accelerator;

// Modifiers are bits and combine with |, as in kCtrl | kAlt; kNone is the empty set.
constexpr uint32_t kNone = 0;
constexpr uint32_t kCtrl = fw::kModCtrl;
constexpr uint32_t kShift = fw::kModShift;
constexpr uint32_t kAlt = fw::kModAlt;

// The letter must be a capital, because virtual-key codes of letters equal their ASCII capitals.
// Key('Z') gives 0x5A, while 'z' would give 0x7A, the code of F11.
constexpr uint32_t Key(char letter) {
    return static_cast<uint32_t>(letter);
}

// The edit keys every table has: undo, cut, copy and paste, each two ways.
std::vector<Accelerator> EditKeys() {
    // The two help keys on F1 travel with this group, so they too reach all three tables.
    return {
        {Key('Z'), kCtrl, ID_EDIT_UNDO},  {fw::VK_BACK, kAlt, ID_EDIT_UNDO},
        {Key('X'), kCtrl, ID_EDIT_CUT},   {fw::VK_DELETE, kShift, ID_EDIT_CUT},
        {Key('C'), kCtrl, ID_EDIT_COPY},  {fw::VK_INSERT, kCtrl, ID_EDIT_COPY},
        {Key('V'), kCtrl, ID_EDIT_PASTE}, {fw::VK_INSERT, kShift, ID_EDIT_PASTE},
        {fw::VK_F1, kNone, ID_HELP},      {fw::VK_F1, kShift, ID_CONTEXT_HELP},
    };
}

// Function key codes are consecutive, so VK_F1 + 5 is F6.
std::vector<Accelerator> PaneKeys() {
    return {{fw::VK_F1 + 5, kNone, ID_NEXT_PANE}, {fw::VK_F1 + 5, kShift, ID_PREV_PANE}};
}

// Takes first by value, so a temporary list is extended in place and moved out again; second is
// copied in behind it.
std::vector<Accelerator> Join(std::vector<Accelerator> first,
                              const std::vector<Accelerator>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Some keys differ by modifier alone: Ctrl+S sends ID_FILE_SAVE and Ctrl+Alt+S ID_SAVE_DOCUMENT,
// while Alt+X exits beside the shared Ctrl+X for cut.
std::vector<Accelerator> MainFrameKeys() {
    return Join(Join(EditKeys(), PaneKeys()), {
                                                  {Key('A'), kCtrl, ID_EDIT_FIND},
                                                  {Key('G'), kCtrl | kAlt, ID_BLOCKED_COMMAND},
                                                  {Key('L'), kCtrl, ID_EDIT_LAYERS},
                                                  {Key('M'), kCtrl | kAlt, ID_CTRL_ALT_M},
                                                  {Key('N'), kCtrl, ID_FILE_NEW},
                                                  {Key('P'), kCtrl, ID_FILE_PRINT},
                                                  {Key('S'), kCtrl, ID_FILE_SAVE},
                                                  {Key('S'), kCtrl | kAlt, ID_SAVE_DOCUMENT},
                                                  {fw::VK_UP, kCtrl, ID_MOVE_UP},
                                                  {fw::VK_DOWN, kCtrl, ID_MOVE_DOWN},
                                                  {fw::VK_LEFT, kCtrl, ID_MOVE_LEFT},
                                                  {fw::VK_RIGHT, kCtrl, ID_MOVE_RIGHT},
                                                  {fw::VK_PRIOR, kCtrl, ID_ZOOM_IN},
                                                  {fw::VK_NEXT, kCtrl, ID_ZOOM_OUT},
                                                  {Key('X'), kAlt, ID_APP_EXIT},
                                              });
}

// Leaves out the pane keys and gives Escape without modifiers a command.
std::vector<Accelerator> InPlaceKeys() {
    return Join(EditKeys(), {{fw::VK_ESCAPE, kNone, 32769}});
}

// Ctrl+S sends ID_FILE_UPDATE here, in step with the Update item of EmbeddedMenu.
std::vector<Accelerator> EmbeddedKeys() {
    return Join(Join(EditKeys(), PaneKeys()), {
                                                  {Key('N'), kCtrl, ID_FILE_NEW},
                                                  {Key('O'), kCtrl, ID_FILE_OPEN},
                                                  {Key('P'), kCtrl, ID_FILE_PRINT},
                                                  {Key('S'), kCtrl, ID_FILE_UPDATE},
                                                  {fw::VK_SUBTRACT, kNone, ID_NUMPAD_MINUS},
                                              });
}

}  // namespace

fw::AcceleratorTable LoadAccelerators(uint32_t tableId) {
    switch (tableId) {
        case IDR_MAINFRAME:
            return fw::AcceleratorTable(MainFrameKeys());
        case IDR_SRVR_INPLACE:
            return fw::AcceleratorTable(InPlaceKeys());
        case IDR_SRVR_EMBEDDED:
            return fw::AcceleratorTable(EmbeddedKeys());
        default:
            return {};
    }
}

}  // namespace res
