/*
 * Turns text bytes into the characters to draw for a font. Fonts named after one of two symbol
 * faces look each byte up in that face's table, and other fonts get plain code page conversion.
 * The tables are constant and positional: a pictograph's place plus the face's first code is its
 * code, so moving an entry changes what existing texts show. Both the single-code lookup and the
 * whole-text conversion go through the same face search and range check.
 */
#include "platform/SymbolFaces.h"

#include <array>
#include <span>

#include "platform/TextCodec.h"

namespace fw {
namespace {

// Glyphs drawn turned by the vehicle's heading point along the baseline,
// so the face opens with arrows pointing right.
constexpr char16_t kKorvalis[] = {
    u'➤', u'➢', u'➣', u'▶', u'►', u'▷', u'▻', u'▸', u'▹', u'➡', u'➔', u'➙', u'➛', u'➜', u'➝', u'➞',  // 0
    u'➟', u'➠', u'➥', u'➦', u'➧', u'➨', u'➩', u'➪', u'➫', u'➬', u'➭', u'➮', u'➯', u'➱', u'➲', u'➳',  // 16
    u'➵', u'➸', u'➺', u'➻', u'➼', u'➽', u'➾', u'→', u'⇒', u'⇨', u'⇢', u'⇛', u'⇉', u'⇶', u'↠', u'↣',  // 32
    u'↦', u'↪', u'↬', u'↝', u'⇝', u'⇀', u'⇁', u'⇥', u'⇰', u'⇴', u'⇸', u'⇻', u'⇾', u'↛', u'⇏', u'⟶',  // 48
    u'⟹', u'⟼', u'⟾', u'⟿', u'⤇', u'☛', u'☞', u'✈', u'●', u'○', u'■', u'□', u'◆', u'◇', u'▲', u'△',  // 64
    u'▼', u'▽', u'◀', u'◁', u'★', u'☆', u'✚', u'✖', u'⚑', u'⚐', u'♦', u'♥', u'♠', u'♣', u'☀', u'☁',  // 80
    u'☂', u'☃', u'☎', u'⚓', u'⚠', u'⚡', u'⚙', u'♿', u'⚕', u'✉', u'✔', u'✘', u'✦', u'✧', u'✱', u'✹',  // 96
    u'❀', u'❄', u'❖', u'◉', u'◎', u'◐', u'◑', u'▣', u'▦', u'◈', u'⬟', u'⬢', u'⬤', u'⌂', u'⌘', u'☢',  // 112
};
// The code of the table's first entry; the numbers at the row ends are the codes their rows start
// with.
constexpr uint8_t kKorvalisFirst = 0;

// Marks for places first: the picker shows the codes in order.
constexpr char16_t kWebdings[] = {
    u'★', u'☆', u'⚑', u'⚐', u'⌂', u'⚓', u'✈', u'☎', u'✉', u'☕', u'♨', u'⚕', u'✚', u'⚠', u'⚡', u'♿',  // 32
    u'☀', u'☁', u'☂', u'☃', u'♻', u'⚙', u'⚒', u'✂', u'✎', u'✔', u'✘', u'●', u'○', u'■', u'□', u'▲',  // 48
    u'△', u'◆', u'◇', u'♠', u'♣', u'♥', u'♦', u'♫', u'☢', u'☣', u'☠', u'☮', u'☯', u'☘', u'❀', u'❄',  // 64
    u'❤', u'♔', u'♕', u'♖', u'♗', u'♘', u'♙', u'♚', u'♛', u'♜', u'♝', u'♞', u'♟', u'⚀', u'⚁', u'⚂',  // 80
    u'⚃', u'⚄', u'⚅', u'☄', u'☇', u'☈', u'☉', u'☊', u'☋', u'☌', u'☍', u'☏', u'☐', u'☑', u'☒', u'☓',  // 96
    u'☔', u'☖', u'☗', u'☙', u'☚', u'☛', u'☜', u'☝', u'☞', u'☟', u'☡', u'☤', u'☥', u'☦', u'☧', u'☨',  // 112
    u'☩', u'☪', u'☫', u'☬', u'☭', u'☰', u'☱', u'☲', u'☳', u'☴', u'☵', u'☶', u'☷', u'☸', u'☹', u'☺',  // 128
    u'☻', u'☼', u'☽', u'☾', u'☿', u'♀', u'♁', u'♂', u'♃', u'♄', u'♅', u'♆', u'♇', u'♈', u'♉', u'♊',  // 144
    u'♋', u'♌', u'♍', u'♎', u'♏', u'♐', u'♑', u'♒', u'♓', u'♡', u'♢', u'♤', u'♧', u'♩', u'♪', u'♬',  // 160
    u'♭', u'♮', u'♯', u'♰', u'♱', u'♲', u'♳', u'♴', u'♵', u'♶', u'♷', u'♸', u'♹', u'♺', u'♼', u'♽',  // 176
    u'♾', u'⚆', u'⚇', u'⚈', u'⚉', u'⚊', u'⚋', u'⚌', u'⚍', u'⚎', u'⚏', u'⚔', u'⚖', u'⚗', u'⚘', u'⚚',  // 192
    u'⚛', u'⚜', u'⚞', u'⚟', u'⚢', u'⚣', u'⚤', u'⚥', u'⚦', u'⚧', u'⚨', u'⚩', u'⚪', u'⚫', u'⚬', u'⚭',  // 208
    u'⚮', u'⚯', u'⚰', u'⚱', u'⚲', u'⚳', u'⚴', u'⚵', u'⚶', u'⚷', u'⚸', u'⛀', u'⛁', u'⛂', u'⛃', u'⛢',  // 224
    u'✁', u'✃', u'✄', u'✆', u'✇', u'✌', u'✍', u'✏', u'✐', u'✑', u'✒', u'✓', u'✕', u'✖', u'✗', u'✙',  // 240
};
constexpr uint8_t kWebdingsFirst = 32;

// A table that gains or loses an entry would shift the codes after it, so a wrong length stops the
// build.
static_assert(std::size(kKorvalis) == 128);
// The table must end exactly at the last byte value: 32 + 224 = 256, so code 255 is its last
// entry.
static_assert(kWebdingsFirst + std::size(kWebdings) == 256);

// Name and pictographs are views of static data, so a face owns nothing and is cheap to copy.
struct SymbolFace {
    std::string_view name;
    uint8_t firstCode;
    std::span<const char16_t> pictographs;
};

constexpr std::array kFaces = {
    SymbolFace{"Korvalis", kKorvalisFirst, kKorvalis},
    SymbolFace{"Webdings", kWebdingsFirst, kWebdings},
};

// Latin-1 gives every byte a character, so any name can be compared without failing. The whole
// name must match; a longer name that merely starts with a symbol face's name does not.
bool SameFace(std::string_view a, std::string_view b) {
    return QString::fromLatin1(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromLatin1(b.data(), static_cast<qsizetype>(b.size())),
                        Qt::CaseInsensitive) == 0;
}

// The result points into the constant table and stays valid for the program's life; null means an
// ordinary face.
const SymbolFace* FindFace(std::string_view face) {
    for (const SymbolFace& symbolFace : kFaces) {
        if (SameFace(face, symbolFace.name)) {
            return &symbolFace;
        }
    }
    return nullptr;
}

std::optional<char16_t> Pictograph(const SymbolFace& face, uint8_t code) {
    // The first test keeps the index from going negative. In "Webdings", code 50 gives index 18,
    // the umbrella, and code 31 gives nothing; in "Korvalis", code 200 is past the 128 entries.
    if (code < face.firstCode || code - face.firstCode >= std::ssize(face.pictographs)) {
        return std::nullopt;
    }
    return face.pictographs[code - face.firstCode];
}

}  // namespace

bool IsSymbolFace(std::string_view face) {
    return FindFace(face) != nullptr;
}

// Gives none both for an ordinary face and for a code outside the table; IsSymbolFace tells the
// two apart.
std::optional<char16_t> SymbolPictograph(std::string_view face, uint8_t code) {
    const SymbolFace* symbolFace = FindFace(face);
    return symbolFace != nullptr ? Pictograph(*symbolFace, code) : std::nullopt;
}

QString FontText(const Font& font, std::string_view text) {
    const SymbolFace* face = FindFace(font.face);
    if (face == nullptr) {
        return ToUnicode(text);
    }
    QString result;
    // One UTF-16 unit per byte is enough room for the pictographs, as each table entry is a single
    // char16_t.
    result.reserve(static_cast<qsizetype>(text.size()));
    for (char byte : text) {
        // char may be signed, so without the cast a byte such as 200 could become a negative
        // number instead of a code.
        const std::optional<char16_t> pictograph = Pictograph(*face, static_cast<uint8_t>(byte));
        // Decided byte by byte, so one text can mix both kinds: in "Korvalis", byte 65 draws a
        // pictograph, while byte 200 lies outside the table and goes through the code page.
        result += pictograph ? QString(QChar(*pictograph)) : ToUnicode(std::string_view(&byte, 1));
    }
    return result;
}

}  // namespace fw
