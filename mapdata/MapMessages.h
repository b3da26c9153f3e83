#pragma once

#include <cstdint>

// The plain message boxes of the map code: OK button, the application title
// as caption.
namespace map_messages {

void ShowString(uint32_t stringId);
void ShowText(const char* text);

}  // namespace map_messages
