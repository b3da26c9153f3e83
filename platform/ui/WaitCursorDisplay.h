#pragma once

namespace fw {

// Shows the wait cursor over the whole program while the wait count is above
// 0, whichever thread changed the count. The application object installs it
// for its lifetime.
void InstallWaitCursorDisplay();
void RemoveWaitCursorDisplay();
// Whether the program shows the wait cursor now.
bool WaitCursorShown();

}  // namespace fw
