#pragma once

#include "mapdata/MapOwnerDocument.h"
#include "render/MapViewEngine.h"

namespace fw {
class View;
}

// The view engine of one map window, as the map's worker reaches it: its
// requests set the state bits at once and post the repaint to the window's
// thread.
class CMapWindowEngine : public CMapViewEngine, public MapView {
public:
    explicit CMapWindowEngine(fw::View& window) : m_window(window) {}

    void RequestRepaint(bool rerender) override;
    // This window has no route commands: nothing to trace.
    bool HasRouteEnds() const override { return false; }
    void RetraceRoute() override {}

private:
    fw::View& m_window;
};
