/*
 * Paints the toolbar pictures and the program icon in code instead of loading bitmaps. A map ties
 * command ids to drawing functions, and ToolBarIcon runs the matching one on a cleared image. The
 * functions work in a 16 by 16 grid and may leave the painter moved, scaled or with other pens,
 * because every icon gets a fresh painter. Those that reuse another drawing, such as Find and
 * Copy, set the transformation first and then call it.
 */
#include "res/ui/ToolBarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <functional>
#include <map>

#include "res/CommandIds.h"

namespace res {
namespace {

// Side of the grid that the coordinates below are written for; ProgramIcon scales the same grid to
// other sizes.
constexpr int kSide = 16;
const QColor kInk(0, 0, 0);
const QColor kBlue(0, 64, 160);
const QColor kYellow(240, 200, 40);
const QColor kGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);

using Painter = std::function<void(QPainter&)>;

// The shape points left at 0 degrees. Moving the origin to the centre first makes it turn about
// the middle of the icon. Positive angles turn clockwise, so 90 points up, 180 right and 270 down.
void Arrow(QPainter& p, double angleDegrees) {
    p.translate(8, 8);
    p.rotate(angleDegrees);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({{-6, 0}, {0, -6}, {0, -2.5}, {6, -2.5}, {6, 2.5}, {0, 2.5}, {0, 6}}));
}

void Magnifier(QPainter& p) {
    p.setPen(QPen(kInk, 2));
    // The handle goes first: it starts at 9.5, inside the lens, whose edge on the diagonal is near
    // 10, and the white fill then hides that end.
    p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kWhite);
    p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
}

// The strokes cross at (6.5, 6.5), the centre of the lens, so they must move with it.
void ZoomSign(QPainter& p, bool plus) {
    Magnifier(p);
    p.setPen(QPen(kBlue, 1.6));
    p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
    if (plus) {
        p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
    }
}

void Rotation(QPainter& p, bool clockwise) {
    if (!clockwise) {
        // Mirrors the clockwise drawing: the two steps together map x to 16 - x, so the
        // arrowhead's corner at 15 lands at 1. Without the shift the mirrored picture would lie
        // left of the image.
        p.translate(kSide, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(kBlue, 2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // starts at 200 degrees and the negative span takes it 250 degrees clockwise over the top.
    p.drawArc(QRectF(2.5, 3, 11, 11), 200 * 16, -250 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({{10, 1}, {15, 5.5}, {9.5, 7.5}}));
}

void Folder(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kYellow);
    p.drawPolygon(
        QPolygonF({{1.5, 3.5}, {6.5, 3.5}, {7.5, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}}));
    // The lighter front is painted over the lower part of the back.
    p.setBrush(QColor(255, 230, 120));
    p.drawPolygon(QPolygonF({{1.5, 13.5}, {4, 7.5}, {15.5, 7.5}, {13.5, 13.5}}));
}

void Mover(QPainter& p) {
    p.setPen(QPen(kInk, 1.4));
    p.drawLine(QPointF(8, 1.5), QPointF(8, 14.5));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({{8, 0.5}, {5, 4}, {11, 4}}));
    p.drawPolygon(QPolygonF({{8, 15.5}, {5, 12}, {11, 12}}));
    p.drawPolygon(QPolygonF({{0.5, 8}, {4, 5}, {4, 11}}));
    p.drawPolygon(QPolygonF({{15.5, 8}, {12, 5}, {12, 11}}));
}

void Ruler(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kYellow);
    p.drawRect(QRectF(0.5, 5.5, 15, 5));
    // Marks fall at 2, 5, 8, 11 and 14; the even ones are long, so long and short alternate. The
    // added 0.5 centres a one-pixel line on its pixel column, which keeps it sharp under
    // antialiasing.
    for (int x = 2; x < kSide - 1; x += 3) {
        p.drawLine(QPointF(x + 0.5, 5.5), QPointF(x + 0.5, x % 2 == 0 ? 8.5 : 7.5));
    }
}

void Page(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kWhite);
    p.drawPolygon(QPolygonF({{2.5, 0.5}, {9.5, 0.5}, {12.5, 3.5}, {12.5, 15.5}, {2.5, 15.5}}));
}

void Find(QPainter& p) {
    Page(p);
    p.setPen(QPen(kGrey, 1));
    for (int y = 4; y <= 12; y += 2) {
        p.drawLine(QPointF(4, y + 0.5), QPointF(11, y + 0.5));
    }
    // At three quarters size the handle ends at 4 + 14.5 * 0.75 = 14.875, still inside the icon.
    p.translate(4, 4);
    p.scale(0.75, 0.75);
    Magnifier(p);
}

// Stands for ID_CMD_32773, whose text in the string table is "Not available".
void Blank(QPainter& p) {
    p.setPen(QPen(kGrey, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2.5, 2.5, 11, 11));
}

