// Labels: LB drawn with the stroke font through the canvas, and the
// instructions that set labels up (DT, SI, SR, DI, DR, SL, CP, LO, ES);
// BL and PB, a label kept for later.
#include "interpreter/interpreter.h"
#include "interpreter/strokefont.h"

#include <cmath>

namespace veldor {

namespace {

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
    const double width = s.relativeSize ? s.sizeX / 100 * s.areaWidth : s.sizeX;
    const double height = s.relativeSize ? s.sizeY / 100 * s.areaHeight : s.sizeY;
    double run = s.relativeDirection ? s.run / 100 * s.areaWidth : s.run;
    double rise = s.relativeDirection ? s.rise / 100 * s.areaHeight : s.rise;
    const double length = std::hypot(run, rise);
    if (length > 0 && std::isfinite(length)) {
        run /= length;
        rise /= length;
    } else {
        run = 1;
        rise = 0;
    }
    return {perUnit(ScaleX),
            perUnit(ScaleY),
            run,
            rise,
            width,
            height,
            1.5 * width * (1 + s.extraSpace),
            2 * height * (1 + s.extraLines)};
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
    tellChanged();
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

// Labels take the line type as PA does.
void Interpreter::drawLabel(std::string_view text)
{
    m_canvas.setPenStyle(LineStyle);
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
    if (t == ';' || t == '\0' || t == '\n' || t == '\r' || t == '\x1b')
        return;
    Labels.terminator = t;
    Labels.printTerminator = rest.substr(1).starts_with(",0");
}

// SI in centimetres, SR in percent of the area from P1 to P2; without
// parameters the default size. A width without a height is ignored, as
// the plotter ignores it.
void Interpreter::setCharSize(bool relative)
{
    if (!paramsLeft()) {
        const LabelSettings defaults;
        Labels.relativeSize = defaults.relativeSize;
        Labels.sizeX = defaults.sizeX;
        Labels.sizeY = defaults.sizeY;
        return;
    }
    double w = 0, h = 0;
    ReadIntParam(w);
    if (!ReadIntParam(h))
        return;
    Labels.relativeSize = relative;
    Labels.sizeX = relative ? w : w * kUnitsPerCm;
    Labels.sizeY = relative ? h : h * kUnitsPerCm;
}

// DI as run and rise in plotter units, DR in percent of the area; no
// direction at all is ignored.
void Interpreter::setDirection(bool relative)
{
    double run = 1, rise = 0;
    if (paramsLeft()) {
        ReadIntParam(run);
        if (!ReadIntParam(rise) || (run == 0 && rise == 0))
            return;
    } else {
        relative = false;
    }
    Labels.relativeDirection = relative;
    Labels.run = run;
    Labels.rise = rise;
}

// P1 and P2 as far as labels use them: relative sizes and directions follow
// the area between them, also those set before.
void Interpreter::handleIP()
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!paramsLeft()) {
        Labels.areaWidth = LabelSettings::kDefaultAreaWidth;
        Labels.areaHeight = LabelSettings::kDefaultAreaHeight;
        return;
    }
    ReadIntParam(x1);
    ReadIntParam(y1);
    // P1 alone moves P2 with it.
    if (!ReadIntParam(x2) || !ReadIntParam(y2))
        return;
    Labels.areaWidth = x2 - x1;
    Labels.areaHeight = y2 - y1;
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
