#pragma once

#include <atomic>
#include <cstdint>

#include "mapdata/Georeference.h"
#include "mapdata/JamList.h"
#include "mapdata/MapData.h"
#include "mapdata/PointObjectStore.h"
#include "platform/RecursiveLock.h"

namespace fw {
class Archive;
}

class MapOwnerDocument;

// Raised while a map's close waits for its worker; slow readers poll it.
extern std::atomic<uint8_t> g_bStopRequested;

// The map object that documents share: a loaded map with its reference
// count, owning document, lock, correction track, jams and worker thread,
// and user point objects. The jam operations are in SharedMapJams.cpp.
class CSharedMap : public CMapData {
public:
    static constexpr int kMaxTrackPoints = 30000;
    static constexpr int kMaskSize = 120;

    CSharedMap();
    ~CSharedMap() override;

    uint16_t LoadFromFile(fw::File& file, const char* fileName);
    uint16_t LoadFromArchive(fw::Archive& archive, const char* fileName);
    // Reports memory exhausted while reading a section itself, and starts
    // the worker once the map has loaded.
    uint16_t Load(fw::File& file, const char* fileName) override;
    // Opens the prototype of a view file through the map registry: by its
    // stored name, then its file part beside the view file and in the fixed
    // folders. Neither the loading map itself nor a view-type map qualifies.
    uint16_t FindPrototype(const char* fileName, const char* prototypeName) override;
    // Stops the worker and forgets the search masks; a prototype taken by
    // a load that failed is released.
    void Close() override;
    // Under the map's lock: the worker reads the counts while a save writes them.
    void UpdateHeaderCounts() override;

    // The document's save: a view file for a view-type map, else the full
    // map without its jams. Shows a failure once the lock is left.
    int32_t SaveToArchive(fw::Archive& archive);

    // Writes a view file: the header, the prototype's file name and the
    // styles. Shows a write failure and returns 0.
    int32_t SaveAsView(fw::Archive& archive);

    // Reads a map from a memory image. Most sections stay in the image and
    // are borrowed, so it must outlive the map; road costs are written into
    // it while jams close roads.
    uint16_t LoadFromMemory(const char* fileName, uint8_t* image, uint32_t size);

    virtual int32_t NextObjectIndex(int32_t object) const;
    virtual uint32_t GetObjectNameIndex(int32_t object) const;
    virtual uint32_t GetObjectCode(int32_t object) const;

    // The display name of a map object or of a user point object.
    char* GetObjectName(char* out, int32_t object, std::size_t capacity) const;
    int32_t FindObjectByName(char* out, uint32_t firstPartOffset, int32_t startObject,
                             const char* text, std::size_t capacity) const;

    // Adds a jam in segment order, or steps the direction of the segment's
    // jam one on (forward, backward, both, ended); the new item's level and
    // reason replace the old. Returns 1.
    uint16_t ToggleJam(JamItem* item);
    // The names of the jam log and journal beside the map (buffers of
    // kFileNameSize; an empty name when it would not fit).
    char* GetJamLogName(char* out) const;
    char* GetJamJournalName(char* out) const;

    // Makes `document` the owning document (null: none), under the lock,
    // since the worker reads it.
    void SetOwnerDocument(MapOwnerDocument* document);

    // Asks every window of the owning document to repaint, with
    // `rerender` after rendering the map again.
    void RedrawViews(uint16_t rerender);
    // Traces again the route of every window of the owning document that
    // has both ends; with `redrawOthers` the others repaint.
    void RefreshRoutes(uint16_t redrawOthers);

    MapOwnerDocument* m_pOwnerDoc = nullptr;
    mutable fw::RecursiveLock m_Lock;
    int16_t m_nTrackPoints = 0;
    CorrectionTrackPoint m_Track[kMaxTrackPoints] = {};
    char m_szLastNameMask[kMaskSize] = {};
    char m_szLastAddressMask[kMaskSize] = {};
    CJamList m_Jams;
    std::atomic<uint8_t> m_bRoutesDirty{0};
    std::atomic<uint8_t> m_bStatisticsOpen{0};
    uint8_t m_bJamEditingOff = 1;
    CPointObjectStore m_PointObjects;
    uint16_t m_nRefCount = 1;

private:
    friend class MemoryImageReader;

    // What follows a successful read: the worker runs and the point store
    // has its room. False when memory is exhausted.
    bool StartAfterLoad();
    void WriteViewOfViewMap(fw::Archive& archive);
    void WriteViewOfFullMap(fw::Archive& archive);
    void ReleasePrototype();
    bool AcceptPrototype(CSharedMap* candidate);
    CSharedMap* OpenPrototype(const char* name);
};