void Printer(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kWhite);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(kGrey);
    p.drawRect(QRectF(1.5, 6.5, 13, 6));
    p.setBrush(kWhite);
    // The lower sheet is drawn after the body and overlaps it, so it seems to come out of it.
    p.drawRect(QRectF(4.5, 10.5, 7, 4));
    p.setPen(QPen(QColor(0, 160, 0), 1));
    p.drawPoint(QPointF(12.5, 8.5));
}

void QuestionMark(QPainter& p, const QRectF& box) {
    QFont font = p.font();
    font.setBold(true);
    // A pixel size ties the glyph to the box whatever the screen's resolution; a point size would
    // not.
    font.setPixelSize(static_cast<int>(box.height()));
    p.setFont(font);
    p.setPen(kBlue);
    p.drawText(box, Qt::AlignCenter, "?");
}

void About(QPainter& p) {
    p.setPen(QPen(kBlue, 1));
    p.setBrush(QColor(220, 235, 255));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QuestionMark(p, QRectF(0, 0, kSide, kSide));
}

void ContextHelp(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kWhite);
    p.drawPolygon(QPolygonF({{1, 1}, {1, 11}, {3.5, 8.5}, {5.5, 13}, {7, 12.3}, {5, 8}, {8.5, 8}}));
    QuestionMark(p, QRectF(7, 2, 9, 12));
}

void Scissors(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(4, 1), QPointF(10, 10));
    p.drawLine(QPointF(12, 1), QPointF(6, 10));
    p.drawEllipse(QPointF(4.5, 12.5), 2.5, 2.5);
    p.drawEllipse(QPointF(11.5, 12.5), 2.5, 2.5);
}

void Copy(QPainter& p) {
    // The saved state keeps the second page's shift and scale from building on the first's, which
    // would shrink it to 0.7 * 0.7 = 0.49. The second page is drawn over the first.
    p.save();
    p.scale(0.7, 0.7);
    Page(p);
    p.restore();
    p.translate(5, 5);
    p.scale(0.7, 0.7);
    Page(p);
}

void Paste(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(170, 120, 60));
    p.drawRect(QRectF(1.5, 2.5, 10, 12));
    p.setBrush(kGrey);
    p.drawRect(QRectF(4.5, 1.5, 4, 2));
    // The page ends at 6 + 15.5 * 0.6 = 15.3, just within the grid.
    p.translate(6, 6);
    p.scale(0.6, 0.6);
    Page(p);
}

// Built on the first call and kept for the rest of the run. Functions that take more than a
// painter are wrapped in lambdas that fix the angle or direction. A new icon needs one entry here.
const std::map<uint32_t, Painter>& Painters() {
    static const std::map<uint32_t, Painter> painters = {
        {ID_FILE_OPEN, Folder},
        {ID_MOVER, Mover},
        {ID_ZOOMER, Magnifier},
        {ID_MOVE_LEFT, [](QPainter& p) { Arrow(p, 0); }},
        {ID_MOVE_RIGHT, [](QPainter& p) { Arrow(p, 180); }},
        {ID_MOVE_UP, [](QPainter& p) { Arrow(p, 90); }},
        {ID_MOVE_DOWN, [](QPainter& p) { Arrow(p, 270); }},
        {ID_ROTATE_CW, [](QPainter& p) { Rotation(p, true); }},
        {ID_ROTATE_CCW, [](QPainter& p) { Rotation(p, false); }},
        {ID_ZOOM_IN, [](QPainter& p) { ZoomSign(p, true); }},
        {ID_ZOOM_OUT, [](QPainter& p) { ZoomSign(p, false); }},
        {ID_CHANGE_SCALE, Ruler},
        {ID_CMD_32773, Blank},
        {ID_EDIT_FIND, Find},
        {ID_FILE_PRINT, Printer},
        {ID_APP_ABOUT, About},
        {ID_CONTEXT_HELP, ContextHelp},
        {ID_EDIT_CUT, Scissors},
        {ID_EDIT_COPY, Copy},
        {ID_EDIT_PASTE, Paste},
    };
    return painters;
}

}  // namespace

QImage ToolBarIcon(uint32_t commandId) {
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    auto found = Painters().find(commandId);
    // A command without an entry gets a fully transparent icon of the usual size.
    if (found != Painters().end()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        found->second(painter);
    }
    return image;
}

QImage ProgramIcon(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing as double keeps fractional factors: a side of 24 gives 1.5, where integer division
    // would give 1. The side must be positive, as a QImage of size 0 is null.
    p.scale(side / double(kSide), side / double(kSide));
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(225, 240, 205));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2);
    // From here the order sets what lies on top: the orange line, then the blue one across it,
    // then the red disc.
    p.setPen(QPen(QColor(250, 170, 60), 2.2));
    p.drawLine(QPointF(1, 12), QPointF(15, 4));
    p.setPen(QPen(kBlue, 1.2));
    p.drawLine(QPointF(4, 1), QPointF(9, 15));
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(QPointF(10.5, 6.5), 2.5, 2.5);
    return image;
}

}  // namespace res
