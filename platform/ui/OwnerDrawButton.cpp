/*
 * DrawNow and paintEvent both run the draw handler into an off-screen image through Compose; the
 * paint event then copies that image to the widget.
 */
#include "platform/ui/OwnerDrawButton.h"

#include <QPainter>

#include "platform/ImageCanvas.h"

namespace fw {

void OwnerDrawButton::DrawNow() {
    Compose();
    update();
}

void OwnerDrawButton::paintEvent(QPaintEvent*) {
    Compose();
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface);
}

void OwnerDrawButton::Compose() {
    if (width() <= 0 || height() <= 0 || !m_draw) {
        return;
    }
    // White is filled in only on a size change; otherwise the handler draws over its previous
    // picture.
    if (m_surface.size() != size()) {
        m_surface = QImage(size(), QImage::Format_RGB32);
        m_surface.fill(Qt::white);
    }
    ImageCanvas canvas(m_surface);
    m_draw(canvas, Rect{0, 0, m_surface.width(), m_surface.height()});
}

}  // namespace fw
