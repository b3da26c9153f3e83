#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fw {

// The most recently used files, newest first, kept in the profile section
// "Recent File List" as "File1", "File2", ...
class RecentFileList {
public:
    explicit RecentFileList(size_t size) : m_size(size) {}

    void ReadList();
    void WriteList() const;

    // Moves or puts the path first, dropping the oldest beyond the size.
    // By value: the path may be one of the entries.
    void Add(std::string path);
    void Remove(size_t index);
    const std::vector<std::string>& entries() const { return m_entries; }

private:
    size_t m_size;
    std::vector<std::string> m_entries;
};

}  // namespace fw
