/*
 * Supplies the pen strokes for each byte of the Windows-1250 code page. The first call of
 * strokeGlyph builds the Font, which decodes each byte to a Unicode character and takes its
 * strokes from the base table or, failing that, composes a letter and an accent from Qt's
 * canonical decomposition. Both ways go through appendStrokes, which parses the table text into
 * lists of points. A byte that neither way covers keeps its default glyph. After that the table is
 * only read.
 */
#include "interpreter/strokefont.h"

#include "document/cp1250.h"

#include <QString>

#include <array>
#include <cstdlib>
#include <string_view>

namespace veldor {

namespace {

// Strokes separated by ';', points by blanks, each point "x,y" on the glyph
// grid. Every stroke has at least two points: a dot is a stroke one unit
// long, so that it leaves ink like any line.
struct GlyphSource {
    char16_t character;
    const char *strokes;
};

// The base line is y = 0 and capitals reach y = 12; descenders go down to -4. Most shapes keep x
// within 0 to 8, but a few, such as the em dash from -2 to 10, reach past it. The text for 'A'
// gives two strokes, one of three points and one of two.
constexpr GlyphSource kBaseGlyphs[] = {
    {u' ', ""},
    {u'!', "4,12 4,4; 4,1 4,0"},
    {u'"', "2,12 2,9; 6,12 6,9"},
    {u'#', "3,12 2,0; 6,12 5,0; 1,8 8,8; 0,4 7,4"},
    {u'$', "8,10 6,12 2,12 0,10 0,8 2,6 6,6 8,4 8,2 6,0 2,0 0,2; 4,14 4,-2"},
    {u'%', "0,12 3,12 3,9 0,9 0,12; 8,12 0,0; 5,3 8,3 8,0 5,0 5,3"},
    {u'&', "8,0 1,9 1,11 2,12 4,12 5,11 5,9 0,4 0,1 1,0 4,0 8,4"},
    {u'\'', "4,12 4,9"},
    {u'(', "5,13 3,11 2,8 2,4 3,1 5,-1"},
    {u')', "3,13 5,11 6,8 6,4 5,1 3,-1"},
    {u'*', "4,10 4,2; 1,8 7,4; 7,8 1,4"},
    {u'+', "4,9 4,1; 0,5 8,5"},
    {u',', "4,1 4,0 3,-2"},
    {u'-', "1,5 7,5"},
    {u'.', "4,1 4,0"},
    {u'/', "8,12 0,0"},
    {u'0', "2,12 6,12 8,10 8,2 6,0 2,0 0,2 0,10 2,12; 8,10 0,2"},
    {u'1', "2,10 4,12 4,0; 2,0 6,0"},
    {u'2', "0,10 2,12 6,12 8,10 8,8 0,0 8,0"},
    {u'3', "0,12 8,12 4,7 6,7 8,5 8,2 6,0 2,0 0,2"},
    {u'4', "6,0 6,12 0,3 8,3"},
    {u'5', "8,12 0,12 0,7 6,7 8,5 8,2 6,0 2,0 0,2"},
    {u'6', "7,12 3,12 0,8 0,2 2,0 6,0 8,2 8,5 6,7 2,7 0,5"},
    {u'7', "0,12 8,12 3,0"},
    {u'8', "2,12 6,12 8,10 8,8 6,6 2,6 0,4 0,2 2,0 6,0 8,2 8,4 6,6; 2,6 0,8 0,10 2,12"},
    {u'9', "8,7 6,5 2,5 0,7 0,10 2,12 6,12 8,10 8,4 5,0 1,0"},
    {u':', "4,8 4,7; 4,1 4,0"},
    {u';', "4,8 4,7; 4,1 4,0 3,-2"},
    {u'<', "7,10 1,5 7,0"},
    {u'=', "0,7 8,7; 0,3 8,3"},
    {u'>', "1,10 7,5 1,0"},
    {u'?', "0,10 2,12 6,12 8,10 8,8 4,5 4,3; 4,1 4,0"},
    {u'@', "6,4 6,8 4,9 2,8 2,5 3,4 6,4 8,6 8,10 6,12 2,12 0,10 0,2 2,0 7,0"},
    {u'A', "0,0 4,12 8,0; 2,6 6,6"},
    {u'B', "0,0 0,12 6,12 8,10 8,8 6,6 0,6; 6,6 8,4 8,2 6,0 0,0"},
    {u'C', "8,10 6,12 2,12 0,10 0,2 2,0 6,0 8,2"},
    {u'D', "0,0 0,12 5,12 8,9 8,3 5,0 0,0"},
    {u'E', "8,12 0,12 0,0 8,0; 0,6 5,6"},
    {u'F', "8,12 0,12 0,0; 0,6 5,6"},
    {u'G', "8,10 6,12 2,12 0,10 0,2 2,0 6,0 8,2 8,5 5,5"},
    {u'H', "0,12 0,0; 8,12 8,0; 0,6 8,6"},
    {u'I', "2,12 6,12; 4,12 4,0; 2,0 6,0"},
    {u'J', "8,12 8,2 6,0 2,0 0,2 0,4"},
    {u'K', "0,12 0,0; 8,12 0,4; 2,6 8,0"},
    {u'L', "0,12 0,0 8,0"},
    {u'M', "0,0 0,12 4,6 8,12 8,0"},
    {u'N', "0,0 0,12 8,0 8,12"},
    {u'O', "2,12 6,12 8,10 8,2 6,0 2,0 0,2 0,10 2,12"},
    {u'P', "0,0 0,12 6,12 8,10 8,8 6,6 0,6"},
    {u'Q', "2,12 6,12 8,10 8,2 6,0 2,0 0,2 0,10 2,12; 5,3 8,0"},
    {u'R', "0,0 0,12 6,12 8,10 8,8 6,6 0,6; 4,6 8,0"},
    {u'S', "8,10 6,12 2,12 0,10 0,8 2,6 6,6 8,4 8,2 6,0 2,0 0,2"},
    {u'T', "0,12 8,12; 4,12 4,0"},
    {u'U', "0,12 0,2 2,0 6,0 8,2 8,12"},
    {u'V', "0,12 4,0 8,12"},
    {u'W', "0,12 2,0 4,8 6,0 8,12"},
    {u'X', "0,12 8,0; 8,12 0,0"},
    {u'Y', "0,12 4,6 8,12; 4,6 4,0"},
    {u'Z', "0,12 8,12 0,0 8,0"},
    {u'[', "5,13 2,13 2,-1 5,-1"},
    {u'\\', "0,12 8,0"},
    {u']', "3,13 6,13 6,-1 3,-1"},
    {u'^', "2,9 4,12 6,9"},
    {u'_', "0,-2 8,-2"},
    {u'`', "3,12 5,10"},
    {u'a', "1,8 6,8 8,6 8,0; 8,5 2,5 0,3 0,2 2,0 6,0 8,2"},
    {u'b', "0,12 0,0; 0,5 3,8 6,8 8,6 8,2 6,0 3,0 0,3"},
    {u'c', "8,7 7,8 2,8 0,6 0,2 2,0 7,0 8,1"},
    {u'd', "8,12 8,0; 8,5 5,8 2,8 0,6 0,2 2,0 5,0 8,3"},
    {u'e', "0,4 8,4 8,6 6,8 2,8 0,6 0,2 2,0 7,0"},
    {u'f', "7,12 5,12 3,10 3,0; 0,8 6,8"},
    {u'g', "8,8 8,-2 6,-4 1,-4; 8,5 5,8 2,8 0,6 0,2 2,0 5,0 8,3"},
    {u'h', "0,12 0,0; 0,5 3,8 6,8 8,6 8,0"},
    {u'i', "4,8 4,0; 4,11 4,10"},
    {u'j', "5,8 5,-2 3,-4 1,-4; 5,11 5,10"},
    {u'k', "0,12 0,0; 6,8 0,2; 2,4 7,0"},
    {u'l', "3,12 3,1 4,0 5,0"},
    {u'm', "0,8 0,0; 0,6 2,8 3,8 4,6 4,0; 4,6 6,8 7,8 8,6 8,0"},
    {u'n', "0,8 0,0; 0,5 3,8 6,8 8,6 8,0"},
    {u'o', "2,8 6,8 8,6 8,2 6,0 2,0 0,2 0,6 2,8"},
    {u'p', "0,8 0,-4; 0,5 3,8 6,8 8,6 8,2 6,0 3,0 0,3"},
    {u'q', "8,8 8,-4; 8,5 5,8 2,8 0,6 0,2 2,0 5,0 8,3"},
    {u'r', "0,8 0,0; 0,4 4,8 7,8"},
    {u's', "8,7 7,8 1,8 0,7 0,5 1,4 7,4 8,3 8,1 7,0 1,0 0,1"},
    {u't', "3,12 3,1 4,0 6,0; 0,8 6,8"},
    {u'u', "0,8 0,2 2,0 5,0 8,3; 8,8 8,0"},
    {u'v', "0,8 4,0 8,8"},
    {u'w', "0,8 2,0 4,6 6,0 8,8"},
    {u'x', "0,8 8,0; 8,8 0,0"},
    {u'y', "0,8 4,0; 8,8 2,-4 0,-4"},
    {u'z', "0,8 8,8 0,0 8,0"},
    {u'{', "5,13 4,12 4,7 3,6 4,5 4,0 5,-1"},
    {u'|', "4,13 4,-1"},
    {u'}', "3,13 4,12 4,7 5,6 4,5 4,0 3,-1"},
    {u'~', "0,5 2,7 6,5 8,7"},
    // Letters and signs of the code page that are not a letter plus an accent.
    {u'\u0141', "0,12 0,0 8,0; -1,4 3,8"},      // Ł
    {u'\u0142', "3,12 3,1 4,0 5,0; 1,5 5,8"},   // ł
    {u'\u0110', "1,0 1,12 5,12 8,9 8,3 5,0 1,0; -1,6 3,6"}, // Đ
    {u'\u0111', "8,12 8,0; 8,5 5,8 2,8 0,6 0,2 2,0 5,0 8,3; 5,10 10,10"}, // đ
    {u'\u00DF', "0,0 0,10 2,12 5,12 7,10 7,8 5,7 7,5 7,2 5,0 3,0"}, // ß
    {u'\u00B0', "3,12 5,12 5,10 3,10 3,12"},    // °
    {u'\u00B5', "0,8 0,-4; 0,2 2,0 5,0 8,3; 8,8 8,0"}, // µ
    {u'\u00D7', "1,9 7,1; 7,9 1,1"},            // ×
    {u'\u00F7', "0,5 8,5; 4,9 4,8; 4,2 4,1"},   // ÷
    {u'\u00B1', "4,10 4,2; 0,6 8,6; 0,0 8,0"},  // ±
    {u'\u2013', "0,5 8,5"},                     // en dash
    {u'\u2014', "-2,5 10,5"},                   // em dash
    {u'\u00A0', ""},                            // no-break space
};

// Accents above a letter, relative to its top (12 for capitals and tall
// lower-case letters, 8 for the others); cedilla and ogonek hang from the
// base line instead.
struct AccentSource {
    char16_t mark;
    const char *strokes;
    // True keeps composeGlyph from lifting the strokes to the letter's top, as their y values
    // already count from the base line.
    bool belowBaseLine;
};

// For marks above, composeGlyph adds the letter's height to y. The acute "3,2 5,4" becomes 3,14
// 5,16 over a capital and 3,10 5,12 over a low letter.
constexpr AccentSource kAccents[] = {
    {u'\u0301', "3,2 5,4", false},         // acute
    {u'\u030C', "2,4 4,2 6,4", false},     // caron
    {u'\u030A', "4,2 5,3 4,4 3,3 4,2", false}, // ring
    {u'\u0308', "2,3 2,2; 6,3 6,2", false}, // diaeresis
    {u'\u0302', "2,2 4,4 6,2", false},     // circumflex
    {u'\u0306', "2,4 3,2 5,2 6,4", false}, // breve
    {u'\u030B', "2,2 3,4; 5,2 6,4", false}, // double acute
    {u'\u0307', "4,3 4,2", false},         // dot above
    {u'\u0328', "6,0 5,-2 6,-3 7,-3", true}, // ogonek
    {u'\u0327', "4,0 4,-1 5,-2 3,-3", true}, // cedilla
};

// The caron of d, t, l and L is written as a small stroke right of the stem.
constexpr GlyphSource kSideCarons[] = {
    {u'd', "10,12 9,10"},
    {u't', "6,12 5,10"},
    {u'l', "6,12 5,10"},
    {u'L', "3,12 2,10"},
};

// The stem of 'i' without its dot, used when an accent takes the dot's place.
constexpr const char *kDotlessI = "4,8 4,0";

// Leaves i on the first character that is not part of the number. Without digits it returns 0, and
// there is no overflow check, so it suits only small table values.
int readNumber(std::string_view s, size_t &i)
{
    const bool negative = i < s.size() && s[i] == '-';
    if (negative)
        ++i;
    int v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        v = v * 10 + (s[i++] - '0');
    return negative ? -v : v;
}

// Adds to what out already holds, which lets composeGlyph call it once for the letter and once for
// the mark. Each point is moved by shift, and a stroke of fewer than two points is dropped.
void appendStrokes(std::vector<std::vector<QPoint>> &out, std::string_view s, QPoint shift = {})
{
    std::vector<QPoint> stroke;
    size_t i = 0;
    // Runs one step past the last character, because the last stroke has no ';' after it and is
    // closed by the end of the text.
    while (i <= s.size()) {
        if (i == s.size() || s[i] == ';') {
            if (stroke.size() >= 2)
                out.push_back(stroke);
            stroke.clear();
            ++i;
            continue;
        }
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        const int x = readNumber(s, i);
        // Skips one character without looking at it, so a table entry must have the comma directly
        // after x; a blank there would shift the reading of the points that follow.
        ++i; // the comma
        const int y = readNumber(s, i);
        stroke.push_back(QPoint(x, y) + shift);
    }
}

// A linear search, used only while the font is built. The first entry for a character wins, and
// nullptr means it is not in the table.
const char *baseStrokes(char16_t c)
{
    for (const GlyphSource &g : kBaseGlyphs)
        if (g.character == c)
            return g.strokes;
    return nullptr;
}

// Decides how high an accent sits, so it must agree with the shapes in kBaseGlyphs: the letters
// named here reach y = 12, and composeGlyph takes 8 as the top of the others.
bool isTall(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || std::u16string_view(u"bdfhklt").find(c) != std::u16string_view::npos;
}

// A letter with an accent, from its canonical decomposition.
bool composeGlyph(QChar c, Glyph &out)
{
    // Compatibility decompositions, such as that of the ellipsis into three dots, are not a letter
    // with a mark and are refused.
    if (c.decompositionTag() != QChar::Canonical)
        return false;
    const QString parts = c.decomposition();
    if (parts.size() != 2)
        return false;
    const char16_t base = parts[0].unicode(), mark = parts[1].unicode();
    const char *baseText = base == u'i' ? kDotlessI : baseStrokes(base);
    if (!baseText)
        return false;
    const char *markText = nullptr;
    bool below = false;
    // Looked up before the general accents, so ď, ť, ľ and Ľ get their side stroke; with other
    // letters markText stays null and the caron from kAccents is used.
    if (mark == u'\u030C')
        for (const GlyphSource &s : kSideCarons)
            if (s.character == base) {
                markText = s.strokes;
                below = true; // already placed on the grid
            }
    if (!markText)
        for (const AccentSource &a : kAccents)
            if (a.mark == mark) {
                markText = a.strokes;
                below = a.belowBaseLine;
            }
    if (!markText)
        return false;
    appendStrokes(out.strokes, baseText);
    appendStrokes(out.strokes, markText, QPoint(0, below ? 0 : (isTall(base) ? kGlyphHeight : 8)));
    out.defined = true;
    return true;
}

// Indexed by the code page byte, not by the Unicode value: 0xE8 holds the glyph of č, which is
// U+010D.
struct Font {
    std::array<Glyph, 256> glyphs;
    Font()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QChar c = decodeCp1250(QByteArrayView(&byte, 1)).at(0);
            Glyph &g = glyphs[size_t(b)];
            // The base table comes first, so a character listed there is never composed. Letters
            // such as ł have to be listed, since Unicode gives them no canonical decomposition.
            if (const char *text = baseStrokes(c.unicode())) {
                appendStrokes(g.strokes, text);
                g.defined = true;
            } else {
                // The result can be ignored, because on failure the glyph stays as it was
                // constructed.
                composeGlyph(c, g);
            }
        }
    }
};

} // namespace

// The font is built once, on the first call, and lives until the program ends, so the returned
// reference may be kept. A quint8 cannot index past the 256 glyphs.
const Glyph &strokeGlyph(quint8 byte)
{
    static const Font font;
    return font.glyphs[byte];
}

} // namespace veldor
