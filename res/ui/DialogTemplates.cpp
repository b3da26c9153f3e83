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

}  // namespace

const fw::DialogTemplate* FindDialogTemplate(uint32_t dialogId) {
    return dialogId == IDD_ABOUTBOX ? &kAboutBox : nullptr;
}

}  // namespace res
