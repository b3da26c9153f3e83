// Rendering the large generated city into a 1920x1080 image at three zooms
// against a baseline that draws the same objects with bare QPainter calls:
// their points already decoded and projected (taken from a recording of the
// renderer's own output), one call per object with the same pens and brushes,
// and the names in their fonts.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/LargeCity.h"
#include "mapdata/SharedMap.h"
#include "platform/FontResolver.h"
#include "platform/ImageCanvas.h"
#include "platform/OffscreenGui.h"
#include "platform/QtDrawing.h"
#include "platform/RecordingCanvas.h"
#include "platform/Sleep.h"
#include "platform/SymbolFaces.h"
#include "render/MapViewEngine.h"

namespace {

using Kind = fw::CanvasCall::Kind;
using fw::qt_drawing::ToQBrush;
using fw::qt_drawing::ToQColor;
using fw::qt_drawing::ToQPen;

// The size makes the canvases and the rectangle sets the view, so the two must agree.
constexpr fw::Size kImageSize{1920, 1080};
constexpr fw::Rect kImageRect{0, 0, 1920, 1080};
constexpr int kRepetitions = 10;
// Map units per 128 pixels: the whole city, a district, a few streets.
constexpr std::array<int32_t, 3> kZoomScales = {3214, 700, 150};
// One zoom index serves kZoomScales, kZoomNames and Fixture::bare, and is also the benchmarks'
// argument, so their orders must match.
const std::array<const char*, 3> kZoomNames = {"city", "district", "streets"};

// One bare drawing call of the baseline.
struct BareCall {
    enum class Shape { Fill, Polygon, Path, Polyline, Image, Text };
    // Decides which of the other fields DrawBare reads; the rest stay empty. The field order
    // matters, because some calls are built by position in RecordLayer and RecordZoom.
    Shape shape;
    QPen pen;
    QBrush brush;
    QPolygon points;
    QPainterPath path;
    // The target area of a Fill or an Image. For Text only its top left corner counts, holding the
    // point where the writing starts.
    QRect box;
    QImage image;
    QFont font;
    QString text;
};

void NoPause(uint32_t) {}

struct Fixture {
    // Declared first, so it is set up before the engine and the recorded fonts and images, and
    // torn down after them.
    fw::OffscreenGui gui;
    std::unique_ptr<CSharedMap> map;
    // The same map as a plain pointer, since AttachMap is given the address of a pointer and not
    // the map itself.
    CSharedMap* mapPtr = nullptr;
    CMapViewEngine engine;
    std::array<std::vector<BareCall>, 3> bare;
};

// Puts the shared engine at one of the zooms, centred on the middle of the map's bounds. Both
// recording and timing go through here, so they see the same view.
void ShowZoom(Fixture& f, std::size_t zoom) {
    const MapFileHeader& header = f.map->m_Header;
    const fw::Point centre{static_cast<int32_t>((header.xMin + header.xMax) / 2),
                           static_cast<int32_t>((header.yMin + header.yMax) / 2)};
    f.engine.scale = kZoomScales[zoom];
    f.engine.CenterOn(&centre, false, &kImageRect);
}

QPolygon ToPolygon(std::span<const fw::Point> points) {
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const fw::Point& p : points) {
        polygon.append(QPoint(p.x, p.y));
    }
    return polygon;
}

// An area as the baseline draws it: its rings from the outline the renderer
// strokes, with the layer's brush and, when its style has one, its outline.
BareCall AreaCall(const fw::CanvasCall& outline, const std::optional<fw::Brush>& fill, bool outlined) {
    BareCall call{};
    call.pen = outlined ? ToQPen(outline.state.pen) : QPen(Qt::NoPen);
    call.brush = fill ? ToQBrush(*fill) : QBrush(Qt::NoBrush);
    // A single ring can be drawn as a polygon. Several rings must go into one path, where the
    // odd-even rule keeps the inner ones open as holes.
    if (outline.counts.size() == 1) {
        call.shape = BareCall::Shape::Polygon;
        call.points = ToPolygon(outline.points);
        return call;
    }
    call.shape = BareCall::Shape::Path;
    call.path.setFillRule(Qt::OddEvenFill);
    std::size_t start = 0;
    // The points of all rings lie one after another, and counts tells them apart: with counts 4
    // and 3 the first ring takes points 0 to 3 and the second 4 to 6.
    for (int32_t count : outline.counts) {
        call.path.addPolygon(ToPolygon(std::span(outline.points).subspan(start, static_cast<std::size_t>(count))));
        call.path.closeSubpath();
        start += static_cast<std::size_t>(count);
    }
    return call;
}

