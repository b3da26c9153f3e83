// The polygon filler against QPainter filling the same areas, and its spans
// handed to the canvas in batches against one rectangle fill per span.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "bench/BenchMain.h"
#include "platform/ImageCanvas.h"
#include "platform/RecordingCanvas.h"
#include "render/PolygonFiller.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kAreas = 2000;
constexpr size_t kBatch = 512;
// Right and bottom are the last column and row, 1919 and 1079, not the width and height.
const fw::Rect kClip{0, 0, kWidth - 1, kHeight - 1};
const fw::Brush kBrush = fw::Brush::Solid(fw::Rgb(30, 120, 200));

// The rings lie one after another in points, and counts holds the length of each, so the counts
// must add up to points.size(). With counts {12, 5} the second ring starts at points[12].
struct Area {
    std::vector<fw::Point> points;
    std::vector<uint32_t> counts;
};

// Blocks and parks: rings of 4 to 40 points around random centres, a third
// of them with a hole, partly off the image.
std::vector<Area> RandomAreas() {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> x(-100, kWidth + 100);
    std::uniform_int_distribution<int> y(-100, kHeight + 100);
    std::uniform_int_distribution<int> size(4, 40);
    std::uniform_int_distribution<int> radius(20, 160);
    std::vector<Area> areas(kAreas);
    for (size_t i = 0; i < areas.size(); ++i) {
        Area& area = areas[i];
        const fw::Point centre{x(random), y(random)};
        // Indices divisible by 3 get a second ring, which makes 667 of the 2000 areas.
        const int rings = i % 3 == 0 ? 2 : 1;
        for (int ring = 0; ring < rings; ++ring) {
            const int n = size(random);
            for (int k = 0; k < n; ++k) {
                // The outer ring draws a new radius for each point, which gives it a jagged
                // outline. The hole keeps 15, below the smallest outer radius of 20.
                const int r = ring == 0 ? radius(random) : 15;
                // The points divide the full circle evenly. With n = 4, k = 1 and r = 100 the
                // angle is a quarter turn, and the point lies 100 below the centre, as y grows
                // downwards.
                const double angle = k * 6.283185307179586 / n;
                area.points.push_back({centre.x + static_cast<int>(r * std::cos(angle)),
                                       centre.y + static_cast<int>(r * std::sin(angle))});
            }
            area.counts.push_back(static_cast<uint32_t>(n));
        }
    }
    return areas;
}

// Built once on the first call, so the filler and QPainter get identical areas.
const std::vector<Area>& Areas() {
    static const std::vector<Area> areas = RandomAreas();
    return areas;
}

// The spans the filler gives for all areas.
const std::vector<fw::Rect>& Spans() {
    static const std::vector<fw::Rect> spans = [] {
        PolygonFiller filler;
        // The recording canvas keeps the filler's calls instead of painting, and their rectangles
        // are then joined in call order. Both span benchmarks thus replay the same list without
        // the cost of finding it.
        fw::RecordingCanvas recording({kWidth, kHeight});
        for (const Area& area : Areas()) {
            filler.FillPolygon(recording, kBrush, kClip, area.points, area.counts);
        }
        std::vector<fw::Rect> all;
        for (const fw::CanvasCall& call : recording.calls()) {
            all.insert(all.end(), call.rects.begin(), call.rects.end());
        }
        return all;
    }();
    return spans;
}

// The image started white: a run that painted nothing measured nothing.
void CheckPainted(benchmark::State& state, const QImage& image) {
    int painted = 0;
    // Every seventh pixel in both directions is enough to see that something was painted: 155 rows
    // of 275 samples.
    for (int py = 0; py < kHeight; py += 7) {
        for (int px = 0; px < kWidth; px += 7) {
            painted += image.pixel(px, py) != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    if (painted == 0) {
        state.SkipWithError("nothing was painted");
    }
}

void BM_PolygonFiller(benchmark::State& state) {
    // One filler and one canvas serve all iterations. The canvas is not cleared in between, so
    // later rounds paint over the same pixels.
    PolygonFiller filler;
    fw::ImageCanvas canvas({kWidth, kHeight});
    for (auto _ : state) {
        for (const Area& area : Areas()) {
            filler.FillPolygon(canvas, kBrush, kClip, area.points, area.counts);
        }
    }
    CheckPainted(state, canvas.image());
}

void BM_QPainterOddEvenPolygons(benchmark::State& state) {
    // The conversion to Qt's polygons is done before the loop, so only the filling is timed.
    std::vector<QPolygon> polygons;
    for (const Area& area : Areas()) {
        QPolygon polygon;
        size_t start = 0;
        for (uint32_t count : area.counts) {
            for (size_t k = start; k < start + count; ++k) {
                polygon.append(QPoint(area.points[k].x, area.points[k].y));
            }
            // drawPolygon takes a single point list, so each ring is closed by repeating its first
            // point. The line joining two rings is then walked out and back, which cancels under
            // the odd-even rule and leaves the hole intact. Counts {12, 5} become 13 + 6 = 19
            // points.
            polygon.append(QPoint(area.points[start].x, area.points[start].y));
            start += count;
        }
        polygons.push_back(polygon);
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Without a pen only the interior is filled; an outline would add work that the filler does
    // not do.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 120, 200));
    for (auto _ : state) {
        for (const QPolygon& polygon : polygons) {
            painter.drawPolygon(polygon, Qt::OddEvenFill);
        }
    }
    // The painter must finish with the image before its pixels are read.
    painter.end();
    CheckPainted(state, image);
}

void BM_CanvasSpansBatched(benchmark::State& state) {
    // Fetched before the loop, so that building the list on first use is not timed.
    const std::vector<fw::Rect>& spans = Spans();
    fw::ImageCanvas canvas({kWidth, kHeight});
    for (auto _ : state) {
        // The last batch takes what is left: 1300 spans would go out as 512, 512 and 276.
        for (size_t start = 0; start < spans.size(); start += kBatch) {
            canvas.FillRects(
                std::span(spans).subspan(start, std::min(kBatch, spans.size() - start)), kBrush);
        }
    }
    CheckPainted(state, canvas.image());
}

void BM_CanvasOneFillRectPerSpan(benchmark::State& state) {
    const std::vector<fw::Rect>& spans = Spans();
    fw::ImageCanvas canvas({kWidth, kHeight});
    for (auto _ : state) {
        for (const fw::Rect& span : spans) {
            canvas.FillRect(span, kBrush);
        }
    }
    CheckPainted(state, canvas.image());
}

BENCHMARK(BM_PolygonFiller)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterOddEvenPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasSpansBatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasOneFillRectPerSpan)->Unit(benchmark::kMillisecond);

// The comma expression makes both calls while the constant is initialized; the final true is just
// its value.
const bool kCompared =
    (bench_pairs::Compare("BM_PolygonFiller", "BM_QPainterOddEvenPolygons"),
     bench_pairs::Compare("BM_CanvasSpansBatched", "BM_CanvasOneFillRectPerSpan"), true);

}  // namespace
