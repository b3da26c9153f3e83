#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/MainFrame.h"

namespace res {

// Tool bar 128 or 4, buttons left to right with gaps (id 0) between groups;
// empty for other ids.
std::vector<fw::ToolBarButton> LoadToolBar(uint32_t toolBarId);

}  // namespace res
