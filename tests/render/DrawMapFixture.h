#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/SharedMap.h"
#include "platform/Canvas.h"
#include "platform/RecordingCanvas.h"
#include "tests/render/RenderTestSupport.h"

namespace render_test {

inline constexpr fw::Color kFillRed = fw::Rgb(255, 0, 0);
inline constexpr fw::Color kFillBlue = fw::Rgb(0, 0, 255);

// The name of a table case, from its `name` field.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

// A style that shows its layer at every zoom of the tests: visible, filled
// in `fill` (colour and grey alike), one-pixel first pen, no outline.
LayerStyleRec TestStyle(uint8_t layerId, fw::Color fill, float threshold = 0.0f);

// A map built object by object, saved and loaded the program's way, then
// rendered by an engine into a recording or an image canvas. Renders record
// their pauses instead of sleeping.
class DrawMapTest : public ::testing::Test {
public:
    // The pauses the renders asked for, in order.
    static std::vector<uint32_t>& Pauses();

protected:
    static constexpr fw::Size kWindow{400, 300};

    DrawMapTest();
    ~DrawMapTest() override;

    int16_t Layer(uint8_t layerId, uint8_t symbolId = LayerRec::kNoSymbol);
    void Style(const LayerStyleRec& style) { built.m_Styles.Add(&style); }
    int32_t Area(fw::Rect box);
    int32_t Line(std::vector<fw::Point> points, bool closed = false);
    int32_t Ring(std::vector<fw::Point> points);
    // Makes the record one part of an object that goes on with the next.
    void ContinueObject(int32_t record) { built.GetObject(record)->SetLastPart(false); }
    int32_t Spot(fw::Point p);
    // A 1-bit bitmap whose stored rows (bottom row first) are given.
    void Bitmap(uint8_t kind, uint16_t id, uint16_t width, uint16_t height,
                const std::vector<uint8_t>& storedRows);

    // Saves and loads the built map and attaches it to the engine.
    void Load();
    // One map unit per pixel, map point (0, 0) at the window's top left.
    void ShowOrigin(int32_t scale = 128, int32_t orientation = 0);
    void Render(fw::Canvas& canvas);
    fw::Rect Window() const { return {0, 0, kWindow.width, kWindow.height}; }

    // The loaded map's style of a layer at the render's zoom.
    LayerStyleRec& LoadedStyle(uint8_t layerId);
    std::vector<fw::CanvasCall> Calls(fw::CanvasCall::Kind kind) const {
        return recording.CallsOf(kind);
    }

    // Whether the engine draws in colour once the map is attached.
    bool colourMode = false;
    CMapData built;
    std::unique_ptr<CSharedMap> map;
    CSharedMap* mapPtr = nullptr;
    TestEngine engine;
    fw::RecordingCanvas recording{kWindow};
};

}  // namespace render_test
