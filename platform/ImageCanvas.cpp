#include "platform/ImageCanvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/CanvasClip.h"
#include "platform/FontResolver.h"
#include "platform/QtDrawing.h"
#include "platform/SymbolFaces.h"

namespace fw {
namespace {

using qt_drawing::ToQColor;

// Geometry is cut to the image plus this margin beyond the pen's width, so
// caps and joins at the cuts stay out of sight. Dashed lines are cut one
// pixel outside the image, where QPainter would otherwise cut them itself and
// lose their dash phase.
constexpr double kClipMargin = 8;
constexpr double kDashedClipMargin = 1;
// Geometry within this many pixels beyond the clip box goes to QPainter as
// it is (except dashed lines); only what reaches further is cut.
constexpr double kDirectReach = 16384;

int32_t ClampToInt(double value) {
    return static_cast<int32_t>(std::clamp(value, double{INT32_MIN}, double{INT32_MAX}));
}

// The whole numbers inside a box.
Rect InnerInts(const QRectF& box) {
    return {ClampToInt(std::ceil(box.left())), ClampToInt(std::ceil(box.top())),
            ClampToInt(std::floor(box.right())), ClampToInt(std::floor(box.bottom()))};
}

Rect Normalized(const Rect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

QRectF BoxF(const Rect& r) {
    return QRectF(QPointF(r.left, r.top), QPointF(r.right, r.bottom));
}

// Edges beyond the limit moved onto it; unlike intersected() it keeps a
// rectangle of no width.
QRectF Clamped(const QRectF& r, const QRectF& limit) {
    return QRectF(
        QPointF(std::max(r.left(), limit.left()), std::max(r.top(), limit.top())),
        QPointF(std::min(r.right(), limit.right()), std::min(r.bottom(), limit.bottom())));
}

bool Overlaps(const QRectF& a, const QRectF& b) {
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
           b.top() <= a.bottom();
}

// Cuts `target` to `limit` and `source` with it, the two rectangles being
// scaled images of each other; false when nothing is left.
bool CutPair(QRectF& target, QRectF& source, const QRectF& limit) {
    const QRectF cut = target.intersected(limit);
    if (cut.isEmpty()) {
        return false;
    }
    const double fx = source.width() / target.width();
    const double fy = source.height() / target.height();
    source =
        QRectF(source.left() + (cut.left() - target.left()) * fx,
               source.top() + (cut.top() - target.top()) * fy, cut.width() * fx, cut.height() * fy);
    target = cut;
    return true;
}

int HorizontalOffset(uint32_t align, int width) {
    switch (align & kTaHorizontalMask) {
        case kTaRight:
            return -width;
        case kTaCenter:
            return -(width / 2);
        default:
            return 0;
    }
}

int BaselineOffset(uint32_t align, const QFontMetrics& metrics) {
    switch (align & kTaVerticalMask) {
        case kTaBottom:
            return -metrics.descent();
        case kTaBaseline:
            return 0;
        default:
            return metrics.ascent();
    }
}

int64_t TextLeft(const Rect& rect, uint32_t format, int width) {
    if (format & kDtCenter) {
        return rect.left + (int64_t{rect.right} - rect.left - width) / 2;
    }
    if (format & kDtRight) {
        return int64_t{rect.right} - width;
    }
    return rect.left;
}

int64_t TextTop(const Rect& rect, uint32_t format, int height) {
    if (format & kDtSingleLine) {
        if (format & kDtVCenter) {
            return rect.top + (int64_t{rect.bottom} - rect.top - height) / 2;
        }
        if (format & kDtBottom) {
            return int64_t{rect.bottom} - height;
        }
    }
    return rect.top;
}

QImage MonoImage(const MonoBitmap& bitmap, Color zeroColor, Color oneColor) {
    QImage image(bitmap.width(), bitmap.height(), QImage::Format_Mono);
    image.setColorTable({ToQColor(zeroColor).rgb(), ToQColor(oneColor).rgb()});
    const auto rowBytes =
        static_cast<size_t>(std::min<qsizetype>(image.bytesPerLine(), bitmap.stride()));
    for (int32_t y = 0; y < bitmap.height(); ++y) {
        std::copy_n(bitmap.Row(y), rowBytes, image.scanLine(y));
    }
    return image;
}

// The part of a rectangle (right and bottom left out) within the limit,
// whose right and bottom bound it the same way; none when empty.
std::optional<QRect> Intersection(const Rect& rect, const Rect& limit) {
    const int32_t left = std::max(rect.left, limit.left);
    const int32_t top = std::max(rect.top, limit.top);
    const int32_t right = std::min(rect.right, limit.right);
    const int32_t bottom = std::min(rect.bottom, limit.bottom);
    if (right <= left || bottom <= top) {
        return std::nullopt;
    }
    return QRect(left, top, right - left, bottom - top);
}

// Eight pixels a store through a block copy, which the compiler turns into
// vector stores; a plain loop at -O2 stores one pixel at a time.
void FillRow(QRgb* row, int count, QRgb value) {
    std::array<QRgb, 8> block;
    block.fill(value);
    int x = 0;
    for (; x + static_cast<int>(block.size()) <= count; x += static_cast<int>(block.size())) {
        std::memcpy(row + x, block.data(), sizeof block);
    }
    std::fill(row + x, row + count, value);
}

// The last `capacity` values looked up, the least recently used leaving
// first; the keys are the lists' own strings, which stay where they are.
template <typename Value>
class LruCache {
public:
    explicit LruCache(std::size_t capacity) : m_capacity(capacity) {}

    Value* Find(std::string_view key) {
        const auto found = m_index.find(key);
        if (found == m_index.end()) {
            return nullptr;
        }
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return &found->second->second;
    }

    Value& Insert(std::string_view key, Value value) {
        if (m_entries.size() >= m_capacity) {
            m_index.erase(m_entries.back().first);
            m_entries.pop_back();
        }
        m_entries.emplace_front(std::string(key), std::move(value));
        m_index.emplace(m_entries.front().first, m_entries.begin());
        return m_entries.front().second;
    }

    std::size_t size() const { return m_entries.size(); }

private:
    using Entry = std::pair<std::string, Value>;
    std::size_t m_capacity;
    std::list<Entry> m_entries;
    std::unordered_map<std::string_view, typename std::list<Entry>::iterator> m_index;
};

// Inks larger than this are painted through QPainter each time.
constexpr int kMaxInkSide = 512;

// A row's run of ink pixels, right left out, from the text's anchor point.
struct InkRun {
    int16_t y;
    int16_t left;
    int16_t right;
};

// Aliased text paints each pixel wholly or not at all, so its ink is a set
// of runs to fill in the text colour; none when it is not (or is too big).
using TextInk = std::optional<std::vector<InkRun>>;

// Appends the font and text to a cache key; `turn` and the anchor offset
// are the ink's, or 0 for a width.
void BuildTextKey(std::string& key, const Font& font, int32_t turn, QPoint offset,
                  std::string_view text) {
    key.clear();
    for (const int32_t number : {font.height, font.weight, int32_t{font.italic}, turn,
                                 offset.x(), offset.y(), static_cast<int32_t>(font.face.size())}) {
        key.append(reinterpret_cast<const char*>(&number), sizeof number);
    }
    key.append(font.face);
    key.append(text);
}

// The runs of a rendered image's ink from `origin`; none when a pixel is
// partly covered or ink reaches the edge (so may have been cut off).
TextInk InkRuns(const QImage& rendered, QPoint origin) {
    std::vector<InkRun> runs;
    const int last = rendered.width() - 1;
    for (int y = 0; y < rendered.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rendered.constScanLine(y));
        int start = -1;
        for (int x = 0; x <= rendered.width(); ++x) {
            const int alpha = x <= last ? qAlpha(row[x]) : 0;
            if (alpha != 0 && alpha != 255) {
                return std::nullopt;
            }
            if (alpha == 255 && (x == 0 || x == last || y == 0 || y == rendered.height() - 1)) {
                return std::nullopt;
            }
            if (alpha == 255 && start < 0) {
                start = x;
            } else if (alpha == 0 && start >= 0) {
                runs.push_back({static_cast<int16_t>(y + origin.y()),
                                static_cast<int16_t>(start + origin.x()),
                                static_cast<int16_t>(x + origin.x())});
                start = -1;
            }
        }
    }
    return runs;
}

// The ink of a text painted as the canvas paints it: from the anchor,
// turned by `turn` tenths of a degree, the baseline starting at `start`.
TextInk RenderInk(const QFont& font, const QFontMetrics& metrics, const QString& text, int width,
                  int32_t turn, QPoint start) {
    constexpr int kPad = 2;
    const QRect cell(start.x(), start.y() - metrics.ascent(), width, metrics.height());
    const QRect unturned = cell.united(metrics.boundingRect(text).translated(start));
    QTransform rotation;
    if (turn != 0) {
        rotation.rotate(-turn / 10.0);
    }
    const QRect box = rotation.mapRect(QRectF(unturned))
                          .toAlignedRect()
                          .adjusted(-kPad, -kPad, kPad, kPad);
    if (box.width() > kMaxInkSide || box.height() > kMaxInkSide) {
        return std::nullopt;
    }
    QImage rendered(box.size(), QImage::Format_ARGB32_Premultiplied);
    rendered.fill(Qt::transparent);
    QPainter painter(&rendered);
    painter.translate(-box.left(), -box.top());
    if (turn != 0) {
        painter.rotate(-turn / 10.0);
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(start, text);
    painter.end();
    return InkRuns(rendered, box.topLeft());
}

}  // namespace

struct ImageCanvas::Impl {
    enum class PainterPen { Unknown, Line, Text };

