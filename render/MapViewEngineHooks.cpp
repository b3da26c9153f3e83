// CMapViewEngine: the jam marks at their place in the paint; nothing is
// drawn yet.
#include "render/MapViewEngine.h"

void CMapViewEngine::DrawJamMarks(fw::Canvas&) {}
