#pragma once

#include <cstdio>

class CSharedMap;

// Prints what a loaded map holds: its header, each layer with its name and
// sizes, the names, dictionary, styles, bitmaps, font and road network, a
// few display names, and where its georeference puts it.
void PrintMapReport(const CSharedMap& map, std::FILE* out);
