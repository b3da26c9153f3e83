/*
 * Loads, saves and closes documents whose maps come from the application object, so two documents
 * can hold the same map. Opening and saving both pass through Serialize, which gets the map from
 * OpenMap or writes it with SaveToArchive and signals failure by throwing. The document that loads
 * a map becomes its owner, and the destructor hands that role on before it gives the map back with
 * CloseMap.
 */
#include "app/KV99Doc.h"

#include <cstring>

#include "app/AppBase.h"
#include "app/KV99SrvrItem.h"
#include "app/KV99View.h"
#include "mapdata/SharedMap.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "platform/FileException.h"
#include "platform/MemoryException.h"
#include "platform/MessageService.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "res/CommandIds.h"
#include "res/StringIds.h"

namespace {

// The map's writer has shown its own message already.
struct ReportedSaveFailure : std::exception {};

void ReportFailure(uint32_t textId) {
    CAppBase::MessageBoxById(textId, 0, fw::kMbOk | fw::kMbIconExclamation);
}

}  // namespace

CKV99Doc::CKV99Doc() {
    OnCommand(res::ID_SAVE_DOCUMENT, [this] { DoFileSave(); });
    OnCommand(res::ID_FILE_SAVE_AS, [this] { DoSaveAs(); });
    OnCommand(res::ID_BLOCKED_COMMAND, [this] { OnBlockedCommand(); });
    OnCommand(res::ID_FILE_CLOSE, [this] { OnCloseDocument(); });
}

// The owner moves to another document on the map before this one goes, so
// the worker never reads a dead owner.
CKV99Doc::~CKV99Doc() {
    CSharedMap* map = Map();
    if (map == nullptr) {
        return;
    }
    {
        // The inner block drops the lock before CloseMap runs, because the guard refers to a lock
        // inside the map being given up.
        fw::LockGuard guard(map->m_Lock);
        if (map->m_pOwnerDoc == this) {
            // The result is null when no other document shows this map, which leaves the map
            // without an owner.
            map->SetOwnerDocument(OtherDocumentOnMap());
        }
    }
    if (CAppBase* app = GetAppBase()) {
        app->CloseMap(map);
    }
}

bool CKV99Doc::OnNewDocument() {
    // A new document has no map and nothing to save.
    return true;
}

void CKV99Doc::Serialize(fw::Archive& archive) {
    if (archive.IsStoring()) {
        // SaveToArchive returns 0 on failure. The special exception type lets OnSaveDocument
        // discard the file without showing a second message.
        if (Map() != nullptr && Map()->SaveToArchive(archive) == 0) {
            throw ReportedSaveFailure();
        }
        return;
    }
    // The document's own path wins; the archive's path serves a document that has none yet.
    std::string name = pathName().empty() ? archive.GetFilePath() : pathName();
    // Cuts the name to kPathSize - 1 characters, which leaves room for a terminating zero in a
    // buffer of kPathSize.
    if (name.size() >= CAppBase::kPathSize) {
        name.resize(CAppBase::kPathSize - 1);
    }
    CAppBase* app = GetAppBase();
    CSharedMap* map = app != nullptr ? app->OpenMap(&archive, name.c_str()) : nullptr;
    if (map == nullptr) {
        throw fw::MemoryException();
    }
    m_MapRef.m_pMap = map;
    // The newest document to load takes over as owner, even if another document on the same map
    // held the role until now.
    map->SetOwnerDocument(this);
}

bool CKV99Doc::OnOpenDocument(const std::string& path) {
    try {
        fw::File file(path, fw::File::kModeRead | fw::File::kShareDenyWrite);
        fw::Archive archive(file, fw::Archive::kLoad);
        // The path must be set before Serialize, which reads it to name the map it asks for. The
        // handler below clears it again if the load fails.
        SetPathName(path);
        Serialize(archive);
        return true;
    } catch (const std::exception&) {
        SetPathName({});
        ReportFailure(res::IDS_FAILED_TO_OPEN_DOC);
        return false;
    }
}

