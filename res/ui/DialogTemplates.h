#pragma once

#include <cstdint>

#include "platform/ui/DialogTemplate.h"

namespace res {

// The template of a dialog resource; null for an id without one.
const fw::DialogTemplate* FindDialogTemplate(uint32_t dialogId);

}  // namespace res
