/*
 * Executes plotter command lines one at a time and draws them on a canvas. A line is fetched from
 * the host, cut into a two-letter mnemonic and its parameter text, and dispatched through a table
 * to a handler, which reads parameters from a shared cursor. Handlers work out a figure in plotter
 * units, convert it in place to pixels and draw it with the axes swapped, since plotter X runs
 * down the canvas. PlotX and PlotY carry the pen position in plotter units from one line to the
 * next, while line style, fill, scale and pen widths also outlive a line.
 */
#include "interpreter/interpreter.h"

#include "document/cp1250.h"

#include "common/constants.h"
#include "common/errors.h"
#include "interpreter/numberparse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace veldor {

namespace {

constexpr double kPi = std::numbers::pi;

// Packs two characters into one comparable number, first one high: 'L', 'B' gives 0x4C42. The
// casts to quint8 keep a char above 127 from spilling sign bits into the high byte.
constexpr quint16 code(char a, char b) { return quint16((quint8(a) << 8) | quint8(b)); }

PenStyle lineStyleOf(int lineType)
{
    // Neighbouring types share a style because the canvas has fewer patterns; type 0, negative
    // numbers and those above 6 draw solid.
    switch (lineType) {
    case 1:
        return PenStyle::Dot;
    case 2:
    case 3:
        return PenStyle::Dash;
    case 4:
    case 5:
        return PenStyle::DashDot;
    case 6:
        return PenStyle::DashDotDot;
    default:
        return PenStyle::Solid;
    }
}

// The brush of a fill type and angle; `current` for a type without one.
BrushStyle fillStyleOf(int type, int angle, BrushStyle current)
{
    switch (type) {
    case 1:
    case 2:
        return BrushStyle::Solid;
    case 3:
        // Angles half a turn apart hatch the same way, hence 45 together with -135. The match is
        // exact, so 30 falls through to horizontal lines.
        switch (angle) {
        case 45:
        case -135:
            return BrushStyle::BDiagonal;
        case 135:
        case -45:
            return BrushStyle::FDiagonal;
        case 90:
        case -90:
            return BrushStyle::Vertical;
        default:
            return BrushStyle::Horizontal;
        }
    case 4:
        switch (angle) {
        case 45:
        case -135:
        case 135:
        case -45:
            return BrushStyle::DiagCross;
        case 0:
        case -180:
        case 90:
        case -90:
            return BrushStyle::Cross;
        default:
            return BrushStyle::Horizontal;
        }
    default:
        return current;
    }
}

// 27.88 tenths of a pixel per millimetre, the whole millimetres and the
// fraction each rounded on their own.
double millimetresToPixels(double whole, double fraction)
{
    // Rounding the parts separately can differ from rounding the sum: 1.2 mm gives 3 + 1 = 4
    // pixels, where 3.3456 in one go would give 3.
    return roundHalfEven(whole * 27.88 / 10) + roundHalfEven(fraction * 27.88 / 10);
}

int toInt(double v)
{
    const qint64 r = toBoundedInt(v, std::numeric_limits<qint32>::max());
    return int(r);
}

// Collapses the blanks of the parameter text (from `from` on): blanks at
// both ends go, and each run of blanks between two parameters, with at
// most one comma in it, becomes a single comma. A run holding two commas
// keeps them, so its empty parameter still fails.
void mendBlanks(std::string &t, size_t from)
{
    size_t b = from;
    size_t e = t.size();
    while (b < e && t[b] == ' ')
        ++b;
    while (e > b && t[e - 1] == ' ')
        --e;
    // The text is rewritten in place. w cannot overtake i, because a run of separators is replaced
    // by no more characters than it held.
    size_t w = from;
    size_t i = b;
    while (i < e) {
        const char c = t[i];
        if (c != ' ' && c != ',') {
            t[w++] = c;
            ++i;
            continue;
        }
        int commas = 0;
        bool blank = false;
        while (i < e && (t[i] == ' ' || t[i] == ',')) {
            if (t[i] == ',')
                ++commas;
            else
                blank = true;
            ++i;
        }
        // For "10 , 20" the run has one comma and a blank and becomes ",". For "1, ,2" it has two
        // commas and stays ",,". Commas without a blank are copied as they are.
        if (blank && commas <= 1)
            t[w++] = ',';
        else
            for (int k = 0; k < commas; ++k)
                t[w++] = ',';
    }
    t.resize(w);
}

} // namespace

Interpreter::Interpreter(InterpreterHost &host, Canvas &canvas) : m_host(host), m_canvas(canvas)
{
    m_paramText.reserve(256);
}

// --- Mapping

double Interpreter::PlotterToPixelX(double v) const
{
    // A fit replaces the host's zoom and adds an offset. For plotter X that is the row offset,
    // since X runs down the canvas. The offset goes in before the conversion to an integer, so
    // there is a single rounding.
    if (m_fit)
        return double(toBoundedInt((v * m_fit->zoomPercent) * ScaleX / 100 + m_fit->rowOffset, kPixelLimit));
    return double(toBoundedInt((v * m_host.zoomPercent()) * ScaleX / 100, kPixelLimit));
}

double Interpreter::PlotterToPixelY(double v) const
{
    if (m_fit)
        return double(toBoundedInt((v * m_fit->zoomPercent) * ScaleY / 100 + m_fit->columnOffset, kPixelLimit));
    return double(toBoundedInt((v * m_host.zoomPercent()) * ScaleY / 100, kPixelLimit));
}

// Goes back to the plain ratio of plotter step to pixel pitch, which drops any scaling an SC
// command put into ScaleX and ScaleY.
void Interpreter::resetMapping()
{
    PixelPitchMm = kPixelPitchMm;
    PlotterStepMm = kPlotterStepMm;
    ScaleX = PlotterStepMm / PixelPitchMm;
    ScaleY = PlotterStepMm / PixelPitchMm;
}

