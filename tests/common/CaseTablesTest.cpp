/*
 * Checks the byte tables for Windows-1251 case folding and the small string helpers beside them.
 * The fixture builds the tables before a test runs, and the expected values come from a rule
 * written out here, not from the tables themselves. Sentinel characters and exact pointers catch
 * writes or results that are off by one.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/CaseTables.h"
#include "platform/Cp1251.h"

namespace {

class CaseTablesTest : public testing::Test {
protected:
    void SetUp() override { InitCaseTables(); }
};

// Capitals in both alphabets lie 0x20 below their small letters: 0x41 gives 0x61 and 0xC0 gives
// 0xE0. Ё lies outside the Cyrillic block and is only 0x10 away.
int ExpectedLowerCase(int byte) {
    bool cyrillicCapital = byte >= 0xC0 && byte <= 0xDF;
    bool latinCapital = byte >= 'A' && byte <= 'Z';
    if (cyrillicCapital || latinCapital) {
        return byte + 0x20;
    }
    return byte == 0xA8 ? 0xB8 : byte;  // Ё -> ё
}

TEST_F(CaseTablesTest, TablesFoldOnlyCyrillicAndLatinCapitals) {
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(LowerCaseTable()[byte], ExpectedLowerCase(byte)) << "byte " << byte;
        EXPECT_EQ(CopyTable()[byte], byte) << "byte " << byte;
    }
}

TEST_F(CaseTablesTest, BuildingAgainChangesNothing) {
    InitCaseTables();
    EXPECT_EQ(LowerCaseTable()[0xC0], 0xE0);
    EXPECT_EQ(LowerCaseTable()[0xB9], 0xB9);  // №
    EXPECT_EQ(CopyTable()[0xC0], 0xC0);
}

TEST_F(CaseTablesTest, LowerInPlaceFoldsEveryLetter) {
    std::string text = "ПРОСПЕКТ Мира, ЁЛКИ №5 QWERTY-ъЫь"_cp1251;
    LowerInPlace(text.data());
    EXPECT_EQ(text, "проспект мира, ёлки №5 qwerty-ъыь"_cp1251);
}

TEST_F(CaseTablesTest, AsciiUpperInPlaceLeavesCyrillicAlone) {
    // The backtick and the opening brace sit directly before a and after z, so a range that is one
    // too wide would change them.
    std::string text = "abc xyz [`{] улица Ёлки"_cp1251;
    AsciiUpperInPlace(text.data());
    EXPECT_EQ(text, "ABC XYZ [`{] улица Ёлки"_cp1251);
}

TEST_F(CaseTablesTest, CopyViaCaseTableCopiesEveryByteAndTerminates) {
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        all.push_back(static_cast<char>(byte));
    }
    // Holds 255 bytes, the terminator at index 255 and one spare at 256, which must still be x
    // afterwards.
    std::string copy(all.size() + 2, 'x');
    EXPECT_EQ(CopyViaCaseTable(all.c_str(), copy.data()), copy.data());
    EXPECT_STREQ(copy.c_str(), all.c_str());
    EXPECT_EQ(copy[all.size() + 1], 'x');
}

TEST_F(CaseTablesTest, StrCopyReturnsTheDestination) {
    char copy[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(StrCopy("Мира"_cp1251, copy), copy);
    EXPECT_STREQ(copy, "Мира"_cp1251);
}

TEST_F(CaseTablesTest, StrRChrFindsTheLastOccurrence) {
    const char* path = "/maps/moscow.kv/a.pkv";
    EXPECT_EQ(StrRChr(path, '/'), path + 15);
    EXPECT_EQ(StrRChr(path, '.'), path + 17);
    EXPECT_EQ(StrRChr(path, '\\'), nullptr);
    // Searching for the zero byte finds the terminator, at index 21 of this 21-character path.
    EXPECT_EQ(StrRChr(path, '\0'), path + 21);
    EXPECT_EQ(StrRChr("", 'a'), nullptr);
}

TEST_F(CaseTablesTest, PassCharKeepsTheByte) {
    // 0x80 and 0xFF would come back negative if the byte passed through a signed char.
    for (int byte : {0, 0x7F, 0x80, 0xFF}) {
        EXPECT_EQ(PassChar(static_cast<uint8_t>(byte)), byte);
    }
}

}  // namespace
