#pragma once

#include <cstddef>

// Code page 1251 (Windows Cyrillic), the encoding of every map text and of
// every text the program composes. Source files are UTF-8; a literal written
// as "улица"_cp1251 becomes code page 1251 bytes at compile time, and a
// character the code page lacks is a compile error.
namespace fw {

// Unicode of the bytes 0x80 to 0xFF; the bytes below are ASCII. 0x98 has no
// character in the code page and keeps its own value, so every byte survives
// a round trip through Unicode.
inline constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

constexpr char32_t Cp1251ToUnicode(unsigned char byte) {
    return byte < 0x80 ? char32_t{byte} : char32_t{kCp1251High[byte - 0x80]};
}

// The code page byte of a character, or -1 when the code page lacks it.
constexpr int UnicodeToCp1251(char32_t character) {
    if (character < 0x80) {
        return static_cast<int>(character);
    }
    for (int i = 0; i < 128; ++i) {
        if (kCp1251High[i] == character) {
            return 0x80 + i;
        }
    }
    return -1;
}

// A UTF-8 string literal usable as a template argument.
template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};

    consteval Utf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            bytes[i] = text[i];
        }
    }
};

template <std::size_t N>
struct Cp1251Text {
    char bytes[N]{};
};

namespace detail {

// Throwing inside consteval code stops the compilation with this message.
inline void Cp1251EncodingError(const char*) {}

template <std::size_t N>
consteval Cp1251Text<N> EncodeCp1251(const Utf8Literal<N>& source) {
    Cp1251Text<N> result{};
    std::size_t out = 0;
    for (std::size_t in = 0; in + 1 < N;) {
        auto lead = static_cast<unsigned char>(source.bytes[in]);
        int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        if (extra < 0 || in + static_cast<std::size_t>(extra) + 1 >= N) {
            Cp1251EncodingError("malformed UTF-8 in a code page 1251 literal");
        }
        char32_t character = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            character = (character << 6) | (static_cast<unsigned char>(source.bytes[in + k]) & 0x3F);
        }
        in += static_cast<std::size_t>(extra) + 1;
        int byte = UnicodeToCp1251(character);
        if (byte < 0) {
            Cp1251EncodingError("character outside code page 1251");
        }
        result.bytes[out++] = static_cast<char>(byte);
    }
    return result;
}

template <Utf8Literal S>
inline constexpr Cp1251Text kEncoded = EncodeCp1251(S);

}  // namespace detail
}  // namespace fw

// "текст"_cp1251: the literal's code page 1251 bytes, NUL-terminated, with
// static storage.
template <fw::Utf8Literal S>
constexpr const char* operator""_cp1251() {
    return fw::detail::kEncoded<S>.bytes;
}
