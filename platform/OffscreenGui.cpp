#include "platform/OffscreenGui.h"

#include <QGuiApplication>
#include <cstdlib>

namespace fw {
namespace {

// QGuiApplication keeps references to both for its whole life.
int g_argc = 1;
char g_name[] = "kv99";
char* g_argv[] = {g_name, nullptr};

}  // namespace

OffscreenGui::OffscreenGui() {
    if (QGuiApplication::instance() == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        m_app = std::make_unique<QGuiApplication>(g_argc, g_argv);
    }
}

OffscreenGui::~OffscreenGui() = default;

}  // namespace fw
