#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/render/RenderTestSupport.h"
#include "tests/support/MapBuilder.h"
#include "tools/mapgen/CityMapGenerator.h"

namespace render_test {
namespace {

// The object found by stepping through everything under the point that
// is `wanted`, or the last found (-1 when none).
int32_t StepTo(CMapViewEngine& engine, const fw::Point& at, int32_t wanted) {
    int32_t found = engine.FindObjectAt(0, &at, nullptr);
    while (found >= 0 && found != wanted) {
        found = engine.FindObjectAt(static_cast<uint32_t>(found) + 1, &at, nullptr);
    }
    return found;
}

// Attaches the demo city and picks objects of every shown layer through
// the screen in all four orientations: each object's first point, centred
// in the window, then taken back from the screen.
TEST(DemoMapEngineTest, FindsObjectsUnderScreenPointsInEveryOrientation) {
    std::string path = test_maps::TempPath("city.pkv");
    mapgen::WriteCityMap(mapgen::CityOptions::Small(), 7, path);
    std::unique_ptr<CSharedMap> map = LoadMapFile(path);
    CSharedMap* mapPtr = map.get();
    TestEngine engine;
    ASSERT_EQ(engine.AttachMap(&mapPtr), 1);
    engine.clientRect = {0, 0, 640, 480};
    engine.scale = 128;

    int tried = 0;
    std::vector<fw::Point> points(static_cast<std::size_t>(engine.pointBufferCapacity));
    for (int16_t layer = 0; layer < map->LayerCount(); ++layer) {
        const LayerStyleRec* style = map->m_Styles.FindLayerStyle(map->GetLayer(layer)->layerId, engine.Zoom());
        if (style == nullptr || !style->Has(LayerFlag::kVisible) || !style->Has(LayerFlag::kActive)) {
            continue;
        }
        uint32_t first = map->GetLayer(layer)->firstObject;
        uint32_t end = map->GetLayerObjectEnd(layer);
        uint32_t step = std::max<uint32_t>(1, (end - first) / 5);
        for (uint32_t j = first; j < end; j += step) {
            if (map->GetObjectPoints(points.data(), static_cast<int32_t>(j), nullptr, 1, nullptr) == 0) {
                continue;
            }
            const fw::Point target = points[0];
            for (int32_t orientation = 0; orientation < 4; ++orientation) {
                engine.orientation = orientation;
                engine.CenterOn(&target, false);
                fw::Point screen = engine.ToScreen(target);
                EXPECT_LE(std::abs(screen.x - 320) + std::abs(screen.y - 240), 2);
                fw::Point back = engine.ToMap(screen);
                EXPECT_EQ(StepTo(engine, back, static_cast<int32_t>(j)), static_cast<int32_t>(j))
                    << "object " << j << " orientation " << orientation;
            }
            ++tried;
        }
    }
    EXPECT_GT(tried, 10);
}

}  // namespace
}  // namespace render_test
