#pragma once

#include <span>
#include <string>

#include "tools/mapgen/MapDictionary.h"

namespace mapgen {

// An adjective by its stem and its ending pattern, so it agrees with the
// gender of the kind word it goes with (Садовая улица, Садовый переулок).
struct Adjective {
    const char* stem;
    char endings;  // 'A' ый ая ое, 'B' ой ая ое, 'C' ий яя ее, 'D' ий ая ое, 'E' ий ая ее
};

// The adjective in the gender, as code page 1251 text.
std::string Agree(const Adjective& adjective, Gender gender);
// "1-й", "1-я", "1-е".
std::string Ordinal(int number, Gender gender);

// Word lists, code page 1251.
std::span<const Adjective> StreetAdjectives();
std::span<const char* const> GenitiveNames();  // Пушкина, Мира, Строителей ...
std::span<const char* const> RiverNames();
std::span<const Adjective> ChurchAdjectives();
std::span<const Adjective> MuseumAdjectives();
std::span<const Adjective> TheatreAdjectives();
std::span<const Adjective> HospitalAdjectives();
std::span<const char* const> BrandWords();  // Ромашка, Янтарь ...

// A noun with its gender, for names made of an adjective and a noun.
struct Noun {
    const char* word;
    Gender gender;
};
std::span<const Noun> BrandNouns();

}  // namespace mapgen
