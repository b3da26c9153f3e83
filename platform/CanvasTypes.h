#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/Geometry.h"
#include "platform/MonoBitmap.h"

// The value types a canvas draws with.
namespace fw {

// 0x00BBGGRR, as the map files store colours.
using Color = uint32_t;

constexpr Color Rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return Color{red} | (Color{green} << 8) | (Color{blue} << 16);
}
constexpr uint8_t RedOf(Color color) {
    return static_cast<uint8_t>(color);
}
constexpr uint8_t GreenOf(Color color) {
    return static_cast<uint8_t>(color >> 8);
}
constexpr uint8_t BlueOf(Color color) {
    return static_cast<uint8_t>(color >> 16);
}

inline constexpr Color kBlack = Rgb(0, 0, 0);
inline constexpr Color kWhite = Rgb(255, 255, 255);

struct Size {
    int32_t width = 0;
    int32_t height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

// The classic pen style codes, as the map styles store them.
enum class PenStyle : uint8_t {
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Null = 5,
    InsideFrame = 6,
};

struct Pen {
    static constexpr int32_t kMaxWidth = 65535;

    PenStyle style = PenStyle::Solid;
    int32_t width = 1;  // pixels; 0 and 1 both draw one pixel wide
    Color color = kBlack;

    static Pen Solid(int32_t width, Color color) { return Pen{PenStyle::Solid, width, color}; }
    static Pen Null() { return Pen{PenStyle::Null, 1, kBlack}; }

    // A pen from a stored style code; codes above 6 and widths outside
    // 0..kMaxWidth make no pen, as they made none before.
    static std::optional<Pen> FromStored(uint32_t style, int32_t width, Color color);

    // Dashes and dots exist only one pixel wide; a wider styled pen draws solid.
    PenStyle EffectiveStyle() const;
    bool IsDashed() const;
    int32_t PixelWidth() const { return width < 1 ? 1 : width; }

    friend bool operator==(const Pen&, const Pen&) = default;
};

class Brush {
public:
    enum class Kind : uint8_t { Solid, Hollow, Pattern };

    // The white brush a fresh canvas holds.
    Brush() = default;

    static Brush Solid(Color color);
    static Brush Hollow();
    static Brush Pattern(const MonoBitmap& bits, Color zeroColor, Color oneColor);

    // A pattern from a packed device-independent bitmap: rows in whole 32-bit
    // words, bottom row first; 0 bits paint zeroColor, 1 bits oneColor. Null
    // when the sizes are out of range or the rows are short.
    static std::optional<Brush> Pattern(int32_t width, int32_t height,
                                        std::span<const uint8_t> rows, Color zeroColor,
                                        Color oneColor);

    Kind kind() const { return m_kind; }
    Color color() const { return m_color; }  // of a solid brush
    const MonoBitmap& pattern() const { return m_pattern; }
    Color zeroColor() const { return m_zeroColor; }
    Color oneColor() const { return m_oneColor; }

    // The colour painted at a device pixel: patterns repeat from the origin.
    // Not for a hollow brush.
    Color ColorAt(int32_t x, int32_t y) const;

    friend bool operator==(const Brush&, const Brush&) = default;

private:
    Kind m_kind = Kind::Solid;
    Color m_color = kWhite;
    MonoBitmap m_pattern;
    Color m_zeroColor = kBlack;
    Color m_oneColor = kBlack;
};

struct Font {
    std::string face = "Arial";
    int32_t height = 0;    // > 0 cell height, < 0 em height in pixels, 0 the default size
    int32_t weight = 400;  // 0 the default (400), 700 bold
    bool italic = false;
    int32_t escapement = 0;  // baseline angle, tenths of a degree counter-clockwise

    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace fw
