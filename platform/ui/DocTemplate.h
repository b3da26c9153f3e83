#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/MenuModel.h"

namespace fw {

class ChildFrame;
class Document;
class MainFrame;
class View;

// What a template builds for each document and window.
struct DocTemplateParts {
    std::function<std::unique_ptr<Document>()> makeDocument;
    std::function<View*()> makeView;
    std::function<ChildFrame*()> makeFrame;  // empty: a plain ChildFrame
};

// The document template: makes documents and their child frames and views,
// owns the documents, names untitled ones by a prefix and a counter, and
// holds the menu the main frame shows while one of its windows is active.
class DocTemplate {
public:
    DocTemplate(std::string untitledPrefix, MenuModel menu, DocTemplateParts parts);
    ~DocTemplate();

    // A new untitled document in a new window; null when the document or
    // its window refused.
    Document* OpenNewDocument(MainFrame& mainFrame);
    // Takes a document built elsewhere (a file opened) and shows it.
    Document* AddDocument(std::unique_ptr<Document> document, MainFrame& mainFrame);
    // A further window on a document; null when the view refused creation.
    ChildFrame* CreateFrame(Document& document, MainFrame& mainFrame);
    void CloseAllDocuments();

    const std::vector<std::unique_ptr<Document>>& documents() const { return m_documents; }
    Document* FindDocument(const std::string& pathName) const;
    MenuModel& menu() { return m_menu; }

private:
    friend class View;
    void OnViewRemoved(Document& document);
    void RemoveDocument(Document& document);

    std::string m_untitledPrefix;
    int m_untitledCount = 0;
    MenuModel m_menu;
    DocTemplateParts m_parts;
    std::vector<std::unique_ptr<Document>> m_documents;
};

}  // namespace fw
