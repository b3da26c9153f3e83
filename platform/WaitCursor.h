#pragma once

namespace fw {

// The wait cursor as a counter of begun and not yet ended waits, as the
// classic framework kept it: the cursor shows while the count is above 0.
// Searches on the map's worker thread count too, so the counter is atomic.
void BeginWaitCursor();
void EndWaitCursor();
int WaitCursorCount();

// Told on any thread when the count leaves or reaches 0, so the window layer
// can show the cursor; null for none.
using WaitCursorObserver = void (*)();
void SetWaitCursorObserver(WaitCursorObserver observer);

// Shows the wait cursor for the life of the object.
class WaitCursorScope {
public:
    WaitCursorScope() { BeginWaitCursor(); }
    ~WaitCursorScope() { EndWaitCursor(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

}  // namespace fw
