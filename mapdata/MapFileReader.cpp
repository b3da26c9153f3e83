/*
 * Reads a map or view file into a CMapData in one forward pass: header, prototype name, memory for
 * the containers, then the sections in file order. The section sizes derived from the header steer
 * all later steps, and a running count of the bytes left in the file bounds each read. A refusal
 * is thrown as LoadRefused from any depth, and Run turns it into a closed map, a message and a 0
 * result. Names and objects are checked in parallel with the reading, and the load succeeds only
 * after both checks are in.
 */
#include "mapdata/MapFileReader.h"

#include <cstring>
#include <future>

#include "mapdata/MapData.h"
#include "mapdata/MapMessages.h"
#include "mapdata/MapValidation.h"
#include "platform/File.h"
#include "platform/FileException.h"
#include "platform/MemoryException.h"
#include "res/StringIds.h"

namespace {

// Ends the load with a string-table message.
struct LoadRefused {
    uint32_t messageId;
};

[[noreturn]] void RefuseFormat() { throw LoadRefused{res::IDS_FILE_FORMAT_ERROR}; }

// A thread of its own, or, when none can be started, run where the result
// is taken.
constexpr std::launch kCheckPolicy = std::launch::async | std::launch::deferred;

constexpr int32_t kGrowBitmapBytes = 128;
constexpr int32_t kGrowDictionaryBytes = 64;
constexpr int32_t kGrowNamesBytes = 64;
constexpr int32_t kGrowStyles = 16;
constexpr int32_t kGrowLayers = 4;
constexpr int32_t kGrowObjects = 16;
constexpr int32_t kGrowCoords = 128;

// Room for a section that the read then fills whole, so it is not zeroed
// first. Section sizes are inside a container's reach by now.
void ReserveForRead(CRecordBuffer& container, uint64_t bytes, int32_t growBytes) {
    // A result of 0 means the memory could not be had; Run decides how that is reported.
    if (container.AllocateForRead(static_cast<int32_t>(bytes), growBytes) == 0) {
        throw fw::MemoryException();
    }
}

void ReserveForRead(CRecordArray& array, uint64_t count, int32_t growBy) {
    if (array.AllocateCountForRead(static_cast<int32_t>(count), growBy) == 0) {
        throw fw::MemoryException();
    }
}

}  // namespace

// The count starts at the current position, so the map may begin inside a larger file: length 1000
// at position 100 leaves 900 bytes. From here on the file must be moved only by this reader.
MapFileReader::MapFileReader(CMapData& map, fw::File& file)
    : m_map(map), m_file(file), m_remaining(file.GetLength() - file.GetPosition()) {}

uint16_t MapFileReader::Run(const char* fileName) {
    try {
        ReadHeader();
        m_map.CopyFileName(fileName);
        ReadPrototypeName(fileName);
        // Only memory that runs out while reserving becomes a message here. The same exception
        // from ReadSections matches no handler below and reaches the caller of Run.
        try {
            ReserveContainers();
        } catch (const fw::MemoryException&) {
            throw LoadRefused{res::IDS_MEMORY_ALLOCATION_ERROR};
        }
        ReadSections();
    } catch (const LoadRefused& refused) {
        // The map is closed first, so it is already empty while the message is shown.
        m_map.Close();
        map_messages::ShowString(refused.messageId);
        return 0;
    } catch (const fw::FileException&) {
        m_map.Close();
        map_messages::ShowString(res::IDS_FILE_READING_ERROR);
        return 0;
    }
    // This stands outside the try block and runs only when every section has been read and has
    // passed its checks.
    m_map.FinishLoad();
    return 1;
}

void MapFileReader::ReadHeader() {
    MapFileHeader& header = m_map.m_Header;
    ReadExactly(&header, sizeof header);
    std::optional<MapSections> sections;
    if (map_file::AcceptHeader(header)) {
        // The sizes are taken after AcceptHeader because converting a version 3.0 header clears
        // the map text length. An empty result covers both an unacceptable header and sizes that
        // FromHeader turns down.
        sections = MapSections::FromHeader(header);
    }
    if (!sections) {
        RefuseFormat();
    }
    m_sections = *sections;
}

