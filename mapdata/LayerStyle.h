#pragma once

#include <cstdint>

// Bits of byte 5: how the layer's areas are drawn while the style applies.
enum class StyleFlag : uint8_t {
    kNoFill = 0x08,
    kNoOutline = 0x10,
    kHidden = 0x20,
};

// Bits of byte 6: names and the layer's own switches.
enum class LayerFlag : uint8_t {
    kItalicNames = 0x01,
    kBoldNames = 0x02,
    kNamesShown = 0x10,
    kVisible = 0x20,
    kActive = 0x40,
    kDialogMark = 0x80,  // set by the settings dialog while its check box 1064 is clear
};

// Bits of byte 40.
enum class LineFlag : uint8_t {
    kOneWayArrows = 0x01,
};

#pragma pack(push, 1)

// A colour as a grey level for monochrome drawing and RGB for colour mode.
struct StyleColor {
    uint8_t grey;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};
static_assert(sizeof(StyleColor) == 4);

struct StylePen {
    StyleColor color;
    uint8_t width;  // 0 no pen, 1 one pixel, n >= 2 n dots
    uint8_t style;  // 0 solid, 1 dashed, ... (classic pen styles)
};
static_assert(sizeof(StylePen) == 6);

// The display of one layer at zooms strictly above `threshold`; the record
// of the map file's styles section.
struct LayerStyleRec {
    float threshold;  // screen pixels per map unit
    uint8_t layerId;
    uint8_t styleFlags;
    uint8_t layerFlags;
    uint8_t nameSize;  // points; also the letter-height factor of street labels
    uint8_t unused8[5];
    StylePen pen1;
    StylePen pen2;
    StyleColor outlineColor;
    uint8_t outlineOn;
    uint8_t outlineStyle;
    StyleColor fillColor;
    StyleColor hatchBackground;
    uint8_t fillPattern;  // bitmap library id of the fill pattern; 0 solid
    uint8_t lineFlags;
    uint8_t unused41[3];

    bool Has(StyleFlag flag) const { return (styleFlags & static_cast<uint8_t>(flag)) != 0; }
    bool Has(LayerFlag flag) const { return (layerFlags & static_cast<uint8_t>(flag)) != 0; }
    bool Has(LineFlag flag) const { return (lineFlags & static_cast<uint8_t>(flag)) != 0; }
    void Set(StyleFlag flag, bool on);
    void Set(LayerFlag flag, bool on);
    void Set(LineFlag flag, bool on);

    // Bits 0-2 of byte 5, a counter that the view writer advances and
    // nothing reads.
    uint8_t WriteCounter() const { return styleFlags & kWriteCounterMask; }
    void AdvanceWriteCounter();

    static constexpr uint8_t kWriteCounterMask = 0x07;
};
static_assert(sizeof(LayerStyleRec) == 44);

#pragma pack(pop)

// The record for a new style of a layer: visible and active, 10-point names,
// a one-pixel first pen, white fill and hatch background, all else 0.
LayerStyleRec MakeDefaultLayerStyle(uint8_t layerId, float threshold);
