/*
 * Pins the byte layout, limits and text handling of CPointObjectStore, and what DrawPointObject
 * puts on a canvas. Tests add records through a helper that returns the byte offset, and hand that
 * offset to the lookups. Fixed system readings make the stamps in new records predictable, and a
 * recording canvas with invented text sizes makes coordinates exact. One drawing test uses a real
 * image instead and looks at its black pixels.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/InterfaceLanguage.h"
#include "mapdata/PointObjectStore.h"
#include "platform/Cp1251.h"
#include "platform/ImageCanvas.h"
#include "platform/RecordingCanvas.h"
#include "platform/SystemInfo.h"

namespace {

using Bytes = std::vector<uint8_t>;

class PointObjectStoreTest : public ::testing::Test {
protected:
    // The readings are passed by address, so a test can change m_readings after SetUp. TearDown
    // withdraws the address before the fixture dies.
    void SetUp() override { fw::FixSystemReadings(&m_readings); }
    void TearDown() override { fw::FixSystemReadings(nullptr); }

    int32_t Add(const std::string& text, uint8_t symbol = 'H',
                std::vector<fw::Point> points = {{1, 2}}) {
        return m_store.AddObject(points.data(), static_cast<uint16_t>(points.size()), symbol,
                                 text.data(), static_cast<uint16_t>(text.size()));
    }

    Bytes BlockOf(int32_t offset, int32_t length) const {
        return Bytes(m_store.GetPtr(offset), m_store.GetPtr(offset + length));
    }

    fw::SystemReadings m_readings{0x12345678, 12345, 0xABCDE000};
    CPointObjectStore m_store;
};

TEST_F(PointObjectStoreTest, AddObjectLaysOutTheRecord) {
    std::vector<fw::Point> points = {{0x01020304, -2}, {5, 0x7FFFFFFF}};
    EXPECT_EQ(Add("Дом"_cp1251, 0x48, points), 0);

    // The fixed 18 bytes are split: 16 stand before the points and two zero bytes follow the text.
    // The id mixes two readings: 0x12345678 gives the low 0x345678 and 0xABCDE000 gives 0xDE on
    // top, together 0xDE345678, stored low byte first.
    const Bytes expected = {37,   0,                 // length 18 + 2 x 8 + 3
                            0x78, 0x56, 0x34, 0xDE,  // time bits 0-23, memory bits 12-19
                            0xD2, 0x04,              // tick 12345 / 10
                            0x78, 0x56, 0x34, 0x12,  // creation time
                            0x48, 0,    2,    0,     // symbol, 0, count
                            0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF,  //
                            5,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0x7F,  //
                            0xC4, 0xEE, 0xEC, 0,    0};
    EXPECT_EQ(m_store.GetSize(), 37);
    EXPECT_EQ(BlockOf(0, 37), expected);

    const PointObjectRec* record = m_store.FindRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->PointAt(1), (fw::Point{5, 0x7FFFFFFF}));
    EXPECT_EQ(record->TextLength(), 3);
    EXPECT_EQ(Add("x"), 37);  // records back to back
}

TEST_F(PointObjectStoreTest, MakeRecordStampFillsANewRecord) {
    PointObjectRec record{};
    record.id = 0x99000000;
    record.symbol = 77;
    record.count = 9;
    // The tick is divided before it is cut to 16 bits: 65539 / 10 = 6553, while cutting first
    // would leave 3 and give 0. The values set above must be replaced, including the old top byte
    // 0x99 of the id.
    m_readings = {0x7FABCDEF, 65539, 0x000FF000};
    CPointObjectStore::MakeRecordStamp(&record);
    uint32_t id = record.id;
    uint16_t tick = record.tick;
    uint32_t created = record.creationTime;
    uint16_t count = record.count;
    EXPECT_EQ(id, 0xFFABCDEFu);
    EXPECT_EQ(tick, 6553);
    EXPECT_EQ(created, 0x7FABCDEFu);
    EXPECT_EQ(record.symbol, 0);
    EXPECT_EQ(count, 1);
}

TEST_F(PointObjectStoreTest, AddObjectRefusals) {
    const fw::Point point{1, 2};
    const char* text = "text";
    struct Case {
        const char* name;
        const fw::Point* points;
        uint16_t count;
        uint8_t symbol;
        const char* text;
        int32_t expected;
    } const cases[] = {
        {"symbol 32", &point, 1, 32, text, -1},   {"symbol 0", &point, 1, 0, text, -1},
        {"no points", nullptr, 1, 'H', text, -1}, {"count 0", &point, 0, 'H', text, -1},
        {"no text", &point, 1, 'H', nullptr, -1}, {"symbol 33", &point, 1, 33, text, 0},
    };
    // The cases share one store and the accepted one comes last: its offset 0 shows that the five
    // refusals appended nothing. Its size is 18 + 8 for one point, + 4 for the text.
    for (const Case& c : cases) {
        EXPECT_EQ(m_store.AddObject(c.points, c.count, c.symbol, c.text, 4), c.expected) << c.name;
    }
    EXPECT_EQ(m_store.GetSize(), 26 + 4);
    uint16_t length = m_store.FindRecord(0)->length;
    EXPECT_EQ(length, 30);
}

TEST_F(PointObjectStoreTest, RecordsStayBelow65534Bytes) {
    // 18 + 8 x points + text length
    struct Case {
        uint16_t points;
        uint16_t textLength;
        bool accepted;
    } const cases[] = {
        {1, 65507, true},                    // 65533
        {1, 65508, false}, {8189, 3, true},  // 65533
        {8189, 4, false},  {8192, 0, false},
    };
    // The last case guards against 16-bit arithmetic: 18 + 8 x 8192 = 65554 would wrap to 18 and
    // look small enough. A new store per case keeps the accepted offset at 0.
    for (const Case& c : cases) {
        CPointObjectStore store;
        std::vector<fw::Point> points(c.points, fw::Point{3, 4});
        std::string text(c.textLength, 't');
        int32_t offset = store.AddObject(points.data(), c.points, 'H', text.data(), c.textLength);
        EXPECT_EQ(offset, c.accepted ? 0 : -1) << c.points << " " << c.textLength;
        EXPECT_EQ(store.GetSize(), c.accepted ? 18 + 8 * c.points + c.textLength : 0);
    }
}

TEST_F(PointObjectStoreTest, AddObjectFailsWhenTheStoreCannotGrow) {
    uint8_t block[4] = {};
    m_store.AttachBorrowed(block, 0);
    EXPECT_EQ(Add("text"), -1);
}

TEST_F(PointObjectStoreTest, FindRecordOnlyAtRecordStarts) {
    EXPECT_EQ(m_store.FindRecord(0), nullptr);
    int32_t first = Add("first");
    int32_t second = Add("second");
    int32_t end = m_store.GetSize();
    EXPECT_EQ(m_store.FindRecord(first),
              reinterpret_cast<const PointObjectRec*>(m_store.GetPtr(first)));
    EXPECT_EQ(m_store.FindRecord(second),
              reinterpret_cast<const PointObjectRec*>(m_store.GetPtr(second)));
    // The records take 31 and 32 bytes, so `second` is 31 and `end` is 63. Offsets one byte before
    // a start, inside a record, at the end and past it must give null rather than a pointer into
    // the middle of something.
    for (int32_t offset :
         {-1, 1, second - 1, second + 2, end, end + 100, CPointObjectStore::kObjectIndexBase}) {
        // Starting from old text shows that a failed lookup also empties the caller's buffer,
        // besides returning null.
        char text[16] = "stale";
        EXPECT_EQ(m_store.FindRecord(offset), nullptr) << offset;
        EXPECT_EQ(m_store.GetTextAt(offset, text, sizeof text), nullptr) << offset;
        EXPECT_STREQ(text, "") << offset;
    }
    char text[16];
    EXPECT_EQ(m_store.GetTextAt(second, text, sizeof text), text);
    EXPECT_STREQ(text, "second");
}

TEST_F(PointObjectStoreTest, GetRecordTextCutsToTheCapacity) {
    Add(std::string(200, 'a'));
    const PointObjectRec* record = m_store.FindRecord(0);
    struct Case {
        uint16_t capacity;
        size_t expected;
    } const cases[] = {{120, 119}, {201, 200}, {300, 200}, {1, 0}};
    // The terminator counts towards the capacity: 120 leaves room for 119 characters, 201 just
    // holds the 200, and 1 holds nothing but the terminator. With capacity 0 no byte is written.
    for (const Case& c : cases) {
        std::vector<char> buffer(c.capacity, 'x');
        EXPECT_EQ(CPointObjectStore::GetRecordText(record, buffer.data(), c.capacity),
                  buffer.data());
        EXPECT_EQ(std::string(buffer.data()), std::string(c.expected, 'a')) << c.capacity;
    }
    char untouched = 'x';
    CPointObjectStore::GetRecordText(record, &untouched, 0);
    EXPECT_EQ(untouched, 'x');
}

TEST(PointObjectTextTest, CopyStringStopsAtTheLengthOrTheTerminator) {
    const char unterminated[] = {'a', 'b', 'c', 'd'};
    struct Case {
        CPointObjectStore::TextView view;
        uint16_t capacity;
        const char* expected;
    } const cases[] = {
        {{4, nullptr}, 8, ""},    {{3, unterminated}, 8, "abc"}, {{4, unterminated}, 3, "ab"},
        {{6, "ab\0cd"}, 8, "ab"}, {{0, "abc"}, 8, ""},
    };
    // The view's length bounds the reading when there is no terminator, and a zero byte inside the
    // view ends it earlier: "ab\0cd" with length 6 gives "ab". Capacity 3 cuts four characters to
    // "ab" plus the terminator.
    for (const Case& c : cases) {
        char buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        EXPECT_STREQ(CPointObjectStore::CopyString(c.view, buffer, c.capacity), c.expected);
    }
}

TEST(PointObjectTextTest, NextStringOffsetWalksTerminatedStrings) {
    // Each string is followed by its terminator and a spare byte; the last
    // one is not terminated inside the view.
    const char texts[] = "ab\0\0cd\0\0e";
    CPointObjectStore::TextView view{9, texts};
    // The offsets returned are those of terminators: 2 ends "ab" and 6 ends "cd". Going on from 2
    // must pass the spare zero at 3, or that would be the answer. After 6 just "e" at 8 is left,
    // and the literal's own terminator at 9 is outside the view, hence 0xFFFF. Passing 0xFFFF back
    // in must not wrap round to the start.
    struct Case {
        CPointObjectStore::TextView view;
        uint16_t offset;
        uint16_t expected;
    } const cases[] = {
        {view, 0, 2},      {view, 2, 6},           {view, 6, 0xFFFF},         {view, 7, 0xFFFF},
        {view, 9, 0xFFFF}, {view, 0xFFFF, 0xFFFF}, {{9, nullptr}, 0, 0xFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPointObjectStore::NextStringOffset(c.view, c.offset), c.expected) << c.offset;
    }
}

// The label index counts by its low byte alone: 256 acts as 0 and 0x10003 as 3, while 4 and 255
// have no label and give null.
TEST_F(PointObjectStoreTest, LabelsFollowTheInterfaceLanguage) {
    struct Case {
        uint32_t index;
        const char* russian;
        const char* english;
    } const cases[] = {
        {0, "Кл.слово"_cp1251, "Keyword"},
        {1, "Адрес"_cp1251, "Address"},
        {2, "Телефон"_cp1251, "Phone"},
        {3, "Факс"_cp1251, "Fax"},
        {4, nullptr, nullptr},
        {255, nullptr, nullptr},
        {256, "Кл.слово"_cp1251, "Keyword"},
        {0x10003, "Факс"_cp1251, "Fax"},
    };
    uint16_t english = 0;
    // The flag is bound by address, so writing `english` inside the loop switches the language
    // without binding again.
    interface_language::BindFlag(&english);
    for (const Case& c : cases) {
        english = 0;
        const char* russian = m_store.GetLabel(c.index);
        english = 1;
        const char* inEnglish = m_store.GetLabel(c.index);
        EXPECT_EQ(russian != nullptr ? std::string(russian) : "(null)",
                  c.russian ? c.russian : "(null)")
            << c.index;
        EXPECT_EQ(inEnglish != nullptr ? std::string(inEnglish) : "(null)",
                  c.english ? c.english : "(null)")
            << c.index;
    }
    // `english` dies with this test, so it must be unbound first. The loop uses EXPECT, not
    // ASSERT, so a failed comparison does not skip this line.
    interface_language::BindFlag(nullptr);
}

// Glyphs of the symbol face 30 x 28, every other character 8 x 16.
class SymbolAwareMetrics : public fw::TextMetrics {
public:
    // Face and height must both match, so a glyph measured in the wrong font gets 8 x 16 and lands
    // away from the expected coordinates.
    fw::Size Extent(const fw::Font& font, std::string_view text) const override {
        if (font.face == "Webdings" && font.height == 28) {
            return {30 * static_cast<int32_t>(text.size()), 28};
        }
        return {8 * static_cast<int32_t>(text.size()), 16};
    }
    int32_t BlackBoxWidth(const fw::Font&, uint8_t) const override { return 8; }
};

class DrawPointObjectTest : public PointObjectStoreTest {
protected:
    DrawPointObjectTest() {
        m_canvas.SetTextMetrics(std::make_shared<SymbolAwareMetrics>());
        // This alignment differs from the left and bottom one used for the glyph, so a missing
        // restore shows in the state comparison.
        m_canvas.SetTextAlign(fw::kTaCenter | fw::kTaBaseline);
    }

    // The pointer leads into the store's own block, which a later Add may have to grow, so draw
    // the record before adding another.
    const PointObjectRec* Record(const std::string& text, uint8_t symbol = 'H') {
        int32_t offset = Add(text, symbol);
        return m_store.FindRecord(offset);
    }

    fw::RecordingCanvas m_canvas;
};

TEST_F(DrawPointObjectTest, SymbolZeroDrawsADiamond) {
    // Only a record not yet filled has symbol 0.
    Bytes copy = BlockOf(Add("Дом"_cp1251), 18 + 8 + 3);
    auto* record = reinterpret_cast<PointObjectRec*>(copy.data());
    record->symbol = 0;

    DrawPointObject(record, m_canvas, 100, 50);
    std::vector<fw::CanvasCall> polygons = m_canvas.CallsOf(fw::CanvasCall::Kind::Polygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].points,
              (std::vector<fw::Point>{{100, 43}, {93, 50}, {100, 57}, {107, 50}}));
    std::vector<fw::CanvasCall> texts = m_canvas.CallsOf(fw::CanvasCall::Kind::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Дом"_cp1251);
    // The text is 3 x 8 = 24 wide: left is 100 - 12 - 1 = 87 and right is 87 + 24 = 111. The top,
    // 59, is two below the diamond's lowest point at 57.
    EXPECT_EQ(texts[0].rect, (fw::Rect{100 - 12 - 1, 50 + 7 + 2, 100 - 13 + 24, 59 + 16}));
    EXPECT_EQ(texts[0].format, fw::kDtLeft);
}

TEST_F(DrawPointObjectTest, ASymbolIsMeasuredInWebdingsAndTheStateRestored) {
    // The state at the DrawText call and the final one are both compared with this copy, so font
    // and alignment must be back before the text is drawn, not merely at the end.
    fw::CanvasState before = m_canvas.state();
    DrawPointObject(Record("abcd", 'H'), m_canvas, 100, 50);

    EXPECT_TRUE(m_canvas.CallsOf(fw::CanvasCall::Kind::Polygon).empty());
    std::vector<fw::CanvasCall> glyphs = m_canvas.CallsOf(fw::CanvasCall::Kind::TextOut);
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].text, "H");
    EXPECT_EQ(glyphs[0].state.font.face, "Webdings");
    EXPECT_EQ(glyphs[0].state.textAlign, uint32_t{fw::kTaLeft | fw::kTaBottom});
    EXPECT_EQ(glyphs[0].points, (std::vector<fw::Point>{{85, 64}}));  // cell centred on the point

    std::vector<fw::CanvasCall> texts = m_canvas.CallsOf(fw::CanvasCall::Kind::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect, (fw::Rect{100 - 16 - 1, 50 + 14 + 2, 83 + 32, 66 + 16}));
    EXPECT_EQ(texts[0].state, before);
    EXPECT_EQ(m_canvas.state(), before);
}

// Drawn for real, the symbol is a glyph with ink of its own around the
// point, whichever the code.
TEST_F(PointObjectStoreTest, ASymbolDrawsItsGlyphAroundThePoint) {
    const fw::Point at{100, 100};
    std::vector<QImage> drawn;
    for (uint8_t symbol : {uint8_t{'!'}, uint8_t{'='}, uint8_t{0xFF}}) {
        SCOPED_TRACE(int{symbol});
        fw::ImageCanvas canvas(fw::Size{200, 200});
        // An empty text draws nothing, so the black pixels belong to the glyph alone.
        DrawPointObject(m_store.FindRecord(Add("", symbol)), canvas, at.x, at.y);
        const QImage& image = canvas.image();
        // The bounds start inside out, so an image without a black pixel keeps left at 200 and
        // fails the first check below.
        fw::Rect ink{200, 200, -1, -1};
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (image.pixel(x, y) == qRgb(0, 0, 0)) {
                    ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x),
                           std::max(ink.bottom, y)};
                }
            }
        }
        EXPECT_LE(ink.left, at.x);
        EXPECT_GE(ink.right, at.x);
        EXPECT_LE(ink.top, at.y);
        EXPECT_GE(ink.bottom, at.y);
        // No picture may repeat an earlier one, as would happen if the same placeholder box were
        // drawn for different codes.
        EXPECT_EQ(std::find(drawn.begin(), drawn.end(), image), drawn.end());
        drawn.push_back(image);
    }
}

TEST_F(DrawPointObjectTest, TextsAreCutTo20CharactersAndAnEmptyOneIsNotDrawn) {
    DrawPointObject(Record("abcdefghijklmnopqrstuvwxy"), m_canvas, 0, 0);
    DrawPointObject(Record(""), m_canvas, 0, 0);
    std::vector<fw::CanvasCall> texts = m_canvas.CallsOf(fw::CanvasCall::Kind::DrawText);
    // Two draws give one DrawText because the empty text is skipped. The 25 letters are cut to 20
    // before measuring, so the width is 20 x 8 = 160.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "abcdefghijklmnopqrst");
    EXPECT_EQ(texts[0].rect.right - texts[0].rect.left, 160);
}

}  // namespace
