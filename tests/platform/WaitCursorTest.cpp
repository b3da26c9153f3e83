/*
 * Checks that scoped and explicit waits share one nesting count.
 */
#include <gtest/gtest.h>

#include "platform/WaitCursor.h"

namespace {

TEST(WaitCursorTest, NestedWaitsShowUntilTheLastEndsAndAStrayEndKeepsZero) {
    ASSERT_EQ(fw::WaitCursorCount(), 0);
    {
        fw::WaitCursorScope outer;
        fw::BeginWaitCursor();
        EXPECT_EQ(fw::WaitCursorCount(), 2);
        fw::EndWaitCursor();
        EXPECT_EQ(fw::WaitCursorCount(), 1);
    }
    EXPECT_EQ(fw::WaitCursorCount(), 0);
    // An end without a begin must not drive the count to -1, or the next begin would only reach
    // zero.
    fw::EndWaitCursor();
    EXPECT_EQ(fw::WaitCursorCount(), 0);
    fw::BeginWaitCursor();
    EXPECT_EQ(fw::WaitCursorCount(), 1);
    fw::EndWaitCursor();
}

}  // namespace
