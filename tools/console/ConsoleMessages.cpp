/*
 * Stands in for message boxes in a program without windows: caption and text are turned from code
 * page 1251 into UTF-8, printed to standard error and answered at once from the style, while a
 * counter keeps the number shown.
 */
#include "tools/console/ConsoleMessages.h"

#include <cstdio>

#include "platform/Cp1251.h"

namespace console {

std::string Utf8FromCp1251(std::string_view text) {
    std::string utf8;
    for (char byte : text) {
        // The cast matters where char is signed: bytes from 0x80 up would otherwise widen to huge
        // values.
        char32_t c = fw::Cp1251ToUnicode(static_cast<unsigned char>(byte));
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            // Byte 0xC0, Cyrillic А, is U+0410 and becomes 0xD0 0x90.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

int ConsoleMessageService::ShowMessage(std::string_view text, std::string_view caption,
                                       uint32_t style) {
    ++m_shown;
    std::fprintf(stderr, "%s: %s\n", Utf8FromCp1251(caption).c_str(), Utf8FromCp1251(text).c_str());
    return fw::FirstButtonAnswer(style);
}

void ConsoleMessageService::Beep(fw::BeepType) {}

}  // namespace console
