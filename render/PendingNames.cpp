// Temporary: empty stand-ins until the names pass and the street labels are merged.
#include "render/MapViewEngine.h"

void CMapViewEngine::DrawObjectNames(fw::Canvas&, const fw::Rect*, bool&) {}

void CMapViewEngine::DrawPathLabel(fw::Canvas&, PathLabelRec*, const LayerStyleRec*) {}
