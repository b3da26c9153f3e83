// CMapViewEngine::DrawMap, temporary: replaced by the renderer.
#include "platform/Sleep.h"
#include "render/MapViewEngine.h"

void CMapViewEngine::DrawMap(fw::Canvas&, const fw::Rect*) {
    if (MapWithObjects() != nullptr) {
        fw::Sleep(20);
    }
}