void MapFileReader::ReadPrototypeName(const char* fileName) {
    uint64_t length = m_sections.prototypeName;
    if (length == 0) {
        return;
    }
    // The limit is tested before the read because the name goes into a fixed buffer. A name of 260
    // bytes just fits, and the extra zero byte terminates it.
    if (length > map_file::kMaxPrototypeName) {
        RefuseFormat();
    }
    char name[map_file::kMaxPrototypeName + 1] = {};
    ReadExactly(name, length);
    // The prototype has to be found before ReadSections, where IsViewType decides whether a stroke
    // font is read.
    if (m_map.FindPrototype(fileName, name) == 0) {
        throw LoadRefused{res::IDS_PROTOTYPE_NOT_FOUND};
    }
}

void MapFileReader::ReserveContainers() {
    bool fullMap = m_sections.prototypeName == 0;
    // The total is compared with the bytes left before anything is allocated, so a header with
    // counts too large for its file is refused without claiming the memory. Only the fixed part of
    // the font can be counted here; ReadStrokeFont learns the rest from the file.
    Require(m_sections.polynomial + (fullMap ? MapSections::kFontHeaderBytes : 0) +
            m_sections.AfterFont());
    const MapFileHeader& header = m_map.m_Header;
    if (header.polynomialBytes != 0) {
        m_map.AllocatePolynomial(header.polynomialBytes);
    }
    ReserveForRead(m_map.m_Bitmaps, m_sections.bitmaps, kGrowBitmapBytes);
    ReserveForRead(m_map.m_Dictionary, m_sections.dictionary, kGrowDictionaryBytes);
    ReserveForRead(m_map.m_Names, m_sections.names, kGrowNamesBytes);
    ReserveForRead(m_map.m_Styles, static_cast<uint16_t>(header.styleCount), kGrowStyles);
    ReserveForRead(m_map.m_Layers, static_cast<uint16_t>(header.layerCount), kGrowLayers);
    ReserveForRead(m_map.m_Objects, header.objectCount, kGrowObjects);
    ReserveForRead(m_map.m_Coords, header.coordWordCount, kGrowCoords);
    // The section size is turned into whole links, and the growth step is an eighth of them: 800
    // links give a step of 100.
    uint32_t links = static_cast<uint32_t>(m_sections.road / sizeof(RoadLink));
    ReserveForRead(m_map.m_RoadLinks, links, static_cast<int32_t>(links / 8));
}

void MapFileReader::ReadSections() {
    const MapFileHeader& header = m_map.m_Header;
    // Without a polynomial the pointer may be null, which is harmless because ReadExactly does not
    // read when the size is 0.
    ReadExactly(m_map.m_pPolynomial, m_sections.polynomial);
    if (!m_map.IsViewType()) {
        ReadStrokeFont();
    }
    ReadBitmaps();
    ReadRecords(m_map.m_Dictionary, m_sections.dictionary);
    // The index is rebuilt once the bytes are in and before the name check starts; the dictionary
    // is not changed again while that check runs.
    m_map.m_Dictionary.RebuildIndex();
    ReadElements(m_map.m_Layers, header.layerCount);
    // The names and the objects are each checked on a thread of their own
    // while the sections after them are read. Leaving early, even by an
    // exception, waits for the checks first, as a future of std::async does.
    ReadRecords(m_map.m_Names, m_sections.names);
    // The names must be complete at this point and stay untouched until names.get() returns, since
    // the check may be reading them on another thread.
    std::future<bool> names =
        std::async(kCheckPolicy, [this] { return HasWellFormedNames(m_map); });
    ReadElements(m_map.m_Objects, static_cast<int32_t>(header.objectCount));
    // Declared before the future that writes to it, so it is destroyed after that future and
    // outlives a running check. Its value may be read only after objects.get().
    uint32_t maxObjectWords = 0;
    std::future<bool> objects = std::async(kCheckPolicy, [this, &maxObjectWords] {
        return HasConsistentObjects(m_map, maxObjectWords);
    });
    ReadElements(m_map.m_Coords, static_cast<int32_t>(header.coordWordCount));
    ReadElements(m_map.m_RoadLinks, static_cast<int32_t>(m_sections.road / sizeof(RoadLink)));
    ReadElements(m_map.m_Styles, header.styleCount);
    ReadMapText();
    // Both results are fetched before either is tested, so the short-circuit below cannot skip
    // one. A deferred check runs only inside get().
    const bool namesWellFormed = names.get();
    const bool objectsConsistent = objects.get();
    // The tables are checked last, on this thread, because by then all sections are in memory.
    if (!namesWellFormed || !objectsConsistent || !HasWellFormedTables(m_map)) {
        RefuseFormat();
    }
    m_map.m_nMaxObjectWords = maxObjectWords;
}

