#pragma once

#include <QImage>
#include <cstdint>
#include <string>

#include "platform/CanvasTypes.h"
#include "platform/ImageCanvas.h"

// Reading an image canvas's pixels back as the canvas's own colours.
namespace canvas_test {

inline fw::Color PixelAt(const fw::ImageCanvas& canvas, int x, int y) {
    const QRgb pixel = canvas.image().pixel(x, y);
    return fw::Rgb(static_cast<uint8_t>(qRed(pixel)), static_cast<uint8_t>(qGreen(pixel)),
                   static_cast<uint8_t>(qBlue(pixel)));
}

// How many pixels of the rectangle (right and bottom left out) have the colour.
inline int CountPixels(const fw::ImageCanvas& canvas, const fw::Rect& r, fw::Color color) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            count += PixelAt(canvas, x, y) == color ? 1 : 0;
        }
    }
    return count;
}

// One character per pixel of a row: '#' the colour, '.' anything else.
inline std::string RowOf(const fw::ImageCanvas& canvas, int y, int left, int right,
                         fw::Color color) {
    std::string row;
    for (int x = left; x < right; ++x) {
        row += PixelAt(canvas, x, y) == color ? '#' : '.';
    }
    return row;
}

inline constexpr fw::Color kRed = fw::Rgb(255, 0, 0);
inline constexpr fw::Color kGreen = fw::Rgb(0, 160, 0);
inline constexpr fw::Color kBlue = fw::Rgb(0, 0, 255);

}  // namespace canvas_test
