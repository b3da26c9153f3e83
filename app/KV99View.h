#pragma once

#include "app/MapViewCE97.h"

// The map window of the document template.
class CKV99View : public CMapViewCE97 {
public:
    CKV99View();

    // A new window's size in its frame.
    QSize sizeHint() const override { return {kInitialWidth, kInitialHeight}; }

private:
    static constexpr int kInitialWidth = 640;
    static constexpr int kInitialHeight = 440;
};
