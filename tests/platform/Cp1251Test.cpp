/*
 * Checks the code page 1251 conversions against the system's iconv, both for single bytes and for
 * whole strings. The byte test takes iconv as the reference and then converts back, the literal
 * test makes the compiler do the encoding, and the codec tests go through QString.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <QString>
#include <cstring>
#include <string>

#include "platform/Cp1251.h"
#include "platform/TextCodec.h"

namespace {

// The system's own conversion of one code page 1251 byte, or -1 where iconv
// has no character for it.
long IconvToUnicode(unsigned char byte) {
    // Naming the byte order keeps iconv from writing a byte order mark, which would fill the four
    // bytes of out before the character.
    iconv_t cd = iconv_open("UTF-32LE", "CP1251");
    char in[1] = {static_cast<char>(byte)};
    char32_t out = 0;
    // iconv moves the pointers it is given, so it gets copies.
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(&out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    return done == static_cast<size_t>(-1) ? -1 : static_cast<long>(out);
}

TEST(Cp1251Test, EveryByteMatchesTheSystemTable) {
    for (int byte = 0; byte < 256; ++byte) {
        long expected = IconvToUnicode(static_cast<unsigned char>(byte));
        char32_t actual = fw::Cp1251ToUnicode(static_cast<unsigned char>(byte));
        if (expected < 0) {
            // A byte without a character, such as 0x98, maps to the code point of the same number,
            // which lets it survive the way back.
            EXPECT_EQ(actual, char32_t(byte)) << "byte " << byte << " has no character";
        } else {
            EXPECT_EQ(actual, char32_t(expected)) << "byte " << byte;
        }
        EXPECT_EQ(fw::UnicodeToCp1251(actual), byte) << "byte " << byte;
    }
}

TEST(Cp1251Test, LiteralsAreEncodedAtCompileTime) {
    constexpr const char* street = "улица Ёлкина №5"_cp1251;
    static_assert(static_cast<unsigned char>(street[0]) == 0xF3);
    // The split before the 5 ends the hex escape; in one literal it would be read as \xB95.
    EXPECT_STREQ(street, "\xF3\xEB\xE8\xF6\xE0 \xA8\xEB\xEA\xE8\xED\xE0 \xB9" "5");
    EXPECT_STREQ("plain ASCII"_cp1251, "plain ASCII");
    EXPECT_STREQ(""_cp1251, "");
}

TEST(Cp1251Test, TextCodecRoundTripsEveryByte) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(fw::ToCp1251(fw::ToUnicode(all)), all);
    EXPECT_EQ(fw::ToUnicode("Проспект Мира"_cp1251), QString::fromUtf8("Проспект Мира"));
}

TEST(Cp1251Test, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // The emoji is two UTF-16 units in a QString but must give one question mark.
    EXPECT_EQ(fw::ToCp1251(QString::fromUtf8("a\u00DFb\U0001F600")), "a?b?");
}

}  // namespace
