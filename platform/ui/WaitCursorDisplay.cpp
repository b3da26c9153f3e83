#include "platform/ui/WaitCursorDisplay.h"

#include <QApplication>
#include <QThread>

#include "platform/WaitCursor.h"

namespace fw {
namespace {

// Only the UI thread reads or writes these.
bool g_installed = false;
bool g_shown = false;

// Makes the screen follow the count; running it twice changes nothing, so
// notices may arrive late or out of order.
void Follow() {
    bool wanted = g_installed && WaitCursorCount() > 0;
    if (wanted == g_shown) {
        return;
    }
    g_shown = wanted;
    if (wanted) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void OnCountChanged() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    if (QThread::currentThread() == application->thread()) {
        Follow();
    } else {
        QMetaObject::invokeMethod(application, &Follow, Qt::QueuedConnection);
    }
}

}  // namespace

void InstallWaitCursorDisplay() {
    g_installed = true;
    SetWaitCursorObserver(&OnCountChanged);
    Follow();
}

// A notice still queued from a worker finds the display gone and does nothing.
void RemoveWaitCursorDisplay() {
    SetWaitCursorObserver(nullptr);
    g_installed = false;
    Follow();
}

bool WaitCursorShown() { return g_shown; }

}  // namespace fw
