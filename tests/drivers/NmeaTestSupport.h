/*
 * Builds test sentences with a matching checksum, the XOR of the body's bytes as two upper-case
 * hex digits.
 */
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// "$" + body + "*hh\r\n" with the body's checksum.
inline std::string Sentence(std::string_view body) {
    unsigned sum = 0;
    for (char c : body) {
        sum ^= static_cast<unsigned char>(c);
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + std::string(body) + tail;
}
