#pragma once

#include <cstdint>

#include "platform/ui/DialogTemplate.h"

namespace res {

// The template of a dialog resource; null for an id without one.
const fw::DialogTemplate* FindDialogTemplate(uint32_t dialogId);
// The template, or an empty one for an id without a template.
const fw::DialogTemplate& DialogTemplateOrEmpty(uint32_t dialogId);

}  // namespace res
