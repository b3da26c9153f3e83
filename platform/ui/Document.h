#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/CommandTarget.h"

namespace fw {

class DocTemplate;
class View;

// A document: its title and file path, the views showing it, and its place
// on the command route after its active view. Its template owns it and
// deletes it when its last view goes.
class Document : public CommandTarget {
public:
    Document() = default;
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Texts are code page 1251; setting the title retitles the frames.
    const std::string& title() const { return m_title; }
    void SetTitle(std::string title);
    const std::string& pathName() const { return m_pathName; }
    void SetPathName(std::string pathName) { m_pathName = std::move(pathName); }

    const std::vector<View*>& views() const { return m_views; }
    // The template's part when a view is created or destroyed.
    virtual void AddView(View& view);
    virtual void RemoveView(View& view);
    // Calls OnUpdate on every view but the sender.
    void UpdateAllViews(View* sender, intptr_t hint = 0);

    DocTemplate* docTemplate() const { return m_template; }

    // Fills a fresh untitled document; false refuses it.
    virtual bool OnNewDocument() { return true; }

private:
    friend class DocTemplate;

    void UpdateFrameTitles();

    std::string m_title;
    std::string m_pathName;
    std::vector<View*> m_views;
    DocTemplate* m_template = nullptr;
};

}  // namespace fw
