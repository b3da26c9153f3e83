#include "app/KV99View.h"

#include "app/KV99Doc.h"
#include "res/CommandIds.h"

CKV99View::CKV99View() : m_engine(*this) {
    // Ctrl+S stops at the window: saving as a view belongs to the window's
    // own commands, and the document's save must not run from this key.
    OnCommand(res::ID_FILE_SAVE, [] {});
}

// The map's worker lets go of the window before any of it is destroyed,
// and the engine of its buffers before the document (and so the map) can go.
CKV99View::~CKV99View() {
    if (CKV99Doc* document = GetDocument()) {
        document->DetachMapView(m_engine);
    }
    m_engine.AttachMap(nullptr);
}

CKV99Doc* CKV99View::GetDocument() const {
    return dynamic_cast<CKV99Doc*>(fw::View::GetDocument());
}

void CKV99View::OnInitialUpdate() {
    if (CKV99Doc* document = GetDocument()) {
        m_engine.AttachMap(&document->m_MapRef.m_pMap);
        document->AttachMapView(m_engine);
    }
    fw::View::OnInitialUpdate();
}

void CKV99View::OnSize(int width, int height) {
    m_engine.clientRect = {0, 0, width, height};
}

void CKV99View::OnDraw(fw::Canvas& canvas) {
    m_engine.PaintBackBuffer(canvas);
}
