#pragma once

#include "app/MapWindowEngine.h"
#include "platform/ui/View.h"

class CKV99Doc;

// The map window of the document template: a view engine attached to the
// document's map, painted through the engine's back buffer.
class CKV99View : public fw::View {
public:
    CKV99View();
    ~CKV99View() override;

    CKV99Doc* GetDocument() const;
    CMapWindowEngine& Engine() { return m_engine; }

    void OnInitialUpdate() override;
    // A new window's size in its frame.
    QSize sizeHint() const override { return {kInitialWidth, kInitialHeight}; }

protected:
    void OnSize(int width, int height) override;
    void OnDraw(fw::Canvas& canvas) override;

private:
    static constexpr int kInitialWidth = 640;
    static constexpr int kInitialHeight = 440;

    CMapWindowEngine m_engine;
};
