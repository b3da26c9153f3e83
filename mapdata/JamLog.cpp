/*
 * Appends ended jams to a text log: the caller opens the file, hands over an item as its jam ends,
 * and closes the file. The start in a line is the item's timeSet and the end is the moment of the
 * call, so the call has to come when the jam ends.
 */
#include "mapdata/JamLog.h"

#include <cstring>

#include "mapdata/JamList.h"
#include "mapdata/SharedMap.h"
#include "platform/SystemInfo.h"

namespace {

bool WriteLine(std::FILE* file, const char* start, const char* end, const JamItem& item,
               const char* direction) {
    // The six-digit padding is a minimum: segment 42 gives 000042, while 4194303 keeps its seven
    // digits.
    return std::fprintf(file, "%s,%s,%06ld,%s,%i,%i\r\n", start, end, static_cast<long>(item.Segment()),
                        direction, static_cast<int>(item.Level()), static_cast<int>(item.Reason())) > 0;
}

}  // namespace

std::FILE* OpenJamLog(const CSharedMap& map) {
    char name[CMapData::kFileNameSize];
    map.GetJamLogName(name);
    // Binary: the lines carry their own CR LF.
    return name[0] != '\0' ? std::fopen(name, "ab") : nullptr;
}

void CloseJamLog(std::FILE* file) {
    if (file != nullptr) {
        std::fclose(file);
    }
}

char* FormatJamTime(char* out, const std::time_t* time) {
    std::tm local{};
    localtime_r(time, &local);
    char digits[64];
    std::snprintf(digits, sizeof digits, "%04i%02i%02i%02i%02i%02i", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::memcpy(out, digits, kJamTimeSize - 1);
    out[kJamTimeSize - 1] = '\0';
    return out;
}

int WriteJamLogLine(std::FILE* file, const JamItem* item) {
    if (file == nullptr || item == nullptr) {
        return 0;
    }
    const std::time_t now = static_cast<std::time_t>(fw::CurrentTime());
    const std::time_t set = item->timeSet;
    // A negative span, after the clock was set back, is left out too.
    if (now - set < kShortestLoggedJam) {
        return 1;
    }
    char start[kJamTimeSize];
    char end[kJamTimeSize];
    FormatJamTime(start, &set);
    FormatJamTime(end, &now);
    if (item->Forward() && !WriteLine(file, start, end, *item, "FW")) {
        return 0;
    }
    if (item->Backward() && !WriteLine(file, start, end, *item, "RV")) {
        return 0;
    }
    // Flushing brings a write error that buffering held back into the result.
    return std::fflush(file) == 0 ? 1 : 0;
}
