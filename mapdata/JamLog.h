#pragma once

#include <cstdio>
#include <ctime>

struct JamItem;
class CSharedMap;

// The jam log of the copy that marks jams: one text line per ended jam and
// direction, "start,end,segment,FW|RV,level,reason" with CR LF, the times
// local as 14 digits. Jams that lasted under 30 seconds are left out.

inline constexpr long kShortestLoggedJam = 30;
// FormatJamTime's output: 14 digits and the terminator.
inline constexpr int kJamTimeSize = 15;

// The map's jam log opened for appending, or null.
std::FILE* OpenJamLog(const CSharedMap& map);
void CloseJamLog(std::FILE* file);
// Local time as yyyymmddhhmmss into `out` (kJamTimeSize bytes).
char* FormatJamTime(char* out, const std::time_t* time);
// The item's lines, ended now: 1 when written or nothing to write, 0 for a
// null argument or a failed write.
int WriteJamLogLine(std::FILE* file, const JamItem* item);
