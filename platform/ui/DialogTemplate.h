#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CanvasTypes.h"
#include "platform/Geometry.h"

namespace fw {

// An owner-drawn button's face is drawn by its dialog (Dialog::OnDrawItem).
enum class ControlKind {
    Static,
    Edit,
    Button,
    DefaultButton,
    OwnerDrawButton,
    CheckBox,
    Radio,
    ListBox,
    ComboBox,
    GroupBox,
};

// The id of controls that code never addresses (labels, frames).
inline constexpr uint32_t kIdStatic = 0xFFFF;

// One control of a dialog template: its kind, numeric id, text (code page
// 1251) and box in dialog units. A radio button with `group` set starts a
// new group of radio buttons; the ones after it join the group.
struct ControlTemplate {
    ControlKind kind;
    uint32_t id;
    std::string text;
    Rect box;
    bool group = false;
};

// A dialog as the resources describe it; sizes are in dialog units (a
// quarter of the average character width, an eighth of the line height).
struct DialogTemplate {
    std::string caption;
    Size size;
    std::vector<ControlTemplate> controls;
};

}  // namespace fw
