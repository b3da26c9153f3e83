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

}  // namespace

const fw::DialogTemplate* FindDialogTemplate(uint32_t dialogId) {
    switch (dialogId) {
        case IDD_ABOUTBOX:
            return &kAboutBox;
        case IDD_SELECT_OBJECT:
            return &kSelectObject;
        default:
            return nullptr;
    }
}

}  // namespace res
