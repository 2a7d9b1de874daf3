#pragma once

#include "interpreter/canvas.h"
#include "interpreter/interpreterhost.h"
#include "interpreter/plotlistener.h"

#include <QByteArray>
#include <QColor>
#include <QString>
#include <functional>
#include <optional>

#include <string>
#include <string_view>
#include <vector>

namespace veldor {

// One canvas operation as the interpreter issued it, with the pen and brush
// in force, for tests that check what was handed to the canvas.
struct CanvasCall {
    enum Op { MoveTo, LineTo, Rectangle, Arc, Pie };
    Op op;
    qint64 args[8];
    PenStyle penStyle;
    BrushStyle brushStyle;
    QColor penColour;
    QColor brushColour;
    int penWidth;
};

// Instructions of one mnemonic that the preview did not draw.
struct LeftOutCount {
    QByteArray mnemonic;
    qint64 count = 0;
};

// The mapping while the whole drawing is fitted to the image: a zoom of its
// own (a percentage, as the size box gives it) and a shift in pixels.
struct ViewFit {
    double zoomPercent = 100;
    double rowOffset = 0;    // added to pixel values of plotter X
    double columnOffset = 0; // added to pixel values of plotter Y
};

// The screen interpreter: executes one command line of the list on the
// canvas and keeps the plot state. State and mapping, parsing and dispatch,
// the handlers; what changed is told to the listener, if one is set.
class Interpreter {
public:
    // Pixel values are kept within this bound before they reach the
    // canvas; far beyond anything a plot file maps to, yet no conversion
    // or later sum can overflow.
    static constexpr qint64 kPixelLimit = qint64(1) << 50;
    // The widest pen handed to the canvas.
    static constexpr int kMaxCanvasPenWidth = 4096;

    Interpreter(InterpreterHost &host, Canvas &canvas);

    // Executes line `index` of the list. Raises Error on a bad parameter
    // or index.
    void ExecuteCommandLine(int index);
    // The line last taken from the list, for inspection.
    const QByteArray &lastLine() const { return m_line; }

    // Told of every change worth showing; nullptr tells no one.
    void setListener(PlotListener *listener) { m_listener = listener; }

    // The interpreter's part of the window's creation: fills the image
    // with the window colour and sets the start values.
    void startAfresh(const QColor &windowColour);
    // The screen side of Clear: wipes the image in the window colour and
    // resets canvas, position, figure values, mapping, ticks and width.
    // afterWipe runs once the picture is wiped and the canvas reset, before
    // the figure values are; an error raised there ends the reset.
    void ClearScreen(const QColor &windowColour, const std::function<void()> &afterWipe = {});

    // The screen side of a pen button: canvas pen and brush colour and
    // PenColor.
    void SelectPenColour(const QColor &colour);

    Canvas &canvas() { return m_canvas; }

    // Pixel value of a plotter (or user) unit value.
    double PlotterToPixelX(double v) const;
    double PlotterToPixelY(double v) const;

    // The line being cut, for inspection.
    QByteArray mnemonic() const { return QByteArray(m_mnemonic, m_mnemonicLength); }
    QByteArray paramText() const;

    // Replaces the size box's zoom by a fitted mapping; nullopt gives the
    // plain mapping back.
    void setViewFit(const std::optional<ViewFit> &fit) { m_fit = fit; }
    const std::optional<ViewFit> &viewFit() const { return m_fit; }

    // Lines whose instruction the preview does not draw, counted by
    // mnemonic since the last reset, the most frequent first.
    std::vector<LeftOutCount> leftOut() const;
    void resetLeftOut() { m_leftOut.clear(); }

    // Every canvas operation is appended here while set (tests only).
    void setCanvasTrace(std::vector<CanvasCall> *trace) { m_trace = trace; }

    // Position, in plotter units and pixels.
    double PlotX = 2000, PlotY = 2000;
    double PenX = 0, PenY = 0;
    // Geometry of the figure being drawn.
    double StartX = 0, StartY = 0, CenterX = 0, CenterY = 0;
    double BoxLeft = 0, BoxTop = 0, BoxRight = 0, BoxBottom = 0;
    double Radius = 0, StartAngle = 0, SweepAngle = 0, ChordAngle = 0;
    double WedgeChordAngle = 0;
    // Mapping.
    static constexpr double kPixelPitchMm = 0.2786;
    static constexpr double kPlotterStepMm = 0.0249;
    double PixelPitchMm = kPixelPitchMm;
    double PlotterStepMm = kPlotterStepMm;
    double ScaleX = kPlotterStepMm / kPixelPitchMm;
    double ScaleY = kPlotterStepMm / kPixelPitchMm;
    double ScaleXMin = 0, ScaleXMax = 0, ScaleYMin = 0, ScaleYMax = 0;
    // Attributes.
    QColor PenColor = Qt::black;
    PenStyle LineStyle = PenStyle::Solid;
    BrushStyle FillStyle = BrushStyle::Solid;
    int LineTypeNumber = 0;
    int LineTypeLength = 0;
    int FillType = 1;
    int FillAngle = 0;
    int FillSpacing = 0;
    int PenWidth = 1;
    int PenWidthFraction = 0;
    double TickPos = 0.5, TickNeg = 0.5;
    double Velocity = 0;
    QString VelocityText;
    // PR makes the coordinates of PD and PU relative, PA and IN absolute.
    bool RelativeMode = false;

