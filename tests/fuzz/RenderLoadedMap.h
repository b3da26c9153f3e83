#pragma once

class CSharedMap;

// Renders a loaded map through a view engine into a small image, once over
// its whole extent and once close up in another orientation, so the fuzz
// targets reach the renderer with every map they load.
void RenderLoadedMap(CSharedMap& map);
