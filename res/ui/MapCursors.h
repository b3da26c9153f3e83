#pragma once

#include <QImage>
#include <cstdint>

namespace res {

// The picture of one of the map window's mode cursors (106 to 109), its
// hot spot at the top-left pixel; a blank picture for other ids.
QImage MapCursorImage(uint32_t cursorId);
// Registers the four cursors under their ids.
void RegisterMapCursors();

}  // namespace res
