#pragma once

#include <QPoint>
#include <QtGlobal>

#include <vector>

namespace veldor {

// The stroke font labels are drawn with: each character a few polylines, as
// a pen plotter draws its own characters. Glyph coordinates are on a grid
// kGlyphWidth units wide whose cap height is kGlyphHeight units: the base
// line is at 0, descenders reach -4, accents of capitals up to 16, and a
// glyph may lean a unit or two into the space between characters.
struct Glyph {
    std::vector<std::vector<QPoint>> strokes;
    // False for bytes the font has no drawing for; they still take a place.
    bool defined = false;
};

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 12;

// The glyph of one byte of label text in the Windows-1250 code page; the
// blank is defined and empty.
const Glyph &strokeGlyph(quint8 byte);

} // namespace veldor
