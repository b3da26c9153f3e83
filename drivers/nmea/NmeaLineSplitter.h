#pragma once

#include <string>
#include <string_view>
#include <vector>

// Cuts a byte stream into lines. A run longer than any sentence without a
// line end is thrown away, so a device sending noise cannot grow the buffer.
namespace nmea {

class LineSplitter {
public:
    static constexpr std::size_t kMaxLine = 512;

    // The complete lines in `bytes` and the bytes left before it, without
    // their line ends; empty lines are skipped.
    std::vector<std::string> Push(std::string_view bytes);

private:
    std::string m_partial;
    bool m_discarding = false;
};

}  // namespace nmea
