/*
 * Turns a font description into a QFont in two steps: the face becomes an installed family, and
 * the height becomes an em size in pixels. ResolveFont takes family, weight and style from
 * BaseFont and the size from EmPixels, which for cell heights has CellPerEm measure that same base
 * font. Families and ratios stay in static maps without a lock, so the first answer for a face
 * holds until the process ends.
 */
#include "platform/FontResolver.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/SymbolFaces.h"

namespace fw {
namespace {

struct Substitute {
    const char* face;
    const char* family;
};

constexpr Substitute kSubstitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

QString FallbackFamily() {
    static const QString family =
        QFontDatabase::hasFamily("Liberation Sans")
            ? QString("Liberation Sans")
            : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return family;
}

QString FindFamily(const std::string& face) {
    // The symbol tables belong to the stand-in, whatever else is installed.
    if (IsSymbolFace(face)) {
        return QFontDatabase::hasFamily(kSymbolStandInFamily) ? QString(kSymbolStandInFamily)
                                                              : FallbackFamily();
    }
    const QString name = QString::fromStdString(face);
    if (QFontDatabase::hasFamily(name)) {
        return name;
    }
    for (const Substitute& substitute : kSubstitutes) {
        // A substitute counts only when installed; otherwise the search ends at the general
        // fallback.
        if (name.compare(substitute.face, Qt::CaseInsensitive) == 0 &&
            QFontDatabase::hasFamily(substitute.family)) {
            return substitute.family;
        }
    }
    return FallbackFamily();
}

int Weight(const Font& font) {
    // Weight 0 means normal, 400; others are held to the range QFont accepts, so 1200 becomes
    // 1000.
    return font.weight == 0 ? 400 : std::clamp(font.weight, 1, 1000);
}

QFont BaseFont(const Font& font) {
    QFont qfont(ResolveFontFamily(font.face));
    qfont.setWeight(static_cast<QFont::Weight>(Weight(font)));
    qfont.setItalic(font.italic);
    // ImageCanvas caches text ink only when each pixel is fully covered or empty; smoothed edges
    // would send every text through QPainter.
    qfont.setStyleStrategy(QFont::NoAntialias);
    qfont.setKerning(false);
    return qfont;
}

// Ascent plus descent per pixel of em, measured once per family and style.
double CellPerEm(const Font& font) {
    static std::map<std::tuple<QString, int, bool>, double> ratios;
    const auto key = std::make_tuple(ResolveFontFamily(font.face), Weight(font), font.italic);
    auto found = ratios.find(key);
    if (found == ratios.end()) {
        // A large probe keeps rounding in the font's metrics small relative to the ratio.
        constexpr int kProbePixels = 1000;
        QFont probe = BaseFont(font);
        probe.setPixelSize(kProbePixels);
        const QFontMetricsF metrics(probe);
        const double ratio = (metrics.ascent() + metrics.descent()) / kProbePixels;
        // A font reporting no height gets 1.0, so EmPixels does not divide by zero.
        found = ratios.emplace(key, ratio > 0 ? ratio : 1.0).first;
    }
    return found->second;
}

int EmPixels(const Font& font) {
    // A negative height is the em itself: -12 gives 12 pixels. It is widened before negation
    // because the lowest 32-bit value has no positive counterpart.
    if (font.height < 0) {
        return static_cast<int>(std::min<int64_t>(-int64_t{font.height}, kMaxFontPixels));
    }
    const int cell = font.height == 0 ? kDefaultCellHeight : font.height;
    // With a ratio of 1.15, a 16-pixel cell gives 13.9, rounded to an em of 14.
    const double em = std::round(cell / CellPerEm(font));
    return static_cast<int>(std::clamp(em, 1.0, double{kMaxFontPixels}));
}

}  // namespace

QString ResolveFontFamily(const std::string& face) {
    static std::map<std::string, QString> families;
    auto found = families.find(face);
    if (found == families.end()) {
        found = families.emplace(face, FindFamily(face)).first;
    }
    return found->second;
}

QFont ResolveFont(const Font& font) {
    QFont qfont = BaseFont(font);
    qfont.setPixelSize(EmPixels(font));
    return qfont;
}

}  // namespace fw