// Converts in place, so a value may pass through here once only; a second pass would scale pixels
// as if they were plotter units.
void Interpreter::toPixels(double &x, double &y) const
{
    x = PlotterToPixelX(x);
    y = PlotterToPixelY(y);
}

void Interpreter::boxToPixels()
{
    toPixels(BoxLeft, BoxTop);
    toPixels(BoxRight, BoxBottom);
}

// PlotX and PlotY are left out on purpose of the conversion: they stay in plotter units as the
// starting point of the next command.
void Interpreter::figureToPixels()
{
    toPixels(CenterX, CenterY);
    toPixels(StartX, StartY);
    toPixels(PenX, PenY);
    boxToPixels();
}

// Works in the units of its arguments. The handlers call it with plotter units and convert the box
// afterwards.
void Interpreter::boxAround(double x, double y, double r)
{
    BoxTop = y - r;
    BoxLeft = x - r;
    BoxBottom = y + r;
    BoxRight = x + r;
}

// --- Window creation, Clear, pen buttons

void Interpreter::resetFillAndTicks()
{
    FillType = 1;
    FillSpacing = 0;
    FillAngle = 0;
    resetMapping();
    TickPos = 0.5;
    TickNeg = 0.5;
}

void Interpreter::resetPenWidth()
{
    PenWidth = 1;
    m_canvas.setPenWidth(1);
}

void Interpreter::startAfresh(const QColor &windowColour)
{
    m_canvas.image().fill(windowColour);
    m_canvas.setBrushColor(windowColour);
    m_canvas.setPenColor(Qt::black);
    m_canvas.setBrushColor(Qt::black);
    m_canvas.setBrushStyle(BrushStyle::Solid);
    // PenColor and FillStyle are the copies that restoreColoursAfterOutline() puts back, so they
    // are taken once the canvas holds its final values.
    PenColor = m_canvas.penColor();
    FillStyle = m_canvas.brushStyle();
    PlotX = 2000;
    PlotY = 2000;
    resetFillAndTicks();
    resetLabels();
}

// Image, colours and canvas position are already reset when the callback runs, so they stay reset
// if it throws. The plot position ends at 0, 0 here, not at the 2000, 2000 of startAfresh().
void Interpreter::ClearScreen(const QColor &windowColour, const std::function<void()> &afterWipe)
{
    m_canvas.setPenColor(windowColour);
    m_canvas.setBrushColor(windowColour);
    m_canvas.image().fill(windowColour);
    m_canvas.setPenColor(Qt::black);
    m_canvas.setBrushColor(Qt::black);
    m_canvas.setBrushStyle(BrushStyle::Solid);
    PenColor = Qt::black;
    FillStyle = BrushStyle::Solid;
    moveTo(0, 0);
    // The plotter's reset goes out here; when it fails, the figure values
    // stay as they were.
    if (afterWipe)
        afterWipe();
    CenterX = CenterY = StartX = StartY = PenX = PenY = 0;
    BoxLeft = BoxTop = BoxRight = BoxBottom = 0;
    StartAngle = SweepAngle = ChordAngle = Radius = 0;
    PlotX = PlotY = 0;
    resetFillAndTicks();
    resetPenWidth();
    resetLabels();
}

// The brush follows the pen so that fills come out in the pen's colour. PenColor must change with
// them, or the next outline command would restore the former colour.
void Interpreter::SelectPenColour(const QColor &colour)
{
    m_canvas.setPenColor(colour);
    m_canvas.setBrushColor(colour);
    PenColor = colour;
}

// --- Parameters

QByteArray Interpreter::paramText() const
{
    const std::string_view rest = restOfParams();
    return QByteArray(rest.data(), qsizetype(rest.size()));
}

std::string_view Interpreter::restOfParams() const
{
    // substr() throws for a start beyond the end, so the position is capped and yields an empty
    // view. The view points into m_paramText and is good only until that string changes.
    return std::string_view(m_paramText).substr(std::min(m_paramPos, m_paramText.size()));
}

bool Interpreter::nextToken(std::string_view &token)
{
    if (!paramsLeft())
        return false;
    // With "PA10,20" and the cursor at 2, the comma is at 4: the token is "10" and the cursor
    // moves to 5. The next call finds no comma, returns "20" and leaves the cursor at the end. Two
    // commas in a row give an empty token between them.
    const size_t comma = m_paramText.find(',', m_paramPos);
    if (comma == std::string::npos) {
        token = std::string_view(m_paramText).substr(m_paramPos);
        m_paramPos = m_paramText.size();
    } else {
        token = std::string_view(m_paramText).substr(m_paramPos, comma - m_paramPos);
        m_paramPos = comma + 1;
    }
    return true;
}

void Interpreter::conversionError(std::string_view token)
{
    // The line's bytes are in the interface's code page, as the list shows them.
    throwConversionError(decodeCp1250(QByteArrayView(token.data(), qsizetype(token.size()))));
}

double Interpreter::convert(std::string_view token)
{
    double v = 0;
    if (!parseNumber(token, v))
        conversionError(token);
    return v;
}

// Reads into a double without rounding. When no parameter is left it returns false and leaves the
// target alone, which is how omitted parameters keep their earlier or default value. A bad token
// throws before the target is written.
bool Interpreter::ReadIntParam(double &target)
{
    std::string_view token;
    if (!nextToken(token))
        return false;
    target = convert(token);
    return true;
}

bool Interpreter::ReadIntParam(int &target)
{
    // Goes through a local, so that the target changes only after a token was read and converted.
    double v = 0;
    if (!ReadIntParam(v))
        return false;
    target = toInt(v);
    return true;
}

// --- Canvas operations

qint64 Interpreter::px(double v) const { return toBoundedInt(v, kPixelLimit); }

