// CSharedMap: the traffic-jam group (toggling a segment's jam and the names
// of the jam log and journal).
#include <cstring>
#include <string>

#include "mapdata/SharedMap.h"
#include "platform/DriveRoot.h"

namespace {

// The map's name with its last `cut` characters replaced by `ending` when
// the character before them is the extension's dot, else the root folder's
// `fallback`; empty when that does not fit the name buffer.
char* CompanionName(char* out, const char* mapName, std::size_t cut, const char* ending,
                    const char* fallback) {
    const std::size_t length = std::strlen(mapName);
    std::string name;
    if (length >= cut + 1 && length >= 4 && mapName[length - 4] == '.') {
        name.assign(mapName, length - cut);
        name += ending;
    } else {
        name = fw::DriveRoot() + "/" + fallback;
    }
    if (name.size() >= static_cast<std::size_t>(CMapData::kFileNameSize)) {
        name.clear();
    }
    std::memcpy(out, name.c_str(), name.size() + 1);
    return out;
}

}  // namespace

uint16_t CSharedMap::ToggleJam(JamItem* item) {
    fw::LockGuard guard(m_Lock);
    int32_t index = 0;
    for (; index < m_Jams.GetCount(); ++index) {
        const JamItem& old = m_Jams.Item(index);
        if (old.Segment() == item->Segment()) {
            item->SetDirection((old.Direction() + 1) & 3u);
            m_Jams.RemoveJam(*this, index, &m_RoadLinks);
            if (item->Direction() != 0) {
                m_Jams.InsertJam(item, index, &m_RoadLinks);
            }
            return 1;
        }
        if (old.Segment() > item->Segment()) {
            break;
        }
    }
    m_Jams.InsertJam(item, index, &m_RoadLinks);
    return 1;
}

char* CSharedMap::GetJamLogName(char* out) const {
    return CompanionName(out, m_szFileName, 4, "_JL.csv", "noname_JL.csv");
}

char* CSharedMap::GetJamJournalName(char* out) const {
    return CompanionName(out, m_szFileName, 3, "kvl", "noname.kvl");
}
