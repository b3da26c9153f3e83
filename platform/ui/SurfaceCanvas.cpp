#include "platform/ui/SurfaceCanvas.h"

#include "platform/ui/Window.h"

namespace fw {

SurfaceCanvas::SurfaceCanvas(Window& window) : m_window(window) { m_canvas.emplace(window.m_surface); }

// The canvas's painter ends before the window copies the image.
SurfaceCanvas::~SurfaceCanvas() {
    m_canvas.reset();
    m_window.ShowSurface();
}

}  // namespace fw
