#pragma once

#include <string>
#include <vector>

#include "tools/gpsdrive/DrivePath.h"

// The sentences a receiver sends for one fix: GGA, RMC, GSA, GSV (over
// several messages) and GST, each with its checksum and CR LF.
namespace gpsdrive {

struct EpochTime {
    int secondsOfDay;  // UTC
    int day, month, year;  // year as four digits
};

std::vector<std::string> EpochSentences(const DriveSample& sample, const EpochTime& time);

// "$" + body + "*hh\r\n".
std::string WithChecksum(const std::string& body);

}  // namespace gpsdrive
