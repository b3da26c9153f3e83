#pragma once

class CMapData;

// Whether the sections read from a file fit together: layer ranges in order
// and inside the object and word counts, every object's words inside the
// coordinate words, and well-formed records, font and bitmaps. Only a map
// that passes is used, so the accessors need no bounds tests.
bool HasConsistentSections(const CMapData& map);

// Whether the road link table suits the map's road layers: sorted, and every
// segment inside the network. The segment count must be set.
bool HasUsableRoadLinks(const CMapData& map);
