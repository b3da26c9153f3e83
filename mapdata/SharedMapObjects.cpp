/*
 * Steps to the next map object, giving -1 past the last.
 */
#include "mapdata/SharedMap.h"

int32_t CSharedMap::NextObjectIndex(int32_t object) const {
    int64_t next = int64_t{object} + 1;
    return next < int64_t{m_Header.objectCount} ? static_cast<int32_t>(next) : -1;
}
