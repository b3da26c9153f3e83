/*
 * Finds which style of a layer applies at a given zoom, and the lowest threshold the layer has, by
 * scanning the whole unsorted array.
 */
#include "mapdata/LayerStyleArray.h"

namespace {
constexpr uint16_t kStyleSize = sizeof(LayerStyleRec);
}

CLayerStyleArray::CLayerStyleArray() { m_nElemSize = kStyleSize; }

// Virtual dispatch stops at this class during destruction, so the call is written qualified.
CLayerStyleArray::~CLayerStyleArray() { CLayerStyleArray::Clear(); }

int32_t CLayerStyleArray::Clear() {
    CRecordBuffer::Clear();
    m_nElemSize = kStyleSize;
    return 1;
}

LayerStyleRec* CLayerStyleArray::FindLayerStyle(uint16_t layerId, float zoom) const {
    LayerStyleRec* best = nullptr;
    for (int32_t i = 0; i < GetCount(); ++i) {
        LayerStyleRec* style = At<LayerStyleRec>(i);
        // Both threshold tests are strict. With thresholds 0.5, 2 and 2, zoom 2 gives the 0.5
        // style and zoom 3 the first of the two at 2.
        if (style->layerId == layerId && style->threshold < zoom &&
            (best == nullptr || style->threshold > best->threshold)) {
            best = style;
        }
    }
    return best;
}

float CLayerStyleArray::GetMinStyleThreshold(uint16_t layerId) const {
    float smallest = kNoStyleThreshold;
    for (int32_t i = 0; i < GetCount(); ++i) {
        const LayerStyleRec* style = At<LayerStyleRec>(i);
        if (style->layerId == layerId && style->threshold < smallest) {
            smallest = style->threshold;
        }
    }
    return smallest;
}
