#pragma once

#include <cstdint>

class CMapData;

// Whether the sections read from a file fit together: layer ranges in order
// and inside the object and word counts, each layer's records inside its own
// words, no object longer than the coordinate words, and well-formed
// records, font and bitmaps. Only a map that passes is used, so the
// accessors need no bounds tests. On success `maxObjectWords` is the word
// count of the longest object, every record counted, in a layer or not.
bool HasConsistentSections(const CMapData& map, uint32_t& maxObjectWords);

// The same checks in three parts, for a reader that checks some sections
// while it reads the others: layers and objects, names, and the dictionary,
// bitmaps and font.
bool HasConsistentObjects(const CMapData& map, uint32_t& maxObjectWords);
bool HasWellFormedNames(const CMapData& map);
bool HasWellFormedTables(const CMapData& map);

// Whether the road link table suits the map's road layers: sorted, and every
// segment inside the network. The segment count must be set.
bool HasUsableRoadLinks(const CMapData& map);
