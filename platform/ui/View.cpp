/*
 * Links a view to its document and main frame. Menu choices travel along the command route, keys
 * are offered to the main frame's accelerators, and destruction reports to the document and then
 * to its template.
 */
#include "platform/ui/View.h"

#include "platform/ui/ChildFrame.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/QtMenus.h"

namespace fw {

View::~View() {
    if (m_document == nullptr) {
        return;
    }
    // The local reference keeps the document at hand for the template call, whatever RemoveView
    // does to m_document.
    Document& document = *m_document;
    document.RemoveView(*this);
    if (DocTemplate* owner = document.docTemplate()) {
        owner->OnViewRemoved(document);
    }
}

ChildFrame* View::frame() const { return dynamic_cast<ChildFrame*>(parentWidget()); }

CommandRoute View::Route() {
    if (auto* mainFrame = dynamic_cast<MainFrame*>(window())) {
        return mainFrame->RouteFrom(this);
    }
    // Outside a main frame the route stops at the child frame.
    return CommandRoute({this, m_document, frame()});
}

uint32_t View::TrackPopupMenu(const MenuModel& menu, size_t popupIndex, QPoint globalPos) {
    uint32_t id = PopupMenus().Run(menu, popupIndex, globalPos, this);
    if (id != 0) {
        Route().Execute(id);
    }
    return id;
}

bool View::PreTranslateKey(uint32_t virtualKey, uint32_t modifiers) {
    auto* mainFrame = dynamic_cast<MainFrame*>(window());
    // True makes Window::keyPressEvent skip OnKeyDown, so an accelerator's key never reaches the
    // view's own handler.
    return mainFrame != nullptr && mainFrame->TranslateAccelerator(virtualKey, modifiers, this);
}

}  // namespace fw
