#pragma once

#include <cstddef>

// Cyrillic code page 1251 text written in Latin letters, for the English
// interface. InitTranslitTable builds the shared table before first use.
//
// capacity is the size of destination in bytes, the terminator included:
// the text is cut to fit and, when capacity > 0, always terminated.

// Builds the transliteration table; later calls change nothing.
void InitTranslitTable();

// Letter by letter; a text with more capitals than blanks and full stops
// plus one is written wholly in capitals. Returns destination.
char* TransliterateRaw(const char* source, char* destination, std::size_t capacity);

// TransliterateRaw, then "iy"/"yy" at a word end becomes "y" (upper case
// alike). source and destination must not overlap. Returns destination.
char* Transliterate(const char* source, char* destination, std::size_t capacity);
