/*
 * Keeps an unfinished line from one call to the next, so a sentence split across two reads comes
 * out whole.
 */
#include "drivers/nmea/NmeaLineSplitter.h"

namespace nmea {

std::vector<std::string> LineSplitter::Push(std::string_view bytes) {
    std::vector<std::string> lines;
    for (char c : bytes) {
        if (c == '\n' || c == '\r') {
            if (!m_partial.empty() && !m_discarding) {
                lines.push_back(m_partial);
            }
            m_partial.clear();
            m_discarding = false;
        } else if (m_partial.size() < kMaxLine) {
            m_partial.push_back(c);
        } else {
            // The rest of the run refills the buffer; the flag stops that tail from passing as a
            // line.
            m_partial.clear();
            m_discarding = true;
        }
    }
    return lines;
}

}  // namespace nmea
