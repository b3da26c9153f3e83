#include "res/ui/DialogTemplates.h"

#include "res/CommandIds.h"

namespace res {
namespace {

const fw::DialogTemplate kAboutBox{
    "About Korvalis",
    {217, 55},
    {
        {fw::ControlKind::Static, fw::kIdStatic, "Korvalis KV99 Version 4.91", {40, 10, 170, 18}},
        {fw::ControlKind::Static, fw::kIdStatic, "Moving map and navigation", {40, 25, 170, 33}},
        {fw::ControlKind::DefaultButton, 1, "OK", {178, 7, 210, 21}, true},
    },
};

// The list of the objects under a click.
const fw::DialogTemplate kSelectObject{
    "Select object",
    {174, 47},
    {
        {fw::ControlKind::ListBox, IDC_SELECT_OBJECT_LIST, "", {0, 0, 174, 47}},
    },
};

// The GPS status: the sky plot, the receiver's state as tabbed lines, and the
// driver's own windows. No OK or Cancel: the close button or Esc ends it.
const fw::DialogTemplate kGpsStatus{
    "Nav",
    {330, 118},
    {
        {fw::ControlKind::OwnerDrawButton, IDC_GPS_SKY_PLOT, "", {7, 7, 128, 111}},
        {fw::ControlKind::Static, IDC_GPS_STATUS_TEXT, "", {136, 7, 323, 88}},
        {fw::ControlKind::Button, IDC_GPS_TERMINAL, "Terminal", {136, 94, 222, 108}},
        {fw::ControlKind::Button, IDC_GPS_OPTIONS, "Options", {237, 94, 323, 108}},
    },
};

}  // namespace

const fw::DialogTemplate* FindDialogTemplate(uint32_t dialogId) {
    switch (dialogId) {
        case IDD_ABOUTBOX:
            return &kAboutBox;
        case IDD_SELECT_OBJECT:
            return &kSelectObject;
        case IDD_GPS_STATUS:
            return &kGpsStatus;
        default:
            return nullptr;
    }
}

const fw::DialogTemplate& DialogTemplateOrEmpty(uint32_t dialogId) {
    static const fw::DialogTemplate empty{};
    const fw::DialogTemplate* found = FindDialogTemplate(dialogId);
    return found != nullptr ? *found : empty;
}

}  // namespace res
