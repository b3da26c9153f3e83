/*
 * Writes 1-bit records from the bitmap library into a caller's buffer as an info header, a
 * two-entry colour table and padded rows. Both lookups find their record and hand it to one shared
 * writer, which checks the size before touching the buffer; they differ in row padding, row order
 * and result. The symbol lookup returns a pointer to the rows, while the pattern lookup also fills
 * the colour table and describes the whole block in a brush.
 */
#include <cstring>

#include "mapdata/BitmapLibrary.h"

namespace {

// WriteColourTable places its entries straight after the header, so the rows must start exactly
// two entries later.
static_assert(CBitmapLibrary::kRowsOffset ==
              sizeof(BitmapInfoHeader) + 2 * sizeof(ColourTableEntry));

enum class RowOrder { Stored, Reversed };

// How one lookup lays out its rows.
struct RowLayout {
    uint32_t alignBits;
    RowOrder order;
};

constexpr RowLayout kSymbolLayout{16, RowOrder::Reversed};
constexpr RowLayout kPatternLayout{32, RowOrder::Stored};

// Rounds the width up to whole alignment units, then converts to bytes: 33 pixels take 6 bytes at
// 16 bits and 8 bytes at 32.
uint32_t AlignedRowBytes(uint16_t width, uint32_t alignBits) {
    return (width + alignBits - 1) / alignBits * (alignBits / 8);
}

// The product is formed in 64 bits so that it cannot wrap before it is compared with the capacity.
uint64_t OutputBytes(const BitmapRec& record, uint32_t rowBytes) {
    return CBitmapLibrary::kRowsOffset + uint64_t{rowBytes} * record.height;
}

void WriteInfoHeader(const BitmapRec& record, uint8_t* buffer) {
    BitmapInfoHeader header{};
    header.size = sizeof header;
    header.width = record.width;
    header.height = record.height;
    header.planes = 1;
    header.bitCount = record.BitsPerPixel();
    header.coloursUsed = 2;
    header.coloursImportant = 2;
    std::memcpy(buffer, &header, sizeof header);
}

// Splits the colour from bits 16-23 downwards: 0x112233 becomes the bytes 0x11, 0x22, 0x33, 0.
ColourTableEntry EntryOf(uint32_t colour) {
    return ColourTableEntry{static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour), 0};
}

void WriteColourTable(uint8_t* buffer, uint32_t colourZeros, uint32_t colourOnes) {
    const ColourTableEntry table[2] = {EntryOf(colourZeros), EntryOf(colourOnes)};
    std::memcpy(buffer + sizeof(BitmapInfoHeader), table, sizeof table);
}

// Copies each stored row into its padded output row; the padding keeps what
// the buffer held.
void CopyRows(const BitmapRec& record, uint8_t* rows, uint32_t rowBytes, RowOrder order) {
    const uint16_t storedBytes = record.RowBytes();
    for (uint32_t row = 0; row < record.height; ++row) {
        // Reversed order puts stored row 0 last: with height 3, rows 0, 1, 2 go to 2, 1, 0.
        uint32_t target = order == RowOrder::Stored ? row : record.height - 1u - row;
        std::memcpy(rows + target * rowBytes, record.Rows() + row * storedBytes, storedBytes);
    }
}

// Writes the head and rows of `record` when they fit in `capacity` bytes and
// returns how many bytes they take; 0 (nothing written) otherwise.
uint32_t WriteBitmap(const BitmapRec* record, uint8_t* buffer, uint32_t capacity,
                     RowLayout layout) {
    if (record == nullptr) {
        return 0;
    }
    uint32_t rowBytes = AlignedRowBytes(record->width, layout.alignBits);
    uint64_t bytes = OutputBytes(*record, rowBytes);
    // A record that fits takes at least kRowsOffset bytes, even with no rows, so a result of 0 can
    // only mean failure.
    if (bytes > capacity) {
        return 0;
    }
    WriteInfoHeader(*record, buffer);
    CopyRows(*record, buffer + CBitmapLibrary::kRowsOffset, rowBytes, layout.order);
    return static_cast<uint32_t>(bytes);
}

}  // namespace

uint8_t* CBitmapLibrary::GetSymbolBitmap(uint8_t* buffer, uint32_t capacity,
                                         int16_t symbolId) const {
    const BitmapRec* symbol = FindRecord(BitmapRec::kSymbol, symbolId);
    if (WriteBitmap(symbol, buffer, capacity, kSymbolLayout) == 0) {
        return nullptr;
    }
    return buffer + kRowsOffset;
}

PatternBrushDesc* CBitmapLibrary::MakePatternBrush(PatternBrushDesc* brush, uint8_t* buffer,
                                                   uint32_t capacity, int16_t patternId,
                                                   uint32_t colourOnes,
                                                   uint32_t colourZeros) const {
    const BitmapRec* pattern = FindRecord(BitmapRec::kPattern, patternId);
    uint32_t bytes = WriteBitmap(pattern, buffer, capacity, kPatternLayout);
    if (bytes == 0) {
        return nullptr;
    }
    // This must follow the check above, which proves that the buffer has room for the table. Entry
    // 0 colours the zero bits, hence the swapped argument order.
    WriteColourTable(buffer, colourZeros, colourOnes);
    // The brush only points at the caller's buffer, which must stay alive and unchanged while the
    // brush is in use.
    brush->packedBitmap = buffer;
    brush->bytes = bytes;
    return brush;
}
