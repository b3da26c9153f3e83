/*
 * Stores point objects as records of varying length, each with a head, points, a text and a tail,
 * and draws one with its caption. AddObject assembles a record in scratch memory and appends it
 * whole. Reading by offset goes through FindRecord, which accepts only the start of a record.
 * Texts are copied out by CopyString, which cuts them to the caller's capacity and terminates
 * them.
 */
#include "mapdata/PointObjectStore.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "mapdata/InterfaceLanguage.h"
#include "platform/Canvas.h"
#include "platform/Cp1251.h"
#include "platform/SystemInfo.h"

namespace {

// AddObject refuses symbols up to and including this code, which keeps 0 free to mean the diamond
// mark.
constexpr uint8_t kSpace = 32;
constexpr uint16_t kNoString = 0xFFFF;
constexpr int32_t kDiamondHalfHeight = 7;
constexpr int32_t kSymbolHeight = 28;
constexpr int32_t kTextGap = 2;
constexpr uint16_t kMaxDrawnText = 20;

struct Label {
    const char* russian;
    const char* english;
};

constexpr Label kLabels[] = {
    {"Кл.слово"_cp1251, "Keyword"},
    {"Адрес"_cp1251, "Address"},
    {"Телефон"_cp1251, "Phone"},
    {"Факс"_cp1251, "Fax"},
};

// The face point objects draw their symbols in, at their height.
fw::Font SymbolFont() {
    fw::Font font;
    font.face = "Webdings";
    font.height = kSymbolHeight;
    font.weight = 0;
    return font;
}

// Half the height of the mark.
int32_t DrawDiamond(fw::Canvas& canvas, int32_t x, int32_t y) {
    // The corners run round the outline from the top, so the polygon's sides do not cross.
    const fw::Point corners[] = {{x, y - kDiamondHalfHeight},
                                 {x - kDiamondHalfHeight, y},
                                 {x, y + kDiamondHalfHeight},
                                 {x + kDiamondHalfHeight, y}};
    canvas.Polygon(corners);
    return kDiamondHalfHeight;
}

// The glyph is drawn as the text below it is placed: its cell centred on the
// point. Half the height of the glyph.
int32_t DrawSymbol(fw::Canvas& canvas, uint8_t symbol, int32_t x, int32_t y) {
    fw::Font previousFont = canvas.SelectFont(SymbolFont());
    // Bottom alignment makes the y given to TextOut the cell's lower edge. A cell 28 high centred
    // on y 100 is therefore placed at 114 and reaches up to 86.
    uint32_t previousAlign = canvas.SetTextAlign(fw::kTaLeft | fw::kTaBottom);
    const char glyph = static_cast<char>(symbol);
    std::string_view text(&glyph, 1);
    fw::Size size = canvas.TextExtent(text);
    canvas.TextOut({x - size.width / 2, y + size.height / 2}, text);
    // The caller's font must be back before DrawPointObject measures and draws the caption.
    canvas.SetTextAlign(previousAlign);
    canvas.SelectFont(previousFont);
    return size.height / 2;
}

}  // namespace

CPointObjectStore::CPointObjectStore() {
    // Slots without a label stay null, and GetLabel returns them as null.
    std::fill(std::begin(m_pszRusLabels), std::end(m_pszRusLabels), nullptr);
    std::fill(std::begin(m_pszEngLabels), std::end(m_pszEngLabels), nullptr);
    for (std::size_t i = 0; i < std::size(kLabels); ++i) {
        m_pszRusLabels[i] = kLabels[i].russian;
        m_pszEngLabels[i] = kLabels[i].english;
    }
}

CPointObjectStore::~CPointObjectStore() = default;

int32_t CPointObjectStore::AddObject(const fw::Point* points, uint16_t count, uint8_t symbol,
                                     const char* text, uint16_t textLength) {
    if (count == 0 || points == nullptr || text == nullptr || symbol <= kSpace) {
        return -1;
    }
    // Summed in 32 bits so that a large count cannot wrap before the limit test; the length is
    // stored in 16 bits below.
    uint32_t length = PointObjectRec::kHeadSize + uint32_t{PointObjectRec::kPointSize} * count +
                      textLength + PointObjectRec::kTailSize;
    if (length >= kLengthLimit) {
        return -1;
    }
    std::vector<uint8_t> scratch(length);
    auto* record = reinterpret_cast<PointObjectRec*>(scratch.data());
    // The stamp comes first because it also sets symbol and count to defaults, which the next
    // lines replace. Its id and tick remain.
    MakeRecordStamp(record);
    record->symbol = symbol;
    record->reserved = 0;
    record->count = count;
    for (uint16_t i = 0; i < count; ++i) {
        record->SetPointAt(i, points[i]);
    }
    // The text is placed by counting back from the end, so it finishes exactly where the tail
    // begins.
    std::memcpy(scratch.data() + (length - PointObjectRec::kTailSize - textLength), text,
                textLength);
    record->length = static_cast<uint16_t>(length);
    record->creationTime = static_cast<uint32_t>(fw::CurrentTime());
    return Append(record);
}