    std::unique_ptr<QImage> ownImage;
    QImage* image = nullptr;
    QPainter painter;
    int32_t dpiX = 96;
    int32_t dpiY = 96;

    QPen linePen;
    QBrush shapeBrush;
    QColor textColor;
    QColor bkColor;
    bool opaque = true;
    Mapping mapping;
    double deviceScale = 1;

    PainterPen painterPen = PainterPen::Unknown;
    bool shapeBrushSet = false;
    bool painterOpaque = false;
    bool painterFontSet = false;

    // The fonts made last, so that texts switching between a few faces (a
    // glyph and a name, per vehicle) do not make them anew; the escapement
    // turns the painter, not the font, so it is no part of the key.
    struct MadeFont {
        Font key;
        QFont font;
        QFontMetrics metrics;
    };
    std::array<std::optional<MadeFont>, 4> madeFonts;
    std::size_t nextMadeFont = 0;
    const QFont* font = nullptr;  // the one Metrics() gave last
    const QFontMetrics* metrics = nullptr;

    Brush fillBrush;  // the last pattern FillRect converted, and its texture
    QBrush fillQBrush;

    struct MonoCache {
        MonoBitmap bitmap;
        Color zeroColor = 0;
        Color oneColor = 0;
        QImage image;
    } mono;  // the last symbol drawn, as an image in its colours

