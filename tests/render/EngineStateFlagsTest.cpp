#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/render/RenderTestSupport.h"

namespace render_test {
namespace {

// The map's worker sets the re-render bit while the window's timer sets and
// clears its repaint bit; no bit that one thread set may be lost to the
// other's clearing.
TEST(EngineStateFlagsTest, BitsSetByAnotherThreadAreNeverLost) {
    constexpr int kRounds = 200000;
    TestEngine engine;
    engine.ClearStateFlags(0xFF);
    std::atomic<int> lost{0};
    std::atomic<bool> started{false};
    std::thread worker([&] {
        started = true;
        for (int i = 0; i < kRounds; ++i) {
            engine.SetStateFlags(ES_RERENDER);
            if (!engine.HasStateFlag(ES_RERENDER)) {
                ++lost;
            }
            engine.ClearStateFlags(ES_RERENDER);
        }
        engine.SetStateFlags(ES_RERENDER);
    });
    while (!started) {
        std::this_thread::yield();
    }
    for (int i = 0; i < kRounds; ++i) {
        engine.SetRedrawFlag();
        if (!engine.HasStateFlag(ES_REDRAW)) {
            ++lost;
        }
        engine.ClearStateFlags(ES_REDRAW);
    }
    worker.join();
    EXPECT_EQ(lost.load(), 0);
    EXPECT_EQ(engine.stateFlags.load(), ES_RERENDER);
}

}  // namespace
}  // namespace render_test
