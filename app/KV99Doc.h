#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/DocMapRef.h"
#include "mapdata/MapOwnerDocument.h"
#include "platform/ui/Document.h"

namespace fw {
class Archive;
}

class CKV99SrvrItem;
class CKV99View;

// The document of the map template: at most one shared map for its whole
// life, taken from the registry by the load. It owns the map's windows for
// the map's worker while it is the map's owning document.
class CKV99Doc : public fw::Document, public MapOwnerDocument {
public:
    CKV99Doc();
    ~CKV99Doc() override;

    bool OnNewDocument() override;
    // Loads through the map registry (by file name, or from the archive
    // when there is none), or stores the map into the archive. A load that
    // gets no map throws the memory exception; a store without a map
    // throws it too, so no empty file is reported as saved.
    void Serialize(fw::Archive& archive);

    // Opens the file as this document's map; false after the failure was
    // reported.
    bool OnOpenDocument(const std::string& pathName);
    // Writes the file through a temporary one that replaces it only after a
    // clean write; false after the failure was reported, the old file intact.
    bool OnSaveDocument(const std::string& pathName);
    // The save command: a document without a path asks for a name first.
    bool DoFileSave();
    bool DoSaveAs();

    CKV99View* GetFirstView() const;
    CSharedMap* Map() const { return m_MapRef.m_pMap; }
    std::unique_ptr<CKV99SrvrItem> OnGetEmbeddedItem();

    void AddView(fw::View& view) override;
    void RemoveView(fw::View& view) override;
    // The map's windows as the map's worker reaches them: a window joins
    // once its engine is attached and leaves before any of it is destroyed.
    void AttachMapView(MapView& view);
    void DetachMapView(MapView& view);
    void ForEachMapView(const std::function<void(MapView&)>& visit) override;

    CDocMapRef m_MapRef;
    uint16_t m_bAutomationDebug = 0;

private:
    template <typename Change>
    void UnderMapLock(Change change);
    void OnBlockedCommand();
    void OnCloseDocument();
    // Another open document on the same map, to take over as its owner.
    CKV99Doc* OtherDocumentOnMap() const;

    std::vector<MapView*> m_mapViews;
};
