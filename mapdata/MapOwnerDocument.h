#pragma once

#include <functional>

// One window showing the map, as the map sees it: the window's view engine.
// The map's worker thread may call these, so they only set state bits and
// trace into the route result; anything shown goes to the UI thread.
class MapView {
public:
    virtual ~MapView() = default;
    // Sets the engine's repaint request and, with `rerender`, its re-render bit.
    virtual void RequestRepaint(bool rerender) = 0;
    // Whether both ends of the window's route are picked.
    virtual bool HasRouteEnds() const = 0;
    // Traces the window's route again over the current road costs.
    virtual void RetraceRoute() = 0;
};

// The document that owns the map's windows. Its list of views is changed
// and walked under the map's lock.
class MapOwnerDocument {
public:
    virtual ~MapOwnerDocument() = default;
    virtual void ForEachMapView(const std::function<void(MapView&)>& visit) = 0;
};
