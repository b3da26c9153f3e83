#pragma once

class CSharedMap;

// Decodes every object, object name and name record of a loaded map, so the
// fuzz targets reach every reader of the loaded sections.
void DecodeLoadedMap(const CSharedMap& map);