// Needs m_trace to be set; the wrappers below test it first. Pen and brush are stored with the
// call, because handlers change them between calls, and the arguments are already in canvas order
// and pixels.
void Interpreter::trace(CanvasCall::Op op, std::initializer_list<qint64> args)
{
    CanvasCall c{op, {}, m_canvas.penStyle(), m_canvas.brushStyle(), m_canvas.penColor(), m_canvas.brushColor(),
                 m_canvas.penWidth()};
    std::copy(args.begin(), args.end(), c.args);
    m_trace->push_back(c);
}

void Interpreter::moveTo(qint64 x, qint64 y)
{
    if (m_trace)
        trace(CanvasCall::MoveTo, {x, y, 0, 0, 0, 0, 0, 0});
    m_canvas.MoveTo(x, y);
}

void Interpreter::lineTo(qint64 x, qint64 y)
{
    if (m_trace)
        trace(CanvasCall::LineTo, {x, y, 0, 0, 0, 0, 0, 0});
    m_canvas.LineTo(x, y);
}

void Interpreter::rectangle(qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    if (m_trace)
        trace(CanvasCall::Rectangle, {x1, y1, x2, y2, 0, 0, 0, 0});
    m_canvas.Rectangle(x1, y1, x2, y2);
}

void Interpreter::arc(qint64 x1, qint64 y1, qint64 x2, qint64 y2, qint64 x3, qint64 y3, qint64 x4, qint64 y4)
{
    if (m_trace)
        trace(CanvasCall::Arc, {x1, y1, x2, y2, x3, y3, x4, y4});
    m_canvas.Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

void Interpreter::pie(qint64 x1, qint64 y1, qint64 x2, qint64 y2, qint64 x3, qint64 y3, qint64 x4, qint64 y4)
{
    if (m_trace)
        trace(CanvasCall::Pie, {x1, y1, x2, y2, x3, y3, x4, y4});
    m_canvas.Pie(x1, y1, x2, y2, x3, y3, x4, y4);
}

// --- The line

void Interpreter::prepareLine()
{
    // A line starts with a solid brush whatever the one before it used. Commands that need a
    // hatched or clear brush set it after this.
    m_canvas.setBrushStyle(BrushStyle::Solid);
    StartX = StartY = 0;
    BoxLeft = BoxTop = BoxRight = BoxBottom = 0;
    // An omitted angle therefore counts as 0. Radius is not cleared, so a wedge without parameters
    // uses the radius left by an earlier command.
    StartAngle = SweepAngle = ChordAngle = 0;
    m_mnemonicLength = 0;
    m_paramText.clear();
    m_paramPos = 0;
}

void Interpreter::cutLine()
{
    std::string &t = m_paramText;
    // Label text and the terminator DT names stand as they are: a ';' or a
    // blank in them is text.
    const quint16 head = t.size() >= 2 ? code(t[0], t[1]) : 0;
    // head is 0 for a text shorter than two characters and then matches none of the three. The
    // text itself is kept whole; only the cursor steps over the mnemonic.
    if (head == code('L', 'B') || head == code('B', 'L') || head == code('D', 'T')) {
        m_mnemonic[0] = t[0];
        m_mnemonic[1] = t[1];
        m_mnemonicLength = 2;
        m_paramPos = 2;
        return;
    }
    if (t.find(';') != std::string::npos)
        t.pop_back();
    // "PA 10 20;" has lost its ";" by now. This step makes it "PA10 20", and mendBlanks() then
    // turns it into "PA10,20", leaving the mnemonic "PA" and the cursor at 2.
    if (t.size() >= 3 && t[2] == ' ')
        t.erase(2, 1);
    // The search spares lines without blanks the rewrite.
    if (t.size() > 2 && std::memchr(t.data() + 2, ' ', t.size() - 2))
        mendBlanks(t, 2);
    // A text of one character, or one emptied by the step above, gives a length below 2, which
    // dispatch() passes over. Capping the length also keeps the cursor inside the text.
    m_mnemonicLength = int(std::min<size_t>(2, t.size()));
    for (int i = 0; i < m_mnemonicLength; ++i)
        m_mnemonic[i] = t[size_t(i)];
    m_paramPos = size_t(m_mnemonicLength);
}

void Interpreter::ExecuteCommandLine(int index)
{
    // Comes before the index check, so a bad index leaves no mnemonic or parameters of the
    // previous line behind.
    prepareLine();
    if (index < 0 || index >= m_host.lineCount())
        throwListIndexError(index);
    m_line = m_host.line(index);
    // cutLine() edits this copy, not m_line. An empty line skips the cutting and, with a mnemonic
    // length of 0, does nothing in dispatch().
    m_paramText.assign(m_line.constData(), size_t(m_line.size()));
    if (!m_paramText.empty())
        cutLine();
    dispatch();
}

// Rows are looked up by mnemonic, upper and lower case distinct.
const Interpreter::Command Interpreter::kCommands[] = {
    {"IN", &Interpreter::runIN},
    {"PD", &Interpreter::runPD},
    {"PU", &Interpreter::runPU},
    {"PA", &Interpreter::runPA},
    {"PR", &Interpreter::runPR},
    {"PE", &Interpreter::runPE},
    {"SP", &Interpreter::handleSP},
    {"AA", &Interpreter::runAA},
    {"CI", &Interpreter::runCI},
    {"EA", &Interpreter::runEA},
    {"EW", &Interpreter::runEW},
    {"WG", &Interpreter::runWG},
    {"RA", &Interpreter::runRA},
    {"FT", &Interpreter::handleFT},
    {"LT", &Interpreter::handleLT},
    {"TL", &Interpreter::handleTL},
    {"XT", &Interpreter::runXT},
    {"YT", &Interpreter::runYT},
    {"VS", &Interpreter::handleVS},
    {"SC", &Interpreter::handleSC},
    {"PT", &Interpreter::handlePT},
    {"PW", &Interpreter::handlePW},
    // Labels.
    {"LB", &Interpreter::handleLB},
    {"BL", &Interpreter::handleBL},
    {"PB", &Interpreter::handlePB},
    {"DT", &Interpreter::handleDT},
    {"SI", &Interpreter::handleSI},
    {"SR", &Interpreter::handleSR},
    {"DI", &Interpreter::handleDI},
    {"DR", &Interpreter::handleDR},
    {"SL", &Interpreter::handleSL},
    {"CP", &Interpreter::handleCP},
    {"LO", &Interpreter::handleLO},
    {"ES", &Interpreter::handleES},
    {"IP", &Interpreter::handleIP},
    // Paper, buffer, output and set-up instructions of the plotter itself.
    {"PG", &Interpreter::noVisibleEffect},
    {"AF", &Interpreter::noVisibleEffect},
    {"AH", &Interpreter::noVisibleEffect},
    {"FR", &Interpreter::noVisibleEffect},
    {"BP", &Interpreter::noVisibleEffect},
    {"PS", &Interpreter::noVisibleEffect},
    {"NR", &Interpreter::noVisibleEffect},
    {"EC", &Interpreter::noVisibleEffect},
    {"CO", &Interpreter::noVisibleEffect},
    {"MG", &Interpreter::noVisibleEffect},
    {"WD", &Interpreter::noVisibleEffect},
    {"NP", &Interpreter::noVisibleEffect},
    {"QL", &Interpreter::noVisibleEffect},
    {"VA", &Interpreter::noVisibleEffect},
    {"VN", &Interpreter::noVisibleEffect},
    {"AS", &Interpreter::noVisibleEffect},
    {"FS", &Interpreter::noVisibleEffect},
    {"CV", &Interpreter::noVisibleEffect},
    {"IM", &Interpreter::noVisibleEffect},
    {"OA", &Interpreter::noVisibleEffect},
    {"OC", &Interpreter::noVisibleEffect},
    {"OD", &Interpreter::noVisibleEffect},
    {"OE", &Interpreter::noVisibleEffect},
    {"OF", &Interpreter::noVisibleEffect},
    {"OH", &Interpreter::noVisibleEffect},
    {"OI", &Interpreter::noVisibleEffect},
    {"OL", &Interpreter::noVisibleEffect},
    {"OO", &Interpreter::noVisibleEffect},
    {"OP", &Interpreter::noVisibleEffect},
    {"OS", &Interpreter::noVisibleEffect},
    {"OT", &Interpreter::noVisibleEffect},
    {"OW", &Interpreter::noVisibleEffect},
    {"DC", &Interpreter::noVisibleEffect},
    {"DP", &Interpreter::noVisibleEffect},
};

const Interpreter::Command *Interpreter::findCommand(char a, char b)
{
    // Row number + 1 by the two bytes of a mnemonic; 0 for none.
    static const std::vector<quint8> index = [] {
        // A flat table over pairs of 7-bit characters, filled on the first call. "PA" sits at 80 *
        // 128 + 65 = 10305 and holds 4, which leads to kCommands[3].
        std::vector<quint8> t(128 * 128, 0);
        // Counts in 8 bits with 0 reserved for "none", so the command table may have at most 255
        // rows.
        quint8 row = 0;
        for (const Command &c : kCommands)
            t[size_t(c.mnemonic[0]) * 128 + size_t(c.mnemonic[1])] = ++row;
        return t;
    }();
    const auto ua = quint8(a), ub = quint8(b);
    // Bytes of 128 and above have no place in the table; without this test they would index the
    // wrong entry or run past its end.
    if (ua >= 128 || ub >= 128)
        return nullptr;
    const quint8 row = index[size_t(ua) * 128 + ub];
    return row ? &kCommands[row - 1] : nullptr;
}

void Interpreter::dispatch()
{
    // Empty and one-character lines are passed over without being counted as left out.
    if (m_mnemonicLength != 2)
        return;
    if (const Command *c = findCommand(m_mnemonic[0], m_mnemonic[1])) {
        (this->*c->run)();
        return;
    }
    const auto isLetter = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); };
    // Pairs that are not two letters share the key 0, which no pair of letters can produce, so
    // stray text adds a single entry to the list instead of many.
    const quint16 key = isLetter(m_mnemonic[0]) && isLetter(m_mnemonic[1]) ? code(m_mnemonic[0], m_mnemonic[1]) : 0;
    for (auto &entry : m_leftOut)
        if (entry.first == key) {
            ++entry.second;
            return;
        }
    // First sight of this key. The linear search above stays short, as the list has one entry per
    // distinct key.
    m_leftOut.emplace_back(key, 1);
}

