/*
 * Maps single CP1251 bytes through two 256-entry tables, one an identity and one folding to lower
 * case, and offers small string helpers beside them. InitCaseTables must run before the tables are
 * used, because until then they hold only zeros and any mapped text would come out empty.
 */
#include "common/CaseTables.h"

#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/Cp1251.h"

namespace {

// Every character with a lower-case entry, paired position by position with
// its lower-case form. The copy table is the identity.
constexpr std::string_view kCased =
    "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЫЪЭЮЯ"
    "абвгдеёжзийклмнопрстуфхцчшщьыъэюя"
    "№QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm"_cp1251;
constexpr std::string_view kLowered =
    "абвгдеёжзийклмнопрстуфхцчшщьыъэюя"
    "абвгдеёжзийклмнопрстуфхцчшщьыъэюя"
    "№qwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxcvbnm"_cp1251;
// Both strings must pair up byte for byte: 33 + 33 Cyrillic letters and 53 others, one byte each
// in CP1251.
static_assert(kCased.size() == 119 && kLowered.size() == 119);

uint8_t g_copyTable[256];
uint8_t g_lowerCaseTable[256];
std::once_flag g_built;

void BuildCaseTables() {
    // Start from the identity, so bytes not listed above map to themselves.
    for (int byte = 0; byte < 256; ++byte) {
        g_copyTable[byte] = static_cast<uint8_t>(byte);
        g_lowerCaseTable[byte] = static_cast<uint8_t>(byte);
    }
    for (std::size_t i = 0; i < kCased.size(); ++i) {
        g_lowerCaseTable[static_cast<uint8_t>(kCased[i])] = static_cast<uint8_t>(kLowered[i]);
    }
}

}  // namespace

void InitCaseTables() {
    // Repeated or concurrent calls build the tables once, and each returns only when they are
    // complete.
    std::call_once(g_built, BuildCaseTables);
}

const uint8_t* CopyTable() {
    return g_copyTable;
}

const uint8_t* LowerCaseTable() {
    return g_lowerCaseTable;
}

// The destination must have room for the text and its terminator.
char* CopyViaCaseTable(const char* source, char* destination) {
    char* out = destination;
    for (; *source != '\0'; ++source, ++out) {
        *out = static_cast<char>(g_copyTable[static_cast<uint8_t>(*source)]);
    }
    *out = '\0';
    return destination;
}

char* StrCopy(const char* source, char* destination) {
    return std::strcpy(destination, source);
}

char* StrRChr(const char* text, char character) {
    return const_cast<char*>(std::strrchr(text, character));
}

uint8_t PassChar(uint8_t byte) {
    return byte;
}

void LowerInPlace(char* text) {
    for (; *text != '\0'; ++text) {
        *text = static_cast<char>(g_lowerCaseTable[static_cast<uint8_t>(*text)]);
    }
}

void AsciiUpperInPlace(char* text) {
    for (; *text != '\0'; ++text) {
        // Only a to z change; Cyrillic bytes stay as they are.
        if (*text >= 'a' && *text <= 'z') {
            *text = static_cast<char>(*text - 'a' + 'A');
        }
    }
}
