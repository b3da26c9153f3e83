#include "app/KV99SrvrItem.h"

#include "app/KV99Doc.h"
#include "platform/Canvas.h"

void CKV99SrvrItem::Serialize(fw::Archive& archive) {
    m_document.Serialize(archive);
}

bool CKV99SrvrItem::OnGetExtent(uint32_t aspect, fw::Size& size) const {
    if (aspect != kContent) {
        return false;
    }
    size = {kExtent, kExtent};
    return true;
}

bool CKV99SrvrItem::OnDraw(fw::Canvas& canvas) const {
    fw::Size device = canvas.PixelSize();
    // The window extent equals the logical extent, so (3000, 3000) lands on
    // the far corner whatever the canvas size.
    const fw::Point diagonal[] = {{0, 0}, {device.width, device.height}};
    canvas.Polyline(diagonal);
    return true;
}
