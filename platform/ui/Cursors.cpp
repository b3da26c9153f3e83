#include "platform/ui/Cursors.h"

#include <map>

namespace fw {
namespace {

// Built on first use: no Qt object may live in static storage before the
// application object exists.
std::map<uint32_t, QCursor>& Registered() {
    static auto* cursors = new std::map<uint32_t, QCursor>;
    return *cursors;
}

Qt::CursorShape StandardShape(uint32_t id) {
    switch (id) {
        case kCursorWait:
            return Qt::WaitCursor;
        case kCursorCross:
            return Qt::CrossCursor;
        case kCursorSizeAll:
            return Qt::SizeAllCursor;
        default:
            return Qt::ArrowCursor;
    }
}

}  // namespace

void RegisterCursor(uint32_t id, const QCursor& cursor) { Registered()[id] = cursor; }

void UnregisterCursors() { Registered().clear(); }

QCursor CursorOf(uint32_t id) {
    auto found = Registered().find(id);
    return found != Registered().end() ? found->second : QCursor(StandardShape(id));
}

}  // namespace fw
