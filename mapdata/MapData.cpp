/*
 * Keeps a whole map in memory from creation or loading through saving to closing. Load hands the
 * work to MapFileReader, which fills the containers and ends with FinishLoad. The header's counts,
 * not the containers' own, bound the layer ranges and the checksum, so UpdateHeaderCounts must run
 * after the containers change and before those are used. Saving does this itself and then writes
 * the sections in the order the reader expects. Close empties the header too, after which the map
 * cannot be saved until its scale is set again.
 */
#include "mapdata/MapData.h"

#include <cstring>
#include <ctime>

#include "common/BlockMemory.h"
#include "mapdata/Checksum.h"
#include "mapdata/MapFileReader.h"
#include "mapdata/MapMessages.h"
#include "mapdata/MapValidation.h"
#include "platform/File.h"
#include "platform/FileException.h"
#include "platform/MemoryException.h"
#include "res/StringIds.h"

namespace {

constexpr int32_t kReservedDictionaryBytes = 10000;
constexpr int32_t kReservedNamesBytes = 50000;
constexpr int32_t kReservedStyles = 256;
constexpr int32_t kReservedBitmapBytes = 2000;
constexpr int32_t kReservedLayers = 64;
constexpr int32_t kReservedObjects = 100000;
constexpr int32_t kReservedCoords = 2000000;

// The block comes from block_memory and has to go back through block_memory::Free. No constructors
// run, so T must be a type for which zero bytes are a valid value.
template <typename T>
T* AllocateZeroed(std::size_t bytes) {
    void* block = block_memory::Reallocate(nullptr, bytes);
    if (block == nullptr) {
        throw fw::MemoryException();
    }
    std::memset(block, 0, bytes);
    return static_cast<T*>(block);
}

// No length is written with the block; a reader knows its size only from the header.
void WriteBlock(fw::File& file, const CRecordBuffer& buffer) {
    if (buffer.m_nSize > 0) {
        file.Write(buffer.m_pData, static_cast<uint32_t>(buffer.m_nSize));
    }
}

}  // namespace

CMapData::CMapData() {
    SetElementSizes();
    map_file::InitNewHeader(m_Header, static_cast<uint32_t>(std::time(nullptr)));
}

CMapData::~CMapData() { CMapData::Close(); }

uint16_t CMapData::Load(fw::File& file, const char* fileName) {
    return MapFileReader(*this, file).Run(fileName);
}

// The 0 makes MapFileReader refuse a file that names a prototype, so such a file loads only
// through a class that overrides this.
uint16_t CMapData::FindPrototype(const char*, const char*) { return 0; }

// The end is exclusive and is taken from the next layer's start, so layers must be stored in the
// order of their objects. With starts 0 and 40 and 100 objects in all, layer 0 ends at 40 and
// layer 1, the last, at 100.
uint32_t CMapData::GetLayerObjectEnd(int16_t layer) const {
    return layer + 1 < m_Header.layerCount ? GetLayer(static_cast<int16_t>(layer + 1))->firstObject
                                           : m_Header.objectCount;
}

// Works like GetLayerObjectEnd, but counts 16-bit coordinate words instead of objects.
uint32_t CMapData::GetLayerCoordEnd(int16_t layer) const {
    return layer + 1 < m_Header.layerCount ? GetLayer(static_cast<int16_t>(layer + 1))->firstCoord
                                           : m_Header.coordWordCount;
}

LayerRec* CMapData::GetLayer(int16_t layer) const { return m_Layers.At<LayerRec>(layer); }

ObjectRec* CMapData::GetObject(int32_t object) const { return m_Objects.At<ObjectRec>(object); }

uint16_t* CMapData::GetCoord(int32_t word) const { return m_Coords.At<uint16_t>(word); }

// The raw pointers are set to null once freed, so a second Close, such as the destructor's, does
// not free them twice.
void CMapData::Close() {
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Dictionary.Clear();
    m_Names.Clear();
    m_Styles.Clear();
    m_Bitmaps.Clear();
    block_memory::Free(m_pszMapText);
    m_pszMapText = nullptr;
    m_Layers.Clear();
    m_Objects.Clear();
    m_Coords.Clear();
    SetElementSizes();
    block_memory::Free(m_pPolynomial);
    m_pPolynomial = nullptr;
}

void CMapData::UpdateHeaderCounts() {
    m_Header.dictionaryBytes = static_cast<uint32_t>(m_Dictionary.GetSize());
    m_Header.layerCount = static_cast<int16_t>(m_Layers.GetCount());
    m_Header.namesBytes = static_cast<uint32_t>(m_Names.GetSize());
    m_Header.objectCount = static_cast<uint32_t>(m_Objects.GetCount());
    m_Header.coordWordCount = static_cast<uint32_t>(m_Coords.GetCount());
    m_Header.roadBytes = static_cast<uint32_t>(m_RoadLinks.m_nSize);
    m_Header.styleCount = static_cast<int16_t>(m_Styles.GetCount());
    if (m_pszMapText != nullptr) {
        m_Header.mapTextLength = static_cast<uint32_t>(std::strlen(m_pszMapText));
    }
    m_Header.bitmapBytes = static_cast<uint32_t>(m_Bitmaps.GetSize());
    // A checksum of 0 counts as not yet computed, and any other value is kept, even when the data
    // has changed since. This step follows the count updates because ComputeChecksum takes its
    // lengths from the header.
    if (m_Header.checksum == 0 && m_Header.objectCount != 0) {
        m_Header.checksum = ComputeChecksum();
    }
}