bool CKV99Doc::OnSaveDocument(const std::string& path) {
    if (Map() == nullptr) {
        ReportFailure(res::IDS_ACTIVE_DATA_NOT_FOUND);
        return false;
    }
    // Declared outside the try block so that the handlers can still abort it. The archive lives
    // inside, so it is gone before a handler touches the file.
    fw::File file;
    try {
        file.Open(path, fw::File::kModeCreate | fw::File::kModeWrite | fw::File::kShareExclusive |
                            fw::File::kModeReplace);
        // An open that fails without throwing is turned into an exception, so it takes the same
        // abort and report path as the others.
        if (!file.IsOpen()) {
            throw fw::FileException(fw::FileException::kAccessDenied, 0, path);
        }
        fw::Archive archive(file, fw::Archive::kStore);
        Serialize(archive);
        // The archive closes first because it writes into the file. Closing both inside the try
        // block means that an exception from either still counts as a failed save.
        archive.Close();
        file.Close();
    } catch (const ReportedSaveFailure&) {
        file.Abort();
        return false;
    } catch (const std::exception&) {
        file.Abort();
        ReportFailure(res::IDS_FAILED_TO_SAVE_DOC);
        return false;
    }
    // Set only after success: a failed Save As leaves the document under its old path.
    SetPathName(path);
    return true;
}

bool CKV99Doc::DoFileSave() {
    return pathName().empty() ? DoSaveAs() : OnSaveDocument(pathName());
}

bool CKV99Doc::DoSaveAs() {
    fw::FileDialogRequest request{fw::FileDialogRequest::Kind::Save, "Save As", pathName(),
                                  "KV99 Files (*.pkv)", ".pkv"};
    std::optional<std::string> chosen = fw::Messages().ChooseFile(request);
    // A cancelled dialog gives an empty optional, so nothing is written and the result is false,
    // the same as for a failed save.
    return chosen && OnSaveDocument(*chosen);
}

CKV99View* CKV99Doc::GetFirstView() const {
    return views().empty() ? nullptr : dynamic_cast<CKV99View*>(views().front());
}

std::unique_ptr<CKV99SrvrItem> CKV99Doc::OnGetEmbeddedItem() {
    return std::make_unique<CKV99SrvrItem>(*this);
}

// The worker walks the windows under the map's lock; changes take it too.
template <typename Change>
void CKV99Doc::UnderMapLock(Change change) {
    if (CSharedMap* map = Map()) {
        fw::LockGuard guard(map->m_Lock);
        change();
        return;
    }
    // Without a map there is no lock to take, so the change runs unguarded.
    change();
}

void CKV99Doc::AddView(fw::View& view) {
    UnderMapLock([&] { fw::Document::AddView(view); });
}

void CKV99Doc::RemoveView(fw::View& view) {
    UnderMapLock([&] { fw::Document::RemoveView(view); });
}

void CKV99Doc::AttachMapView(MapView& view) {
    UnderMapLock([&] { m_mapViews.push_back(&view); });
}

void CKV99Doc::DetachMapView(MapView& view) {
    UnderMapLock([&] { std::erase(m_mapViews, &view); });
}

void CKV99Doc::ForEachMapView(const std::function<void(MapView&)>& visit) {
    UnderMapLock([&] {
        for (MapView* view : m_mapViews) {
            // The callback runs with the map's lock held, so a slow one keeps the lock from other
            // threads, and it must not add or remove map windows while the loop walks the list.
            visit(*view);
        }
    });
}

// The frames go once the command has returned; the last one takes the
// document with it.
void CKV99Doc::OnCloseDocument() {
    for (fw::View* view : views()) {
        if (fw::ChildFrame* frame = view->frame()) {
            frame->close();
        }
    }
}

void CKV99Doc::OnBlockedCommand() {
    fw::Messages().ShowMessage("This operstion is temporary blocked", "Korvalis error", fw::kMbOk);
}

CKV99Doc* CKV99Doc::OtherDocumentOnMap() const {
    if (docTemplate() == nullptr) {
        return nullptr;
    }
    for (const auto& document : docTemplate()->documents()) {
        auto* other = dynamic_cast<CKV99Doc*>(document.get());
        // Two documents share a map when their pointers are equal; file names are not compared.
        if (other != nullptr && other != this && other->Map() == Map()) {
            return other;
        }
    }
    return nullptr;
}
