#pragma once

#include <cstdint>

// The interface language as the map code sees it. The flag lives in the
// service object, which binds it here; the map code reads it at each call.
// Until a flag is bound the interface is English.
namespace interface_language {

bool IsEnglish();

// `flag` is 1 for English, 0 for Russian; it must outlive the binding.
// Null unbinds.
void BindFlag(const uint16_t* flag);

}  // namespace interface_language
