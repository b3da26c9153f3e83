// CJamList: the journal group. The journal is the only state that running
// copies of the program share: the map's content checksum, the time it was
// written and one JamJournalEntry per jam, in list order.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "mapdata/JamList.h"
#include "mapdata/SharedMap.h"
#include "platform/File.h"
#include "platform/FileException.h"
#include "platform/Sleep.h"
#include "platform/SystemInfo.h"

namespace {

constexpr std::size_t kHeaderBytes = 6;
constexpr uint32_t kWaitAfterFailedRead = 200;

// The objects of the road layers, [first, end); nothing when the map has
// no road layers inside its layers and objects.
struct RoadObjects {
    uint32_t first;
    uint32_t end;
};

std::optional<RoadObjects> RoadObjectsOf(const CMapData& map) {
    auto firstLayer = static_cast<int16_t>(map.m_Header.firstRoadLayer);
    auto layerCount = static_cast<int16_t>(map.m_Header.roadLayerCount);
    if (firstLayer < 0 || layerCount <= 0 || int32_t{firstLayer} + layerCount > map.LayerCount()) {
        return std::nullopt;
    }
    uint32_t first = map.GetLayer(firstLayer)->firstObject;
    uint32_t end = map.GetLayerObjectEnd(static_cast<int16_t>(firstLayer + layerCount - 1));
    auto objects = static_cast<uint32_t>(map.m_Objects.GetCount());
    if (first > end || end > objects) {
        return std::nullopt;
    }
    return RoadObjects{first, end};
}

// FNV-1a, 64 bits: tells one journal's bytes from another's.
uint64_t Digest(const std::vector<uint8_t>& bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint8_t byte : bytes) {
        hash = (hash ^ byte) * 0x100000001b3ull;
    }
    return hash;
}

template <typename T>
void AppendValue(std::vector<uint8_t>& bytes, T value) {
    const auto* raw = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof value);
}

