// CMapViewEngine: the jam marks, the correction track and the GPS position
// marker at their places in the paint; none of them draws anything yet.
#include "render/MapViewEngine.h"

void CMapViewEngine::DrawJamMarks(fw::Canvas&) {}

void CMapViewEngine::DrawCorrectionTrack(fw::Canvas&) {}

void CMapViewEngine::DrawPositionMarker(fw::Canvas&) {}
