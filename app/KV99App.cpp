/*
 * Runs the application from start-up to exit. InitInstance builds the document template and the
 * main frame, then carries out what the command line asked for; later requests come through the
 * handlers set in RegisterCommands or as shell commands to OnDDECommand. File opens from all these
 * ways meet in OpenDocumentFile, which reuses or loads a document and keeps the recent list and
 * its menus in step. The class also gives the engines their main window, vehicles and fonts, and
 * CAppBase the maps of the open documents.
 */
#include "app/KV99App.h"

#include <QApplication>
#include <QMdiArea>

#include "app/AppFonts.h"
#include "app/ChildFrm.h"
#include "app/DdeCommand.h"
#include "app/KV99Doc.h"
#include "app/KV99View.h"
#include "app/MainFrm.h"
#include "app/StartServices.h"
#include "dialogs/GpsStatusDlg.h"
#include "mapdata/SharedMap.h"
#include "platform/MessageService.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DocTemplate.h"
#include "render/VehicleRec.h"
#include "res/CommandIds.h"
#include "res/StringIds.h"
#include "res/ui/DialogTemplates.h"
#include "res/ui/MapCursors.h"
#include "res/ui/Menus.h"

namespace {

CKV99App* g_theApp = nullptr;

constexpr const char* kUntitledPrefix = "KV99-";

}  // namespace

CKV99App* GetTheApp() {
    return g_theApp;
}

// The services are held by reference and must outlive the application. The colour flag is set here
// because InitAppBase reads it later to check the menu item.
CKV99App::CKV99App(StartServices& services, std::vector<std::string> arguments)
    : m_services(services), m_arguments(std::move(arguments)) {
    g_theApp = this;
    m_bColorDisplay = m_services.IsColorDisplay() ? 1 : 0;
    SetEngineHost(this);
    RegisterCommands();
}

CKV99App::~CKV99App() {
    // Windows and documents go while the map registry still stands.
    SetMainFrame(nullptr);
    SetDocTemplate(nullptr);
    if (GetEngineHost() == this) {
        SetEngineHost(nullptr);
    }
    if (g_theApp == this) {
        g_theApp = nullptr;
    }
}

