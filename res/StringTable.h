#pragma once

#include <cstdint>
#include <string_view>

// The string table: texts by resource id, in code page 1251.
namespace res {

// The text of an id; empty when the table has no such entry.
std::string_view ResString(uint32_t id);

}  // namespace res
