// Labels: LB drawn with the stroke font through the canvas, and the
// instructions that set labels up (DT, SI, SR, DI, DR, SL, CP, LO, ES);
// BL and PB, a label kept for later.
#include "interpreter/interpreter.h"
#include "interpreter/strokefont.h"

#include <cmath>

namespace veldor {

namespace {

// The plotting area that relative sizes and directions refer to, and the
// plotter's unit.
constexpr double kAreaWidth = 10000;
constexpr double kAreaHeight = 7200;
constexpr double kUnitsPerCm = 400;

bool validOrigin(int n) { return (n >= 1 && n <= 9) || (n >= 11 && n <= 19); }

} // namespace

// Label geometry for the current settings and mapping: offsets along the
// writing direction and up from it, in plotter units, turned into the user
// units that PlotX and PlotY hold.
struct Interpreter::LabelFrame {
    double userPerUnitX, userPerUnitY;
    double runX, runY;
    double width, height, advance, lineFeed;

    void offset(double along, double up, double &x, double &y) const
    {
        x += (along * runX - up * runY) * userPerUnitX;
        y += (along * runY + up * runX) * userPerUnitY;
    }
};

Interpreter::LabelFrame Interpreter::labelFrame()
{
    const double plain = PlotterStepMm / PixelPitchMm;
    auto perUnit = [plain](double scale) {
        const double k = plain / scale;
        return std::isfinite(k) ? k : 0.0;
    };
    const LabelSettings &s = Labels;
    return {perUnit(ScaleX),
            perUnit(ScaleY),
            s.runX,
            s.runY,
            s.charWidth,
            s.charHeight,
            1.5 * s.charWidth * (1 + s.extraSpace),
            2 * s.charHeight * (1 + s.extraLines)};
}

void Interpreter::resetLabels() { Labels = LabelSettings{}; }

// A label, CP or line feed that starts where the last one left the pen
// keeps its carriage-return point; any other movement starts a new one.
void Interpreter::labelStart()
{
    LabelSettings &s = Labels;
    if (!s.leftValid || s.leftX != PlotX || s.leftY != PlotY) {
        s.returnX = PlotX;
        s.returnY = PlotY;
    }
}

void Interpreter::labelLeave(double x, double y)
{
    PlotX = x;
    PlotY = y;
    PenX = PlotterToPixelX(x);
    PenY = PlotterToPixelY(y);
    moveTo(px(PenY), px(PenX));
    Labels.leftX = x;
    Labels.leftY = y;
    Labels.leftValid = true;
    UpdateStatusCaption();
}

// One line of label text from the pen position (x, y), placed by the label
// origin; (x, y) becomes the next character position, on the line's base.
void Interpreter::drawLabelLine(const LabelFrame &f, std::string_view text, double &x, double &y)
{
    int places = 0;
    for (char c : text)
        places += c == '\b' ? -1 : quint8(c) >= 32 ? 1 : 0;
    const double length = places > 0 ? (places - 1) * f.advance + f.width : 0;
    const int origin = Labels.origin % 10;
    const int across = (origin - 1) / 3; // left, centre, right
    const int upright = (origin - 1) % 3; // bottom, middle, top
    const bool offsetOrigin = Labels.origin > 10;
    const double shiftAlong = -across * length / 2 + (offsetOrigin ? (1 - across) * f.width / 2 : 0);
    const double shiftUp = -upright * f.height / 2 + (offsetOrigin ? (1 - upright) * f.height / 2 : 0);
    f.offset(shiftAlong, shiftUp, x, y);

    const bool thin = m_canvas.penWidth() <= 1;
    struct Pixel {
        qint64 column, row;
    };
    auto pixel = [this](double ux, double uy) { return Pixel{px(PlotterToPixelY(uy)), px(PlotterToPixelX(ux))}; };
    for (char c : text) {
        if (c == '\b') {
            f.offset(-f.advance, 0, x, y);
            continue;
        }
        if (quint8(c) < 32)
            continue;
        for (const std::vector<QPoint> &stroke : strokeGlyph(quint8(c)).strokes) {
            Pixel last{};
            for (size_t i = 0; i < stroke.size(); ++i) {
                double ux = x, uy = y;
                const double up = stroke[i].y() * f.height / kGlyphHeight;
                f.offset(stroke[i].x() * f.width / kGlyphWidth + up * Labels.slant, up, ux, uy);
                last = pixel(ux, uy);
                if (i == 0)
                    moveTo(last.column, last.row);
                else
                    lineTo(last.column, last.row);
            }
            // A plotter's pen leaves ink at both ends of a stroke; the
            // canvas leaves a line's last pixel out, so it is set here.
            if (thin)
                lineTo(last.column + 1, last.row);
        }
        f.offset(f.advance, 0, x, y);
    }
    f.offset(0, -shiftUp, x, y);
}

// The text runs to the terminator; an item cut before it (no terminator in
// it) holds the text as far as it goes, without the ';' it was cut at.
std::string_view Interpreter::takeLabelText()
{
    std::string_view text = restOfParams();
    m_paramPos = m_paramText.size();
    const size_t end = text.find(Labels.terminator);
    if (end == std::string_view::npos) {
        if (!text.empty() && text.back() == ';')
            text.remove_suffix(1);
        return text;
    }
    return text.substr(0, end + (Labels.printTerminator ? 1 : 0));
}

void Interpreter::handleLB() { drawLabel(takeLabelText()); }

// BL keeps a label for PB to draw, at the pen position PB finds.
void Interpreter::handleBL()
{
    const std::string_view text = takeLabelText();
    Labels.buffered.assign(text.data(), text.size());
}

void Interpreter::handlePB() { drawLabel(Labels.buffered); }

void Interpreter::drawLabel(std::string_view text)
{
    labelStart();
    const LabelFrame f = labelFrame();
    double x = PlotX, y = PlotY;
    size_t lineStart = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n')
            continue;
        drawLabelLine(f, text.substr(lineStart, i - lineStart), x, y);
        lineStart = i + 1;
        if (i == text.size())
            break;
        if (text[i] == '\r') {
            x = Labels.returnX;
            y = Labels.returnY;
        } else {
            f.offset(0, -f.lineFeed, x, y);
            f.offset(0, -f.lineFeed, Labels.returnX, Labels.returnY);
        }
    }
    labelLeave(x, y);
}

