#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AppBase.h"
#include "app/CommandLineInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/RecentFileList.h"
#include "render/EngineHost.h"

class CMainFrame;
class CKV99Doc;
class StartServices;

// The application: start-up, the commands the application answers, the
// documents' map registry (through CAppBase) and the engines' host.
class CKV99App : public fw::Application, public CAppBase, public EngineHost {
public:
    static constexpr size_t kRecentFiles = 5;

    CKV99App(StartServices& services, std::vector<std::string> arguments);
    ~CKV99App() override;

    bool InitInstance() override;
    int ExitInstance() override;

    // The document of the path: an open one is activated, else a new one is
    // loaded; null after a failed open, which was reported.
    fw::Document* OpenDocumentFile(const std::string& pathName) override;
    // File New: an empty document without a map.
    fw::Document* OnFileNew();
    // A shell command from the desktop or a later start; true when done.
    bool OnDDECommand(const std::string& command);

    CMainFrame* MainFrame() const;
    const CCommandLineInfo& commandLine() const { return m_cmdInfo; }
    const fw::RecentFileList& recentFiles() const { return m_recentFiles; }

    bool IsColorDisplay() const override { return m_bColorDisplay != 0; }
    void RequestQuit(int exitCode) override;
    EngineMainWindow* MainWindow() override;
    EngineMainWindow* GetMainWnd() override { return MainWindow(); }
    std::span<VehicleRec> Vehicles() override;
    std::optional<fw::Font> NamesFont() const override { return m_NamesFont; }
    fw::Font VehicleSymbolFont() const override;

protected:
    // Makes and loads the main frame; false when it cannot.
    virtual bool LoadFrame();
    std::vector<CSharedMap*> OpenDocumentMaps() const override;
    // The GPS status dialog, owned by the main window.
    void RunGpsStatusDialog() override;

private:
    void RegisterCommands();
    bool ProcessShellCommand();
    bool HandToRunningCopy();
    void OnFileOpen();
    void OnAppAbout();
    void OnGpsInfo();
    void OnOpenRecentFile(uint32_t id);
    void UpdateRecentFileMenus();

    StartServices& m_services;
    std::vector<std::string> m_arguments;
    CCommandLineInfo m_cmdInfo;
    fw::RecentFileList m_recentFiles{kRecentFiles};
    int m_exitCode = 0;
};

// The application object, or null outside a run.
CKV99App* GetTheApp();