BareCall ImageCall(const fw::CanvasCall& symbol) {
    const fw::MonoBitmap& bits = symbol.bitmap;
    QImage image(bits.width(), bits.height(), QImage::Format_Mono);
    // The order of the table gives clear bits the text colour and set bits the background colour.
    image.setColorTable({ToQColor(symbol.state.textColor).rgb(), ToQColor(symbol.state.bkColor).rgb()});
    for (int32_t y = 0; y < bits.height(); ++y) {
        // Rows may be padded differently, as QImage rounds each one up to 4 bytes, so only the
        // shorter of the two lengths is copied.
        std::copy_n(bits.Row(y), std::min<qsizetype>(image.bytesPerLine(), bits.stride()), image.scanLine(y));
    }
    const fw::Point at = symbol.points.at(0);
    BareCall call{};
    call.shape = BareCall::Shape::Image;
    // The factor enlarges the target box and not the image: 16 pixels at factor 2 fill a box of
    // 32, and drawImage stretches them.
    call.box = QRect(at.x, at.y, bits.width() * symbol.factor, bits.height() * symbol.factor);
    // Converted once while recording, so the timed loop does not pay for expanding single bits.
    call.image = image.convertToFormat(QImage::Format_RGB32);
    return call;
}

// A name as the baseline writes it: its text in its font and colour at the
// point the renderer wrote it from.
BareCall TextCall(const fw::CanvasCall& name) {
    BareCall call{};
    call.shape = BareCall::Shape::Text;
    call.pen = QPen(ToQColor(name.state.textColor));
    // TextOut recorded a point, whereas DrawText recorded a rectangle, of which the lower left
    // corner is taken.
    const fw::Point at = name.kind == Kind::TextOut ? name.points.at(0) : fw::Point{name.rect.left, name.rect.bottom};
    call.box = QRect(at.x, at.y, 0, 0);
    call.font = fw::ResolveFont(name.state.font);
    call.text = fw::FontText(name.state.font, name.text);
    return call;
}

// The calls of one layer, recorded with only its styles shown and its
// outlines forced on, so every area leaves its screen rings.
void RecordLayer(Fixture& f, std::size_t zoom, int16_t layer, std::vector<BareCall>& out) {
    const CSharedMap& map = *f.map;
    const uint8_t id = map.GetLayer(layer)->layerId;
    // Looked up at the engine's present zoom, so RecordZoom calls ShowZoom beforehand. A layer
    // without a style there adds no calls.
    const LayerStyleRec* shown = map.m_Styles.FindLayerStyle(id, f.engine.Zoom());
    if (shown == nullptr) {
        return;
    }
    // Noted before the flag is changed below: the forced outline only serves to obtain the rings,
    // and AreaCall still has to know whether the real style draws one.
    const bool outlined = !shown->Has(StyleFlag::kNoOutline);
    // Leaves the forced copy as the only own style, so the recording holds this layer alone. The
    // pointer shown leads into the map's styles and is not affected.
    f.engine.ownStyles.SetCount(0);
    LayerStyleRec forced = *shown;
    forced.Set(StyleFlag::kNoOutline, false);
    forced.threshold = 0;
    f.engine.ownStyles.Add(&forced);
    fw::RecordingCanvas recording(kImageSize);
    ShowZoom(f, zoom);
    f.engine.DrawMap(recording, &kImageRect);
    std::optional<fw::Brush> fill;
    for (const fw::CanvasCall& call : recording.calls()) {
        if (call.kind == Kind::FillRects) {
            // The outline call that follows does not carry the area's brush, so the latest one is
            // remembered until then. This depends on the renderer filling an area before it
            // strokes it.
            fill = call.brush;
        } else if (call.kind == Kind::PolyPolyline) {
            out.push_back(AreaCall(call, shown->Has(StyleFlag::kNoFill) ? std::nullopt : fill, outlined));
        } else if (call.kind == Kind::Polyline) {
            out.push_back({BareCall::Shape::Polyline, ToQPen(call.state.pen), {}, ToPolygon(call.points), {}, {}, {}, {}, {}});
        } else if (call.kind == Kind::MonoBitmap) {
            out.push_back(ImageCall(call));
        } else if (call.kind == Kind::TextOut || call.kind == Kind::DrawText) {
            out.push_back(TextCall(call));
        }
    }
}

void RecordZoom(Fixture& f, std::size_t zoom) {
    std::vector<BareCall>& out = f.bare[zoom];
    ShowZoom(f, zoom);
    fw::RecordingCanvas background(kImageSize);
    f.engine.DrawMap(background, &kImageRect);  // the map's own styles: the background comes first
    for (const fw::CanvasCall& call : background.CallsOf(Kind::FillRect)) {
        const fw::Rect& r = call.rect;
        out.push_back({BareCall::Shape::Fill, {}, ToQBrush(call.brush), {}, {}, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), {}, {}, {}});
        // Only the first filled rectangle is taken, as the background; the loop ends there.
        break;
    }
    // Layers are added in index order behind the background, and the baseline later paints them in
    // that same order.
    for (int16_t layer = 0; layer < f.map->LayerCount(); ++layer) {
        RecordLayer(f, zoom, layer, out);
    }
    // Removes the last layer's forced style; otherwise the timed renders would show that layer
    // only.
    f.engine.ownStyles.SetCount(0);
}

