#pragma once

#include <cstdint>

#include "platform/ui/AcceleratorTable.h"

namespace res {

// Accelerator table 128, 4 or 5; an empty table for other ids.
fw::AcceleratorTable LoadAccelerators(uint32_t tableId);

}  // namespace res
