/*
 * Carries a shared map through loading, saving and closing, and passes redraw requests on to the
 * owner's windows. The file loads all end in Load, which reserves the jam list, reads the map and
 * only then starts the worker. From that point the worker runs beside the callers, so saving,
 * header counts and access to the owning document go through m_Lock. Saving splits by map type: a
 * view is written as header, prototype name and styles, a full map by SaveQuietly.
 */
#include "mapdata/SharedMap.h"

#include <cstring>
#include <vector>

#include "mapdata/MapMessages.h"
#include "mapdata/MapOwnerDocument.h"
#include "mapdata/MemoryImageReader.h"
#include "platform/Archive.h"
#include "platform/FileException.h"
#include "platform/MemoryException.h"
#include "res/StringIds.h"

namespace {

constexpr int32_t kReservedJams = 32;
constexpr int32_t kJamsGrowBy = 16;
constexpr int32_t kReservedPointBytes = 1024;
constexpr int32_t kPointBytesGrowBy = 512;

void WriteName(fw::Archive& archive, const char* name) {
    archive.Write(name, static_cast<uint32_t>(std::strlen(name) + 1));
}

}  // namespace

std::atomic<uint8_t> g_bStopRequested{0};

CSharedMap::CSharedMap() {
    // The table starts as the identity, each byte standing for itself.
    for (int i = 0; i < 256; ++i) {
        m_Header.byteTable[i] = static_cast<uint8_t>(i);
    }
}

CSharedMap::~CSharedMap() {
    // The worker stops first, so no late journal load refills the list.
    m_Jams.StopWorker();
    // Editing is off by default, so the jams are removed here only if something has turned it on.
    if (m_bJamEditingOff == 0) {
        m_Jams.RemoveAll(this, true);
    }
    CSharedMap::Close();
}

uint16_t CSharedMap::LoadFromFile(fw::File& file, const char* fileName) {
    fw::Archive archive(file, fw::Archive::kLoad);
    return LoadFromArchive(archive, fileName);
}

uint16_t CSharedMap::LoadFromArchive(fw::Archive& archive, const char* fileName) {
    // The archive only lends its file: reading goes straight to that file and not through the
    // archive's buffer.
    return Load(archive.GetFile(), fileName);
}

uint16_t CSharedMap::Load(fw::File& file, const char* fileName) {
    try {
        // Room for jams comes before the read and the worker after it, so the worker does not run
        // on a half-read map. A failed reservation is thrown to share the cleanup below.
        if (m_Jams.Allocate(kReservedJams, kJamsGrowBy) == 0) {
            throw fw::MemoryException();
        }
        if (CMapData::Load(file, fileName) == 0) {
            ReleasePrototype();
            return 0;
        }
        if (!StartAfterLoad()) {
            throw fw::MemoryException();
        }
    } catch (const fw::MemoryException&) {
        // The worker may already be running when the point store fails to get its room, so it is
        // stopped before the prototype is let go.
        Close();
        ReleasePrototype();
        map_messages::ShowString(res::IDS_MEMORY_ALLOCATION_ERROR);
        return 0;
    }
    return 1;
}

bool CSharedMap::StartAfterLoad() {
    m_Jams.StartWorker(*this);
    return m_PointObjects.Allocate(kReservedPointBytes, kPointBytesGrowBy) != 0;
}

void CSharedMap::Close() {
    // The flag goes up before the wait, so that a slow reader in the worker gives up early. It is
    // one flag for the whole program and must come down again, or readers polling it for other
    // maps would stop too.
    g_bStopRequested = 1;
    m_Jams.StopWorker();
    g_bStopRequested = 0;
    m_szLastNameMask[0] = '\0';
    m_szLastAddressMask[0] = '\0';
    m_nMaxObjectWords = 0;
}

void CSharedMap::UpdateHeaderCounts() {
    // The lock is recursive, so a thread that already holds it can come through here without
    // blocking itself.
    fw::LockGuard guard(m_Lock);
    CMapData::UpdateHeaderCounts();
}

int32_t CSharedMap::SaveToArchive(fw::Archive& archive) {
    if (IsViewType()) {
        return SaveAsView(archive);
    }
    SaveOutcome outcome;
    {
        fw::LockGuard guard(m_Lock);
        // Jams close roads by changing link costs, so they are taken out before the road data is
        // written; otherwise the file would keep the closures as permanent costs.
        m_Jams.RemoveAll(this, false);
        outcome = SaveQuietly(archive.GetFile());
    }
    // The message waits until the lock is released, so the worker is not held up while it is on
    // screen. Other failed outcomes return 0 without a message from here.
    if (outcome == SaveOutcome::WriteFailed) {
        map_messages::ShowString(res::IDS_UNABLE_TO_SAVE_FILE);
    }
    return outcome == SaveOutcome::Saved ? 1 : 0;
}