std::vector<LeftOutCount> Interpreter::leftOut() const
{
    std::vector<LeftOutCount> out;
    for (const auto &[key, count] : m_leftOut) {
        QByteArray name;
        if (key) {
            // Undoes code(): the high byte is the first letter.
            const char letters[2] = {char(key >> 8), char(key & 0xFF)};
            name = QByteArray(letters, 2);
        }
        out.push_back({name, count});
    }
    // Highest count first; the unnamed entry comes last only among equal counts. With XX 3,
    // unnamed 3 and AB 1 the order is XX, unnamed, AB.
    std::stable_sort(out.begin(), out.end(), [](const LeftOutCount &a, const LeftOutCount &b) {
        if (a.count != b.count)
            return a.count > b.count;
        if (a.mnemonic.isEmpty() != b.mnemonic.isEmpty())
            return b.mnemonic.isEmpty(); // the unnamed rest last
        return a.mnemonic < b.mnemonic;
    });
    return out;
}

void Interpreter::runIN() { resetIN(); }

void Interpreter::runPD()
{
    // Set even without coordinates, so that a bare PD makes later PA and PR commands draw.
    m_host.setPenDown(true);
    if (paramsLeft())
        movePen(true, false, RelativeMode);
}

void Interpreter::runPU()
{
    // The pen goes up before the move, and movePen() gets both drawing flags false, so the pairs
    // only shift the position.
    m_host.setPenDown(false);
    if (paramsLeft())
        movePen(false, false, RelativeMode);
}

