/*
 * Builds each name record on the stack and appends it in one piece, and follows synonyms back to
 * their main names. A synonym stores its main name's offset, so the main name has to be added
 * first.
 */
#include "mapdata/NameBuffer.h"

#include <cstring>

#include "common/RecordWalk.h"

CNameBuffer::~CNameBuffer() = default;

int32_t CNameBuffer::AddName(const char* text, uint8_t kind) { return AppendName(text, kind, nullptr); }

int32_t CNameBuffer::AddSynonym(int32_t mainOffset, const char* text, uint8_t realKind) {
    NameSynonymTrailer trailer{static_cast<uint32_t>(mainOffset), realKind, {}};
    return AppendName(text, NameRec::kKindSynonym, &trailer);
}

int32_t CNameBuffer::ResolveSynonym(int32_t offset) const {
    if (m_nSize == 0) {
        return -1;
    }
    const auto* record = reinterpret_cast<const NameRec*>(m_pData + offset);
    // Follows one step only: if the trailer points at another synonym, that synonym's offset is
    // the result.
    return record->IsSynonym() ? static_cast<int32_t>(record->Trailer().mainOffset) : offset;
}

bool CNameBuffer::IsWellFormed() const {
    // A synonym needs 16 bytes, 3 of head and 13 of trailer, or its text length would come out
    // negative.
    return RecordsTileBlock(*this, NameRec::kMinLength, [](const uint8_t* record, uint16_t length) {
        return reinterpret_cast<const NameRec*>(record)->kind != NameRec::kKindSynonym ||
               length >= NameRec::kMinSynonymLength;
    });
}

int32_t CNameBuffer::AppendName(const char* text, uint8_t kind, const NameSynonymTrailer* trailer) {
    uint16_t textLength = 0;
    while (textLength < NameRec::kMaxTextLength && text[textLength] != '\0') {
        ++textLength;
    }
    uint16_t trailerLength = trailer != nullptr ? sizeof *trailer : 0;
    uint8_t bytes[NameRec::kHeadSize + NameRec::kMaxTextLength + sizeof(NameSynonymTrailer)];
    // The length counts the whole record: a synonym of five letters gives 3 + 5 + 13 = 21.
    NameRec head{static_cast<uint16_t>(NameRec::kHeadSize + textLength + trailerLength), kind};
    std::memcpy(bytes, &head, sizeof head);
    std::memcpy(bytes + NameRec::kHeadSize, text, textLength);
    if (trailer != nullptr) {
        std::memcpy(bytes + NameRec::kHeadSize + textLength, trailer, trailerLength);
    }
    return Append(bytes);
}
