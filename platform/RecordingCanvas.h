#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/TextMetrics.h"

namespace fw {

// One drawing call on a recording canvas, with its arguments as given and
// the state it was made in.
struct CanvasCall {
    enum class Kind {
        Polyline,
        PolyPolyline,
        Polygon,
        PolyPolygon,
        Ellipse,
        Rectangle,
        FillRect,
        FillRects,
        TextOut,
        DrawText,
        BlockCopy,
        StretchCopy,
        MonoBitmap,
    };

    Kind kind = Kind::Polyline;
    int32_t surface = 0;          // the canvas of the family that drew
    std::vector<Point> points;    // lines and polygons; the point of TextOut and MonoBitmap
    std::vector<int32_t> counts;  // PolyPolyline, PolyPolygon
    Rect rect;                    // Ellipse, Rectangle, FillRect, DrawText; copy destination
    Rect source;                  // copy source
    int32_t sourceSurface = -1;   // copies from a recording canvas; -1 otherwise
    std::vector<Rect> rects;      // FillRects
    Brush brush;                  // FillRect, FillRects
    std::string text;             // TextOut, DrawText
    uint32_t format = 0;          // DrawText
    int32_t factor = 0;           // MonoBitmap
    MonoBitmap bitmap;            // MonoBitmap
    CanvasState state;
};

// A canvas that draws nothing and keeps every drawing call, for tests of
// exact geometry. The canvases it makes compatible record into the same list
// under surface numbers of their own (this one is 0). Texts are measured by
// a TextMetrics, 8 x 16 pixels a character unless replaced.
class RecordingCanvas final : public Canvas {
public:
    explicit RecordingCanvas(Size size = {1024, 768}, int32_t dotsPerInch = 96);

    const std::vector<CanvasCall>& calls() const;
    std::vector<CanvasCall> CallsOf(CanvasCall::Kind kind) const;
    void ClearCalls();
    int32_t surface() const { return m_surface; }

    // For every canvas of the family.
    void SetTextMetrics(std::shared_ptr<const TextMetrics> metrics);

    void Polyline(std::span<const Point> points) override;
    void PolyPolyline(std::span<const Point> points, std::span<const int32_t> counts) override;
    void Polygon(std::span<const Point> points) override;
    void PolyPolygon(std::span<const Point> points, std::span<const int32_t> counts) override;
    void Ellipse(const Rect& box) override;
    void Rectangle(const Rect& box) override;
    void FillRect(const Rect& rect, const Brush& brush) override;
    void FillRects(std::span<const Rect> rects, const Brush& brush) override;

    void TextOut(Point point, std::string_view text) override;
    void DrawText(const Rect& rect, std::string_view text, uint32_t format) override;
    Size TextExtent(std::string_view text) override;
    int32_t GlyphBlackBoxWidth(uint8_t character) override;

    void BlockCopy(Point destination, Size size, const Canvas& source, Point sourceOrigin) override;
    void StretchCopy(const Rect& destination, const Canvas& source,
                     const Rect& sourceRect) override;
    void DrawMonoBitmap(Point topLeft, int32_t factor, const MonoBitmap& bitmap) override;

    Size PixelSize() const override { return m_size; }
    int32_t LogPixelsX() const override { return m_dotsPerInch; }
    int32_t LogPixelsY() const override { return m_dotsPerInch; }
    std::unique_ptr<Canvas> CreateCompatible(Size size) const override;

private:
    struct Log {
        std::vector<CanvasCall> calls;
        int32_t nextSurface = 1;
        std::shared_ptr<const TextMetrics> metrics;
    };

    RecordingCanvas(std::shared_ptr<Log> log, int32_t surface, Size size, int32_t dotsPerInch);

    CanvasCall& Record(CanvasCall::Kind kind);
    CanvasCall& RecordPoints(CanvasCall::Kind kind, std::span<const Point> points);
    static int32_t SurfaceOf(const Canvas& canvas);

    std::shared_ptr<Log> m_log;
    int32_t m_surface;
    Size m_size;
    int32_t m_dotsPerInch;
};

}  // namespace fw
