#pragma once

#include <QAbstractButton>
#include <QImage>
#include <functional>

#include "platform/Geometry.h"

namespace fw {

class Canvas;

// A button whose face its dialog draws: every paint, and every DrawNow,
// hands a canvas on the button's surface to the draw handler. DrawNow draws
// outside the paint event ("paint at once") and shows the result. The
// surface follows the button's size (a hidden button gets no resize events).
class OwnerDrawButton final : public QAbstractButton {
public:
    using DrawHandler = std::function<void(Canvas& canvas, const Rect& client)>;

    explicit OwnerDrawButton(QWidget* parent = nullptr) : QAbstractButton(parent) {}

    void SetDrawHandler(DrawHandler handler) { m_draw = std::move(handler); }
    void DrawNow();
    const QImage& Surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Compose();

    DrawHandler m_draw;
    QImage m_surface;
};

}  // namespace fw
