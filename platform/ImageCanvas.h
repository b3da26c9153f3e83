#pragma once

#include <cstddef>
#include <memory>

#include "platform/Canvas.h"

class QImage;

namespace fw {

// A canvas painting into an image: back buffers, window surfaces, printed
// pages. Geometry far outside the image is cut down before it is painted.
class ImageCanvas final : public Canvas {
public:
    // A white image of its own; each side is kept within 0..kMaxSide.
    explicit ImageCanvas(Size size, int32_t dotsPerInch = 96);
    // Paints into the caller's 32-bit image, which must outlive the canvas
    // and keep its size meanwhile.
    explicit ImageCanvas(QImage& image);
    ~ImageCanvas() override;

    const QImage& image() const;

    // Texts measured and texts' inks kept for painting again, each list
    // holding the last kTextCacheCapacity used: enough for the names and
    // the turned glyphs of a full vehicle table.
    static constexpr std::size_t kTextCacheCapacity = 4096;
    struct TextCacheSizes {
        std::size_t widths = 0;
        std::size_t inks = 0;
    };
    TextCacheSizes CachedTexts() const;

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

    Size PixelSize() const override;
    int32_t LogPixelsX() const override;
    int32_t LogPixelsY() const override;
    std::unique_ptr<Canvas> CreateCompatible(Size size) const override;

private:
    struct Impl;

    // Brings the painter up to the canvas state; false when nothing can be painted.
    bool Prepare();

    std::unique_ptr<Impl> m;
};

}  // namespace fw
