#pragma once

#include <cstdint>

#include "platform/ui/MenuModel.h"

namespace res {

// A new instance of menu 128, 129, 4, 5 or 131; an empty menu for other ids.
fw::MenuModel LoadMenu(uint32_t menuId);

}  // namespace res