void MapFileReader::ReadStrokeFont() {
    // The first four bytes give the size of what follows the font's fixed header. The sum is made
    // in 64 bits so that a large value cannot wrap and pass the check.
    uint64_t fontBytes = MapSections::kFontHeaderBytes + uint64_t{PeekU32()};
    Require(fontBytes + m_sections.AfterFont());
    switch (m_map.m_Font.Load(&m_file)) {
        case CStrokeFont::LoadResult::Loaded:
            break;
        case CStrokeFont::LoadResult::NoMemory:
            throw fw::MemoryException();
        case CStrokeFont::LoadResult::ShortRead:
            RefuseFormat();
    }
    // The font reads from the file by itself, so its bytes are deducted here; without this the
    // later checks would allow too much.
    Consume(fontBytes);
}

void MapFileReader::ReadBitmaps() {
    uint32_t bytes = m_map.m_Header.bitmapBytes;
    Require(bytes);
    if (m_map.m_Bitmaps.LoadFromFile(&m_file, bytes) == 0) {
        RefuseFormat();
    }
    Consume(bytes);
}

void MapFileReader::ReadRecords(CRecordBuffer& buffer, uint64_t bytes) {
    if (bytes == 0) {
        return;
    }
    // The qualified call picks the base version, which takes a size in bytes, even if the buffer's
    // class overrides it. It has to precede the read so that the data pointer has room behind it.
    if (buffer.CRecordBuffer::SetSize(static_cast<int32_t>(bytes)) == 0) {
        throw fw::MemoryException();
    }
    ReadExactly(buffer.m_pData, bytes);
}

void MapFileReader::ReadElements(CRecordArray& array, int32_t count) {
    if (count == 0) {
        return;
    }
    if (array.SetCount(count) == 0) {
        throw fw::MemoryException();
    }
    // The byte count is formed in 64 bits from the element size: 300 coordinate words of 2 bytes
    // make 600 bytes. The array's element size must therefore be set before this call.
    ReadExactly(array.GetAt(0), uint64_t{static_cast<uint32_t>(count)} * array.m_nElemSize);
}

// The map text is the last section and may be cut short: its length becomes
// what the file holds.
void MapFileReader::ReadMapText() {
    uint32_t length = m_map.m_Header.mapTextLength;
    if (length == 0) {
        return;
    }
    // A header that promises 500 bytes with 120 left in the file gives a text of 120.
    uint32_t available = m_remaining < length ? static_cast<uint32_t>(m_remaining) : length;
    m_map.AllocateMapText(available);
    uint32_t read = m_file.Read(m_map.m_pszMapText, available);
    // At most the requested bytes were read, so this index lies inside the block, which
    // AllocateMapText makes two bytes longer.
    m_map.m_pszMapText[read] = '\0';
    m_map.m_Header.mapTextLength = read;
    Consume(read);
}

// A short read counts as a format error, whereas a FileException from the file passes through and
// is reported as a reading error.
void MapFileReader::ReadExactly(void* into, uint64_t bytes) {
    Require(bytes);
    if (bytes != 0 && m_file.Read(into, static_cast<uint32_t>(bytes)) != bytes) {
        RefuseFormat();
    }
    Consume(bytes);
}

// Only tests and deducts nothing, so it can cover several sections at once; each read is deducted
// by its own Consume.
void MapFileReader::Require(uint64_t bytes) const {
    if (bytes > m_remaining) {
        RefuseFormat();
    }
}

// The subtraction is unchecked, so the same number of bytes must have been tested or limited
// against the remaining count first.
void MapFileReader::Consume(uint64_t bytes) { m_remaining -= bytes; }

uint32_t MapFileReader::PeekU32() {
    uint32_t value = 0;
    Require(sizeof value);
    uint64_t at = m_file.GetPosition();
    if (m_file.Read(&value, sizeof value) != sizeof value) {
        RefuseFormat();
    }
    // The position is restored and nothing is consumed, because the font loader reads these four
    // bytes again as part of its own section.
    m_file.Seek(static_cast<int64_t>(at), fw::File::kBegin);
    return value;
}
