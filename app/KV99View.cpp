#include "app/KV99View.h"

#include "res/CommandIds.h"

CKV99View::CKV99View() {
    // Ctrl+S stops at the window: saving as a view belongs to the window's
    // own commands, and the document's save must not run from this key.
    OnCommand(res::ID_FILE_SAVE, [] {});
}
