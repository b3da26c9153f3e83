/*
 * Creates documents with their windows and keeps the documents alive until their last view goes. A
 * new document is filled, titled, put in the owned list and then given a frame and view; if the
 * window fails, the document is taken out again. Closing runs the other way: frames are deleted,
 * and the departing views lead back to OnViewRemoved, which drops a document without views.
 * Document pointers handed out are not owning and end with that removal.
 */
#include "platform/ui/DocTemplate.h"

#include <algorithm>

#include "platform/ui/ChildFrame.h"
#include "platform/ui/Document.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/View.h"

namespace fw {

DocTemplate::DocTemplate(std::string untitledPrefix, MenuModel menu, DocTemplateParts parts)
    : m_untitledPrefix(std::move(untitledPrefix)), m_menu(std::move(menu)), m_parts(std::move(parts)) {}

// Windows still open hold views of our documents: they go first.
DocTemplate::~DocTemplate() { CloseAllDocuments(); }

Document* DocTemplate::OpenNewDocument(MainFrame& mainFrame) {
    std::unique_ptr<Document> document = m_parts.makeDocument();
    // A refused document is not in the list yet, so the unique_ptr destroys it on return.
    if (!document->OnNewDocument()) {
        return nullptr;
    }
    // The number is counted up only after the window exists, so a failure uses none up. With the
    // prefix "Doc" and a count of 2 the title is "Doc3"; if the window is refused, the next
    // attempt is "Doc3" again.
    document->SetTitle(m_untitledPrefix + std::to_string(m_untitledCount + 1));
    Document* added = AddDocument(std::move(document), mainFrame);
    if (added != nullptr) {
        ++m_untitledCount;
    }
    return added;
}

Document* DocTemplate::AddDocument(std::unique_ptr<Document> document, MainFrame& mainFrame) {
    // Set before the frame is made, because MainFrame::AddChild picks the menu through the
    // document's template.
    document->m_template = this;
    // The reference is to the document on the heap, so it stays valid when the vector grows.
    Document& added = *m_documents.emplace_back(std::move(document));
    if (CreateFrame(added, mainFrame) == nullptr) {
        // This destroys the document, so `added` must not be used afterwards.
        RemoveDocument(added);
        return nullptr;
    }
    return &added;
}

ChildFrame* DocTemplate::CreateFrame(Document& document, MainFrame& mainFrame) {
    ChildFrame* frame = m_parts.makeFrame ? m_parts.makeFrame() : new ChildFrame;
    View* view = m_parts.makeView();
    // The frame becomes the view's parent here, so deleting the frame below deletes the view with
    // it.
    frame->setWidget(view);
    if (!view->Create()) {
        delete frame;  // the view was never attached: nothing to remove
        return nullptr;
    }
    // The view joins its document before the frame is shown, since activation looks up the menu
    // and the command route through it. OnInitialUpdate comes last, when the view has both its
    // document and its window.
    document.AddView(*view);
    mainFrame.AddChild(*frame);
    view->OnInitialUpdate();
    return frame;
}

void DocTemplate::CloseAllDocuments() {
    while (!m_documents.empty()) {
        Document& document = *m_documents.back();
        if (document.views().empty()) {
            RemoveDocument(document);
            continue;
        }
        // Deleting the last frame removes the document through OnViewRemoved.
        std::vector<View*> views = document.views();
        // `views` is a copy because the document's own list shrinks as frames go. After the last
        // deletion the document itself may be gone, so nothing here may touch it again; the outer
        // loop takes a fresh back().
        for (View* view : views) {
            delete view->frame();
        }
    }
}

Document* DocTemplate::FindDocument(const std::string& pathName) const {
    for (const auto& document : m_documents) {
        // Untitled documents have an empty path, so an empty search matches none of them. The
        // comparison is exact, case included.
        if (!pathName.empty() && document->pathName() == pathName) {
            return document.get();
        }
    }
    return nullptr;
}

void DocTemplate::OnViewRemoved(Document& document) {
    if (document.views().empty()) {
        RemoveDocument(document);
    }
}

// Out of the list before it is destroyed: its destructor may walk the others.
void DocTemplate::RemoveDocument(Document& document) {
    auto found = std::find_if(m_documents.begin(), m_documents.end(),
                              [&document](const auto& owned) { return owned.get() == &document; });
    if (found != m_documents.end()) {
        // The erase drops an already emptied pointer; the document is destroyed at the end of this
        // block, when `removed` goes out of scope. A document not in the list is left alone.
        std::unique_ptr<Document> removed = std::move(*found);
        m_documents.erase(found);
    }
}

}  // namespace fw
