/*
 * Loads a map by moving one cursor, m_position, through the image in file order: header, prototype
 * name, polynomial, stroke font unless the map is a view, then the remaining sections. Each step
 * leaves the cursor where the next begins, so the calls in Run cannot be reordered. A step that
 * fails throws ImageRefused, which Run catches to close the map and show the reason. Borrowed
 * sections keep pointing into the image, so it must outlive the map's use of them.
 */
#include "mapdata/MemoryImageReader.h"

#include <cstring>

#include "mapdata/MapMessages.h"
#include "mapdata/MapValidation.h"
#include "mapdata/SharedMap.h"
#include "platform/MemoryException.h"
#include "res/StringIds.h"

namespace {

// Ends the read with a string-table message or a text of its own.
struct ImageRefused {
    // Read only when text is null.
    uint32_t messageId;
    const char* text;
};

[[noreturn]] void Refuse(uint32_t messageId) { throw ImageRefused{messageId, nullptr}; }
[[noreturn]] void Refuse(const char* text) { throw ImageRefused{0, text}; }

// Sets the count along with the room, because Copy later writes straight to m_pData and leaves the
// count alone.
void ReserveArray(CRecordArray& array, int32_t count) {
    if (array.Allocate(count, 0) == 0 || array.SetCount(count) == 0) {
        throw fw::MemoryException();
    }
}

}  // namespace

MemoryImageReader::MemoryImageReader(CSharedMap& map, uint8_t* image, uint32_t size)
    : m_map(map), m_image(image), m_size(size) {}

uint16_t MemoryImageReader::Run(const char* fileName) {
    try {
        ReadHeader();
        m_map.CopyFileName(fileName);
        ReadPrototypeAndPolynomial(fileName);
        if (!m_map.IsViewType()) {
            ReadStrokeFont();
        }
        CheckRemainingSize();
        BorrowSections();
        // Compares sections with each other, so it waits until the last is in place. It also sets
        // m_nMaxObjectWords before FinishLoad runs.
        if (!HasConsistentSections(m_map, m_map.m_nMaxObjectWords)) {
            Refuse(res::IDS_FILE_FORMAT_ERROR);
        }
        m_map.FinishLoad();
        if (!m_map.StartAfterLoad()) {
            Refuse(res::IDS_MEMORY_ALLOCATION_ERROR);
        }
    } catch (const ImageRefused& refused) {
        m_map.Close();
        if (refused.text != nullptr) {
            map_messages::ShowText(refused.text);
        } else {
            map_messages::ShowString(refused.messageId);
        }
        return 0;
    }
    return 1;
}

void MemoryImageReader::ReadHeader() {
    MapFileHeader& header = m_map.m_Header;
    if (m_size < sizeof header) {
        Refuse("File too small");
    }
    Copy(&header, sizeof header);
    // Stays empty when AcceptHeader refuses, so both kinds of bad header end in the same message.
    std::optional<MapSections> sections;
    if (map_file::AcceptHeader(header)) {
        sections = MapSections::FromHeader(header);
    }
    if (!sections) {
        Refuse(res::IDS_FILE_FORMAT_ERROR);
    }
    m_sections = *sections;
}

void MemoryImageReader::ReadPrototypeAndPolynomial(const char* fileName) {
    // The sum is 64-bit, so large declared lengths cannot wrap round and pass the test.
    if (m_position + m_sections.prototypeName + m_sections.polynomial > m_size) {
        Refuse("Unable to load parentFileName or polynom");
    }
    // Must precede the copy into the fixed array below, whose extra zeroed byte ends the name.
    if (m_sections.prototypeName > map_file::kMaxPrototypeName) {
        Refuse(res::IDS_FILE_FORMAT_ERROR);
    }
    if (m_sections.prototypeName > 0) {
        char name[map_file::kMaxPrototypeName + 1] = {};
        Copy(name, m_sections.prototypeName);
        if (m_map.FindPrototype(fileName, name) == 0) {
            Refuse(res::IDS_PROTOTYPE_NOT_FOUND);
        }
    }
    try {
        // Layers and styles are reserved here too, long before they are filled, so this one
        // handler covers their memory failures.
        ReserveCopiedSections();
    } catch (const fw::MemoryException&) {
        Refuse(res::IDS_MEMORY_ALLOCATION_ERROR);
    }
    Copy(m_map.m_pPolynomial, m_sections.polynomial);
}

