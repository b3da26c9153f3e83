#pragma once

#include <QFont>
#include <QString>
#include <string>

#include "platform/CanvasTypes.h"

// Font descriptions as the program writes them, turned into installed fonts.
namespace fw {

// The installed family drawn for a face: for a symbol face its stand-in
// family (see SymbolFaces.h); else the face itself when installed
// (faces added to QFontDatabase count when added before their first use),
// else its metric-compatible stand-in ("Arial" is Liberation Sans), else
// Liberation Sans, else the system's general font. UI thread only, like all
// drawing.
QString ResolveFontFamily(const std::string& face);

// The Qt font for a description, unrotated; its pixel size is the em height.
// A cell height becomes the em whose ascent plus descent matches it; 0 is
// a 16-pixel cell; the em is kept within 1..kMaxFontPixels.
QFont ResolveFont(const Font& font);

inline constexpr int kMaxFontPixels = 2048;
inline constexpr int kDefaultCellHeight = 16;

}  // namespace fw