void CSharedMap::SetOwnerDocument(MapOwnerDocument* document) {
    fw::LockGuard guard(m_Lock);
    m_pOwnerDoc = document;
}

void CSharedMap::RedrawViews(uint16_t rerender) {
    // Holding the lock for the whole walk keeps SetOwnerDocument from changing the document
    // between the null test and the last window.
    fw::LockGuard guard(m_Lock);
    if (m_pOwnerDoc != nullptr) {
        m_pOwnerDoc->ForEachMapView([rerender](MapView& view) { view.RequestRepaint(rerender != 0); });
    }
}

void CSharedMap::RefreshRoutes(uint16_t redrawOthers) {
    fw::LockGuard guard(m_Lock);
    if (m_pOwnerDoc == nullptr) {
        return;
    }
    m_pOwnerDoc->ForEachMapView([redrawOthers](MapView& view) {
        if (view.HasRouteEnds()) {
            view.RetraceRoute();
        } else if (redrawOthers != 0) {
            view.RequestRepaint(true);
        }
    });
}

int32_t CSharedMap::SaveAsView(fw::Archive& archive) {
    try {
        if (IsViewType()) {
            WriteViewOfViewMap(archive);
        } else {
            WriteViewOfFullMap(archive);
        }
        // Flushing inside the try block lets a failure to write the last buffered bytes be
        // reported like any other.
        archive.Flush();
    } catch (const fw::FileException&) {
        map_messages::ShowString(res::IDS_UNABLE_TO_SAVE_FILE);
        return 0;
    }
    return 1;
}

uint16_t CSharedMap::LoadFromMemory(const char* fileName, uint8_t* image, uint32_t size) {
    if (MemoryImageReader(*this, image, size).Run(fileName) == 0) {
        ReleasePrototype();
        return 0;
    }
    return 1;
}

void CSharedMap::WriteViewOfViewMap(fw::Archive& archive) {
    // The name comes from the prototype that is open, which must not be null here; it may have
    // been found under another path than the stored one.
    const char* prototypeName = m_pPrototype->m_szFileName;
    // The length counts the terminator that WriteName also writes, so "a.map" gives 6.
    m_Header.prototypeNameLength = static_cast<uint16_t>(std::strlen(prototypeName) + 1);
    m_Header.styleCount = static_cast<int16_t>(m_Styles.GetCount());
    archive.Write(&m_Header, sizeof m_Header);
    WriteName(archive, prototypeName);
    if (m_Styles.m_nSize > 0) {
        archive.Write(m_Styles.m_pData, static_cast<uint32_t>(m_Styles.m_nSize));
    }
}

// The view of a full map names the map itself as its prototype. Each style
// written has the counter in the low bits of its first flag byte advanced;
// the map keeps its own styles as they are.
void CSharedMap::WriteViewOfFullMap(fw::Archive& archive) {
    // A copy is changed because the map in memory still needs its own counts. The fields set to 0
    // describe sections that a view does not contain, so a reader must not be told to expect their
    // bytes.
    MapFileHeader header = m_Header;
    header.prototypeNameLength = static_cast<uint16_t>(std::strlen(m_szFileName) + 1);
    header.bitmapBytes = 0;
    header.dictionaryBytes = 0;
    header.layerCount = 0;
    header.namesBytes = 0;
    header.objectCount = 0;
    header.coordWordCount = 0;
    header.roadBytes = 0;
    header.polynomialBytes = 0;
    header.firstRoadLayer = 0;
    header.roadLayerCount = 0;
    // This count must match the number of style records written after the name.
    header.styleCount = static_cast<int16_t>(m_Styles.GetCount());
    archive.Write(&header, sizeof header);
    WriteName(archive, m_szFileName);

    std::vector<LayerStyleRec> styles(static_cast<std::size_t>(m_Styles.GetCount()));
    for (std::size_t i = 0; i < styles.size(); ++i) {
        styles[i] = *m_Styles.At<LayerStyleRec>(static_cast<int32_t>(i));
        styles[i].AdvanceWriteCounter();
    }
    if (!styles.empty()) {
        archive.Write(styles.data(), static_cast<uint32_t>(styles.size() * sizeof(LayerStyleRec)));
    }
}