    // Labels: LB and the instructions that set it up. Sizes and directions
    // are in plotter units, as the plotter keeps them whatever SC says.
    struct LabelSettings {
        static constexpr char kDefaultTerminator = '\x03';
        char terminator = kDefaultTerminator;
        bool printTerminator = false;
        // The area from P1 to P2 that relative sizes and directions refer
        // to; IP sets it.
        static constexpr double kDefaultAreaWidth = 10000, kDefaultAreaHeight = 7200;
        double areaWidth = kDefaultAreaWidth, areaHeight = kDefaultAreaHeight;
        // Character width and cap height: percent of the area (SR, and the
        // plotter's default of 0.75 and 1.5) or plotter units (SI). A
        // character cell is 1.5 widths wide and two heights high.
        bool relativeSize = true;
        double sizeX = 0.75, sizeY = 1.5;
        // The writing direction as run and rise: percent of the area (DR)
        // or plotter units (DI).
        bool relativeDirection = false;
        double run = 1, rise = 0;
        int origin = 1;
        // Tangent of the slant of upright strokes (SL).
        double slant = 0;
        // Extra room between characters and between lines, in cells.
        double extraSpace = 0, extraLines = 0;
        // Where a carriage return goes back to, and where the last label,
        // CP or line feed left the pen: a label starting elsewhere starts
        // a new carriage-return point.
        double returnX = 0, returnY = 0;
        double leftX = 0, leftY = 0;
        bool leftValid = false;
        // The text of the last BL.
        std::string buffered;
    };
    LabelSettings Labels;

private:
    using Handler = void (Interpreter::*)();
    struct Command {
        char mnemonic[3];
        Handler run;
    };
    // Every mnemonic the preview knows, with what it does; one row each.
    static const Command kCommands[];
    static const Command *findCommand(char a, char b);

    // Parameter reading.
    bool ReadIntParam(double &target);
    bool ReadIntParam(int &target);
    bool nextToken(std::string_view &token);
    bool paramsLeft() const { return m_paramPos < m_paramText.size(); }
    std::string_view restOfParams() const;
    [[noreturn]] static void conversionError(std::string_view token);
    static double convert(std::string_view token);

    void prepareLine();
    void cutLine();
    void dispatch();

    // Handlers, as the command table calls them.
    void runIN();
    void runPD();
    void runPU();
    void runPA();
    void runPR();
    void runPE();
    void runAA();
    void runCI();
    void runEA();
    void runEW();
    void runWG();
    void runRA();
    void runXT();
    void runYT();
    // Page and set-up instructions: nothing to show on the screen.
    void noVisibleEffect() {}

    void resetIN();
    void movePen(bool draw, bool drawFromFlag, bool relative);
    // The pen to a point in plotter units, drawing or moving.
    void penTo(double x, double y, bool draw);
    void selectPen(int n);
    void applyPenWidth(int width);
    void handlePW();
    void handleSP();
    void handleLT();
    void handleFT();
    void handlePT();
    void handleVS();
    void handleSC();
    void handleAA();
    void handleCI();
    void handleRectangle();
    void handleWedge();
    void handleTL();
    void handleTick(bool alongY);
    // Labels (labels.cpp).
    void resetLabels();
    void handleLB();
    void handleBL();
    void handlePB();
    std::string_view takeLabelText();
    void drawLabel(std::string_view text);
    void handleDT();
    void handleSI() { setCharSize(false); }
    void handleSR() { setCharSize(true); }
    void handleDI() { setDirection(false); }
    void handleDR() { setDirection(true); }
    void setCharSize(bool relative);
    void setDirection(bool relative);
    void handleCP();
    void handleLO();
    void handleES();
    void handleIP();
    void handleSL();
    struct LabelFrame;
    LabelFrame labelFrame();
    void labelStart();
    void labelLeave(double x, double y);
    void drawLabelLine(const LabelFrame &f, std::string_view text, double &x, double &y);

    void resetMapping();
    // The fill, mapping and tick values that start-up, Clear and IN share.
    void resetFillAndTicks();
    void resetPenWidth();
    // Figure values from plotter units to pixels, in place.
    void toPixels(double &x, double &y) const;
    void boxToPixels();
    // Centre, start, pen and box: every point of an arc or a wedge.
    void figureToPixels();
    // The bounding box of a circle, in the units of its centre.
    void boxAround(double x, double y, double r);
    void restoreColoursAfterOutline();

    // Canvas operations, traced when a trace is set.
    qint64 px(double v) const;
    void moveTo(qint64 x, qint64 y);
    void lineTo(qint64 x, qint64 y);
    void rectangle(qint64 x1, qint64 y1, qint64 x2, qint64 y2);
    void arc(qint64 x1, qint64 y1, qint64 x2, qint64 y2, qint64 x3, qint64 y3, qint64 x4, qint64 y4);
    void pie(qint64 x1, qint64 y1, qint64 x2, qint64 y2, qint64 x3, qint64 y3, qint64 x4, qint64 y4);
    void trace(CanvasCall::Op op, std::initializer_list<qint64> args);

    // A figure or a move ended.
    void tellChanged(PlotListener::Change change = PlotListener::Change::Figure)
    {
        if (m_listener)
            m_listener->plotChanged(*this, change);
    }

    InterpreterHost &m_host;
    Canvas &m_canvas;
    PlotListener *m_listener = nullptr;
    std::vector<CanvasCall> *m_trace = nullptr;
    std::optional<ViewFit> m_fit;
    // Counts by mnemonic code; anything not two letters under 0.
    std::vector<std::pair<quint16, qint64>> m_leftOut;
    // Pen widths set by PW for single pens, -1 where none was.
    int m_penWidths[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int m_selectedPen = 0;

    // ParamText as a reused buffer with a read position, so a line costs
    // no allocation once the buffer has grown.
    QByteArray m_line;
    std::string m_paramText;
    size_t m_paramPos = 0;
    char m_mnemonic[2] = {0, 0};
    int m_mnemonicLength = 0;
};

} // namespace veldor
