/*
 * Checks that open waits show as Qt's override cursor while an fw::Application exists. Waits nest
 * and may begin and end on different threads, and the cursor stays until the last one ends. A
 * change made on a worker thread shows only once the UI thread runs its events.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <thread>

#include "platform/WaitCursor.h"
#include "platform/ui/Application.h"
#include "platform/ui/WaitCursorDisplay.h"

namespace {

bool WaitShapeOnScreen() {
    // overrideCursor() is null when no override is set, so that is tested before the shape is
    // read.
    return QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

TEST(WaitCursorDisplay, ShowsWhileAnyWaitIsOpenOnTheUiThread) {
    fw::Application application;
    EXPECT_FALSE(WaitShapeOnScreen());
    {
        fw::WaitCursorScope outer;
        EXPECT_TRUE(WaitShapeOnScreen());
        {
            fw::WaitCursorScope inner;
            EXPECT_TRUE(WaitShapeOnScreen());
        }
        EXPECT_TRUE(WaitShapeOnScreen());
    }
    EXPECT_FALSE(WaitShapeOnScreen());
    // Stricter than the shape check, which would also pass if an override of another shape were
    // left.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "every override was taken back";
}

TEST(WaitCursorDisplay, AWorkerThreadsWaitShowsOnceTheUiThreadRuns) {
    fw::Application application;
    std::thread worker([] { fw::BeginWaitCursor(); });
    worker.join();
    // qWaitFor runs the event loop while it polls, which lets the worker's change reach the
    // screen.
    EXPECT_TRUE(QTest::qWaitFor([] { return WaitShapeOnScreen(); }, 1000));
    // A different thread from the one that began the wait, so the open waits are not counted per
    // thread.
    std::thread ender([] { fw::EndWaitCursor(); });
    ender.join();
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::overrideCursor() == nullptr; }, 1000));
    EXPECT_FALSE(fw::WaitCursorShown());
}

TEST(WaitCursorDisplay, TheApplicationTakesItsCursorAlongWhenItGoes) {
    {
        fw::Application application;
        fw::BeginWaitCursor();
        EXPECT_TRUE(WaitShapeOnScreen());
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Balances the begin above so that no open wait is carried into later tests.
    fw::EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "nobody shows it after the application";
}

}  // namespace
