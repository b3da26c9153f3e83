#pragma once

#include <cstdint>
#include <string>

#include "nav/GpsFix.h"

// What the GPS status dialog shows of a fix and the driver's result.

// "OK", "NOT FIXED", "NOT FOUND", "PORT ERROR" or "SYS ERROR".
const char* GpsStatusWord(int32_t result);

// Readies the dialog's copy of a fix for showing: without a fix every error
// estimate becomes 999, and a value whose estimate is above 900 m shows as 0.
void PrepareFixForDisplay(GpsFix& fix, int32_t result);

// The status text, code page 1251 lines with tab-separated columns.
std::string ComposeGpsStatusText(const GpsFix& fix, int32_t result, bool english);