void Interpreter::runPA()
{
    // LT merely stores its style in LineStyle; it reaches the canvas when a drawing command copies
    // it, as here.
    m_canvas.setPenStyle(LineStyle);
    RelativeMode = false;
    if (paramsLeft())
        movePen(false, true, false);
}

void Interpreter::runPR()
{
    m_canvas.setPenStyle(LineStyle);
    // The mode outlives the line: coordinates given to a later PD or PU are relative too, until a
    // PA or IN.
    RelativeMode = true;
    if (paramsLeft())
        movePen(false, true, true);
}

void Interpreter::runAA()
{
    m_canvas.setPenStyle(LineStyle);
    handleAA();
}

void Interpreter::runCI()
{
    m_canvas.setPenStyle(LineStyle);
    handleCI();
}

void Interpreter::runEA()
{
    // The clear brush leaves the inside of the rectangle unpainted, which is what sets EA apart
    // from RA.
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.setPenStyle(LineStyle);
    handleRectangle();
    // Skipped when a bad parameter throws, but prepareLine() sets the brush style anew for the
    // next line.
    restoreColoursAfterOutline();
}

void Interpreter::runEW()
{
    m_canvas.setBrushStyle(BrushStyle::Clear);
    m_canvas.setPenStyle(LineStyle);
    handleWedge();
    restoreColoursAfterOutline();
}

void Interpreter::runWG()
{
    // Has to be set here, since prepareLine() has just made the brush solid.
    m_canvas.setBrushStyle(FillStyle);
    m_canvas.setPenStyle(LineStyle);
    handleWedge();
}

void Interpreter::runRA()
{
    m_canvas.setBrushStyle(FillStyle);
    m_canvas.setPenStyle(LineStyle);
    handleRectangle();
}

void Interpreter::runXT() { handleTick(true); }
void Interpreter::runYT() { handleTick(false); }

void Interpreter::restoreColoursAfterOutline()
{
    m_canvas.setBrushColor(PenColor);
    m_canvas.setPenColor(PenColor);
    m_canvas.setBrushStyle(FillStyle);
    m_canvas.setPenStyle(LineStyle);
}

// --- Handlers

void Interpreter::resetIN()
{
    m_host.setPenDown(false);
    LineTypeNumber = 0;
    resetFillAndTicks();
    resetPenWidth();
    RelativeMode = false;
    // -1 marks a pen without a width of its own; selectPen() then leaves the current width as it
    // is.
    std::fill(std::begin(m_penWidths), std::end(m_penWidths), -1);
    m_canvas.setBrushColor(Qt::black);
    m_canvas.setBrushStyle(BrushStyle::Solid);
    m_canvas.setPenStyle(PenStyle::Solid);
    if (m_listener)
        m_listener->velocityReset();
    resetLabels();
}

void Interpreter::penTo(double x, double y, bool draw)
{
    // PlotX and PlotY take the plotter units before toPixels() overwrites PenX and PenY with
    // pixels. The next relative pair counts from them.
    PlotX = PenX = x;
    PlotY = PenY = y;
    toPixels(PenX, PenY);
    if (draw)
        lineTo(px(PenY), px(PenX));
    else
        moveTo(px(PenY), px(PenX));
}

// PA, PR, PD and PU: every coordinate pair in turn. A lone last coordinate
// is checked but ignored, as a plotter ignores it. A bad token ends the
// polyline; the caption still shows where the pairs before it left the pen.
void Interpreter::movePen(bool alwaysDraw, bool drawFromFlag, bool relative)
{
    // PD draws regardless, PA and PR follow the pen state, PU passes false twice and never draws.
    const bool draw = alwaysDraw || (drawFromFlag && m_host.penDown());
    bool moved = false;
    double drawnX = 0, drawnY = 0;
    std::string_view token;
    try {
        while (nextToken(token)) {
            // Converted before the test for a partner, so a bad lone coordinate still raises an
            // error. "10,20,30" moves to 10, 20, then checks 30 and stops.
            const double x = convert(token);
            if (!paramsLeft())
                break;
            // penTo() has advanced PlotX with the previous pair, so relative steps add up: from
            // 100, two steps of 10 lead to 110 and then 120.
            PenX = relative ? PlotX + x : x;
            if (relative) {
                double dy = 0;
                ReadIntParam(dy);
                PenY = PlotY + dy;
            } else {
                ReadIntParam(PenY);
            }
            penTo(PenX, PenY, draw);
            moved = true;
            // Already pixels, because penTo() converted PenX and PenY.
            drawnX = PenX;
            drawnY = PenY;
        }
    } catch (const Error &) {
        if (moved) {
            // The caption shows the last pair drawn, not the half-read one.
            const double keptX = PenX, keptY = PenY;
            // By now PenX may hold an unconverted coordinate in plotter units, which must not be
            // reported as a pixel position.
            PenX = drawnX;
            PenY = drawnY;
            tellChanged();
            PenX = keptX;
            PenY = keptY;
        }
        // The pairs before the bad token stay drawn and PlotX, PlotY stay at the last of them; the
        // caller still gets the error.
        throw;
    }
    // One notification for the whole polyline, not one per pair.
    if (moved)
        tellChanged();
}

