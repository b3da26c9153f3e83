#pragma once

#include <memory>

class QGuiApplication;

namespace fw {

// The graphics application that fonts and text need, for programs without
// windows (tools, benchmarks, fuzz targets): made on the offscreen platform
// unless the program has one already; it lives as long as the object.
class OffscreenGui {
public:
    OffscreenGui();
    ~OffscreenGui();
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;

private:
    std::unique_ptr<QGuiApplication> m_app;
};

}  // namespace fw
