#pragma once

#include <QImage>
#include <cstdint>

namespace res {

// The 16 x 16 picture of a tool-bar command; a blank one for ids without.
QImage ToolBarIcon(uint32_t commandId);

}  // namespace res
