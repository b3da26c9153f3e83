#pragma once

#include <QPoint>

#include "platform/ui/Window.h"

namespace fw {

class ChildFrame;
class Document;
class MenuModel;

// A window that shows a document inside a child frame. It starts the command
// route (view, document, child frame, main frame, application) and offers its
// keys to the main frame's accelerators before its own key handling.
class View : public Window {
public:
    View() = default;
    ~View() override;

    Document* GetDocument() const { return m_document; }
    ChildFrame* frame() const;
    CommandRoute Route();
    // Shows a pop-up of a menu through the pop-up runner and routes the
    // chosen command from this view; the id chosen, 0 for none.
    uint32_t TrackPopupMenu(const MenuModel& menu, size_t popupIndex, QPoint globalPos);

    // After the view joined its document and frame; by default an update.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0); }
    // A change of the document; by default a repaint.
    virtual void OnUpdate(View* /*sender*/, intptr_t /*hint*/) { Invalidate(); }

protected:
    bool PreTranslateKey(uint32_t virtualKey, uint32_t modifiers) override;

private:
    friend class Document;
    Document* m_document = nullptr;
};

}  // namespace fw
