/*
 * Checks the conversion of Cyrillic text in code page 1251 to Latin letters, both letter by letter
 * and with word endings shortened as well. The replacement table is built before each test. Two
 * helpers run the conversions on a roomy buffer and compare the results with tables of expected
 * text, while the last tests pass small capacities directly to see that no byte beyond them is
 * written.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/Transliteration.h"
#include "platform/Cp1251.h"

namespace {

class TransliterationTest : public testing::Test {
protected:
    void SetUp() override { InitTranslitTable(); }

    // Returning a std::string copies the text while the local buffer still exists; a pointer into
    // it would dangle.
    static std::string Raw(const char* source) {
        char out[120];
        return TransliterateRaw(source, out, sizeof out);
    }

    static std::string Full(const char* source) {
        char out[120];
        return Transliterate(source, out, sizeof out);
    }
};

struct Case {
    const char* source;
    const char* expected;
};

// The cases fit this rule: the whole text turns to capitals when its capital letters outnumber its
// separators by two or more. "ДК Ленина" has three against one and is raised; "Нижний Новгород"
// has two against one and keeps its case.
TEST_F(TransliterationTest, Names) {
    const Case cases[] = {
        {"Горький"_cp1251, "Gor'ky"},
        {"Красный"_cp1251, "Krasny"},
        {"Щукина"_cp1251, "Shchukina"},
        {"Подъезд"_cp1251, "Podezd"},
        {"Ёлкино"_cp1251, "Yolkino"},
        {"ДК Ленина"_cp1251, "DK LENINA"},    // three capitals, one separator
        {"ул. Ленина"_cp1251, "ul. Lenina"},  // one capital
        {"Нижний Новгород"_cp1251, "Nizhny Novgorod"},
        {"ГОРЬКИЙ"_cp1251, "GOR'KY"},
        {"ЁЖ"_cp1251, "YOZH"},  // Ё counts as a capital
        {"Красный (бывш.)"_cp1251, "Krasny (byvsh.)"},
        {"(Горький)"_cp1251, "(Gor'ky)"},
        {"Кийск"_cp1251, "Kiysk"},              // not at a word end
        {"Кий"_cp1251, "Ky"},                   // pair at the second character
        {"Ый"_cp1251, "Yy"},                    // pair at the start stays
        {"ый"_cp1251, "yy"},                    // so does a small one
        {"ИЙ"_cp1251, "IY"},                    // and a capital one
        {"№5, 1-я"_cp1251, "№5, 1-ya"_cp1251},  // other bytes pass through
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Full(c.source), c.expected) << c.expected;
    }
}

// The raw conversion applies the capitals rule too, so it does not depend on the word-ending step.
TEST_F(TransliterationTest, LatinTextKeepsItsCaseUnlessCapitalsDominate) {
    const Case cases[] = {
        {"Hello World", "Hello World"},  // two capitals, one blank
        {"AB cd", "AB cd"},              // two capitals, one blank
        {"ABc", "ABC"},                  // two capitals, no separator
        {"A.B.C.d", "A.B.C.d"},          // full stops separate
        {"NYC lights", "NYC LIGHTS"},
        {"lower case", "lower case"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Raw(c.source), c.expected) << c.source;
    }
}

TEST_F(TransliterationTest, EveryLetter) {
    EXPECT_EQ(Raw("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"_cp1251),
              "abvgdeyozhziyklmnoprstufkhtschshshchy'eyuya");
    const char* capitals = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_cp1251;
    const char* expected[] = {"A",  "B",  "V",  "G",  "D",    "E", "Yo", "Zh", "Z", "I",  "Y",
                              "K",  "L",  "M",  "N",  "O",    "P", "R",  "S",  "T", "U",  "F",
                              "Kh", "Ts", "Ch", "Sh", "Shch", "",  "Y",  "'",  "E", "Yu", "Ya"};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // A letter is one byte in code page 1251, so an index picks a whole letter. One capital
        // alone does not raise its replacement: Ё gives Yo.
        const char letter[] = {capitals[i], '\0'};
        EXPECT_EQ(Raw(letter), expected[i]) << "capital " << i;
    }
}

TEST_F(TransliterationTest, RawKeepsTheWordEnd) {
    EXPECT_EQ(Raw("Горький"_cp1251), "Gor'kiy");
    EXPECT_EQ(Raw("Красный"_cp1251), "Krasnyy");
}

TEST_F(TransliterationTest, BuildingAgainChangesNothing) {
    InitTranslitTable();
    EXPECT_EQ(Full("Щукина"_cp1251), "Shchukina");
}

TEST_F(TransliterationTest, OutputIsCutToTheCapacity) {
    // The capacity includes the terminating zero, and a replacement may be cut in its middle: 4
    // leaves "Shc". Gor'kiy needs 8 bytes; with 7 its last y is lost, and the full form stays
    // "Gor'ki" because no pair is left to shorten.
    struct Cut {
        const char* source;
        std::size_t capacity;
        const char* raw;
        const char* full;
    };
    const Cut cuts[] = {
        {"Щукина"_cp1251, 4, "Shc", "Shc"},        {"Щукина"_cp1251, 1, "", ""},
        {"ДК Ленина"_cp1251, 5, "DK L", "DK L"},  // capitals counted on the whole name
        {"Горький"_cp1251, 7, "Gor'ki", "Gor'ki"}, {"Горький"_cp1251, 8, "Gor'kiy", "Gor'ky"},
    };
    for (const Cut& cut : cuts) {
        char raw[16];
        char full[16];
        std::memset(raw, '#', sizeof raw);
        std::memset(full, '#', sizeof full);
        EXPECT_STREQ(TransliterateRaw(cut.source, raw, cut.capacity), cut.raw);
        EXPECT_STREQ(Transliterate(cut.source, full, cut.capacity), cut.full);
        // The largest capacity is 8 of 16 bytes, so at least eight guard bytes are checked in each
        // buffer.
        for (std::size_t i = cut.capacity; i < sizeof raw; ++i) {
            EXPECT_EQ(raw[i], '#') << cut.raw << ": byte " << i << " written";
            EXPECT_EQ(full[i], '#') << cut.full << ": byte " << i << " written";
        }
    }
}

TEST_F(TransliterationTest, ZeroCapacityWritesNothing) {
    char out = '#';
    EXPECT_EQ(Transliterate("Мир"_cp1251, &out, 0), &out);
    EXPECT_EQ(out, '#');
}

}  // namespace
