/*
 * Paints the text itself only when it holds a tab, and leaves the rest to QLabel. An average
 * character width of 6 puts the stops 48 pixels apart.
 */
#include "platform/ui/StaticText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

namespace fw {

int StaticText::TabStopDistance() const {
    return 8 * QFontMetrics(font()).averageCharWidth();
}

void StaticText::paintEvent(QPaintEvent* event) {
    if (!text().contains(u'\t')) {
        QLabel::paintEvent(event);
        return;
    }
    // The tabbed path ignores the label's own alignment and word wrap.
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setTabStopDistance(TabStopDistance());
    option.setWrapMode(QTextOption::NoWrap);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(contentsRect()), text(), option);
}

}  // namespace fw
