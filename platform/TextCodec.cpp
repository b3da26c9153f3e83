/*
 * Converts between code page 1251 bytes and Qt strings one character at a time, through the
 * lookups in Cp1251.h.
 */
#include "platform/TextCodec.h"

#include <QList>

#include "platform/Cp1251.h"

namespace fw {

QString ToUnicode(std::string_view cp1251) {
    QString text;
    text.reserve(static_cast<qsizetype>(cp1251.size()));
    for (char byte : cp1251) {
        // Through unsigned char first: where char is signed, byte 0xC0 would otherwise arrive as
        // -64 instead of 192.
        text.append(QChar(static_cast<char16_t>(Cp1251ToUnicode(static_cast<unsigned char>(byte)))));
    }
    return text;
}

std::string ToCp1251(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    // UTF-32 joins surrogate pairs, so a character outside the BMP gives one '?' and not two.
    for (char32_t character : text.toUcs4()) {
        int byte = UnicodeToCp1251(character);
        bytes.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return bytes;
}

}  // namespace fw