// DT takes the character right after it; ",0" after it has the terminator
// drawn too. A missing one, or one the plotter refuses, gives ETX back.
void Interpreter::handleDT()
{
    const std::string_view rest = restOfParams();
    m_paramPos = m_paramText.size();
    Labels.terminator = LabelSettings::kDefaultTerminator;
    Labels.printTerminator = false;
    if (rest.empty())
        return;
    const char t = rest[0];
    if (t == ';' || t == '\0' || t == '\n' || t == '\x1b')
        return;
    Labels.terminator = t;
    Labels.printTerminator = rest.substr(1).starts_with(",0");
}

// SI in centimetres, SR in percent of the plotting area; without
// parameters the default size. A width without a height is ignored, as
// the plotter ignores it.
void Interpreter::handleCharSize(bool relative)
{
    if (!paramsLeft()) {
        Labels.charWidth = LabelSettings::kDefaultCharWidth;
        Labels.charHeight = LabelSettings::kDefaultCharHeight;
        return;
    }
    double w = 0, h = 0;
    ReadIntParam(w);
    if (!ReadIntParam(h))
        return;
    Labels.charWidth = relative ? w / 100 * kAreaWidth : w * kUnitsPerCm;
    Labels.charHeight = relative ? h / 100 * kAreaHeight : h * kUnitsPerCm;
}

// DI as run and rise in plotter units, DR in percent of the plotting area.
void Interpreter::handleDirection(bool relative)
{
    if (!paramsLeft()) {
        Labels.runX = 1;
        Labels.runY = 0;
        return;
    }
    double run = 0, rise = 0;
    ReadIntParam(run);
    if (!ReadIntParam(rise))
        return;
    if (relative) {
        run *= kAreaWidth / 100;
        rise *= kAreaHeight / 100;
    }
    const double length = std::hypot(run, rise);
    if (!(length > 0) || !std::isfinite(length))
        return;
    Labels.runX = run / length;
    Labels.runY = rise / length;
}

// CP moves by character cells (lines up when positive); without parameters
// it is a carriage return and line feed.
void Interpreter::handleCP()
{
    labelStart();
    const LabelFrame f = labelFrame();
    double x = PlotX, y = PlotY;
    if (!paramsLeft()) {
        f.offset(0, -f.lineFeed, Labels.returnX, Labels.returnY);
        x = Labels.returnX;
        y = Labels.returnY;
    } else {
        double spaces = 0, lines = 0;
        ReadIntParam(spaces);
        ReadIntParam(lines);
        f.offset(spaces * f.advance, lines * f.lineFeed, x, y);
        f.offset(0, lines * f.lineFeed, Labels.returnX, Labels.returnY);
    }
    labelLeave(x, y);
}

void Interpreter::handleLO()
{
    double n = 1;
    ReadIntParam(n);
    if (n >= 1 && n <= 19 && n == std::trunc(n) && validOrigin(int(n)))
        Labels.origin = int(n);
}

void Interpreter::handleSL()
{
    double slant = 0;
    ReadIntParam(slant);
    Labels.slant = slant;
}

void Interpreter::handleES()
{
    double spaces = 0, lines = 0;
    ReadIntParam(spaces);
    ReadIntParam(lines);
    Labels.extraSpace = spaces;
    Labels.extraLines = lines;
}

} // namespace veldor
