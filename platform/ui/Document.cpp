/*
 * Keeps the two-way link between a document and its views, and the window titles that depend on
 * it. Adding or removing a view sets both sides of the link and then retitles the frames, as a new
 * title does. The document does not own its views; it holds plain pointers that they must leave
 * before they die.
 */
#include "platform/ui/Document.h"

#include <algorithm>

#include "platform/TextCodec.h"
#include "platform/ui/ChildFrame.h"
#include "platform/ui/View.h"

namespace fw {

// Views that outlive the document are left with a null document rather than a dangling pointer.
Document::~Document() {
    for (View* view : m_views) {
        view->m_document = nullptr;
    }
}

void Document::SetTitle(std::string title) {
    m_title = std::move(title);
    UpdateFrameTitles();
}

void Document::AddView(View& view) {
    if (std::find(m_views.begin(), m_views.end(), &view) == m_views.end()) {
        m_views.push_back(&view);
        view.m_document = this;
    }
    UpdateFrameTitles();
}

// The views after the removed one move up: of ":1", ":2", ":3", closing the first leaves ":1" and
// ":2".
void Document::RemoveView(View& view) {
    std::erase(m_views, &view);
    view.m_document = nullptr;
    UpdateFrameTitles();
}

void Document::UpdateAllViews(View* sender, intptr_t hint) {
    // A view's update may not add or remove views; a copy keeps the walk safe.
    std::vector<View*> views = m_views;
    for (View* view : views) {
        // A null sender matches no view, so all of them are updated.
        if (view != sender) {
            view->OnUpdate(sender, hint);
        }
    }
}

// One window shows the title; several show ":1", ":2", ... after it.
void Document::UpdateFrameTitles() {
    for (size_t i = 0; i < m_views.size(); ++i) {
        ChildFrame* frame = m_views[i]->frame();
        if (frame == nullptr) {
            // A view without a frame is skipped but still takes up its number.
            continue;
        }
        std::string title = m_title;
        if (m_views.size() > 1) {
            title += ":" + std::to_string(i + 1);
        }
        frame->setWindowTitle(ToUnicode(title));
    }
}

}  // namespace fw
