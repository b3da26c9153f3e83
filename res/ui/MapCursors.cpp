/*
 * Paints the map window's mode cursors in code and registers them with the framework. A picture is
 * a badge for the mode, drawn first, and a common arrow drawn after it. The arrow's tip lies at
 * pixel (0, 0), which is also the hot spot given at registration, so the two must change together.
 */
#include "res/ui/MapCursors.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include "platform/ui/Cursors.h"
#include "res/CommandIds.h"

namespace res {
namespace {

// The badge coordinates are written for this size; the flag pole, for one, runs down to y 31.
constexpr int kSide = 32;

// An arrow with its tip at the hot spot, then the mode's badge beside it.
void Pointer(QPainter& p) {
    // A white outline round a black body keeps the arrow visible on dark and light map areas.
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}}));
}

// The chequers fill the sheet exactly: 5 columns of 2.8 make its width of 14, and 3 rows of 3 its
// height of 9. The frame comes last so that the squares do not cover it.
void Flag(QPainter& p, const QColor& cloth, bool chequered) {
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(14, 12), QPointF(14, 31));
    QRectF sheet(14, 12, 14, 9);
    p.fillRect(sheet, cloth);
    if (chequered) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 5; ++column) {
                if ((row + column) % 2 == 0) {
                    p.fillRect(QRectF(14 + column * 2.8, 12 + row * 3, 2.8, 3), Qt::black);
                }
            }
        }
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(sheet);
}

// The end circles are drawn after the line and hide its ends.
void Segment(QPainter& p) {
    p.setPen(QPen(QColor(0, 64, 160), 3));
    p.drawLine(QPointF(13, 29), QPointF(29, 14));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(13, 29), 2, 2);
    p.drawEllipse(QPointF(29, 14), 2, 2);
}

void JamSign(QPainter& p) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(230, 30, 30));
    p.drawPolygon(QPolygonF({{21, 12}, {31, 30}, {11, 30}}));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(21, 17), QPointF(21, 24));
    p.drawPoint(QPointF(21, 27));
}

}  // namespace

QImage MapCursorImage(uint32_t cursorId) {
    // A new QImage holds undefined pixels, so it is cleared before painting.
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (cursorId) {
        case IDC_PROGRAM_CURSOR_START:
            Flag(p, QColor(20, 170, 40), false);
            break;
        case IDC_PROGRAM_CURSOR_FINISH:
            Flag(p, Qt::white, true);
            break;
        case IDC_PROGRAM_CURSOR_SEGMENTS:
            Segment(p);
            break;
        case IDC_PROGRAM_CURSOR_JAMS:
            JamSign(p);
            break;
        // Leaves before the arrow is drawn, so an unknown id gives a fully transparent picture.
        default:
            return image;
    }
    Pointer(p);
    return image;
}

// Needs a running QGuiApplication, as QPixmap and QCursor do.
void RegisterMapCursors() {
    for (uint32_t id : {IDC_PROGRAM_CURSOR_FINISH, IDC_PROGRAM_CURSOR_START,
                        IDC_PROGRAM_CURSOR_SEGMENTS, IDC_PROGRAM_CURSOR_JAMS}) {
        fw::RegisterCursor(id, QCursor(QPixmap::fromImage(MapCursorImage(id)), 0, 0));
    }
}

}  // namespace res