void MemoryImageReader::ReadStrokeFont() {
    uint32_t consumed = 0;
    // The font's size is not in the map header, so the loader gets the rest of the image as its
    // bound and reports what it used.
    if (m_map.m_Font.LoadFromMemory(m_image + m_position, &consumed,
                                    static_cast<uint32_t>(m_size - m_position)) == 0) {
        Refuse("FontLoadError");
    }
    m_position += consumed;
}

// Unlike a file, an image must hold exactly what its header declares.
void MemoryImageReader::CheckRemainingSize() const {
    // The total can be tested only now that the font's length is known. With the cursor at 1000,
    // 5000 bytes after the font and 20 of text, the image must be 6020 bytes. Once this holds, the
    // later copies and borrows stay inside the image without tests of their own.
    if (m_position + m_sections.AfterFont() + m_map.m_Header.mapTextLength != m_size) {
        Refuse("Invalid file size");
    }
}

void MemoryImageReader::ReserveCopiedSections() {
    const MapFileHeader& header = m_map.m_Header;
    if (header.polynomialBytes != 0) {
        m_map.AllocatePolynomial(header.polynomialBytes);
    }
    ReserveArray(m_map.m_Layers, header.layerCount);
    ReserveArray(m_map.m_Styles, header.styleCount);
}

void MemoryImageReader::BorrowSections() {
    uint32_t bitmapBytes = static_cast<uint32_t>(m_sections.bitmaps);
    if (bitmapBytes > 0 && m_map.m_Bitmaps.AttachMemory(m_image + m_position, bitmapBytes) == 0) {
        Refuse("DibC_LoadError");
    }
    m_position += bitmapBytes;
    Borrow(m_map.m_Dictionary, m_sections.dictionary);
    m_map.m_Dictionary.RebuildIndex();
    Copy(m_map.m_Layers.m_pData, m_sections.layers);
    Borrow(m_map.m_Names, m_sections.names);
    Borrow(m_map.m_Objects, m_sections.objects);
    Borrow(m_map.m_Coords, m_sections.coords);
    Borrow(m_map.m_RoadLinks, m_sections.road);
    Copy(m_map.m_Styles.m_pData, m_sections.styles);
    CopyMapText();
}

// Its length is checked against the image by now, so the block it needs
// exists to be copied.
void MemoryImageReader::CopyMapText() {
    uint32_t length = m_map.m_Header.mapTextLength;
    if (length == 0) {
        return;
    }
    try {
        m_map.AllocateMapText(length);
    } catch (const fw::MemoryException&) {
        Refuse(res::IDS_MEMORY_ALLOCATION_ERROR);
    }
    Copy(m_map.m_pszMapText, length);
}

// An empty section leaves its buffer unattached. The narrowing keeps the value because FromHeader
// refused sizes above the int32_t maximum.
void MemoryImageReader::Borrow(CRecordBuffer& buffer, uint64_t bytes) {
    if (bytes > 0) {
        buffer.AttachBorrowed(m_image + m_position, static_cast<int32_t>(bytes));
        m_position += bytes;
    }
}

// The caller must already have checked that the image holds this many bytes. Nothing is touched
// for zero, so a polynomial that was not allocated needs no test.
void MemoryImageReader::Copy(void* into, uint64_t bytes) {
    if (bytes > 0) {
        std::memcpy(into, m_image + m_position, bytes);
        m_position += bytes;
    }
}
