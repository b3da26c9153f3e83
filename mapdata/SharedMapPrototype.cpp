// How a view file finds the full map it shows.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "mapdata/MapPaths.h"
#include "mapdata/MapRegistry.h"
#include "mapdata/SharedMap.h"
#include "platform/DriveRoot.h"
#include "platform/FileIdentity.h"

namespace {

// Below the root of the current drive, searched in this order after the
// view file's own folder.
constexpr const char* kPrototypeFolders[] = {
    "/Storage Card/korvalis/",     "/Storage Card/My documents/",
    "/Storage Card/My documents/map/", "/Storage Card/My documents/maps/",
    "/Storage Card/My documents/korvalis/", "/korvalis/",
    "/My documents/",              "/My documents/map/",
    "/My documents/maps/",         "/My documents/korvalis/",
};

// The view files whose prototype search is under way. Opening one of them
// as a prototype would load that view again, and search again, for ever.
std::vector<std::optional<fw::FileIdentity>>& SearchesUnderWay() {
    static std::vector<std::optional<fw::FileIdentity>> files;
    return files;
}

bool IsUnderWay(const std::string& name) {
    std::optional<fw::FileIdentity> file = fw::IdentityOf(name);
    const auto& searches = SearchesUnderWay();
    return file && std::find(searches.begin(), searches.end(), file) != searches.end();
}

class SearchScope {
public:
    explicit SearchScope(const char* fileName) { SearchesUnderWay().push_back(fw::IdentityOf(fileName)); }
    ~SearchScope() { SearchesUnderWay().pop_back(); }
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;
};

}  // namespace

uint16_t CSharedMap::FindPrototype(const char* fileName, const char* prototypeName) {
    SearchScope scope(fileName);
    std::vector<std::string> candidates = {prototypeName};
    std::string filePart(map_paths::FilePart(prototypeName));
    std::string_view ownFolder = map_paths::FolderPart(fileName);
    if (!ownFolder.empty()) {
        candidates.push_back(std::string(ownFolder) + filePart);
    }
    std::string root = fw::DriveRoot();
    for (const char* folder : kPrototypeFolders) {
        candidates.push_back(root + folder + filePart);
    }
    for (const std::string& candidate : candidates) {
        if (candidate.size() < kFileNameSize && !IsUnderWay(candidate)) {
            if (CSharedMap* map = OpenPrototype(candidate.c_str())) {
                m_pPrototype = map;
                return 1;
            }
        }
    }
    return 0;
}

CSharedMap* CSharedMap::OpenPrototype(const char* name) {
    MapRegistry* registry = GetMapRegistry();
    CSharedMap* map = registry != nullptr ? registry->OpenMap(nullptr, name) : nullptr;
    if (map != nullptr && !AcceptPrototype(map)) {
        registry->CloseMap(map);
        return nullptr;
    }
    return map;
}

// Only a full map other than this one can be a prototype.
bool CSharedMap::AcceptPrototype(CSharedMap* candidate) {
    return candidate != this && !candidate->IsViewType();
}

void CSharedMap::ReleasePrototype() {
    if (m_pPrototype == nullptr) {
        return;
    }
    if (MapRegistry* registry = GetMapRegistry()) {
        registry->CloseMap(m_pPrototype);
    }
    m_pPrototype = nullptr;
}