template <typename T>
T ReadAt(const std::vector<uint8_t>& bytes, std::size_t at) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The whole file, up to what a journal of this map can hold: one entry per
// road object (a longer tail is not one any writer makes and is ignored).
std::vector<uint8_t> ReadJournalBytes(fw::File& file, const RoadObjects& roads) {
    const uint64_t longest = kHeaderBytes + 4 * uint64_t{roads.end - roads.first} + 3;
    const auto limit = static_cast<std::size_t>(std::min(longest, file.GetLength()));
    std::vector<uint8_t> bytes(limit);
    std::size_t filled = 0;
    while (filled < limit) {
        std::size_t got = file.Read(bytes.data() + filled, limit - filled);
        if (got == 0) {
            break;
        }
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

// The first road object at or after `from` that carries `code`.
std::optional<uint32_t> FindRoadObject(const CMapData& map, const RoadObjects& roads, uint32_t from,
                                       uint32_t code) {
    for (uint32_t object = from; object < roads.end; ++object) {
        if (map.GetObject(static_cast<int32_t>(object))->Code() == code) {
            return object;
        }
    }
    return std::nullopt;
}

// The file at `name` is deleted only while it is still the one read.
void DeleteIfStillOpen(const fw::File& file, const char* name) {
    std::optional<fw::FileIdentity> opened = file.Identity();
    if (opened && fw::IdentityOf(name) == opened) {
        std::error_code ignored;
        std::filesystem::remove(name, ignored);
    }
}

}  // namespace

int16_t CJamList::SaveJournal(CSharedMap& map) {
    fw::LockGuard guard(map.m_Lock);
    std::optional<RoadObjects> roads = RoadObjectsOf(map);
    if (!roads) {
        return 0;
    }
    const auto now = static_cast<int32_t>(fw::CurrentTime());
    std::vector<uint8_t> bytes;
    AppendValue(bytes, map.m_Header.checksum);
    AppendValue(bytes, now);
    for (int32_t i = 0; i < GetCount(); ++i) {
        const JamItem& item = Item(i);
        uint64_t object = uint64_t{roads->first} + item.Segment();
        if (object < roads->end) {
            uint32_t code = map.GetObject(static_cast<int32_t>(object))->Code();
            AppendValue(bytes, JamJournalEntry::FromItem(item, code).word);
        }
    }
    char name[CMapData::kFileNameSize];
    map.GetJamJournalName(name);
    try {
        // Written beside the old journal and put in its place whole, while
        // the old one is held exclusively: a reader sees one or the other.
        fw::File file(name, fw::File::kModeCreate | fw::File::kModeWrite | fw::File::kShareExclusive |
                                fw::File::kModeReplace);
        file.Write(bytes.data(), bytes.size());
        file.Close();
    } catch (const fw::FileException& error) {
        m_bJournalPending = error.cause() == fw::FileException::kSharingViolation;
        return 0;
    }
    m_nJournalTime = now;
    m_JournalDigest = Digest(bytes);
    m_bJournalPending = false;
    return 1;
}

uint16_t CJamList::PollJournal(CSharedMap& map) {
    char name[CMapData::kFileNameSize];
    return LoadJournal(map, map.GetJamJournalName(name));
}

uint16_t CJamList::LoadJournal(CSharedMap& map, const char* name) {
    fw::LockGuard guard(map.m_Lock);
    if (!RoadObjectsOf(map) || map.m_bStatisticsOpen.load() != 0 || map.m_pOwnerDoc == nullptr) {
        return kNothingTried;
    }
    try {
        fw::File file(name, fw::File::kModeRead | fw::File::kShareExclusive);
        return ReadOpenJournal(map, file);
    } catch (const fw::FileException& error) {
        // A writer holds it: keep what we have and read again next cycle.
        if (error.cause() == fw::FileException::kSharingViolation) {
            return static_cast<uint16_t>(error.cause());
        }
        return AfterFailedRead(map, error.cause());
    }
}

uint16_t CJamList::ReadOpenJournal(CSharedMap& map, fw::File& file) {
    const RoadObjects roads = *RoadObjectsOf(map);
    std::vector<uint8_t> bytes = ReadJournalBytes(file, roads);
    if (bytes.size() < kHeaderBytes) {
        throw fw::FileException(fw::FileException::kEndOfFile, 0, file.GetFilePath());
    }
    if (ReadAt<uint16_t>(bytes, 0) != map.m_Header.checksum) {
        return kOtherMapContent;
    }
    const auto written = ReadAt<int32_t>(bytes, 2);
    const uint64_t digest = Digest(bytes);
    if (written < m_nJournalTime || (written == m_nJournalTime && m_JournalDigest == digest)) {
        return kNotNewer;
    }
    RemoveAll(&map, false);
    if (fw::CurrentTime() - written > kJournalMaxAge) {
        DeleteIfStillOpen(file, file.GetFilePath().c_str());
        return kTooOld;
    }
    // Entries are taken in object order only, one per object: a repeated
    // or backward entry would stack a second item on one segment.
    uint32_t from = roads.first;
    for (std::size_t at = kHeaderBytes; at + 4 <= bytes.size(); at += 4) {
        const JamJournalEntry entry{ReadAt<uint32_t>(bytes, at)};
        if (std::optional<uint32_t> object = FindRoadObject(map, roads, from, entry.ObjectCode())) {
            const JamItem item = entry.ToItem(*object - roads.first);
            InsertJam(&item, GetCount(), &map.m_RoadLinks);
            from = *object + 1;
        }
    }
    m_nJournalTime = written;
    m_JournalDigest = digest;
    file.Close();
    map.RedrawViews(1);
    map.RefreshRoutes(1);
    return kJournalLoaded;
}

uint16_t CJamList::AfterFailedRead(CSharedMap& map, int cause) {
    if (GetCount() > 0) {
        RemoveAll(&map, false);
        m_nJournalTime = 0;
        m_JournalDigest.reset();
        fw::Sleep(kWaitAfterFailedRead);
        map.RefreshRoutes(1);
    }
    return static_cast<uint16_t>(cause);
}
