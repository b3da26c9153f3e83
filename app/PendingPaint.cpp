#include "app/MapWindowEngine.h"
#include "platform/Canvas.h"

// Until the engine paints its back buffer itself, the window shows a blank
// map area.
void CMapWindowEngine::PaintBackBuffer(fw::Canvas& dc) {
    dc.FillRect(clientRect, fw::Brush::Solid(fw::kWhite));
}
