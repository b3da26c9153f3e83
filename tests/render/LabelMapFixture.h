#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/BlockMemory.h"
#include "common/CaseTables.h"
#include "common/Transliteration.h"
#include "mapdata/MapData.h"
#include "platform/RecordingCanvas.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/MapBuilder.h"

namespace render_test {

// A stroke font whose 'A' is one stroke along the writing direction, so
// each drawn 'A' is one polyline pointing the way its letters run; every
// other character is empty.
struct DashFont {
    int8_t cap = 10;
    int8_t baseline = 0;
    bool strokes = true;
    uint8_t advance = 10;
};

inline void LoadDashFont(CStrokeFont& font, const DashFont& shape) {
    // An end command at 0 for the empty glyphs, then 'A': move to (0,0),
    // draw to (8,0), end.
    const std::vector<uint8_t> strokes = {0x00, 0x00, 0x80, 0x00, 0x88, 0x80, 0x00, 0x00};
    StrokeFontHeader header{};
    header.cap = shape.cap;
    header.baseline = shape.baseline;
    header.advance[static_cast<uint8_t>('A')] = shape.advance;
    if (shape.strokes) {
        header.glyphOffset[static_cast<uint8_t>('A')] = 2;
        header.strokeBytes = static_cast<uint32_t>(strokes.size());
    }
    std::vector<uint8_t> image(sizeof header);
    std::memcpy(image.data(), &header, sizeof header);
    if (shape.strokes) {
        image.insert(image.end(), strokes.begin(), strokes.end());
    }
    uint32_t consumed = 0;
    ASSERT_EQ(font.LoadFromMemory(image.data(), &consumed, static_cast<uint32_t>(image.size())), 1);
}

// A map built by the test, saved, loaded the program's way and attached to
// an engine that shows one map unit per pixel around (2000, 2000).
struct LabelScene {
    LabelScene(const std::function<void(CMapData&)>& fill, const std::string& fileName) {
        InitCaseTables();
        InitTranslitTable();
        host.window = &window;
        CMapData built;
        built.m_Header.unitsPer100m = 100;
        fill(built);
        const std::string path = test_maps::TempPath(fileName);
        test_maps::SaveMap(built, path);
        map = LoadMapFile(path);
        mapPtr = map.get();
        attached = engine.AttachMap(&mapPtr) == 1;
        ShowAround({2000, 2000});
    }
    ~LabelScene() { block_memory::SetFailureHook(nullptr); }

    // `centre` in the middle of `view`, which the visible window then shows.
    void ShowAround(fw::Point centre, int32_t orientation = 0, int32_t scale = 128) {
        engine.orientation = orientation;
        engine.scale = scale;
        engine.clientRect = view;
        engine.CenterOn(&centre, false, &view);
        engine.ScreenRectToMap(&view, &engine.visibleWindow, 0);
    }

    fw::Rect view{0, 0, 800, 600};
    FakeMainWindow window;
    FakeHost host;
    ScopedHost scopedHost{&host};
    std::unique_ptr<CSharedMap> map;
    CSharedMap* mapPtr = nullptr;
    bool attached = false;
    TestEngine engine;
};

}  // namespace render_test