    // The box geometry is cut to and the box within which it goes uncut, in
    // logical units, with their inner whole-number bounds.
    double clipMargin = -1;  // what the boxes were made with; none yet
    QRectF clipBox;
    Rect clipInts;
    QRectF directBox;
    Rect directInts;

    std::vector<QPoint> scratch;

    // Measuring and shaping a text cost more than filling its pixels, and
    // the same names and turned glyphs come back on every repaint.
    LruCache<int> textWidths{kTextCacheCapacity};
    LruCache<TextInk> textInks{kTextCacheCapacity};
    std::string textKey;

    void Begin(QImage* target);
    void Apply(const CanvasState& state, uint32_t changes);
    double ClipMargin(const CanvasState& state) const;
    void UpdateClipBox(const CanvasState& state);

    void RestoreMapping();
    void UseLinePen(bool bkOpaque);
    void UseTextPen();
    void UseShapeBrush();
    void SetPainterOpaque(bool value);
    const QFontMetrics& Metrics(const Font& description);
    const QBrush& FillQBrush(const Brush& brush);

    bool NothingToPaint(bool filled) const;
    bool WritesPixelsDirectly() const;
    void FillSolidDirectly(std::span<const Rect> rects, QRgb value);
    bool LoadPoints(std::span<const Point> points);
    void StrokeLine(std::span<const Point> points);
    void StrokeCutLine(std::span<const Point> points);
    bool AddRing(QPainterPath& path, std::span<const Point> ring);
    QRectF ShapeRect(const Rect& box, const Pen& pen) const;
    bool Reaches(double x, double y, double reach) const;
    void PaintText(QPoint baselineStart, const QString& text, int width);
    int TextWidth(const Font& description, std::string_view text);
    const TextInk& InkFor(const Font& description, int32_t turn, QPoint start,
                          std::string_view text, int width);
    bool PaintCachedText(const Font& description, QPoint anchor, QPoint start,
                         std::string_view text, int width);
    const QImage& MonoImageFor(const MonoBitmap& bitmap, Color zeroColor, Color oneColor);
    void PaintImage(QRectF target, const QImage& source, QRectF sourceRect);
};

void ImageCanvas::Impl::Begin(QImage* target) {
    image = target;
    if (!image->isNull()) {
        painter.begin(image);
    }
}

void ImageCanvas::Impl::Apply(const CanvasState& state, uint32_t changes) {
    if (changes & kPenChanged) {
        linePen = qt_drawing::ToQPen(state.pen);
        painterPen = PainterPen::Unknown;
    }
    if (changes & kBrushChanged) {
        shapeBrush = qt_drawing::ToQBrush(state.brush);
        shapeBrushSet = false;
    }
    if (changes & kColorsChanged) {
        textColor = ToQColor(state.textColor);
        bkColor = ToQColor(state.bkColor);
        opaque = state.bkMode == BkMode::Opaque;
        painterPen = PainterPen::Unknown;
        painter.setBackground(bkColor);
    }
    if (changes & kMappingChanged) {
        mapping = state.mapping;
        const QTransform transform = qt_drawing::ToTransform(mapping);
        deviceScale = std::max(std::abs(transform.m11()), std::abs(transform.m22()));
        RestoreMapping();
    }
    // Most pen changes are of colour only, which leaves the boxes as they are.
    if ((changes & kMappingChanged) || ClipMargin(state) != clipMargin) {
        UpdateClipBox(state);
    }
}

double ImageCanvas::Impl::ClipMargin(const CanvasState& state) const {
    return linePen.style() == Qt::CustomDashLine
               ? kDashedClipMargin
               : state.pen.PixelWidth() * std::max(deviceScale, 1.0) + kClipMargin;
}

void ImageCanvas::Impl::UpdateClipBox(const CanvasState& state) {
    const double margin = ClipMargin(state);
    clipMargin = margin;
    const QRectF device(QPointF(-margin, -margin),
                        QPointF(image->width() + margin, image->height() + margin));
    const double reach = linePen.style() == Qt::CustomDashLine ? 0 : kDirectReach;
    const QTransform toLogical = qt_drawing::ToTransform(mapping).inverted();
    clipBox = toLogical.mapRect(device);
    clipInts = InnerInts(clipBox);
    directBox = toLogical.mapRect(device.adjusted(-reach, -reach, reach, reach));
    directInts = InnerInts(directBox);
}

// Without a mapping the painter is left without a transform, its fastest state.
void ImageCanvas::Impl::RestoreMapping() {
    if (mapping.IsIdentity()) {
        painter.resetTransform();
    } else {
        painter.setTransform(qt_drawing::ToTransform(mapping));
    }
}

void ImageCanvas::Impl::UseLinePen(bool bkOpaque) {
    if (painterPen != PainterPen::Line) {
        painter.setPen(linePen);
        painterPen = PainterPen::Line;
    }
    SetPainterOpaque(bkOpaque && linePen.style() == Qt::CustomDashLine);
}

void ImageCanvas::Impl::UseTextPen() {
    if (painterPen != PainterPen::Text) {
        painter.setPen(textColor);
        painterPen = PainterPen::Text;
    }
    SetPainterOpaque(false);
}

void ImageCanvas::Impl::UseShapeBrush() {
    if (!shapeBrushSet) {
        painter.setBrush(shapeBrush);
        shapeBrushSet = true;
    }
}

void ImageCanvas::Impl::SetPainterOpaque(bool value) {
    if (painterOpaque != value) {
        painter.setBackgroundMode(value ? Qt::OpaqueMode : Qt::TransparentMode);
        painterOpaque = value;
    }
}

const QFontMetrics& ImageCanvas::Impl::Metrics(const Font& description) {
    Font key = description;
    key.escapement = 0;
    auto made = std::find_if(madeFonts.begin(), madeFonts.end(),
                             [&key](const std::optional<MadeFont>& f) { return f && f->key == key; });
    if (made == madeFonts.end()) {
        made = madeFonts.begin() + static_cast<std::ptrdiff_t>(nextMadeFont);
        nextMadeFont = (nextMadeFont + 1) % madeFonts.size();
        const QFont resolved = ResolveFont(key);
        made->emplace(MadeFont{key, resolved, QFontMetrics(resolved)});
        font = nullptr;
    }
    if (font != &(*made)->font) {
        font = &(*made)->font;
        metrics = &(*made)->metrics;
        painterFontSet = false;
    }
    return *metrics;
}

const QBrush& ImageCanvas::Impl::FillQBrush(const Brush& brush) {
    if (!(brush == fillBrush)) {
        fillBrush = brush;
        fillQBrush = qt_drawing::ToQBrush(brush);
    }
    return fillQBrush;
}

const QImage& ImageCanvas::Impl::MonoImageFor(const MonoBitmap& bitmap, Color zeroColor,
                                              Color oneColor) {
    if (!(bitmap == mono.bitmap) || zeroColor != mono.zeroColor || oneColor != mono.oneColor) {
        mono = {bitmap, zeroColor, oneColor, MonoImage(bitmap, zeroColor, oneColor)};
    }
    return mono.image;
}

// A QPainter call costs many times what filling a short span does, so solid
// fills without a mapping write the 32-bit pixels themselves; an opaque
// colour has the same value in each of the formats an image canvas paints.
// The painter holds the image unshared, so its pixels are these.
bool ImageCanvas::Impl::WritesPixelsDirectly() const {
    const QImage::Format format = image->format();
    return mapping.IsIdentity() &&
           (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
            format == QImage::Format_ARGB32_Premultiplied);
}

void ImageCanvas::Impl::FillSolidDirectly(std::span<const Rect> rects, QRgb value) {
    const Rect pixels{0, 0, image->width(), image->height()};
    uchar* const bits = image->bits();
    const qsizetype bytesPerLine = image->bytesPerLine();
    for (const Rect& rect : rects) {
        const std::optional<QRect> area = Intersection(rect, pixels);
        if (!area) {
            continue;
        }
        for (int y = area->top(); y <= area->bottom(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
            FillRow(row + area->left(), area->width(), value);
        }
    }
}

bool ImageCanvas::Impl::NothingToPaint(bool filled) const {
    return linePen.style() == Qt::NoPen && (!filled || shapeBrush.style() == Qt::NoBrush);
}

// Converts the points for QPainter; true when all lie inside the clip box.
bool ImageCanvas::Impl::LoadPoints(std::span<const Point> points) {
    scratch.resize(points.size());
    bool inside = true;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point p = points[i];
        scratch[i] = QPoint(p.x, p.y);
        inside &= (p.x >= directInts.left) & (p.x <= directInts.right) & (p.y >= directInts.top) &
                  (p.y <= directInts.bottom);
    }
    return inside;
}

void ImageCanvas::Impl::StrokeLine(std::span<const Point> points) {
    if (LoadPoints(points)) {
        painter.drawPolyline(scratch.data(), static_cast<int>(scratch.size()));
    } else {
        StrokeCutLine(points);
    }
}

// Each visible run starts its dash pattern where the whole line would have it.
void ImageCanvas::Impl::StrokeCutLine(std::span<const Point> points) {
    const std::vector<QPointF> all = canvas_clip::ToPointsF(points);
    const bool dashed = linePen.style() == Qt::CustomDashLine;
    for (const canvas_clip::Run& run : canvas_clip::ClipPolyline(all, clipBox)) {
        if (dashed) {
            QPen pen = linePen;
            pen.setDashOffset(run.startDistance * deviceScale);
            painter.setPen(pen);
            painterPen = PainterPen::Unknown;
        }
        painter.drawPolyline(run.points);
    }
}

bool ImageCanvas::Impl::AddRing(QPainterPath& path, std::span<const Point> ring) {
    QPolygonF polygon;
    if (LoadPoints(ring)) {
        polygon.reserve(static_cast<qsizetype>(scratch.size()));
        for (const QPoint& p : scratch) {
            polygon.append(p);
        }
    } else {
        polygon = canvas_clip::ClipRing(canvas_clip::ToPointsF(ring), clipBox);
    }
    if (polygon.isEmpty()) {
        return false;
    }
    path.addPolygon(polygon);
    path.closeSubpath();
    return true;
}

// The outline QPainter strokes for a box whose right and bottom edges are
// left out; an inside-frame pen keeps its whole width inside the box.
QRectF ImageCanvas::Impl::ShapeRect(const Rect& box, const Pen& pen) const {
    double inset = 0;
    if (pen.EffectiveStyle() == PenStyle::InsideFrame) {
        const double room =
            std::min(int64_t{box.right} - box.left, int64_t{box.bottom} - box.top) - 1;
        inset = std::min((pen.PixelWidth() - 1) / 2.0, room / 2);
    }
    return QRectF(QPointF(box.left + inset, box.top + inset),
                  QPointF(box.right - 1.0 - inset, box.bottom - 1.0 - inset));
}

bool ImageCanvas::Impl::Reaches(double x, double y, double reach) const {
    return x + reach >= clipBox.left() && x - reach <= clipBox.right() &&
           y + reach >= clipBox.top() && y - reach <= clipBox.bottom();
}

// In the font that Metrics() made last.
void ImageCanvas::Impl::PaintText(QPoint baselineStart, const QString& text, int width) {
    if (opaque) {
        painter.fillRect(QRect(baselineStart.x(), baselineStart.y() - metrics->ascent(), width,
                               metrics->height()),
                         bkColor);
    }
    if (!painterFontSet) {
        painter.setFont(*font);
        painterFontSet = true;
    }
    UseTextPen();
    painter.drawText(baselineStart, text);
}

// In the font that Metrics() made last.
int ImageCanvas::Impl::TextWidth(const Font& description, std::string_view text) {
    BuildTextKey(textKey, description, 0, QPoint(), text);
    if (const int* width = textWidths.Find(textKey)) {
        return *width;
    }
    return textWidths.Insert(textKey, metrics->horizontalAdvance(FontText(description, text)));
}

// In the font that Metrics() made last.
const TextInk& ImageCanvas::Impl::InkFor(const Font& description, int32_t turn, QPoint start,
                                         std::string_view text, int width) {
    BuildTextKey(textKey, description, turn, start, text);
    if (const TextInk* ink = textInks.Find(textKey)) {
        return *ink;
    }
    return textInks.Insert(
        textKey, RenderInk(*font, *metrics, FontText(description, text), width, turn, start));
}

// The text as PaintText() paints it from the anchor, turned, written into
// the pixels from its cached ink; false when it has to go through QPainter.
// Only an unturned text's opaque cell is an upright rectangle.
bool ImageCanvas::Impl::PaintCachedText(const Font& description, QPoint anchor, QPoint start,
                                        std::string_view text, int width) {
    const int32_t turn = description.escapement;
    if (!WritesPixelsDirectly() || (opaque && turn != 0)) {
        return false;
    }
    const TextInk& ink = InkFor(description, turn, start, text, width);
    if (!ink) {
        return false;
    }
    if (opaque) {
        const int64_t left = int64_t{anchor.x()} + start.x();
        const int64_t top = int64_t{anchor.y()} + start.y() - metrics->ascent();
        const Rect cell{ClampToInt(static_cast<double>(left)), ClampToInt(static_cast<double>(top)),
                        ClampToInt(static_cast<double>(left + width)),
                        ClampToInt(static_cast<double>(top + metrics->height()))};
        FillSolidDirectly({&cell, 1}, bkColor.rgb());
    }
    const QRgb color = textColor.rgb();
    uchar* const bits = image->bits();
    const qsizetype bytesPerLine = image->bytesPerLine();
    for (const InkRun& run : *ink) {
        const int64_t y = int64_t{anchor.y()} + run.y;
        const int64_t left = std::max<int64_t>(0, int64_t{anchor.x()} + run.left);
        const int64_t right = std::min<int64_t>(image->width(), int64_t{anchor.x()} + run.right);
        if (y < 0 || y >= image->height() || right <= left) {
            continue;
        }
        QRgb* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
        FillRow(row + left, static_cast<int>(right - left), color);
    }
    return true;
}

void ImageCanvas::Impl::PaintImage(QRectF target, const QImage& source, QRectF sourceRect) {
    if (!CutPair(sourceRect, target, QRectF(source.rect())) ||
        !CutPair(target, sourceRect, clipBox)) {
        return;
    }
    // Painting an image onto itself needs the pixels read first.
    const QImage own = &source == image ? source.copy() : QImage();
    SetPainterOpaque(false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, own.isNull() ? source : own, sourceRect);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

ImageCanvas::ImageCanvas(Size size, int32_t dotsPerInch) : m(std::make_unique<Impl>()) {
    m->ownImage =
        std::make_unique<QImage>(std::clamp(size.width, 0, kMaxSide),
                                 std::clamp(size.height, 0, kMaxSide), QImage::Format_RGB32);
    m->ownImage->fill(Qt::white);
    m->dpiX = m->dpiY = dotsPerInch;
    const int dotsPerMeter = static_cast<int>(std::lround(dotsPerInch / 0.0254));
    m->ownImage->setDotsPerMeterX(dotsPerMeter);
    m->ownImage->setDotsPerMeterY(dotsPerMeter);
    m->Begin(m->ownImage.get());
}

ImageCanvas::ImageCanvas(QImage& image) : m(std::make_unique<Impl>()) {
    m->dpiX = static_cast<int32_t>(std::lround(image.dotsPerMeterX() * 0.0254));
    m->dpiY = static_cast<int32_t>(std::lround(image.dotsPerMeterY() * 0.0254));
    m->Begin(&image);
}

ImageCanvas::~ImageCanvas() = default;

const QImage& ImageCanvas::image() const {
    return *m->image;
}

bool ImageCanvas::Prepare() {
    if (!m->painter.isActive()) {
        return false;
    }
    if (const uint32_t changes = TakeChanges()) {
        m->Apply(state(), changes);
    }
    return true;
}

void ImageCanvas::Polyline(std::span<const Point> points) {
    if (points.size() < 2 || points.size() > INT_MAX || !Prepare() || m->NothingToPaint(false)) {
        return;
    }
    m->UseLinePen(m->opaque);
    m->StrokeLine(points);
}

void ImageCanvas::PolyPolyline(std::span<const Point> points, std::span<const int32_t> counts) {
    if (points.size() > INT_MAX || !CountsFit(points, counts) || !Prepare() ||
        m->NothingToPaint(false)) {
        return;
    }
    m->UseLinePen(m->opaque);
    size_t start = 0;
    for (int32_t count : counts) {
        if (count >= 2) {
            m->StrokeLine(points.subspan(start, static_cast<size_t>(count)));
        }
        start += static_cast<size_t>(count);
    }
}

void ImageCanvas::Polygon(std::span<const Point> points) {
    if (points.size() < 2 || points.size() > INT_MAX || !Prepare() || m->NothingToPaint(true)) {
        return;
    }
    m->UseLinePen(m->opaque);
    m->UseShapeBrush();
    if (m->LoadPoints(points)) {
        m->painter.drawPolygon(m->scratch.data(), static_cast<int>(m->scratch.size()),
                               Qt::OddEvenFill);
        return;
    }
    const QPolygonF ring = canvas_clip::ClipRing(canvas_clip::ToPointsF(points), m->clipBox);
    if (!ring.isEmpty()) {
        m->painter.drawPolygon(ring, Qt::OddEvenFill);
    }
}

void ImageCanvas::PolyPolygon(std::span<const Point> points, std::span<const int32_t> counts) {
    if (points.size() > INT_MAX || !CountsFit(points, counts) || !Prepare() ||
        m->NothingToPaint(true)) {
        return;
    }
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    bool any = false;
    size_t start = 0;
    for (int32_t count : counts) {
        if (count >= 2) {
            any |= m->AddRing(path, points.subspan(start, static_cast<size_t>(count)));
        }
        start += static_cast<size_t>(count);
    }
    if (any) {
        m->UseLinePen(m->opaque);
        m->UseShapeBrush();
        m->painter.drawPath(path);
    }
}

void ImageCanvas::Ellipse(const Rect& box) {
    const Rect b = Normalized(box);
    if (b.right == b.left || b.bottom == b.top || !Prepare() || m->NothingToPaint(true)) {
        return;
    }
    const QRectF outline = m->ShapeRect(b, state().pen);
    if (!Overlaps(outline, m->clipBox)) {
        return;
    }
    m->UseLinePen(m->opaque);
    m->UseShapeBrush();
    if (m->directBox.contains(outline)) {
        m->painter.drawEllipse(outline);
        return;
    }
    const QPolygonF ring = canvas_clip::EllipseRing(outline);
    const QPolygonF cut = canvas_clip::ClipRing({ring.begin(), ring.end()}, m->clipBox);
    if (!cut.isEmpty()) {
        m->painter.drawPolygon(cut, Qt::OddEvenFill);
    }
}

void ImageCanvas::Rectangle(const Rect& box) {
    const Rect b = Normalized(box);
    if (b.right == b.left || b.bottom == b.top || !Prepare() || m->NothingToPaint(true)) {
        return;
    }
    const QRectF outline = m->ShapeRect(b, state().pen);
    if (!Overlaps(outline, m->clipBox)) {
        return;
    }
    m->UseLinePen(m->opaque);
    m->UseShapeBrush();
    m->painter.drawRect(Clamped(outline, m->clipBox));
}

void ImageCanvas::FillRect(const Rect& rect, const Brush& brush) {
    FillRects({&rect, 1}, brush);
}

void ImageCanvas::FillRects(std::span<const Rect> rects, const Brush& brush) {
    if (rects.empty() || brush.kind() == Brush::Kind::Hollow || !Prepare()) {
        return;
    }
    if (brush.kind() == Brush::Kind::Solid && m->WritesPixelsDirectly()) {
        m->FillSolidDirectly(rects, ToQColor(brush.color()).rgb());
        return;
    }
    const bool solid = brush.kind() == Brush::Kind::Solid;
    const QColor color = solid ? ToQColor(brush.color()) : QColor();
    const QBrush& pattern = solid ? m->fillQBrush : m->FillQBrush(brush);
    for (const Rect& rect : rects) {
        const std::optional<QRect> area = Intersection(rect, m->clipInts);
        if (!area) {
            continue;
        }
        if (solid) {
            m->painter.fillRect(*area, color);
        } else {
            m->painter.fillRect(*area, pattern);
        }
    }
}

void ImageCanvas::TextOut(Point point, std::string_view text) {
    if (text.empty() || !Prepare()) {
        return;
    }
    const QFontMetrics& metrics = m->Metrics(state().font);
    const int width = m->TextWidth(state().font, text);
    if (!m->Reaches(point.x, point.y, static_cast<double>(width) + metrics.height())) {
        return;
    }
    const uint32_t align = state().textAlign;
    const QPoint start(HorizontalOffset(align, width), BaselineOffset(align, metrics));
    if (m->PaintCachedText(state().font, QPoint(point.x, point.y), start, text, width)) {
        return;
    }
    m->painter.translate(point.x, point.y);
    if (state().font.escapement != 0) {
        m->painter.rotate(-state().font.escapement / 10.0);
    }
    m->PaintText(start, FontText(state().font, text), width);
    m->RestoreMapping();
}

void ImageCanvas::DrawText(const Rect& rect, std::string_view text, uint32_t format) {
    if (text.empty() || !Prepare()) {
        return;
    }
    const QFontMetrics& metrics = m->Metrics(state().font);
    const int width = m->TextWidth(state().font, text);
    const int height = metrics.height();
    const int64_t left = TextLeft(rect, format, width);
    const int64_t top = TextTop(rect, format, height);
    if (!m->Reaches(static_cast<double>(left), static_cast<double>(top),
                    static_cast<double>(width) + height)) {
        return;
    }
    const bool clip = !(format & kDtNoClip) && (left < rect.left || left + width > rect.right ||
                                                top < rect.top || top + height > rect.bottom);
    const QPoint anchor(static_cast<int>(left), static_cast<int>(top));
    const QPoint start(0, metrics.ascent());
    Font upright = state().font;
    upright.escapement = 0;
    if (!clip && m->PaintCachedText(upright, anchor, start, text, width)) {
        return;
    }
    if (clip) {
        if (rect.right <= rect.left || rect.bottom <= rect.top) {
            return;
        }
        m->painter.setClipRect(BoxF(rect).intersected(m->clipBox));
    }
    m->PaintText(anchor + start, FontText(state().font, text), width);
    if (clip) {
        m->painter.setClipping(false);
    }
}

Size ImageCanvas::TextExtent(std::string_view text) {
    const QFontMetrics& metrics = m->Metrics(state().font);
    return {m->TextWidth(state().font, text), metrics.height()};
}

int32_t ImageCanvas::GlyphBlackBoxWidth(uint8_t character) {
    const char byte = static_cast<char>(character);
    return m->Metrics(state().font)
        .boundingRect(FontText(state().font, std::string_view(&byte, 1)).at(0))
        .width();
}

void ImageCanvas::BlockCopy(Point destination, Size size, const Canvas& source,
                            Point sourceOrigin) {
    const auto* from = dynamic_cast<const ImageCanvas*>(&source);
    if (!from || size.width <= 0 || size.height <= 0 || !Prepare()) {
        return;
    }
    m->PaintImage(QRectF(destination.x, destination.y, size.width, size.height), from->image(),
                  QRectF(sourceOrigin.x, sourceOrigin.y, size.width, size.height));
}

void ImageCanvas::StretchCopy(const Rect& destination, const Canvas& source,
                              const Rect& sourceRect) {
    const auto* from = dynamic_cast<const ImageCanvas*>(&source);
    if (!from || destination.right <= destination.left || destination.bottom <= destination.top ||
        sourceRect.right <= sourceRect.left || sourceRect.bottom <= sourceRect.top || !Prepare()) {
        return;
    }
    m->PaintImage(BoxF(destination), from->image(), BoxF(sourceRect));
}

void ImageCanvas::DrawMonoBitmap(Point topLeft, int32_t factor, const MonoBitmap& bitmap) {
    if (factor < 1 || bitmap.empty() || !Prepare()) {
        return;
    }
    const QImage& image = m->MonoImageFor(bitmap, state().textColor, state().bkColor);
    m->PaintImage(QRectF(topLeft.x, topLeft.y, static_cast<double>(bitmap.width()) * factor,
                         static_cast<double>(bitmap.height()) * factor),
                  image, QRectF(image.rect()));
}

ImageCanvas::TextCacheSizes ImageCanvas::CachedTexts() const {
    return {m->textWidths.size(), m->textInks.size()};
}

Size ImageCanvas::PixelSize() const {
    return {m->image->width(), m->image->height()};
}

int32_t ImageCanvas::LogPixelsX() const {
    return m->dpiX;
}

int32_t ImageCanvas::LogPixelsY() const {
    return m->dpiY;
}

std::unique_ptr<Canvas> ImageCanvas::CreateCompatible(Size size) const {
    if (size.width < 0 || size.height < 0 || size.width > kMaxSide || size.height > kMaxSide) {
        return nullptr;
    }
    return std::make_unique<ImageCanvas>(size, m->dpiX);
}

}  // namespace fw