int32_t CMapData::Save(fw::File& file) {
    SaveOutcome outcome = SaveQuietly(file);
    if (outcome == SaveOutcome::WriteFailed) {
        map_messages::ShowString(res::IDS_UNABLE_TO_SAVE_FILE);
    }
    return outcome == SaveOutcome::Saved ? 1 : 0;
}

CMapData::SaveOutcome CMapData::SaveQuietly(fw::File& file) {
    m_Header.formatNumber = map_file::kFormatNumber;
    // AcceptHeader refuses a file without a scale, so none is written. A new map starts with 0
    // here and cannot be saved until the scale is set. Save shows no message for this outcome.
    if (m_Header.unitsPer100m == 0) {
        return SaveOutcome::NotSaved;
    }
    try {
        WriteFullMap(file);
    } catch (const fw::FileException&) {
        return SaveOutcome::WriteFailed;
    }
    return SaveOutcome::Saved;
}

// The section order must match MapFileReader::ReadSections, since the file holds no section marks.
void CMapData::WriteFullMap(fw::File& file) {
    // The header goes out first and gives the size of the later sections, so its counts have to be
    // current before the first write.
    UpdateHeaderCounts();
    file.Write(&m_Header, sizeof m_Header);
    if (m_Header.polynomialBytes > 0 && m_pPolynomial != nullptr) {
        file.Write(m_pPolynomial, m_Header.polynomialBytes);
    }
    m_Font.SaveToFile(&file);
    m_Bitmaps.SaveToFile(&file);
    WriteBlock(file, m_Dictionary);
    WriteBlock(file, m_Layers);
    WriteBlock(file, m_Names);
    WriteBlock(file, m_Objects);
    WriteBlock(file, m_Coords);
    WriteBlock(file, m_RoadLinks);
    WriteBlock(file, m_Styles);
    if (m_Header.mapTextLength > 0 && m_pszMapText != nullptr) {
        file.Write(m_pszMapText, m_Header.mapTextLength);
    }
    file.Flush();
}

uint16_t CMapData::CheckFullMap() const {
    if (!IsViewType()) {
        return 1;
    }
    map_messages::ShowString(res::IDS_VIEW_TYPE_REFUSED);
    return 0;
}

int32_t CMapData::ReserveContainers() {
    // The chain stops at the first container that fails; those reserved before it keep their
    // memory.
    return m_Dictionary.Allocate(kReservedDictionaryBytes, kReservedDictionaryBytes) &&
           m_Names.Allocate(kReservedNamesBytes, kReservedNamesBytes) &&
           m_Styles.Allocate(kReservedStyles, kReservedStyles) &&
           m_Bitmaps.Allocate(kReservedBitmapBytes, kReservedBitmapBytes) &&
           m_Layers.Allocate(kReservedLayers, kReservedLayers) &&
           m_Objects.Allocate(kReservedObjects, kReservedObjects) &&
           m_Coords.Allocate(kReservedCoords, kReservedCoords);
}

void CMapData::AllocatePolynomial(uint32_t bytes) {
    block_memory::Free(m_pPolynomial);
    // The pointer is cleared before the allocation because that can throw, and the destructor
    // would otherwise free the old block again.
    m_pPolynomial = nullptr;
    // A request for 40 bytes still gets 96, and the doubles the file does not supply stay 0.
    uint32_t size = bytes < map_file::kPolynomialBytes ? map_file::kPolynomialBytes : bytes;
    m_pPolynomial = AllocateZeroed<double>(size);
}

void CMapData::AllocateMapText(uint32_t length) {
    block_memory::Free(m_pszMapText);
    m_pszMapText = nullptr;
    // The block is zeroed and longer than the text, so the text is terminated even when all of it
    // is filled: 5 characters get 7 bytes.
    m_pszMapText = AllocateZeroed<char>(std::size_t{length} + 2);
}

void CMapData::FinishLoad() {
    if (!IsViewType()) {
        // A converted version 3.0 header arrives here with checksum 0 and gets its value from the
        // data.
        if (m_Header.checksum == 0 && m_Header.objectCount > 0) {
            m_Header.checksum = ComputeChecksum();
        }
        if (m_Header.roadBytes > 0) {
            CheckRoadNetwork();
        }
    }
    ShowMapText();
}

// The second call continues from the first result, so objects and coordinates are summed as one
// run and their order matters. The header's counts must not exceed what the containers hold.
uint16_t CMapData::ComputeChecksum() const {
    uint16_t crc = Crc16(0, m_Objects.m_pData, static_cast<int32_t>(m_Header.objectCount * sizeof(ObjectRec)));
    return Crc16(crc, m_Coords.m_pData, static_cast<int32_t>(m_Header.coordWordCount * sizeof(uint16_t)));
}

void CMapData::SetElementSizes() {
    m_Layers.m_nElemSize = sizeof(LayerRec);
    m_Objects.m_nElemSize = sizeof(ObjectRec);
    m_Coords.m_nElemSize = sizeof(uint16_t);
}

void CMapData::CopyFileName(const char* fileName) {
    // strncpy adds no terminator when the source fills the space, so the last byte is set by hand;
    // a path over 259 characters is cut.
    std::strncpy(m_szFileName, fileName, kFileNameSize - 1);
    m_szFileName[kFileNameSize - 1] = '\0';
}

// Unusable links do not fail the load: the map stays open with an empty road table.
void CMapData::CheckRoadNetwork() {
    if (m_RoadLinks.CountRoadSegments(*this) == 0 || !HasUsableRoadLinks(*this)) {
        map_messages::ShowText("Road network information load error");
        m_RoadLinks.Clear();
    }
}

void CMapData::ShowMapText() const {
    if (m_pszMapText != nullptr && m_pszMapText[0] != '\0') {
        map_messages::ShowText(m_pszMapText);
    }
}
