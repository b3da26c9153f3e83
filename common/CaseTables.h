#pragma once

#include <cstdint>

// Case folding and copying of code page 1251 text. The tables are shared by
// the whole process; InitCaseTables builds them before any text is handled.

// Builds the copy and lower-case tables; later calls change nothing.
void InitCaseTables();

// 256 entries each, indexed by the byte.
const uint8_t* CopyTable();
const uint8_t* LowerCaseTable();

// Copies the terminated text through the copy table; returns destination.
char* CopyViaCaseTable(const char* source, char* destination);

// Plain copy of a terminated text; returns destination.
char* StrCopy(const char* source, char* destination);

// The last occurrence of character in text, or null; for 0 the terminator.
char* StrRChr(const char* text, char character);

// Grey levels pass through here unchanged.
uint8_t PassChar(uint8_t byte);

// Folds every byte to its lower-case form (Cyrillic and Latin letters).
void LowerInPlace(char* text);

// Turns a to z into A to Z; every other byte stays.
void AsciiUpperInPlace(char* text);