// Loads the map and records all zooms on the first call, then hands the same fixture to every
// benchmark. It is never deleted. When loading fails, map stays null and the bare lists stay
// empty, which the benchmarks test for.
Fixture& Large() {
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        fw::ReplaceSleep(NoPause);  // the interactive pause is not the renderer's work
        f->map = bench_maps::LoadLargeCity();
        if (f->map == nullptr) {
            return f;
        }
        f->mapPtr = f->map.get();
        f->engine.AttachMap(&f->mapPtr);
        f->engine.clientRect = kImageRect;
        f->engine.SetStateFlags(ES_COLOR);
        for (std::size_t zoom = 0; zoom < kZoomScales.size(); ++zoom) {
            RecordZoom(*f, zoom);
            std::printf("%s: %zu bare calls\n", kZoomNames[zoom], f->bare[zoom].size());
        }
        return f;
    }();
    return *fixture;
}

void BM_DrawMap(benchmark::State& state) {
    Fixture& f = Large();
    if (f.map == nullptr) {
        state.SkipWithError("the large city did not load");
        return;
    }
    const auto zoom = static_cast<std::size_t>(state.range(0));
    // Needed on each run because the engine is shared and still stands at whichever zoom was used
    // last.
    ShowZoom(f, zoom);
    fw::ImageCanvas canvas(kImageSize);
    for (auto _ : state) {
        f.engine.DrawMap(canvas, &kImageRect);
    }
    // A render that reached the map left its background at the centre.
    const QRgb centre = canvas.image().pixel(kImageSize.width / 2, kImageSize.height / 2);
    // Tested after the loop, so it judges the state left by the last pass and costs no measured
    // time.
    if (f.engine.HasStateFlag(ES_DRAWMAP) || centre == qRgb(255, 255, 255)) {
        state.SkipWithError("the render did not draw the map");
    }
    state.SetLabel(kZoomNames[zoom]);
    // A rate counter is divided by the elapsed time: 200 passes in 4 seconds show as 50 fps.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The painter keeps its state from one call to the next, so each case first sets what its drawing
// depends on. A polyline is not filled and can leave the brush as it is.
void DrawBare(QPainter& painter, const BareCall& call) {
    switch (call.shape) {
        case BareCall::Shape::Fill:
            painter.fillRect(call.box, call.brush);
            break;
        case BareCall::Shape::Polygon:
            painter.setPen(call.pen);
            painter.setBrush(call.brush);
            painter.drawPolygon(call.points, Qt::OddEvenFill);
            break;
        case BareCall::Shape::Path:
            painter.setPen(call.pen);
            painter.setBrush(call.brush);
            painter.drawPath(call.path);
            break;
        case BareCall::Shape::Polyline:
            painter.setPen(call.pen);
            painter.drawPolyline(call.points);
            break;
        case BareCall::Shape::Image:
            painter.drawImage(call.box, call.image);
            break;
        case BareCall::Shape::Text:
            painter.setPen(call.pen);
            painter.setFont(call.font);
            // Given a point, Qt takes it as the left end of the text's baseline, not as its top.
            painter.drawText(call.box.topLeft(), call.text);
            break;
    }
}

void BM_BareQPainter(benchmark::State& state) {
    Fixture& f = Large();
    const auto zoom = static_cast<std::size_t>(state.range(0));
    const std::vector<BareCall>& calls = f.bare[zoom];
    QImage image(kImageSize.width, kImageSize.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (auto _ : state) {
        for (const BareCall& call : calls) {
            DrawBare(painter, call);
        }
        // An empty list would otherwise time an empty loop and give a meaningless ratio; it also
        // catches a map that did not load.
        if (calls.empty()) {
            state.SkipWithError("nothing was recorded to draw");
            return;
        }
    }
    state.SetLabel(kZoomNames[zoom]);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void Zooms(benchmark::internal::Benchmark* b) {
    // The range includes both ends, giving the arguments 0, 1 and 2, and has to follow the number
    // of entries in kZoomScales.
    b->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->DenseRange(0, 2);
}

BENCHMARK(BM_DrawMap)->Apply(Zooms);
BENCHMARK(BM_BareQPainter)->Apply(Zooms);

const bool kCompared = [] {
    for (const char* zoom : {"0", "1", "2"}) {
        // The argument is part of the name under which times are collected, so each zoom is paired
        // separately, "BM_DrawMap/1" with "BM_BareQPainter/1".
        bench_pairs::Compare(std::string("BM_DrawMap/") + zoom, std::string("BM_BareQPainter/") + zoom);
    }
    return true;
}();

}  // namespace
