/*
 * Looks up symbol and pattern bitmaps in hand-built record blocks and compares the result byte for
 * byte. Record makes one header with its rows, TestLibrary joins such records into a block and
 * attaches it to the library, and Lookup picks the library call that belongs to the kind. Either
 * call fills a buffer with a 40-byte header, 8 bytes for two colours and the rows from byte 48 on.
 * The kinds differ in row order, row padding and whether the colours are written, so several tests
 * repeat the same steps per kind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "mapdata/BitmapLibrary.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fills buffers before a lookup. A byte that still holds it afterwards was not written, which is
// how padding and refusals are checked.
constexpr uint8_t kUntouched = 0xAA;
// In the buffer the colour for zeros comes first, and each colour runs from its high byte to its
// low one before a final 0: 0x00445566 becomes 44 55 66 00.
constexpr uint32_t kColourOnes = 0x00112233;
constexpr uint32_t kColourZeros = 0x00445566;

// A record whose stored rows (bottom row first) are `rows`.
Bytes Record(uint8_t kind, uint16_t id, uint16_t width, const Bytes& rows) {
    BitmapRec head{};
    head.width = width;
    // The rows must be whole: 36 pixels take 5 stored bytes, so 10 bytes give height 2. A
    // remainder would drop out of the height but still count in the length.
    head.height = static_cast<uint16_t>(rows.size() / BitmapRec::RowBytes(width));
    head.id = id;
    head.SetFormat(kind, 1);
    // The length covers the header as well as the rows: 9 + 8 = 17 for an 8 x 8 picture.
    head.length = static_cast<uint16_t>(sizeof head + rows.size());
    Bytes record(sizeof head);
    std::memcpy(record.data(), &head, sizeof head);
    record.insert(record.end(), rows.begin(), rows.end());
    return record;
}

// Stored row n has only bit n set, so the value found at a place tells which stored row was copied
// there.
Bytes EightByEight(uint8_t kind, uint16_t id) {
    return Record(kind, id, 8, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80});
}

// A library borrowing a block made of the given records.
struct TestLibrary {
    explicit TestLibrary(std::initializer_list<Bytes> records) {
        // The records are joined before attaching, because a growing vector may move its bytes and
        // the library would keep pointing at the old ones.
        for (const Bytes& record : records) {
            block.insert(block.end(), record.begin(), record.end());
        }
        library.AttachMemory(block.data(), static_cast<uint32_t>(block.size()));
    }

    // Declared before the library, so it is destroyed after it. It must not be resized once
    // attached.
    Bytes block;
    CBitmapLibrary library;
};

// Runs the lookup of that kind; true when it gave a bitmap. A pattern is
// drawn with kColourOnes and kColourZeros.
bool Lookup(const CBitmapLibrary& library, uint8_t kind, Bytes& buffer, uint32_t capacity,
            int16_t id) {
    if (kind == BitmapRec::kSymbol) {
        return library.GetSymbolBitmap(buffer.data(), capacity, id) != nullptr;
    }
    PatternBrushDesc brush{};
    return library.MakePatternBrush(&brush, buffer.data(), capacity, id, kColourOnes,
                                    kColourZeros) != nullptr;
}

bool Lookup(const CBitmapLibrary& library, uint8_t kind, int16_t id) {
    // An 8 x 8 picture needs 64 bytes as symbol and 80 as pattern, so a false result from this
    // overload is due to the kind or id, not the capacity.
    Bytes buffer(1024, kUntouched);
    return Lookup(library, kind, buffer, static_cast<uint32_t>(buffer.size()), id);
}

const char* KindName(uint8_t kind) {
    return kind == BitmapRec::kSymbol ? "symbol" : "pattern";
}

// The header both lookups write for a 36 x 2 picture of 1 bit per pixel:
// size 40, width 36, height 2, 1 plane, 1 bit, no compression, image size
// and resolutions 0, 2 colours used and important.
const Bytes kHeader36x2 = {
    40, 0, 0, 0, 36, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0,
    0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,
};

// Bottom row 01..05, top row 11..15: five stored bytes per row.
const Bytes kRows36x2 = {0x01, 0x02, 0x03, 0x04, 0x05, 0x11, 0x12, 0x13, 0x14, 0x15};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

}  // namespace

TEST(BitmapLookupTest, SymbolRowsArePaddedTo16BitsTopRowFirst) {
    TestLibrary test({Record(BitmapRec::kSymbol, 0, 36, kRows36x2)});
    Bytes buffer(60, kUntouched);
    // 48 bytes plus two rows of 6 make 60. The pointer returned is that of the rows, not of the
    // header.
    EXPECT_EQ(test.library.GetSymbolBitmap(buffer.data(), 60, 0), buffer.data() + 48);
    // The symbol lookup leaves the 8 colour bytes as they were. The pad byte that rounds 5 stored
    // bytes up to 6 is not written either.
    const Bytes untouchedColours(8, kUntouched);
    const Bytes rows = {0x11, 0x12, 0x13, 0x14, 0x15, kUntouched,
                        0x01, 0x02, 0x03, 0x04, 0x05, kUntouched};
    EXPECT_EQ(buffer, Concat({kHeader36x2, untouchedColours, rows}));
}

TEST(BitmapLookupTest, PatternRowsArePaddedTo32BitsBottomRowFirstAfterTheColours) {
    TestLibrary test({Record(BitmapRec::kPattern, 0, 36, kRows36x2)});
    Bytes buffer(64, kUntouched);
    PatternBrushDesc brush{};
    EXPECT_EQ(
        test.library.MakePatternBrush(&brush, buffer.data(), 64, 0, kColourOnes, kColourZeros),
        &brush);
    EXPECT_EQ(brush.packedBitmap, buffer.data());
    // The size counts header, colours and padded rows: 48 + 2 * 8 = 64.
    EXPECT_EQ(brush.bytes, 64u);
    const Bytes colours = {0x44, 0x55, 0x66, 0, 0x11, 0x22, 0x33, 0};
    const Bytes rows = {0x01, 0x02, 0x03, 0x04, 0x05, kUntouched, kUntouched, kUntouched,
                        0x11, 0x12, 0x13, 0x14, 0x15, kUntouched, kUntouched, kUntouched};
    EXPECT_EQ(buffer, Concat({kHeader36x2, colours, rows}));
}

TEST(BitmapLookupTest, EightByEightRowsTakeTwoBytesAsSymbolAndFourAsPattern) {
    struct Case {
        uint8_t kind;
        uint32_t rowBytes;
        bool topRowFirst;
    };
    for (Case c : {Case{BitmapRec::kSymbol, 2, true}, Case{BitmapRec::kPattern, 4, false}}) {
        TestLibrary test({EightByEight(c.kind, 0)});
        ASSERT_EQ(uint32_t{test.library.FindRecord(c.kind, 0)->length}, 9u + 8u)
            << KindName(c.kind);
        const uint32_t needed = 48 + 8 * c.rowBytes;
        Bytes buffer(needed, 0);
        ASSERT_TRUE(Lookup(test.library, c.kind, buffer, needed, 0)) << KindName(c.kind);
        for (uint32_t stored = 0; stored < 8; ++stored) {
            // Stored row 0 ends up as row 7 of a symbol, at byte 48 + 7 * 2 = 62, but stays row 0
            // of a pattern, at byte 48.
            uint32_t row = c.topRowFirst ? 7 - stored : stored;
            EXPECT_EQ(buffer[48 + row * c.rowBytes], 1u << stored)
                << KindName(c.kind) << " stored row " << stored;
        }
    }
}

TEST(BitmapLookupTest, BitmapThatDoesNotFitTheBufferIsRefusedUnwritten) {
    struct Case {
        uint8_t kind;
        uint32_t needed;
    };
    for (Case c : {Case{BitmapRec::kSymbol, 48 + 8 * 2}, Case{BitmapRec::kPattern, 48 + 8 * 4}}) {
        TestLibrary test({EightByEight(c.kind, 0)});
        // One byte short, room for header and colours only, and no room. The buffer itself keeps
        // the full size, so a write beyond the stated capacity shows up as a changed byte.
        for (uint32_t capacity : {c.needed - 1, 48u, 0u}) {
            Bytes buffer(c.needed, kUntouched);
            EXPECT_FALSE(Lookup(test.library, c.kind, buffer, capacity, 0))
                << KindName(c.kind) << " " << capacity;
            EXPECT_EQ(buffer, Bytes(c.needed, kUntouched)) << KindName(c.kind) << " " << capacity;
        }
    }
}

TEST(BitmapLookupTest, SymbolWhoseFirstStoredRowIsAllOnesHasItAtTheBottom) {
    TestLibrary test({Record(BitmapRec::kSymbol, 4, 8, {0xFF, 0x00, 0x00})});
    Bytes buffer(48 + 3 * 2, kUntouched);
    const uint8_t* rows =
        test.library.GetSymbolBitmap(buffer.data(), static_cast<uint32_t>(buffer.size()), 4);
    ASSERT_NE(rows, nullptr);
    // Rows are 2 bytes apart, the second byte being padding, so indices 0, 2 and 4 are the three
    // rows from the top down.
    EXPECT_EQ(rows[0], 0x00);
    EXPECT_EQ(rows[2], 0x00);
    EXPECT_EQ(rows[4], 0xFF);
}

TEST(BitmapLookupTest, ALibraryOfOneKindAnswersOnlyForThatKind) {
    for (uint8_t kind : {BitmapRec::kPattern, BitmapRec::kSymbol}) {
        const uint8_t other = kind == BitmapRec::kSymbol ? BitmapRec::kPattern : BitmapRec::kSymbol;
        TestLibrary test({EightByEight(kind, 0), EightByEight(kind, 1)});
        for (int16_t id : {0, 1}) {
            EXPECT_TRUE(Lookup(test.library, kind, id)) << KindName(kind) << " " << id;
            // The same ids do exist under the first kind, so a lookup that ignored the kind would
            // give a bitmap here.
            EXPECT_FALSE(Lookup(test.library, other, id)) << KindName(other) << " " << id;
        }
    }
}

TEST(BitmapLookupTest, IdsWithoutRecordOutsideTheCountOrNegativeGiveNull) {
    for (uint8_t kind : {BitmapRec::kPattern, BitmapRec::kSymbol}) {
        TestLibrary test({EightByEight(kind, 0), EightByEight(kind, 1), EightByEight(kind, 5)});
        // The count is the highest id plus one, not the number of records: ids 0, 1 and 5 give 6.
        EXPECT_EQ(test.library.Count(kind), 6);
        for (int16_t id : {0, 1, 5}) {
            EXPECT_TRUE(Lookup(test.library, kind, id)) << KindName(kind) << " " << id;
        }
        // Ids 2 to 4 lie within the count but have no record, and 6 is the first id past it.
        // Negative ids must not be taken as large unsigned ones, such as -1 as 65535.
        for (int16_t id : {2, 3, 4, 6, -1, -32768}) {
            EXPECT_FALSE(Lookup(test.library, kind, id)) << KindName(kind) << " " << id;
        }
    }
}

TEST(BitmapLookupTest, EmptyLibraryHasNoBitmaps) {
    // Nothing is attached, so the lookup has to give null without a block to search.
    CBitmapLibrary library;
    for (uint8_t kind : {BitmapRec::kPattern, BitmapRec::kSymbol}) {
        EXPECT_FALSE(Lookup(library, kind, 0)) << KindName(kind);
    }
}
