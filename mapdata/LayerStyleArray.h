#pragma once

#include <cstdint>

#include "common/RecordArray.h"
#include "mapdata/LayerStyle.h"

// The styles of a map or a window, in no particular order; the order only
// breaks ties between equal thresholds.
class CLayerStyleArray : public CRecordArray {
public:
    CLayerStyleArray();
    ~CLayerStyleArray() override;

    // Empties the array and keeps the element size, so it can be refilled.
    int32_t Clear() override;

    // The style of the layer with the largest threshold strictly below
    // `zoom`, the first stored on ties; null when none applies.
    LayerStyleRec* FindLayerStyle(uint16_t layerId, float zoom) const;

    // The smallest threshold of the layer's styles; kNoStyleThreshold when
    // it has none.
    float GetMinStyleThreshold(uint16_t layerId) const;

    static constexpr float kNoStyleThreshold = 100000.0f;
};
