/*
 * Translates Qt keys to virtual-key codes and holds the table of keys now down. Translation tries
 * the digit, letter and function key ranges first, then the two tables, and gives 0 when nothing
 * matches. The table of held keys is separate: it changes only through SetKeyDown and
 * ReleaseAllKeys.
 */
#include "platform/ui/VirtualKeys.h"

#include <QKeyEvent>
#include <array>
#include <atomic>

namespace fw {
namespace {

struct NamedKey {
    int qtKey;
    uint32_t virtualKey;
};

// Matched without regard to the keypad flag: Return and the pad's Enter both give VK_RETURN.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},         {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},     {Qt::Key_Shift, VK_SHIFT},     {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},         {Qt::Key_Pause, VK_PAUSE},     {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},        {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},        {Qt::Key_Print, VK_SNAPSHOT},  {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},    {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
};

// Keys whose code depends on whether they sit on the numeric pad.
struct PadKey {
    int qtKey;
    uint32_t onPad;
    // 0 means the key has no code off the pad, so VirtualKeyOf reports it as unknown.
    uint32_t onMain;
};

constexpr PadKey kPadKeys[] = {
    {Qt::Key_Plus, VK_ADD, VK_OEM_PLUS},     {Qt::Key_Equal, VK_OEM_PLUS, VK_OEM_PLUS},
    {Qt::Key_Minus, VK_SUBTRACT, VK_OEM_MINUS}, {Qt::Key_Asterisk, VK_MULTIPLY, 0},
    {Qt::Key_Slash, VK_DIVIDE, 0},           {Qt::Key_Period, VK_DECIMAL, 0},
};

// Indexed by virtual-key code. The flags are atomic, so one thread may read them while another
// writes.
std::array<std::atomic<bool>, 256> g_down{};

}  // namespace

uint32_t VirtualKeyOf(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        uint32_t digit = static_cast<uint32_t>(qtKey - Qt::Key_0);
        // Key 7 gives 0x30 + 7 = 0x37 on the main block and 0x60 + 7 = 0x67 on the pad.
        return keypad ? VK_NUMPAD0 + digit : VK_0 + digit;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return VK_A + static_cast<uint32_t>(qtKey - Qt::Key_A);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        // Both runs are consecutive, so F5 gives 0x70 + 4 = 0x74.
        return VK_F1 + static_cast<uint32_t>(qtKey - Qt::Key_F1);
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.qtKey == qtKey) {
            return named.virtualKey;
        }
    }
    for (const PadKey& pad : kPadKeys) {
        if (pad.qtKey == qtKey) {
            return keypad ? pad.onPad : pad.onMain;
        }
    }
    return 0;
}

uint32_t VirtualKeyOf(const QKeyEvent& event) {
    return VirtualKeyOf(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

// Codes of 256 and above read as not down, and SetKeyDown ignores them, so no caller needs its own
// range check.
bool IsKeyDown(uint32_t virtualKey) { return virtualKey < g_down.size() && g_down[virtualKey].load(); }

void SetKeyDown(uint32_t virtualKey, bool down) {
    if (virtualKey < g_down.size()) {
        g_down[virtualKey].store(down);
    }
}

// Flags are cleared one by one, so another thread may see some keys still down meanwhile.
void ReleaseAllKeys() {
    for (auto& key : g_down) {
        key.store(false);
    }
}

}  // namespace fw
