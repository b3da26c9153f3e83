#pragma once

#include <cstdint>

#include "common/RecordBuffer.h"

// Checks that a block read from outside holds well-formed records: they tile
// the used bytes exactly, each is at least `minLength` long (which also rules
// out a length of 0), and `check(record, length)` accepts each one. The block
// is trusted only after this, so later walks need no bounds tests.
template <typename Check>
bool RecordsTileBlock(const CRecordBuffer& buffer, uint16_t minLength, Check check) {
    int32_t offset = 0;
    while (offset < buffer.m_nSize) {
        if (buffer.m_nSize - offset < 2) {
            return false;
        }
        const uint8_t* record = buffer.m_pData + offset;
        uint16_t length = CRecordBuffer::RecordLength(record);
        if (length < 2 || length < minLength || length > buffer.m_nSize - offset || !check(record, length)) {
            return false;
        }
        offset += length;
    }
    return true;
}

inline bool RecordsTileBlock(const CRecordBuffer& buffer, uint16_t minLength) {
    return RecordsTileBlock(buffer, minLength, [](const uint8_t*, uint16_t) { return true; });
}
