#pragma once

#include <optional>
#include <string_view>
#include <vector>

// One NMEA 0183 sentence taken apart: "$ttSSS,f1,f2,...*hh". Only sentences
// whose checksum matches are accepted.
namespace nmea {

struct Sentence {
    std::string_view talker;  // "GP", "GN", ...
    std::string_view type;    // "GGA", "RMC", ...
    std::vector<std::string_view> fields;  // after the address, may be empty

    // The field, or an empty view when the sentence is shorter.
    std::string_view Field(std::size_t index) const {
        return index < fields.size() ? fields[index] : std::string_view{};
    }
};

// The longest line the parser takes (the standard allows 82 characters; some
// receivers send more, so leave a margin).
constexpr std::size_t kMaxSentenceLength = 200;

// Null when the line is not a well-formed sentence with a matching checksum.
// Trailing CR/LF are ignored. The views point into `line`.
std::optional<Sentence> ParseSentence(std::string_view line);

}  // namespace nmea