void CPointObjectStore::MakeRecordStamp(PointObjectRec* record) {
    auto now = static_cast<uint32_t>(fw::CurrentTime());
    auto memoryBits = static_cast<uint32_t>((fw::FreePhysicalMemoryBytes() >> 12) & 0xFF);
    record->symbol = 0;
    record->count = 1;
    record->creationTime = now;
    // Low 24 bits of the time under 8 bits taken from the free memory in 4096-byte units: time
    // 0x65A1B2C3 and memory bits 0x7F give 0x7FA1B2C3.
    record->id = (now & 0x00FFFFFFu) | (memoryBits << 24);
    // Hundredths of a second, cut to 16 bits, so the value wraps about every 655 seconds.
    record->tick = static_cast<uint16_t>(fw::TickCountMs() / 10);
}

char* CPointObjectStore::GetRecordText(const PointObjectRec* record, char* destination,
                                       uint16_t capacity) {
    // A negative length is treated as an empty text, and the upper bound keeps the 16-bit cast
    // below from wrapping.
    int32_t length = std::clamp<int32_t>(record->TextLength(), 0, UINT16_MAX);
    return CopyString({static_cast<uint16_t>(length), record->Text()}, destination, capacity);
}

const char* CPointObjectStore::GetLabel(uint32_t index) const {
    // Only the low byte counts, so index 256 reads slot 0.
    uint32_t field = index & 0xFF;
    return interface_language::IsEnglish() ? m_pszEngLabels[field] : m_pszRusLabels[field];
}

const PointObjectRec* CPointObjectStore::RecordAt(int32_t offset) const {
    // Subtracting from the size, not adding to the offset, keeps a huge offset from overflowing.
    if (offset < 0 || m_nSize - offset < PointObjectRec::kMinLength) {
        return nullptr;
    }
    uint16_t length = RecordLength(m_pData + offset);
    bool fits = length >= PointObjectRec::kMinLength && length <= m_nSize - offset;
    return fits ? reinterpret_cast<const PointObjectRec*>(m_pData + offset) : nullptr;
}

const PointObjectRec* CPointObjectStore::FindRecord(int32_t offset) const {
    if (offset < 0) {
        return nullptr;
    }
    int32_t at = 0;
    const PointObjectRec* record = RecordAt(at);
    // Steps from record to record, so an offset inside one is refused: with records of 140 and 150
    // bytes, offset 200 goes 0, 140, 290 and gives null. RecordAt's minimum length keeps the walk
    // moving forward.
    while (at < offset && record != nullptr) {
        at += record->length;
        record = RecordAt(at);
    }
    return at == offset ? record : nullptr;
}

char* CPointObjectStore::GetTextAt(int32_t offset, char* destination, uint16_t capacity) const {
    const PointObjectRec* record = FindRecord(offset);
    if (record == nullptr) {
        // The destination is emptied as well, so a caller that ignores the null result still reads
        // a terminated string.
        CopyString({0, nullptr}, destination, capacity);
        return nullptr;
    }
    return GetRecordText(record, destination, capacity);
}

char* CPointObjectStore::CopyString(TextView text, char* destination, uint16_t capacity) {
    if (capacity == 0) {
        return destination;
    }
    std::size_t copied = 0;
    if (text.text != nullptr) {
        // One byte is kept for the terminator: 10 characters into a capacity of 8 copy 7. An
        // earlier zero byte in the text ends the copy sooner.
        std::size_t limit = std::min<std::size_t>(text.length, capacity - 1u);
        const void* terminator = std::memchr(text.text, '\0', limit);
        copied = terminator != nullptr
                     ? static_cast<std::size_t>(static_cast<const char*>(terminator) - text.text)
                     : limit;
        std::memcpy(destination, text.text, copied);
    }
    destination[copied] = '\0';
    return destination;
}

uint16_t CPointObjectStore::NextStringOffset(TextView text, uint16_t offset) {
    // Offset 0 starts at the text's beginning; any other is taken as a terminator found before,
    // and the search skips it and the byte after it. In "AB", zero, "cDE", zero, the calls return
    // 2, then 6, then kNoString.
    uint32_t at = offset > 0 ? offset + 2u : 0u;
    if (text.text == nullptr) {
        return kNoString;
    }
    while (at < text.length && text.text[at] != '\0') {
        ++at;
    }
    return at < text.length ? static_cast<uint16_t>(at) : kNoString;
}

void DrawPointObject(const PointObjectRec* record, fw::Canvas& canvas, int32_t x, int32_t y) {
    int32_t halfHeight =
        record->symbol == 0 ? DrawDiamond(canvas, x, y) : DrawSymbol(canvas, record->symbol, x, y);
    char text[kMaxDrawnText + 1];
    CPointObjectStore::GetRecordText(record, text, sizeof text);
    if (text[0] == '\0') {
        return;
    }
    fw::Size size = canvas.TextExtent(text);
    // The caption is centred one pixel to the left and hangs below the mark: 41 wide at x 100 it
    // spans 79 to 120, and under a diamond at y 50 it starts at 59.
    int32_t left = x - size.width / 2 - 1;
    int32_t top = y + halfHeight + kTextGap;
    canvas.DrawText({left, top, left + size.width, top + size.height}, text, fw::kDtLeft);
}

CSpareRecordBuffer::~CSpareRecordBuffer() = default;