// The encoded polyline of HP-GL/2: numbers in base 64 (or base 32 after the
// flag "7"), lowest digit first, the last digit from a range of its own,
// the sign in the lowest bit. Pairs are relative unless "=" precedes them
// and drawn unless "<" does; ">" gives binary fraction digits, ":" a pen.
void Interpreter::runPE()
{
    m_canvas.setPenStyle(LineStyle);
    const std::string_view data = restOfParams();
    // The data is not a comma-separated list, so the cursor goes straight to the end and the loop
    // below reads the bytes itself.
    m_paramPos = m_paramText.size();

    enum class Next { Coordinate, Pen, FractionBits };
    // Tells what the next complete number means. Pen and fraction flags apply to one number, after
    // which coordinates resume.
    Next next = Next::Coordinate;
    bool sevenBit = false;
    bool penUpNext = false;
    bool absoluteNext = false;
    bool lastPenUp = false;
    bool moved = false;
    double fractionScale = 1;
    quint64 number = 0;
    int shift = 0;
    bool haveX = false;
    double x = 0;

    auto takeValue = [&](double v) {
        switch (next) {
        case Next::Pen:
            next = Next::Coordinate;
            // Other pen numbers are dropped; selectPen() uses the number as an index.
            if (v >= 0 && v <= 8)
                selectPen(int(v));
            return;
        case Next::FractionBits:
            next = Next::Coordinate;
            // The scale stays in force for the following pairs: 3 fraction bits give 0.125, so a
            // value of 20 means 2.5. The clamp also bounds the conversion to int.
            fractionScale = std::ldexp(1.0, -int(std::clamp(v, -26.0, 26.0)));
            return;
        case Next::Coordinate:
            break;
        }
        // The first number of a pair waits here until its partner arrives; an x without a y at the
        // end of the data is never used.
        if (!haveX) {
            x = v * fractionScale;
            haveX = true;
            return;
        }
        haveX = false;
        const double y = v * fractionScale;
        penTo(absoluteNext ? x : PlotX + x, absoluteNext ? y : PlotY + y, !penUpNext);
        lastPenUp = penUpNext;
        // "<" and "=" hold for a single pair and must be given again for the next.
        penUpNext = absoluteNext = false;
        moved = true;
    };
    auto digit = [&](quint64 value, bool last) {
        // Digits past 62 bits cannot come from a coordinate; they saturate.
        if (shift < 62)
            number |= value << shift;
        else if (value)
            number = quint64(1) << 62;
        // Base 32 digits carry 5 bits, base 64 digits 6.
        shift += sevenBit ? 5 : 6;
        if (!last)
            return;
        const quint64 n = std::min<quint64>(number, quint64(1) << 62);
        // The bytes 71 and 194 in base 64 are the digits 8 and 3, the second being the last: 8 + 3
        // * 64 = 200, an even number, so the value is +100. 201 would give -100.
        const double magnitude = double(n >> 1);
        takeValue(n & 1 ? -magnitude : magnitude);
        number = 0;
        shift = 0;
    };

    for (const char ch : data) {
        const auto b = quint8(ch);
        const quint8 low = b & 0x7F;
        // Base 32 reads 7 bits, digits 63..94 and last digits 95..126; base
        // 64 reads the byte, 63..126 and 191..254.
        const int v = sevenBit ? low : b;
        const int base = sevenBit ? 32 : 64;
        const int lastFrom = sevenBit ? 95 : 191;
        // The flag characters all lie below 63, and with the eighth bit set they reach 190 at
        // most, just under the last-digit range. Testing digits first therefore cannot swallow a
        // flag.
        if (v >= 63 && v < 63 + base) {
            digit(quint64(v - 63), false);
            continue;
        }
        if (v >= lastFrom && v < lastFrom + base) {
            digit(quint64(v - lastFrom), true);
            continue;
        }
        // A flag; its eighth bit does not count. Anything else (blanks,
        // commas, control bytes) is skipped.
        bool flag = true;
        switch (low) {
        case ':':
            next = Next::Pen;
            break;
        case '<':
            penUpNext = true;
            break;
        case '>':
            next = Next::FractionBits;
            break;
        case '=':
            absoluteNext = true;
            break;
        case '7':
            sevenBit = true;
            break;
        default:
            flag = false;
            break;
        }
        // Digits not yet closed by a last digit are dropped at a flag. An x already complete keeps
        // waiting for its y.
        if (flag) {
            number = 0;
            shift = 0;
        }
    }
    // Data that only selects a pen or sets flags changes neither the caption nor the pen's up or
    // down state.
    if (!moved)
        return;
    tellChanged();
    // The pen stays as the last pair left it.
    m_host.setPenDown(!lastPenUp);
}

// n must be 0 to 8, as it indexes m_penWidths; the callers check it.
void Interpreter::selectPen(int n)
{
    m_selectedPen = n;
    if (m_listener)
        m_listener->penSelected(n);
    SelectPenColour(penColour(n));
    if (m_penWidths[n] >= 0)
        applyPenWidth(m_penWidths[n]);
}

void Interpreter::applyPenWidth(int width)
{
    // PenWidth keeps the width as computed; only the canvas gets the limited one.
    PenWidth = width;
    m_canvas.setPenWidth(std::clamp(PenWidth, 0, kMaxCanvasPenWidth));
}

void Interpreter::handleSP()
{
    const std::string_view token = restOfParams();
    m_paramPos = m_paramText.size();
    // A bare SP selects pen 0, while a number outside 0 to 8 is ignored further down.
    if (token.empty()) {
        selectPen(0);
        return;
    }
    const int n = toInt(convert(token));
    if (n < 0 || n > 8)
        return;
    selectPen(n);
}

void Interpreter::handleLT()
{
    // Omitted values keep what they were, so a bare LT sets the style again from the current type
    // number.
    ReadIntParam(LineTypeNumber);
    ReadIntParam(LineTypeLength);
    LineStyle = lineStyleOf(LineTypeNumber);
}

void Interpreter::handleFT()
{
    ReadIntParam(FillType);
    ReadIntParam(FillSpacing);
    ReadIntParam(FillAngle);
    // Only type and angle choose the brush. It reaches the canvas with the next RA or WG.
    FillStyle = fillStyleOf(FillType, FillAngle, FillStyle);
}

