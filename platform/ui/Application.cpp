/*
 * Ties the program's lifetime to one object: construction publishes it and installs the wait
 * cursor display and the Qt message service, Run drives the event loop, and destruction takes
 * these back once the frame and the template are gone.
 */
#include "platform/ui/Application.h"

#include <QApplication>

#include "platform/ui/DocTemplate.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/QtMessageService.h"
#include "platform/ui/WaitCursorDisplay.h"

namespace fw {
namespace {
Application* g_application = nullptr;
}

Application::Application() {
    g_application = this;
    InstallWaitCursorDisplay();
    SetDefaultMessageService(&QtMessages());
}

// The main frame goes before the template, so the windows end before the
// documents they show.
Application::~Application() {
    m_mainFrame.reset();
    m_template.reset();
    RemoveWaitCursorDisplay();
    SetDefaultMessageService(nullptr);
    // A newer instance may have taken the pointer; that one stays in place.
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::Instance() { return g_application; }

int Application::Run() {
    if (InitInstance()) {
        QApplication::exec();
    }
    // Runs even when InitInstance failed, and its code, not the event loop's, is the result.
    return ExitInstance();
}

void Application::SetDocTemplate(std::unique_ptr<DocTemplate> docTemplate) { m_template = std::move(docTemplate); }

void Application::SetMainFrame(std::unique_ptr<MainFrame> mainFrame) { m_mainFrame = std::move(mainFrame); }

}  // namespace fw
