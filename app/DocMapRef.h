#pragma once

class CSharedMap;

// The document's map: set once by the load, never released by itself (the
// document's destructor gives the registry reference back).
class CDocMapRef {
public:
    CDocMapRef() = default;
    explicit CDocMapRef(CSharedMap* map) : m_pMap(map) {}

    CSharedMap* m_pMap = nullptr;
};
