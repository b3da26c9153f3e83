#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/render/RenderTestSupport.h"

namespace render_test {

// An engine, a loaded fixture map and a host whose main window records.
class ViewEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        host.window = &window;
        map = LoadFixtureMap("fixture.pkv", &names);
        mapPtr = map.get();
    }

    void Attach() {
        ASSERT_EQ(engine.AttachMap(&mapPtr), 1);
        engine.clientRect = {0, 0, 400, 300};
    }

    // One map unit per pixel, `centre` in the middle of the client area,
    // and the view taken as applied.
    void ShowAround(fw::Point centre, int32_t orientation = 0) {
        engine.orientation = orientation;
        engine.scale = 128;
        engine.CenterOn(&centre, false);
        MarkApplied();
    }

    // Map points as the engine shows them.
    std::vector<fw::Point> ScreenPoints(std::vector<fw::Point> points) const {
        for (fw::Point& p : points) {
            p = engine.ToScreen(p);
        }
        return points;
    }

    void MarkApplied() {
        engine.appliedOffsetX = engine.offsetX;
        engine.appliedOffsetY = engine.offsetY;
        engine.appliedScale = engine.scale;
    }

    FakeMainWindow window;
    FakeHost host;
    ScopedHost scopedHost{&host};
    FixtureNames names{};
    std::unique_ptr<CSharedMap> map;
    CSharedMap* mapPtr = nullptr;
    TestEngine engine;
};

}  // namespace render_test
