#pragma once

#include <optional>

#include "nav/GpsFix.h"

namespace fw {
class File;
}

// The track log and every track file: GpsFix records of 128 bytes one after
// another, without a header or a count.
namespace track_file {

// Whether a record can be shown: its error estimate passes the gate and its
// position is plausible.
bool IsUsableRecord(const GpsFix& record);

// Reads on from the file's position to the next usable record, skipping the
// others. None at the first short read: the end of the file, or a read the
// system refuses.
std::optional<GpsFix> ReadNextUsable(fw::File& file);

}  // namespace track_file
