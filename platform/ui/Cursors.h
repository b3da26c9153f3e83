#pragma once

#include <QCursor>
#include <cstdint>

// Cursors by id: the system's standard shapes and the program's own pictures,
// which the application registers under their resource ids at start-up. An id
// nobody registered shows the arrow.
namespace fw {

enum StandardCursor : uint32_t {
    kCursorArrow = 32512,
    kCursorWait = 32514,
    kCursorCross = 32515,
    kCursorSizeAll = 32646,
};

void RegisterCursor(uint32_t id, const QCursor& cursor);
void UnregisterCursors();
QCursor CursorOf(uint32_t id);

}  // namespace fw
