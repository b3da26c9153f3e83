/*
 * Turns code page 1251 text into Latin letters through a table with one entry per byte value.
 * InitTranslitTable fills that shared table once; TransliterateRaw then looks up each source byte
 * and decides at the end whether the whole result goes to capitals. Transliterate runs it and
 * shortens word endings in place in the destination. Until the table is filled its entries are
 * zero, so a text would come out empty.
 */
#include "common/Transliteration.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string_view>

#include "common/CaseTables.h"
#include "platform/Cp1251.h"

namespace {

constexpr std::string_view kSmallLetters = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"_cp1251;
constexpr std::string_view kCapitalLetters = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_cp1251;
constexpr std::array<std::string_view, 33> kLatin = {
    "a", "b", "v", "g", "d", "e",  "yo", "zh", "z",  "i",    "y", "k", "l", "m", "n",  "o", "p",
    "r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "",  "y", "'", "e", "yu", "ya"};
// Letter i of both alphabets takes Latin text i, so the three lists must keep one order and one
// length.
static_assert(kSmallLetters.size() == kLatin.size() && kCapitalLetters.size() == kLatin.size());

// Up to four Latin characters per byte, zero-filled.
using LatinText = std::array<char, 4>;
std::array<LatinText, 256> g_translit;
std::once_flag g_built;

// Takes at most four characters; "shch" fills the array and leaves no zero, so a reader must stop
// at the array's end too. Only the first letter is raised: Щ gives "Shch".
LatinText MakeLatin(std::string_view latin, bool capital) {
    LatinText text{};
    latin.copy(text.data(), latin.size());
    if (capital && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

void BuildTranslitTable() {
    for (int byte = 0; byte < 256; ++byte) {
        g_translit[byte] = LatinText{static_cast<char>(byte)};
    }
    for (std::size_t i = 0; i < kLatin.size(); ++i) {
        g_translit[static_cast<uint8_t>(kSmallLetters[i])] = MakeLatin(kLatin[i], false);
        g_translit[static_cast<uint8_t>(kCapitalLetters[i])] = MakeLatin(kLatin[i], true);
    }
}

// А to Я, Ё, A to Z.
bool IsCapital(uint8_t byte) {
    return (byte >= 0xC0 && byte <= 0xDF) || byte == 0xA8 || (byte >= 'A' && byte <= 'Z');
}

bool IsSeparator(uint8_t byte) {
    return byte == ' ' || byte == '.';
}

bool EndsWord(char next) {
    return next == ')' || next == ' ' || next == '\0';
}

bool IsShortenedPair(char first, char second) {
    return (second == 'y' && (first == 'i' || first == 'y')) ||
           (second == 'Y' && (first == 'I' || first == 'Y'));
}

}  // namespace

void InitTranslitTable() {
    std::call_once(g_built, BuildTranslitTable);
}

char* TransliterateRaw(const char* source, char* destination, std::size_t capacity) {
    if (capacity == 0) {
        return destination;
    }
    std::size_t length = 0;
    int32_t capitals = 0;
    int32_t separators = 0;
    for (; *source != '\0'; ++source) {
        auto byte = static_cast<uint8_t>(*source);
        capitals += IsCapital(byte) ? 1 : 0;
        separators += IsSeparator(byte) ? 1 : 0;
        for (char latin : g_translit[byte]) {
            // One place stays free for the terminator. Once the text is full the outer loop still
            // runs, so the capitals of the whole source are counted.
            if (latin == '\0' || length + 1 >= capacity) {
                break;
            }
            destination[length++] = latin;
        }
    }
    destination[length] = '\0';
    if (capitals > separators + 1) {
        AsciiUpperInPlace(destination);
    }
    return destination;
}

char* Transliterate(const char* source, char* destination, std::size_t capacity) {
    TransliterateRaw(source, destination, capacity);
    if (capacity == 0 || destination[0] == '\0') {
        return destination;
    }
    // Starts at the second character, so a pair that opens the text is kept. "Красный" becomes
    // "Krasnyy" and then "Krasny".
    for (char* pair = destination + 1; pair[0] != '\0' && pair[1] != '\0'; ++pair) {
        if (EndsWord(pair[2]) && IsShortenedPair(pair[0], pair[1])) {
            std::memmove(pair, pair + 1, std::strlen(pair + 1) + 1);
        }
    }
    return destination;
}