// The parameter is millimetres with a decimal point.
void Interpreter::handlePT()
{
    if (!paramsLeft())
        return;
    std::string_view text = restOfParams();
    m_paramPos = m_paramText.size();
    text = text.substr(0, text.find(','));

    size_t k = 0;
    while (k < text.size() && text[k] == ' ')
        ++k;
    if (k < text.size() && (text[k] == '+' || text[k] == '-'))
        ++k;
    qint64 whole = 0;
    // Stops growing at the largest 32-bit value, so a long run of digits cannot overflow and the
    // cast to int below keeps its value.
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
        whole = std::min<qint64>(whole * 10 + (text[k] - '0'), std::numeric_limits<qint32>::max());
    PenWidth = int(whole);

    const size_t point = text.find('.');
    // Without a decimal point the number read above is set aside and the width is one pixel.
    if (point == std::string_view::npos) {
        PenWidth = 1;
    } else {
        const std::string_view fractionText = text.substr(point + 1);
        double fraction = 0;
        const bool allDigits = !fractionText.empty() && std::all_of(fractionText.begin(), fractionText.end(), [](char c) {
            return c >= '0' && c <= '9';
        });
        if (allDigits) {
            // Read as a decimal fraction, however many digits there are;
            // past the 15th a double holds none of them.
            const size_t used = std::min<size_t>(fractionText.size(), 15);
            double f = 0;
            for (size_t k = 0; k < used; ++k)
                f = f * 10 + (fractionText[k] - '0');
            // For "0.35" f is 35 and two digits were used, giving 0.35 mm; with the whole part 0
            // that is 0.9758, rounded to 1 pixel.
            fraction = f / std::pow(10.0, double(used));
            PenWidthFraction = toInt(f);
        } else {
            // Other text after the point, an empty one included, is left to convert(), which
            // raises the error if it is no number.
            const double f = convert(fractionText);
            PenWidthFraction = toInt(f);
            fraction = f / std::pow(10.0, double(fractionText.size()));
        }
        PenWidth = toInt(millimetresToPixels(double(whole), fraction));
    }
    m_canvas.setPenWidth(std::clamp(PenWidth, 0, kMaxCanvasPenWidth));
}

// PW width[,pen]: millimetres (0.35 when omitted) for every pen, or for one.
void Interpreter::handlePW()
{
    double millimetres = 0.35;
    ReadIntParam(millimetres);
    int pen = -1;
    const bool onePen = ReadIntParam(pen);
    // Written as a negated comparison so that a NaN width is refused as well. A pen number out of
    // range cancels the whole command.
    if (!(millimetres >= 0) || (onePen && (pen < 0 || pen > 8)))
        return;
    const double whole = std::floor(millimetres);
    const int width = toInt(millimetresToPixels(whole, millimetres - whole));
    if (onePen) {
        m_penWidths[pen] = width;
        // The width of another pen is only stored; selectPen() applies it when that pen is chosen.
        if (pen != m_selectedPen)
            return;
    } else {
        std::fill(std::begin(m_penWidths), std::end(m_penWidths), width);
    }
    applyPenWidth(width);
}

void Interpreter::handleVS()
{
    if (paramsLeft()) {
        const std::string_view all = restOfParams();
        // Taken before ReadIntParam() moves the cursor. Both fields are assigned after the number
        // has been read, so a bad value leaves the old velocity and its text in place.
        const QString text = decodeCp1250(QByteArrayView(all.data(), qsizetype(all.size())));
        double v = 0;
        ReadIntParam(v);
        Velocity = v;
        VelocityText = text;
    }
    if (m_listener)
        m_listener->velocitySet(*this);
}

void Interpreter::handleSC()
{
    ReadIntParam(ScaleXMin);
    ReadIntParam(ScaleXMax);
    ReadIntParam(ScaleYMin);
    ReadIntParam(ScaleYMax);
    const double xRange = ScaleXMax - ScaleXMin;
    const double yRange = ScaleYMax - ScaleYMin;
    // A range of 10000 leaves ScaleX as it is and one of 5000 doubles it. A negative range mirrors
    // the axis, and an empty one falls back to the default ratio instead of dividing by zero.
    ScaleX = xRange != 0 ? 10000 * ScaleX / xRange : PlotterStepMm / PixelPitchMm;
    ScaleY = yRange != 0 ? 7200 * ScaleY / yRange : PlotterStepMm / PixelPitchMm;
}

void Interpreter::handleAA()
{
    ReadIntParam(CenterX);
    ReadIntParam(CenterY);
    ReadIntParam(SweepAngle);
    ReadIntParam(ChordAngle);
    StartX = PlotX;
    StartY = PlotY;
    // With the pen up nothing moves, the canvas's position included, so the
    // next pen-down line starts where the pen is.
    if (!m_host.penDown())
        return;

    const double dx0 = PlotX - CenterX;
    const double dy0 = PlotY - CenterY;
    // Still in plotter units, rounded to a whole number; the end point and the box below both use
    // the rounded radius.
    Radius = roundHalfEven(std::sqrt(dx0 * dx0 + dy0 * dy0));
    boxAround(CenterX, CenterY, Radius);

    const double dx = StartX - CenterX;
    const double dy = StartY - CenterY;
    // Finds the angle of the start point by quadrant, from 0 up to 360 degrees, with the axes
    // handled apart to avoid dividing by zero. An offset of -1, 1 gives 45 + 90 = 135; 1, -1 gives
    // 45 + 270 = 315.
    if (dx == 0 && dy == 0)
        StartAngle = 0;
    else if (dx == 0)
        StartAngle = dy < 0 ? 270 : 90;
    else if (dy == 0)
        StartAngle = dx < 0 ? 180 : 0;
    else if (dx < 0 && dy < 0)
        StartAngle = std::atan(dy / dx) * 180 / kPi + 180;
    else if (dx < 0)
        StartAngle = std::atan(std::fabs(dx / dy)) * 180 / kPi + 90;
    else if (dy < 0)
        StartAngle = std::atan(std::fabs(dx / dy)) * 180 / kPi + 270;
    else
        StartAngle = std::atan(dy / dx) * 180 / kPi;

    // From here on StartAngle is the angle of the end point. Starting at 100, 0 around 0, 0 with a
    // sweep of 90, it becomes 90 and the pen ends at about 0, 100.
    StartAngle = StartAngle + SweepAngle;
    const double theta = StartAngle * kPi / 180;
    PenX = CenterX + Radius * std::cos(theta);
    PenY = CenterY + Radius * std::sin(theta);
    // Must come before figureToPixels(), which turns PenX and PenY into pixels.
    PlotX = PenX;
    PlotY = PenY;

    figureToPixels();

    // With X running down and Y across, a growing plotter angle turns counter-clockwise on the
    // screen, the direction in which Canvas::Arc goes from the first point to the second.
    arc(px(BoxTop), px(BoxLeft), px(BoxBottom), px(BoxRight), px(StartY), px(StartX), px(PenY), px(PenX));
    moveTo(px(PenY), px(PenX));
    tellChanged();
}

