/*
 * Add and Remove change only the list in memory; nothing reaches the settings until WriteList
 * runs.
 */
#include "platform/ui/RecentFileList.h"

#include <algorithm>

#include "platform/Settings.h"

namespace fw {
namespace {

constexpr const char* kSection = "Recent File List";

// Names count from 1: index 0 gives "File1".
std::string EntryName(size_t index) {
    return "File" + std::to_string(index + 1);
}

}  // namespace

void RecentFileList::ReadList() {
    Settings settings;
    m_entries.clear();
    for (size_t i = 0; i < m_size; ++i) {
        std::string path = settings.ReadString(kSection, EntryName(i), "");
        // Empty slots are skipped, so later entries move up and close the gap.
        if (!path.empty()) {
            m_entries.push_back(std::move(path));
        }
    }
}

void RecentFileList::WriteList() const {
    Settings settings;
    // Writes every slot, blanking the unused ones, or removed entries would return at the next
    // ReadList. With size 4 and two entries, File3 and File4 become empty.
    for (size_t i = 0; i < m_size; ++i) {
        settings.WriteString(kSection, EntryName(i),
                             i < m_entries.size() ? m_entries[i] : std::string());
    }
}

void RecentFileList::Add(std::string path) {
    // Erasing first keeps each path in the list once.
    std::erase(m_entries, path);
    m_entries.insert(m_entries.begin(), std::move(path));
    if (m_entries.size() > m_size) {
        m_entries.resize(m_size);
    }
}

void RecentFileList::Remove(size_t index) {
    if (index < m_entries.size()) {
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

}  // namespace fw
