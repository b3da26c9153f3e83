#pragma once

#include <QImage>
#include <cstdint>

namespace res {

// The 16 x 16 picture of a tool-bar command; a blank one for ids without.
QImage ToolBarIcon(uint32_t commandId);
// The program's icon (resource 128): a map sheet with a road and a marker.
QImage ProgramIcon(int side);

}  // namespace res