void Interpreter::handleCI()
{
    const std::string_view rest = restOfParams();
    if (rest.empty() || rest == "0" || rest == "1") {
        Radius = 10;
        // Sent before the circle is computed, so the listener still sees the pen values of the
        // last move.
        tellChanged(PlotListener::Change::DefaultCircle);
    } else {
        ReadIntParam(Radius);
    }
    StartX = PlotX;
    StartY = PlotY;
    boxAround(StartX, StartY, Radius);
    toPixels(StartX, StartY);
    boxToPixels();
    // The centre serves as both arc points below; equal points make Canvas::Arc draw the whole
    // ellipse.
    const qint64 cx = px(StartY);
    const qint64 cy = px(StartX);
    arc(px(BoxTop), px(BoxLeft), px(BoxBottom), px(BoxRight), cx, cy, cx, cy);
    // The pen returns to the centre, and PlotX and PlotY were never changed, so circles in a row
    // are concentric unless the pen moves between them.
    moveTo(cx, cy);
    tellChanged();
}

// EA and RA; the dispatcher sets the brush that makes the difference. A
// missing corner coordinate is the pen's own, so the figure stays anchored
// to the pen rather than to a stale pixel value.
void Interpreter::handleRectangle()
{
    if (paramsLeft())
        ReadIntParam(PenX);
    else
        PenX = PlotX;
    if (paramsLeft())
        ReadIntParam(PenY);
    else
        PenY = PlotY;
    StartX = PlotX;
    StartY = PlotY;
    toPixels(StartX, StartY);
    toPixels(PenX, PenY);
    rectangle(px(StartY), px(StartX), px(PenY), px(PenX));
    // The pen goes back to the corner it started from, matching PlotX and PlotY, which stay put.
    moveTo(px(StartY), px(StartX));
    tellChanged();
}

// EW and WG; the dispatcher sets the brush that makes the difference.
void Interpreter::handleWedge()
{
    ReadIntParam(Radius);
    // In a wedge SweepAngle receives the start angle and ChordAngle the extent: "EW100,90,45" runs
    // from 90 to 135 degrees.
    ReadIntParam(SweepAngle);
    ReadIntParam(ChordAngle);
    ReadIntParam(WedgeChordAngle);
    // The parameters are read first, so a bad one is reported with the pen up too.
    if (!m_host.penDown())
        return;
    const double r = Radius;
    CenterX = PlotX;
    CenterY = PlotY;
    boxAround(CenterX, CenterY, r);
    StartX = CenterX + r * std::cos(SweepAngle * kPi / 180);
    StartY = CenterY + r * std::sin(SweepAngle * kPi / 180);
    const double a = ChordAngle + SweepAngle;
    PenX = CenterX + r * std::cos(a * kPi / 180);
    PenY = CenterY + r * std::sin(a * kPi / 180);
    // Centre, rays and box become pixels together; PlotX and PlotY keep the centre in plotter
    // units for the next command.
    figureToPixels();
    pie(px(BoxTop), px(BoxLeft), px(BoxBottom), px(BoxRight), px(StartY), px(StartX), px(PenY), px(PenX));
    moveTo(px(CenterY), px(CenterX));
    tellChanged();
}

void Interpreter::handleTL()
{
    ReadIntParam(TickPos);
    ReadIntParam(TickNeg);
    // Two zero lengths would leave no tick at all, so both return to the default of 0.5.
    if (TickPos == 0 && TickNeg == 0) {
        TickPos = 0.5;
        TickNeg = 0.5;
    }
}

// XT (a tick along plotter Y) and YT (along plotter X). The lengths are
// percentages of the plotting area and ignore the zoom.
void Interpreter::handleTick(bool alongY)
{
    const double zoom = m_fit ? m_fit->zoomPercent : double(m_host.zoomPercent());
    // Computed without PlotterToPixelX(), so the position is not rounded before the tick length is
    // added; px() rounds the sum once.
    const double x = PlotX * zoom * ScaleX / 100 + (m_fit ? m_fit->rowOffset : 0);
    const double y = PlotY * zoom * ScaleY / 100 + (m_fit ? m_fit->columnOffset : 0);
    if (alongY) {
        // 72 is one percent of the 7200 units along Y, as 100 is of the 10000 along X. A length of
        // 0.5 thus reaches 36 units to its side of the pen.
        moveTo(px(y - 72 * ScaleY * TickNeg), px(x));
        lineTo(px(y + 72 * ScaleY * TickPos), px(x));
    } else {
        moveTo(px(y), px(x - 100 * ScaleX * TickNeg));
        lineTo(px(y), px(x + 100 * ScaleX * TickPos));
    }
    // Back to the pen's own position, so the next line starts there and not at the end of the
    // tick.
    moveTo(px(y), px(x));
}

} // namespace veldor
