/*
 * Checks how a command id is dispatched along an ordered list of targets. The shared Chain holds
 * five targets, and its Route lists them from view to application, so a test sets up a situation
 * by attaching handlers and updaters to chosen indexes. Query then reports the state of an id,
 * Execute runs its handler, and the chain's log shows which target ran. The last test builds a
 * route of its own, with id ranges and null entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/CommandTarget.h"

namespace {

constexpr uint32_t kId = 32787;

// Five targets standing for view, document, child frame, main frame and
// application; each records its name when its handler runs.
struct Chain {
    // The route holds the addresses of these elements and the handlers capture this, so a Chain
    // must stay in place while either is in use.
    fw::CommandTarget targets[5];
    std::vector<std::string> ran;
    static constexpr const char* kNames[5] = {"view", "document", "child", "main", "app"};

    void Handle(int index, uint32_t id) {
        targets[index].OnCommand(id, [this, index] { ran.push_back(kNames[index]); });
    }
    fw::CommandRoute Route() {
        return fw::CommandRoute({&targets[0], &targets[1], &targets[2], &targets[3], &targets[4]});
    }
};

TEST(CommandRoute, TheFirstTargetOnTheRouteThatHandlesTheIdRunsAlone) {
    struct Case {
        std::vector<int> handlers;
        const char* expected;
    } cases[] = {
        {{0, 1, 2, 3, 4}, "view"}, {{1, 4}, "document"}, {{2, 3}, "child"},
        {{3, 4}, "main"},          {{4}, "app"},
    };
    for (const Case& c : cases) {
        Chain chain;
        for (int index : c.handlers) {
            chain.Handle(index, kId);
        }
        EXPECT_TRUE(chain.Route().Execute(kId));
        EXPECT_EQ(chain.ran, std::vector<std::string>{c.expected});
    }
}

// The view handles 32787 and the query is for 32788, so a handler for a neighbouring id must not
// count.
TEST(CommandRoute, AnIdNobodyHandlesIsDisabledAndDoesNothing) {
    Chain chain;
    chain.Handle(0, kId);
    EXPECT_FALSE(chain.Route().Query(kId + 1).enabled);
    EXPECT_FALSE(chain.Route().Execute(kId + 1));
    EXPECT_TRUE(chain.ran.empty());
    EXPECT_TRUE(chain.Route().Query(kId).enabled);
}

TEST(CommandRoute, TheFirstUpdaterDecidesTheStateAndCanDisableAHandledCommand) {
    Chain chain;
    chain.Handle(3, kId);
    // The document (index 1) comes before the child frame (index 2), so its updater decides and
    // the later enabled = true has no effect. Execute respects that state: the main frame's
    // handler exists but must not run.
    chain.targets[1].OnUpdateCommand(kId, [](fw::CommandUi& ui) {
        ui.enabled = false;
        ui.checked = true;
    });
    chain.targets[2].OnUpdateCommand(kId, [](fw::CommandUi& ui) { ui.enabled = true; });

    fw::CommandUi ui = chain.Route().Query(kId);
    EXPECT_FALSE(ui.enabled);
    EXPECT_EQ(ui.checked, std::optional<bool>(true));
    EXPECT_FALSE(chain.Route().Execute(kId));
    EXPECT_TRUE(chain.ran.empty());
}

TEST(CommandRoute, AnUpdaterSeesWhetherTheIdIsHandledAndMayLeaveTheCheckAlone) {
    Chain chain;
    std::vector<bool> seen;
    // This target has an updater but no handler. The updater is still called, first with enabled
    // false, then with true once the application handles the id.
    chain.targets[0].OnUpdateCommand(kId, [&seen](fw::CommandUi& ui) { seen.push_back(ui.enabled); });
    EXPECT_FALSE(chain.Route().Query(kId).enabled);
    chain.Handle(4, kId);
    fw::CommandUi ui = chain.Route().Query(kId);
    EXPECT_TRUE(ui.enabled);
    EXPECT_FALSE(ui.checked.has_value());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST(CommandRoute, RangesPassTheIdAndNullTargetsAreSkipped) {
    fw::CommandTarget target;
    std::vector<uint32_t> ids;
    // Both ends belong to the range: 100 and 105 run the handler, 99 and 106 do not.
    target.OnCommandRange(100, 105, [&ids](uint32_t id) { ids.push_back(id); });
    fw::CommandRoute route({nullptr, &target, nullptr});
    EXPECT_TRUE(route.Execute(100));
    EXPECT_TRUE(route.Execute(105));
    EXPECT_FALSE(route.Execute(99));
    EXPECT_FALSE(route.Execute(106));
    EXPECT_EQ(ids, (std::vector<uint32_t>{100, 105}));
}

}  // namespace
