#pragma once

class CLayerStyleArray;

namespace mapgen {

// The display styles of every layer, several zoom thresholds each: what
// shows from afar, then wider pens, fill patterns, outlines and names as
// the view comes closer.
void AddCityStyles(CLayerStyleArray& styles);

}  // namespace mapgen
