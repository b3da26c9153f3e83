#pragma once

#include <memory>
#include <string>

#include "platform/ui/CommandTarget.h"

namespace fw {

class DocTemplate;
class Document;
class MainFrame;

// The one application object, last on every command route. main() builds it
// after the QApplication (no Qt object lives in static storage) and calls
// Run. It owns the main frame and the document template.
class Application : public CommandTarget {
public:
    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Instance();

    virtual bool InitInstance() { return true; }
    virtual int ExitInstance() { return 0; }
    // InitInstance, the event loop while it succeeded, then ExitInstance's code.
    int Run();

    // Opens a file as a document (the derived application knows how).
    virtual Document* OpenDocumentFile(const std::string& /*pathName*/) { return nullptr; }

    void SetDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    DocTemplate* docTemplate() const { return m_template.get(); }
    void SetMainFrame(std::unique_ptr<MainFrame> mainFrame);
    MainFrame* mainFrame() const { return m_mainFrame.get(); }

private:
    std::unique_ptr<DocTemplate> m_template;
    std::unique_ptr<MainFrame> m_mainFrame;
};

}  // namespace fw
