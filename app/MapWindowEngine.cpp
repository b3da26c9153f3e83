#include "app/MapWindowEngine.h"

#include <QMetaObject>

#include "platform/ui/View.h"

void CMapWindowEngine::RequestRepaint(bool rerender) {
    SetStateFlags(rerender ? ES_REDRAW | ES_RERENDER : ES_REDRAW);
    // Queued with the window as context: dropped if the window is gone first.
    fw::View* window = &m_window;
    QMetaObject::invokeMethod(
        window, [window] { window->Invalidate(); }, Qt::QueuedConnection);
}
