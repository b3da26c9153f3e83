/*
 * Takes drawing calls without painting and appends an entry for each to a log. The drawing methods
 * share a helper that stamps the entry with its kind, surface number and current state, and then
 * fill in their own arguments. The log belongs jointly to a canvas and those made compatible with
 * it, so the family's calls stand in one list in the order they were made, and clearing the list
 * or changing the text metrics affects the whole family. Measuring text leaves no entry.
 */
#include "platform/RecordingCanvas.h"

#include <algorithm>
#include <climits>

namespace fw {
namespace {

// The far corner of a copy, kept within 32 bits for copies at the edge of the range.
int32_t FarEdge(int32_t start, int32_t extent) {
    // The sum is made in 64 bits because it could overflow in 32: 2147483640 + 100 is held at
    // 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{start} + extent, INT32_MIN, INT32_MAX));
}

}  // namespace

// Starts a new family with its own log. The metrics are set only here, not in the private
// constructor, so that making a compatible canvas does not reset metrics the family has already
// replaced.
RecordingCanvas::RecordingCanvas(Size size, int32_t dotsPerInch)
    : RecordingCanvas(std::make_shared<Log>(), 0, size, dotsPerInch) {
    m_log->metrics = std::make_shared<FixedTextMetrics>(8, 16);
}

RecordingCanvas::RecordingCanvas(std::shared_ptr<Log> log, int32_t surface, Size size,
                                 int32_t dotsPerInch)
    : m_log(std::move(log)), m_surface(surface), m_size(size), m_dotsPerInch(dotsPerInch) {}

// This is the live list: further drawing can move its elements and ClearCalls empties it, so don't
// hold references into it across either.
const std::vector<CanvasCall>& RecordingCanvas::calls() const {
    return m_log->calls;
}

// Returns copies in call order, which stay valid after more drawing or a ClearCalls.
std::vector<CanvasCall> RecordingCanvas::CallsOf(CanvasCall::Kind kind) const {
    std::vector<CanvasCall> found;
    std::copy_if(m_log->calls.begin(), m_log->calls.end(), std::back_inserter(found),
                 [kind](const CanvasCall& call) { return call.kind == kind; });
    return found;
}

// The surface counter is not reset, so canvases made later still get numbers unused in this
// family.
void RecordingCanvas::ClearCalls() {
    m_log->calls.clear();
}

// Must not be null, since TextExtent and GlyphBlackBoxWidth use the metrics without a check.
void RecordingCanvas::SetTextMetrics(std::shared_ptr<const TextMetrics> metrics) {
    m_log->metrics = std::move(metrics);
}

// The reference points into the log's vector and holds only until the next recorded call, so
// callers fill in their arguments at once. Fields they leave alone keep the defaults of
// CanvasCall.
CanvasCall& RecordingCanvas::Record(CanvasCall::Kind kind) {
    CanvasCall& call = m_log->calls.emplace_back();
    call.kind = kind;
    call.surface = m_surface;
    call.state = state();
    return call;
}

CanvasCall& RecordingCanvas::RecordPoints(CanvasCall::Kind kind, std::span<const Point> points) {
    CanvasCall& call = Record(kind);
    call.points.assign(points.begin(), points.end());
    return call;
}

// Numbers are unique within one family only; a canvas of another family can give the same number
// as one of this family.
int32_t RecordingCanvas::SurfaceOf(const Canvas& canvas) {
    const auto* recording = dynamic_cast<const RecordingCanvas*>(&canvas);
    return recording ? recording->m_surface : -1;
}

void RecordingCanvas::Polyline(std::span<const Point> points) {
    RecordPoints(CanvasCall::Kind::Polyline, points);
}

// The counts are stored as given, without checking that they add up to the number of points.
void RecordingCanvas::PolyPolyline(std::span<const Point> points, std::span<const int32_t> counts) {
    RecordPoints(CanvasCall::Kind::PolyPolyline, points)
        .counts.assign(counts.begin(), counts.end());
}

void RecordingCanvas::Polygon(std::span<const Point> points) {
    RecordPoints(CanvasCall::Kind::Polygon, points);
}

void RecordingCanvas::PolyPolygon(std::span<const Point> points, std::span<const int32_t> counts) {
    RecordPoints(CanvasCall::Kind::PolyPolygon, points).counts.assign(counts.begin(), counts.end());
}

void RecordingCanvas::Ellipse(const Rect& box) {
    Record(CanvasCall::Kind::Ellipse).rect = box;
}

void RecordingCanvas::Rectangle(const Rect& box) {
    Record(CanvasCall::Kind::Rectangle).rect = box;
}

void RecordingCanvas::FillRect(const Rect& rect, const Brush& brush) {
    CanvasCall& call = Record(CanvasCall::Kind::FillRect);
    call.rect = rect;
    call.brush = brush;
}

void RecordingCanvas::FillRects(std::span<const Rect> rects, const Brush& brush) {
    CanvasCall& call = Record(CanvasCall::Kind::FillRects);
    call.rects.assign(rects.begin(), rects.end());
    call.brush = brush;
}

void RecordingCanvas::TextOut(Point point, std::string_view text) {
    CanvasCall& call = Record(CanvasCall::Kind::TextOut);
    call.points = {point};
    call.text = text;
}

void RecordingCanvas::DrawText(const Rect& rect, std::string_view text, uint32_t format) {
    CanvasCall& call = Record(CanvasCall::Kind::DrawText);
    call.rect = rect;
    call.text = text;
    call.format = format;
}

Size RecordingCanvas::TextExtent(std::string_view text) {
    // Uses the font in force on this canvas now, so a font must be selected before measuring with
    // it.
    return m_log->metrics->Extent(state().font, text);
}

int32_t RecordingCanvas::GlyphBlackBoxWidth(uint8_t character) {
    return m_log->metrics->BlackBoxWidth(state().font, character);
}

void RecordingCanvas::BlockCopy(Point destination, Size size, const Canvas& source,
                                Point sourceOrigin) {
    CanvasCall& call = Record(CanvasCall::Kind::BlockCopy);
    // Origin and size become two corners, the form StretchCopy records as well: a 30 x 40 copy to
    // (10, 20) is kept as 10, 20, 40, 60.
    call.rect = {destination.x, destination.y, FarEdge(destination.x, size.width),
                 FarEdge(destination.y, size.height)};
    call.source = {sourceOrigin.x, sourceOrigin.y, FarEdge(sourceOrigin.x, size.width),
                   FarEdge(sourceOrigin.y, size.height)};
    call.sourceSurface = SurfaceOf(source);
}

void RecordingCanvas::StretchCopy(const Rect& destination, const Canvas& source,
                                  const Rect& sourceRect) {
    CanvasCall& call = Record(CanvasCall::Kind::StretchCopy);
    call.rect = destination;
    call.source = sourceRect;
    call.sourceSurface = SurfaceOf(source);
}

void RecordingCanvas::DrawMonoBitmap(Point topLeft, int32_t factor, const MonoBitmap& bitmap) {
    CanvasCall& call = Record(CanvasCall::Kind::MonoBitmap);
    call.points = {topLeft};
    call.factor = factor;
    call.bitmap = bitmap;
}

std::unique_ptr<Canvas> RecordingCanvas::CreateCompatible(Size size) const {
    // Zero sides are accepted. A refused size returns before the counter moves, so it uses up no
    // surface number.
    if (size.width < 0 || size.height < 0 || size.width > kMaxSide || size.height > kMaxSide) {
        return nullptr;
    }
    // make_unique cannot reach the private constructor, hence the plain new. The method is const,
    // yet it advances the counter in the shared log.
    return std::unique_ptr<Canvas>(
        new RecordingCanvas(m_log, m_log->nextSurface++, size, m_dotsPerInch));
}

}  // namespace fw
