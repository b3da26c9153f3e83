#pragma once

#include "platform/ui/ChildFrame.h"

// The MDI child that holds one map window; nothing of its own beyond the
// framework's child frame.
class CChildFrame : public fw::ChildFrame {};