void CKV99App::RegisterCommands() {
    OnCommand(res::ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommand(res::ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(res::ID_APP_ABOUT, [this] { OnAppAbout(); });
    OnCommand(res::ID_GPS_INFO, [this] { OnGpsInfo(); });
    OnCommand(res::ID_APP_EXIT, [this] { RequestQuit(0); });
    OnCommand(res::ID_RUSSIAN_INTERFACE, [this] { OnRussianInterface(); });
    OnCommand(res::ID_ENGLISH_INTERFACE, [this] { OnEnglishInterface(); });
    OnCommandRange(res::ID_FILE_MRU_FILE1, res::ID_FILE_MRU_FILE1 + kRecentFiles - 1,
                   [this](uint32_t id) { OnOpenRecentFile(id); });
    OnUpdateCommandRange(res::ID_FILE_MRU_FILE1, res::ID_FILE_MRU_FILE1 + kRecentFiles - 1,
                         [this](fw::CommandUi& ui) {
                             // The unsigned offset from the first id is the entry's index: with
                             // two entries, offsets 0 and 1 are enabled. With none, even the place
                             // holder at offset 0 is greyed.
                             ui.enabled =
                                 ui.id - res::ID_FILE_MRU_FILE1 < m_recentFiles.entries().size();
                         });
}

// Returning false gives up the start, either after a failure or because a running copy took the
// file.
bool CKV99App::InitInstance() {
    if (!m_services.InitOle()) {
        MessageBoxById(res::IDS_OLE_INIT_FAILED, 0, fw::kMbOk);
        return false;
    }
    // Read before the menus and the frame are made, because texts already on the screen do not
    // follow a later change.
    ReadLanguageFromProfile();
    m_recentFiles.ReadList();
    res::RegisterMapCursors();
    SetDocTemplate(std::make_unique<fw::DocTemplate>(
        kUntitledPrefix, res::LoadMenu(res::IDR_MAPTYPE),
        fw::DocTemplateParts{[] { return std::make_unique<CKV99Doc>(); },
                             [] { return new CKV99View; }, [] { return new CChildFrame; }}));
    if (!LoadFrame()) {
        return false;
    }
    // Needs both the template and the frame, so it cannot move above LoadFrame.
    UpdateRecentFileMenus();
    m_services.RegisterShellFileTypes();
    m_cmdInfo.ParseCommandLine(m_arguments);
    // Must precede the first document, since OpenMap falls back to this folder.
    InitProgramDir();
    // A start by another program opens no document, does not listen for shell commands and leaves
    // the frame unshown here.
    if (m_cmdInfo.m_bRunEmbedded || m_cmdInfo.m_bRunAutomated) {
        InitAppBase();
        return true;
    }
    m_services.UpdateRegistry();
    if (HandToRunningCopy()) {
        return false;
    }
    // Comes after the hand-over, so a copy that passed its file on never starts to listen.
    m_services.ListenForShellCommands(
        [this](const std::string& command) { return OnDDECommand(command); });
    if (!ProcessShellCommand()) {
        return false;
    }
    MainFrame()->show();
    return InitAppBase() != 0;
}

bool CKV99App::LoadFrame() {
    auto frame = std::make_unique<CMainFrame>();
    // Zero means success. Otherwise the frame is destroyed on return and never becomes the main
    // frame.
    if (frame->OnCreate() != 0) {
        return false;
    }
    SetMainFrame(std::move(frame));
    return true;
}

// Printing and the shell's waiting copy are not here yet: those starts end.
bool CKV99App::ProcessShellCommand() {
    switch (m_cmdInfo.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            return OnFileNew() != nullptr;
        case CCommandLineInfo::FileOpen:
            return OpenDocumentFile(m_cmdInfo.m_strFileName) != nullptr;
        case CCommandLineInfo::FileNothing:
        case CCommandLineInfo::FileDDE:
            return true;
        // FilePrint, FilePrintTo and AppUnregister come here, and InitInstance then gives up the
        // start.
        default:
            return false;
    }
}

// A file given to a second start opens in the copy that runs already.
bool CKV99App::HandToRunningCopy() {
    // Other kinds of start never ask for a running copy. The text has the form DdeCommand::Parse
    // reads, such as [open("/maps/city.pkv")].
    return m_cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen &&
           m_services.HandToRunningCopy("[open(\"" + m_cmdInfo.m_strFileName + "\")]");
}

// Printing is not here yet: only the open command is carried out.
bool CKV99App::OnDDECommand(const std::string& text) {
    std::optional<DdeCommand> command = DdeCommand::Parse(text);
    if (!command || command->verb != "open" || command->arguments.size() != 1) {
        return false;
    }
    if (MainFrame() != nullptr) {
        MainFrame()->show();
        MainFrame()->activateWindow();
    }
    return OpenDocumentFile(command->arguments[0]) != nullptr;
}

int CKV99App::ExitInstance() {
    // An unregister start leaves the stored list as it was.
    if (m_cmdInfo.m_nShellCommand != CCommandLineInfo::AppUnregister) {
        m_recentFiles.WriteList();
    }
    return m_exitCode;
}

fw::Document* CKV99App::OnFileNew() {
    if (docTemplate() == nullptr || MainFrame() == nullptr) {
        return nullptr;
    }
    return docTemplate()->OpenNewDocument(*MainFrame());
}

fw::Document* CKV99App::OpenDocumentFile(const std::string& pathName) {
    if (docTemplate() == nullptr || MainFrame() == nullptr) {
        return nullptr;
    }
    if (fw::Document* open = docTemplate()->FindDocument(pathName)) {
        // A document without a view or frame cannot be activated but still counts as opened.
        // Reusing a document does not move its entry in the recent list.
        if (!open->views().empty() && open->views().front()->frame() != nullptr) {
            MainFrame()->mdiArea().setActiveSubWindow(open->views().front()->frame());
        }
        return open;
    }
    // Loaded before the template gets it, so a failed load leaves no document or window behind.
    auto document = std::make_unique<CKV99Doc>();
    if (!document->OnOpenDocument(pathName)) {
        return nullptr;
    }
    // For "/maps/city.pkv" the last slash is at 5 and the title is "city.pkv". Without a
    // separator, npos + 1 wraps to 0 and the whole name is kept.
    std::string title = pathName.substr(pathName.find_last_of("/\\") + 1);
    document->SetTitle(title);
    fw::Document* added = docTemplate()->AddDocument(std::move(document), *MainFrame());
    if (added != nullptr) {
        m_recentFiles.Add(pathName);
        UpdateRecentFileMenus();
    }
    return added;
}

void CKV99App::OnFileOpen() {
    fw::FileDialogRequest request{fw::FileDialogRequest::Kind::Open, "Open", "",
                                  "KV99 Files (*.pkv)", ".pkv"};
    if (std::optional<std::string> path = fw::Messages().ChooseFile(request)) {
        OpenDocumentFile(*path);
    }
}

void CKV99App::OnOpenRecentFile(uint32_t id) {
    size_t index = id - res::ID_FILE_MRU_FILE1;
    if (index >= m_recentFiles.entries().size()) {
        return;
    }
    // A copy: the open moves the entry in the list.
    std::string path = m_recentFiles.entries()[index];
    // The index is still right after a failure, because OpenDocumentFile changes the list only
    // when it succeeds.
    if (OpenDocumentFile(path) == nullptr) {
        m_recentFiles.Remove(index);
        UpdateRecentFileMenus();
    }
}

// The "Recent File" place holder (greyed) without entries, else "&1 path"
// and on in the frame's and the template's menus.
void CKV99App::UpdateRecentFileMenus() {
    std::vector<fw::MenuEntry> items;
    const std::vector<std::string>& entries = m_recentFiles.entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        items.push_back(fw::MenuItem("&" + std::to_string(i + 1) + " " + entries[i],
                                     res::ID_FILE_MRU_FILE1 + static_cast<uint32_t>(i)));
    }
    // The place holder takes the first recent id, which is also where the next ReplaceItems call
    // starts.
    if (items.empty()) {
        items.push_back(fw::MenuItem("Recent File", res::ID_FILE_MRU_FILE1));
    }
    if (MainFrame() == nullptr) {
        return;
    }
    MainFrame()->FrameMenu().ReplaceItems(res::ID_FILE_MRU_FILE1, kRecentFiles, items);
    docTemplate()->menu().ReplaceItems(res::ID_FILE_MRU_FILE1, kRecentFiles, items);
    MainFrame()->RebuildMenuBar();
}

void CKV99App::OnAppAbout() {
    fw::Dialog about(res::DialogTemplateOrEmpty(res::IDD_ABOUTBOX), MainFrame());
    about.DoModal();
}

void CKV99App::OnGpsInfo() {
    ShowGpsStatusDialog();
}

void CKV99App::RunGpsStatusDialog() {
    CGpsStatusDlg dialog(*this, MainFrame());
    dialog.DoModal();
}

// The cast holds because LoadFrame sets a CMainFrame; an override of LoadFrame must do the same.
CMainFrame* CKV99App::MainFrame() const {
    return static_cast<CMainFrame*>(mainFrame());
}

void CKV99App::RequestQuit(int exitCode) {
    // Stored first, since ExitInstance returns this member as the program's result.
    m_exitCode = exitCode;
    if (MainFrame() != nullptr) {
        MainFrame()->close();
    }
    QApplication::exit(exitCode);
}

EngineMainWindow* CKV99App::MainWindow() {
    return MainFrame();
}

// A view of the table itself, not a copy: what the engines write here is what HitTestVehicle
// reads. It must not be kept across a change in the array's size.
std::span<VehicleRec> CKV99App::Vehicles() {
    return {m_Vehicles.At<VehicleRec>(0), static_cast<std::size_t>(m_Vehicles.GetCount())};
}

fw::Font CKV99App::VehicleSymbolFont() const {
    return ToCanvasFont(GetSymbolFontLogFont());
}

std::vector<CSharedMap*> CKV99App::OpenDocumentMaps() const {
    std::vector<CSharedMap*> maps;
    if (docTemplate() != nullptr) {
        for (const auto& document : docTemplate()->documents()) {
            // The cast relies on every document being a CKV99Doc, as both the template's factory
            // and OpenDocumentFile make them. Documents without a map, such as those from File
            // New, are skipped, and a map shared by two documents is listed twice.
            if (auto* map = static_cast<CKV99Doc*>(document.get())->Map()) {
                maps.push_back(map);
            }
        }
    }
    return maps;
}
