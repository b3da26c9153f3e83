#pragma once

#include <optional>

#include "platform/ImageCanvas.h"

namespace fw {

class Window;

// A canvas on a window's surface for drawing outside the paint event; the
// window shows the drawing when the canvas goes.
class SurfaceCanvas {
public:
    explicit SurfaceCanvas(Window& window);
    ~SurfaceCanvas();
    SurfaceCanvas(const SurfaceCanvas&) = delete;
    SurfaceCanvas& operator=(const SurfaceCanvas&) = delete;

    Canvas& canvas() { return *m_canvas; }

private:
    Window& m_window;
    std::optional<ImageCanvas> m_canvas;
};

}  // namespace fw
