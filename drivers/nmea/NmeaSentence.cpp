/*
 * Tests a line from the outside in before cutting it up: length and leading '$', then printable
 * characters and checksum, then the five-character address. The fields are views into the caller's
 * text, so a Sentence must not outlive it.
 */
#include "drivers/nmea/NmeaSentence.h"

#include <cstdint>

namespace nmea {
namespace {

std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    return line;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The sum is the XOR of every character between '$' and '*'. Hex digits of either case count: "4a"
// gives 4 * 16 + 10 = 74.
bool ChecksumMatches(std::string_view body, std::string_view hex) {
    if (hex.size() != 2 || HexDigit(hex[0]) < 0 || HexDigit(hex[1]) < 0) {
        return false;
    }
    uint8_t sum = 0;
    for (char c : body) {
        sum ^= static_cast<uint8_t>(c);
    }
    return sum == HexDigit(hex[0]) * 16 + HexDigit(hex[1]);
}

bool IsPrintable(std::string_view text) {
    for (char c : text) {
        // Bytes from 0x80 up fail either way: as negative values where char is signed, as values
        // above 0x7E where it is not.
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

std::vector<std::string_view> SplitFields(std::string_view text) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t comma = text.find(',');
        fields.push_back(text.substr(0, comma));
        // The last piece is kept even when empty, so "a,,b," gives four fields and positions hold.
        if (comma == std::string_view::npos) {
            return fields;
        }
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

std::optional<Sentence> ParseSentence(std::string_view line) {
    line = WithoutLineEnd(line);
    // Nine is the least that can pass: '$', five address characters, '*' and two digits.
    if (line.size() > kMaxSentenceLength || line.size() < 9 || line.front() != '$') {
        return std::nullopt;
    }
    const std::size_t star = line.rfind('*');
    if (star == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view body = line.substr(1, star - 1);
    if (!IsPrintable(body) || !ChecksumMatches(body, line.substr(star + 1))) {
        return std::nullopt;
    }
    std::vector<std::string_view> parts = SplitFields(body);
    const std::string_view address = parts.front();
    if (address.size() != 5) {
        return std::nullopt;
    }
    // With the address gone, Field(0) is the first value.
    parts.erase(parts.begin());
    return Sentence{address.substr(0, 2), address.substr(2), std::move(parts)};
}

}  // namespace nmea
