/*
 * Builds the in-place tool bar inside a container's frame and reports its button ids.
 */
#include "app/InPlaceFrame.h"

#include <QAction>
#include <QToolBar>

#include "res/CommandIds.h"
#include "res/ui/ToolBars.h"

CInPlaceFrame::CInPlaceFrame() {
    setAcceptDrops(true);
}

bool CInPlaceFrame::OnCreateControlBars(QMainWindow& containerFrame) {
    // The container frame owns the bar, so this pointer is good only while that frame lives.
    m_wndToolBar = containerFrame.addToolBar(QString());
    m_wndToolBar->setObjectName(QString::number(res::ID_VIEW_TOOLBAR));
    for (const fw::ToolBarButton& button : res::LoadToolBar(res::IDR_SRVR_INPLACE)) {
        if (button.id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action =
            m_wndToolBar->addAction(QIcon(QPixmap::fromImage(button.icon)), QString());
        // ToolBarIds reads the id back from here; separators carry none and are reported as 0.
        action->setData(button.id);
    }
    return true;
}

std::vector<uint32_t> CInPlaceFrame::ToolBarIds() const {
    std::vector<uint32_t> ids;
    if (m_wndToolBar != nullptr) {
        for (QAction* action : m_wndToolBar->actions()) {
            ids.push_back(action->isSeparator() ? 0 : action->data().toUInt());
        }
    }
    return ids;
}
