#pragma once

#include <QMdiSubWindow>

#include "platform/ui/CommandTarget.h"

namespace fw {

class View;

// An MDI child window holding one view; deleted when closed, which ends its
// view.
class ChildFrame : public QMdiSubWindow, public CommandTarget {
public:
    ChildFrame();

    View* view() const;
};

}  // namespace fw
