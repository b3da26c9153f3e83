#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fw {

// What makes two paths name the same file, whatever their spelling.
struct FileIdentity {
    uint64_t device;
    uint64_t inode;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Nothing for a path that names no file.
std::optional<FileIdentity> IdentityOf(const std::string& path);

}  // namespace fw
