#pragma once

#include <cstdint>

class QKeyEvent;

// Keys as the classic virtual-key codes the views switch on, and the tracked
// state of held keys: Qt cannot be asked whether a key is down, so windows
// record presses and releases here and tests set the state directly.
namespace fw {

enum VirtualKey : uint32_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_0 = 0x30,  // '0'..'9' and 'A'..'Z' are their characters
    VK_A = 0x41,
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_OEM_PLUS = 0xBB,
    VK_OEM_MINUS = 0xBD,
};

// The virtual key of a Qt key (Qt::Key value) pressed with or without the
// keypad modifier; 0 for keys the program has no code for.
uint32_t VirtualKeyOf(int qtKey, bool keypad);
uint32_t VirtualKeyOf(const QKeyEvent& event);

bool IsKeyDown(uint32_t virtualKey);
void SetKeyDown(uint32_t virtualKey, bool down);
void ReleaseAllKeys();

}  // namespace fw
