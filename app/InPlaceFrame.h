#pragma once

#include <QMainWindow>
#include <cstdint>
#include <vector>

class QToolBar;

// The frame of a document shown active inside another program's window. No
// such containers exist here; the frame keeps its own part: it builds the
// in-place tool bar 4 into the frame it is given and owns its commands.
class CInPlaceFrame : public QMainWindow {
public:
    static constexpr uint32_t kResizeBarId = 59395;

    CInPlaceFrame();

    // Builds the tool bar into the container's frame; false when it cannot.
    bool OnCreateControlBars(QMainWindow& containerFrame);
    QToolBar* toolBar() const { return m_wndToolBar; }
    // The ids of the tool bar's buttons, 0 for a gap.
    std::vector<uint32_t> ToolBarIds() const;

private:
    QToolBar* m_wndToolBar = nullptr;
};
