/*
 * Wraps a view in a self-deleting MDI window; view() is null when the inner widget is absent or no
 * View.
 */
#include "platform/ui/ChildFrame.h"

#include "platform/ui/View.h"

namespace fw {

ChildFrame::ChildFrame() { setAttribute(Qt::WA_DeleteOnClose); }

View* ChildFrame::view() const { return dynamic_cast<View*>(widget()); }

}  // namespace fw
