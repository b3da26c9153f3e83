#pragma once

#include <cstdint>

#include "platform/CanvasTypes.h"
#include "platform/Geometry.h"

namespace fw {
class Archive;
class Canvas;
}  // namespace fw

class CKV99Doc;

// The embedded item of a document: a fixed placeholder picture, never the
// map, since no container program shows it here.
class CKV99SrvrItem {
public:
    static constexpr int32_t kExtent = 3000;  // hundredths of a millimetre
    enum Aspect : uint32_t { kContent = 1, kThumbnail = 2, kIcon = 4, kDocPrint = 8 };

    explicit CKV99SrvrItem(CKV99Doc& document) : m_document(document) {}

    // The embedded item's storage is its document's.
    void Serialize(fw::Archive& archive);
    // The content aspect is 3000 by 3000; other aspects have none here.
    bool OnGetExtent(uint32_t aspect, fw::Size& size) const;
    // One diagonal across the picture, the logical 3000 by 3000 window
    // stretched over the canvas.
    bool OnDraw(fw::Canvas& canvas) const;

    CKV99Doc& document() const { return m_document; }

private:
    CKV99Doc& m_document;
};
