#pragma once

#include <optional>

#include "platform/Canvas.h"
#include "render/EngineHost.h"

// Selects a pen, brush or font into a canvas for the life of the object and
// then puts back what was selected before, as every overlay must leave the
// canvas.
template <typename T, T (fw::Canvas::*Select)(const T&)>
class CanvasSelection {
public:
    CanvasSelection(fw::Canvas& canvas, const T& object)
        : m_canvas(canvas), m_previous((canvas.*Select)(object)) {}
    ~CanvasSelection() { (m_canvas.*Select)(m_previous); }
    CanvasSelection(const CanvasSelection&) = delete;
    CanvasSelection& operator=(const CanvasSelection&) = delete;

private:
    fw::Canvas& m_canvas;
    T m_previous;
};

using PenSelection = CanvasSelection<fw::Pen, &fw::Canvas::SelectPen>;
using BrushSelection = CanvasSelection<fw::Brush, &fw::Canvas::SelectBrush>;
using FontSelection = CanvasSelection<fw::Font, &fw::Canvas::SelectFont>;

// The application's names font for the life of the object; without one the
// canvas keeps its own.
class NamesFontSelection {
public:
    explicit NamesFontSelection(fw::Canvas& canvas) {
        const EngineHost* host = GetEngineHost();
        const std::optional<fw::Font> font = host != nullptr ? host->NamesFont() : std::nullopt;
        if (font) {
            m_selection.emplace(canvas, *font);
        }
    }

private:
    std::optional<FontSelection> m_selection;
};
