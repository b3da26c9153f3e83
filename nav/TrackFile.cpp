/*
 * Reads GPS fixes one by one from an open file and hands on the next usable one. A record counts
 * only if it arrives whole; a short read and a read that throws look alike to the caller and end
 * the search.
 */
#include "nav/TrackFile.h"

#include "nav/FixGate.h"
#include "platform/File.h"
#include "platform/FileException.h"

namespace track_file {
namespace {

bool ReadRecord(fw::File& file, GpsFix& record) {
    try {
        return file.Read(&record, sizeof record) == sizeof record;
    } catch (const fw::FileException&) {
        return false;
    }
}

}  // namespace

bool IsUsableRecord(const GpsFix& record) {
    return fix_gate::HasUsableError(record) && fix_gate::HasPlausiblePosition(record);
}

std::optional<GpsFix> ReadNextUsable(fw::File& file) {
    GpsFix record{};
    while (ReadRecord(file, record)) {
        if (IsUsableRecord(record)) {
            return record;
        }
    }
    return std::nullopt;
}

}  // namespace track_file
