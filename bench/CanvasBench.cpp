// Filling polygons and stroking polylines through the canvas against the
// same geometry drawn with bare QPainter calls.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/BenchMain.h"
#include "platform/ImageCanvas.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kShapes = 10000;
constexpr int kShapesPerColour = 100;  // a colour per layer, as the renderer selects them

using Shapes = std::vector<std::vector<fw::Point>>;

// Rings of 3 to 12 points around random centres, partly off the image.
Shapes RandomPolygons() {
    // The fixed seed gives the same rings on every run, which keeps results comparable.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(-50, kWidth + 50);
    std::uniform_int_distribution<int> y(-50, kHeight + 50);
    std::uniform_int_distribution<int> size(3, 12);
    std::uniform_int_distribution<int> offset(-60, 60);
    Shapes shapes(kShapes);
    for (auto& ring : shapes) {
        // Centres lie between -50 and 1970 across, so with the offsets points can reach from -110
        // to 2030 and clipping is part of the work. Braces evaluate from left to right, which
        // fixes that x is drawn before y.
        const fw::Point centre{x(random), y(random)};
        for (int n = size(random); n > 0; --n) {
            ring.push_back({centre.x + offset(random), centre.y + offset(random)});
        }
    }
    return shapes;
}

// Random walks of 2 to 20 points.
Shapes RandomPolylines() {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> x(0, kWidth);
    std::uniform_int_distribution<int> y(0, kHeight);
    std::uniform_int_distribution<int> size(2, 20);
    std::uniform_int_distribution<int> step(-40, 40);
    Shapes shapes(kShapes);
    for (auto& line : shapes) {
        fw::Point p{x(random), y(random)};
        for (int n = size(random); n > 0; --n) {
            // The point is stored before the step, so the walk begins at its random start. Later
            // points may leave the image, by at most 40 units per step and axis.
            line.push_back(p);
            p = {p.x + step(random), p.y + step(random)};
        }
    }
    return shapes;
}

// Built on first use and then shared, so both benchmarks of a pair draw identical geometry and its
// creation stays out of the timed loops.
const Shapes& Polygons() {
    static const Shapes shapes = RandomPolygons();
    return shapes;
}

const Shapes& Polylines() {
    static const Shapes shapes = RandomPolylines();
    return shapes;
}

// Converts ahead of the timed loop, so the baseline is not charged for turning points into Qt's
// type.
std::vector<std::vector<QPoint>> ToQPoints(const Shapes& shapes) {
    std::vector<std::vector<QPoint>> out;
    for (const auto& shape : shapes) {
        auto& points = out.emplace_back();
        for (const fw::Point& p : shape) {
            points.emplace_back(p.x, p.y);
        }
    }
    return out;
}

fw::Color ColourOf(size_t shape) {
    // The integer division comes first, so 100 neighbouring shapes share a colour. Shape 250 gives
    // 2 * 37 = 74 and the colour (74, 181, 222); shape 700 gives 259, which wraps to 3.
    const auto k = static_cast<uint8_t>(shape / kShapesPerColour * 37);
    return fw::Rgb(k, static_cast<uint8_t>(255 - k), static_cast<uint8_t>(k * 3));
}

QColor QColourOf(size_t shape) {
    const fw::Color c = ColourOf(shape);
    return QColor(fw::RedOf(c), fw::GreenOf(c), fw::BlueOf(c));
}

void BM_CanvasFillPolygons(benchmark::State& state) {
    const Shapes& shapes = Polygons();
    fw::ImageCanvas canvas({kWidth, kHeight});
    // No outline, so that only filling is timed; the baseline does the same with Qt::NoPen.
    canvas.SelectPen(fw::Pen::Null());
    for (auto _ : state) {
        for (size_t i = 0; i < shapes.size(); ++i) {
            // True for shape 0 as well, so every pass begins by selecting its own brush and makes
            // 100 changes for 10000 shapes.
            if (i % kShapesPerColour == 0) {
                canvas.SelectBrush(fw::Brush::Solid(ColourOf(i)));
            }
            canvas.Polygon(shapes[i]);
        }
    }
}

void BM_QPainterFillPolygons(benchmark::State& state) {
    const auto shapes = ToQPoints(Polygons());
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (auto _ : state) {
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (i % kShapesPerColour == 0) {
                painter.setBrush(QColourOf(i));
            }
            // The fill rule matters here because random rings can cross themselves: odd-even
            // leaves areas covered twice unfilled.
            painter.drawPolygon(shapes[i].data(), static_cast<int>(shapes[i].size()),
                                Qt::OddEvenFill);
        }
    }
}

void BM_CanvasStrokePolylines(benchmark::State& state) {
    const Shapes& shapes = Polylines();
    fw::ImageCanvas canvas({kWidth, kHeight});
    for (auto _ : state) {
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (i % kShapesPerColour == 0) {
                canvas.SelectPen(fw::Pen::Solid(1, ColourOf(i)));
            }
            canvas.Polyline(shapes[i]);
        }
    }
}

void BM_QPainterStrokePolylines(benchmark::State& state) {
    const auto shapes = ToQPoints(Polylines());
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The image and painter live across all passes. Nothing is cleared in between, so later passes
    // draw over earlier ones.
    QPainter painter(&image);
    for (auto _ : state) {
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (i % kShapesPerColour == 0) {
                QPen pen(QColourOf(i));
                pen.setCosmetic(true);
                // Qt's own defaults are a square cap, which reaches past the line's ends, and a
                // bevel join, so both have to be set for flat ends and pointed corners.
                pen.setCapStyle(Qt::FlatCap);
                pen.setJoinStyle(Qt::MiterJoin);
                painter.setPen(pen);
            }
            painter.drawPolyline(shapes[i].data(), static_cast<int>(shapes[i].size()));
        }
    }
}

BENCHMARK(BM_CanvasFillPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterFillPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasStrokePolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterStrokePolylines)->Unit(benchmark::kMillisecond);

// The comma expression makes both calls run before main, and the constant exists only to give them
// an initialiser. The strings must match the function names registered above, or the pair is
// passed over without a ratio.
const bool kCompared =
    (bench_pairs::Compare("BM_CanvasFillPolygons", "BM_QPainterFillPolygons"),
     bench_pairs::Compare("BM_CanvasStrokePolylines", "BM_QPainterStrokePolylines"), true);

}  // namespace
