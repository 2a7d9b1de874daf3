/*
 * Feeds plotter instruction lines to an interpreter and checks the figures it draws: arcs,
 * circles, rectangles, wedges and ticks. A test builds a fresh Rig, runs lines through it, then
 * compares the recorded canvas calls, the status caption and the interpreter's own fields. Plotter
 * X becomes the pixel row and Y the column, so 1000, 2000 and 3000 units are pixels 89, 179 and
 * 268 at 100 % zoom. Canvas arguments put the column first, while the caption and PenX go by the
 * row. Arcs, circles, rectangles and wedges end with a MoveTo, which is why the figure itself is
 * found at calls.size() - 2.
 */
#include "testhost.h"

#include <QTest>

using namespace veldor;

namespace {

using Op = CanvasCall::Op;
using Args = QList<qint64>;

// Copies the first n arguments so that they compare with a literal list. n must fit the call: 8
// for Arc and Pie (box, start point, end point), 4 for Rectangle, 2 for MoveTo.
Args argsOf(const CanvasCall &c, int n) { return Args(c.args, c.args + n); }

// The calls of the last line only.
struct LineCalls {
    Rig &r;
    // The number of calls already recorded at construction. Build the object just before the lines
    // under test; whatever runs after that is counted, even several lines. The recorded list must
    // not shrink meanwhile, or the unsigned subtraction in size() wraps.
    size_t from;
    explicit LineCalls(Rig &rig) : r(rig), from(rig.calls.size()) {}
    size_t size() const { return r.calls.size() - from; }
    const CanvasCall &operator[](size_t i) const { return r.calls[from + i]; }
};

} // namespace

// Qt Test runs the private slots as tests, except that a slot ending in _data supplies the rows
// for the slot of the same name, which then runs once for each row. Renaming one of such a pair
// without the other cuts the test off from its rows.
class TestInterpreterFigures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void arcWorkedExample();
    void arcStartAngle_data();
    void arcStartAngle();
    void arcNegativeAndLargeAngles();
    void arcPenAtCentre();
    void arcPenUpMovesNothing();
    void arcMissingCentreUsesStoredValues();
    void arcBadParameter();
    void circleWorkedExample();
    void smallCircle_data();
    void smallCircle();
    void circleAfterUserScaleIsEllipse();
    void circleBadRadius();
    void rectangles_data();
    void rectangles();
    void rectangleMissingCoordinatesFromPen();
    void outlineBadParameterLeavesBrushClear();
    void wedges_data();
    void wedges();
    void wedgePenUp();
    void wedgeBadFourthParameter();
    void ticks_data();
    void ticks();
    void tickLength_data();
    void tickLength();
    void positiveOnlyTick();
    void extremeValuesFinish_data();
    void extremeValuesFinish();
};

void TestInterpreterFigures::arcWorkedExample()
{
    Rig r;
    QVERIFY(r.run("PU1000,2000;").isEmpty());
    QVERIFY(r.run("PD;").isEmpty());
    // Taken before LT2, so the count of two below also shows that choosing a line type makes no
    // canvas call.
    LineCalls c(r);
    QVERIFY(r.run("LT2;").isEmpty());
    QVERIFY(r.run("AA1000,1000,90;").isEmpty());
    QCOMPARE(c.size(), size_t(2));
    QCOMPARE(c[0].op, Op::Arc);
    // Centre 1000 and radius 1000 span 0 to 2000 units, hence the box 0 to 179. The start (1000,
    // 2000) is column 179, row 89. The end, at 90 + 90 = 180 degrees, is (0, 1000), so column 89,
    // row 0.
    QCOMPARE(argsOf(c[0], 8), (Args{0, 0, 179, 179, 179, 89, 89, 0}));
    QCOMPARE(c[0].penStyle, PenStyle::Dash);
    QCOMPARE(c[1].op, Op::MoveTo);
    QCOMPARE(argsOf(c[1], 2), (Args{89, 0}));
    // The caption takes the end point as row 0, column 89, then the radius in plotter units, the
    // end angle 180 and the sweep 90.
    QCOMPARE(r.host.caption, statusCaption(0, 89, 1000, 180, 90));
    QCOMPARE(r.in.PlotX, 0.0);
    // The end point comes from sine and cosine and stays unrounded, so it is compared with a
    // tolerance.
    QVERIFY(qAbs(r.in.PlotY - 1000) < 1e-9);
    // Drawing the arc overwrites the centre with its pixel position, 1000 units becoming 89, while
    // Radius stays in plotter units. arcMissingCentreUsesStoredValues depends on this.
    QCOMPARE(r.in.CenterX, 89.0);
    QCOMPARE(r.in.CenterY, 89.0);
    QCOMPARE(r.in.Radius, 1000.0);
    // The next pen-down line starts at the arc's end.
    QVERIFY(r.run("PD0,0;").isEmpty());
    QCOMPARE(r.calls.back().op, Op::LineTo);
    QCOMPARE(r.canvas.penPosX(), 0);
}

void TestInterpreterFigures::arcStartAngle_data()
{
    QTest::addColumn<QByteArray>("pen");
    QTest::addColumn<double>("angle");
    // Centre (1000, 1000).
    QTest::newRow("+Y axis") << QByteArray("PA1000,2000;") << 90.0;
    QTest::newRow("-X axis") << QByteArray("PA0,1000;") << 180.0;
    QTest::newRow("-Y axis") << QByteArray("PA1000,0;") << 270.0;
    QTest::newRow("+X axis") << QByteArray("PA2000,1000;") << 0.0;
    QTest::newRow("first quadrant") << QByteArray("PA2000,2000;") << 45.0;
    QTest::newRow("second quadrant") << QByteArray("PA0,2000;") << 135.0;
    QTest::newRow("third quadrant") << QByteArray("PA0,0;") << 225.0;
    QTest::newRow("fourth quadrant") << QByteArray("PA2000,0;") << 315.0;
    // The pen is 1 unit right of the centre in X and 1000 below it in Y, so the angle is just past
    // 270, about 270.057 degrees. It catches a quadrant chosen wrongly close to an axis.
    QTest::newRow("steep fourth") << QByteArray("PA1001,0;") << 270.0 + std::atan(1.0 / 1000) * 180 / M_PI;
}

void TestInterpreterFigures::arcStartAngle()
{
    QFETCH(QByteArray, pen);
    QFETCH(double, angle);
    Rig r;
    QVERIFY(r.run(pen).isEmpty());
    // The sweep is left out, since the start angle depends only on where the pen lies as seen from
    // the centre.
    QVERIFY(r.run("AA1000,1000;").isEmpty());
    QVERIFY(qAbs(r.in.StartAngle - angle) < 1e-9);
}

void TestInterpreterFigures::arcNegativeAndLargeAngles()
{
    Rig r;
    QVERIFY(r.runAll({"PA1000,2000;", "AA1000,1000,-90;"}));
    // The start angle is 90, and 90 - 90 = 0 puts the end on the +X side of the centre, at 1000 +
    // 1000 = 2000.
    QCOMPARE(r.in.PlotX, 2000.0);
    QCOMPARE(r.in.PlotY, 1000.0);
    // Counter-clockwise on the screen from the start ray (right of the
    // centre) to the end ray (below it): three quarters.
    QCOMPARE(argsOf(r.calls[r.calls.size() - 2], 8), (Args{0, 0, 179, 179, 179, 89, 89, 179}));
    QCOMPARE(r.host.caption, statusCaption(179, 89, 1000, 0, -90));

    Rig big;
    QVERIFY(big.runAll({"PA1000,2000;", "AA1000,1000,450;"}));
    // Angles are not reduced to one turn: 90 + 450 is shown as 540, although the end point is the
    // same as for a sweep of 90.
    QCOMPARE(big.host.caption, statusCaption(0, 89, 1000, 540, 450));

    // A zero sweep from a start on an axis gives equal points: the whole
    // circle.
    Rig zero;
    QVERIFY(zero.runAll({"PA1000,2000;", "AA1000,1000,0;"}));
    const CanvasCall &a = zero.calls[zero.calls.size() - 2];
    QCOMPARE(a.args[4], a.args[6]);
    QCOMPARE(a.args[5], a.args[7]);
}

void TestInterpreterFigures::arcPenAtCentre()
{
    Rig r;
    // A new Rig has its pen at (2000, 2000), which is the centre given here. The radius is
    // therefore 0 and the start angle counts as 0, so the caption shows 0 + 30 = 30 and the end
    // point stays on the centre.
    QVERIFY(r.run("AA2000,2000,30;").isEmpty());
    QCOMPARE(r.in.Radius, 0.0);
    QCOMPARE(r.in.PlotX, 2000.0);
    QCOMPARE(r.in.PlotY, 2000.0);
    QCOMPARE(r.host.caption, statusCaption(179, 179, 0, 30, 30));
}

void TestInterpreterFigures::arcPenUpMovesNothing()
{
    Rig r;
    QVERIFY(r.runAll({"PA1000,2000;", "PU;"}));
    const int captions = int(r.host.captions.size());
    LineCalls c(r);
    QVERIFY(r.run("AA500,600,90,3;").isEmpty());
    QCOMPARE(c.size(), size_t(0));
    QCOMPARE(r.canvas.penPosX(), 179);
    QCOMPARE(r.canvas.penPosY(), 89);
    QCOMPARE(r.in.PlotX, 1000.0);
    QCOMPARE(r.in.PenX, 89.0);
    // With the pen up the parameters are still read and stored, but nothing is drawn, so the
    // centre stays in plotter units instead of turning into pixels.
    QCOMPARE(r.in.CenterX, 500.0);
    QCOMPARE(r.in.CenterY, 600.0);
    QCOMPARE(r.in.SweepAngle, 90.0);
    QCOMPARE(r.in.StartX, 1000.0);
    QCOMPARE(r.host.captions.size(), captions);
    // The next pen-down line starts at the pen.
    QVERIFY(r.run("PD1000,1000;").isEmpty());
    // Y 1000 is column 89. The canvas position is given column first, unlike PenX above, which
    // holds the row.
    QCOMPARE(r.canvas.penPosX(), 89);
}

void TestInterpreterFigures::arcMissingCentreUsesStoredValues()
{
    Rig r;
    QVERIFY(r.runAll({"PA1000,2000;", "AA1000,1000,90;"}));
    // The centre is now (89, 89), in pixels, and is taken as plotter units.
    QVERIFY(r.run("AA;").isEmpty());
    QCOMPARE(r.in.SweepAngle, 0.0);
    const double dx = 0 - 89.0;
    const double dy = 1000 - 89.0;
    // The pen was left at (0, 1000) by the first arc. The distance to (89, 89) is the root of 89²
    // + 911², about 915.34, and the stored radius is the whole number 915.
    QCOMPARE(r.in.Radius, std::round(std::sqrt(dx * dx + dy * dy)));
}

void TestInterpreterFigures::arcBadParameter()
{
    Rig r;
    QVERIFY(r.run("PA1000,2000;").isEmpty());
    LineCalls c(r);
    QCOMPARE(r.run("AA1000,x,90;"), QStringLiteral("'x' is not a valid integer value"));
    // Parameters are stored one by one as they are read, so the centre's X is already set when the
    // second one fails. The drawing and the pen position are untouched.
    QCOMPARE(r.in.CenterX, 1000.0);
    QCOMPARE(c.size(), size_t(0));
    QCOMPARE(r.in.PlotX, 1000.0);
    // The one caption is that of the PA line; a line that fails here adds none.
    QCOMPARE(r.host.captions.size(), 1);
}

void TestInterpreterFigures::circleWorkedExample()
{
    Rig r;
    // A circle is drawn even with the pen up, unlike an arc or a wedge.
    r.host.pen = false;
    LineCalls c(r);
    QVERIFY(r.run("CI500;").isEmpty());
    QCOMPARE(c.size(), size_t(2));
    QCOMPARE(c[0].op, Op::Arc);
    // The box runs from 1500 to 2500 units, pixels 134 to 223. Start and end are both the centre,
    // and equal points stand for the whole circle.
    QCOMPARE(argsOf(c[0], 8), (Args{134, 134, 223, 223, 179, 179, 179, 179}));
    QCOMPARE(c[1].op, Op::MoveTo);
    QCOMPARE(argsOf(c[1], 2), (Args{179, 179}));
    // No move has been run yet, so the caption shows the pen as 0, 0 although the circle is
    // centred on (2000, 2000). CI does not update PenX.
    QCOMPARE(r.host.caption, statusCaption(0, 0, 500, 0, 0));
    QCOMPARE(r.in.PlotX, 2000.0);
    QCOMPARE(r.in.PenX, 0.0);
    // The chord angle changes nothing.
    QVERIFY(r.run("CI500,5;").isEmpty());
    QCOMPARE(argsOf(r.calls[r.calls.size() - 2], 8), (Args{134, 134, 223, 223, 179, 179, 179, 179}));
}

void TestInterpreterFigures::smallCircle_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<double>("radius");
    QTest::newRow("CI;") << QByteArray("CI;") << 10.0;
    QTest::newRow("CI0;") << QByteArray("CI0;") << 10.0;
    QTest::newRow("CI1;") << QByteArray("CI1;") << 10.0;
    // With a blank after the mnemonic the 0 stays a radius of 0 and the 5 is a second parameter,
    // whereas CI0; in the row above becomes 10.
    QTest::newRow("CI 0,5; is radius 0") << QByteArray("CI 0,5;") << 0.0;
    QTest::newRow("CI2;") << QByteArray("CI2;") << 2.0;
}

void TestInterpreterFigures::smallCircle()
{
    QFETCH(QByteArray, line);
    QFETCH(double, radius);
    Rig r;
    // The arc ends at 90 + 45 = 135 degrees, about (292.89, 1707.11). A fractional position is
    // needed to tell the unrounded centre from the rounded caption.
    QVERIFY(r.runAll({"PA1000,2000;", "AA1000,1000,45;"}));
    const double plotX = r.in.PlotX;
    const double plotY = r.in.PlotY;
    // Drops the captions of the setup lines, so the count below belongs to the circle alone.
    r.host.captions.clear();
    QVERIFY(r.run(line).isEmpty());
    QCOMPARE(r.in.Radius, radius);
    const bool small = radius == 10;
    // A radius replaced by 10 writes a caption of its own before the usual one.
    QCOMPARE(r.host.captions.size(), small ? 2 : 1);
    if (small) {
        // Centred on the unrounded arc end, shown rounded.
        const QString expected = QStringLiteral("VELDOR - 7341                  Pozice pisátka:       x1: %1,   y1: %2"
                                                "       x2: %3,   y2: %4      pol: 10      uhelA:= 0      uhel1:= 0")
                                     .arg(qRound64(plotX))
                                     .arg(qRound64(plotY))
                                     .arg(qRound64(r.in.PenX))
                                     .arg(qRound64(r.in.PenY));
        QCOMPARE(r.host.captions.first(), expected);
        // Each edge of the 10-unit box is mapped on its own.
        const CanvasCall &a = r.calls[r.calls.size() - 2];
        QCOMPARE(a.args[0], qint64(r.in.PlotterToPixelY(plotY - 10)));
        QCOMPARE(a.args[1], qint64(r.in.PlotterToPixelX(plotX - 10)));
        QCOMPARE(a.args[2], qint64(r.in.PlotterToPixelY(plotY + 10)));
        QCOMPARE(a.args[3], qint64(r.in.PlotterToPixelX(plotX + 10)));
    }
    QCOMPARE(r.host.caption,
             statusCaption(qRound64(r.in.PenX), qRound64(r.in.PenY), qint64(radius), 0, 0));
}

void TestInterpreterFigures::circleAfterUserScaleIsEllipse()
{
    Rig r;
    // The user X range of 20000 is twice the default 10000 units and the Y range equals the
    // default 7200, so X lengths are halved and Y lengths kept.
    QVERIFY(r.runAll({"SC0,20000,0,7200;", "PA1000,1000;", "CI1000;"}));
    const CanvasCall &a = r.calls[r.calls.size() - 2];
    const qint64 width = a.args[2] - a.args[0];
    const qint64 height = a.args[3] - a.args[1];
    // The diameter of 2000 units keeps its 179 pixels across the columns (Y) and shrinks to 89
    // down the rows (X).
    QCOMPARE(width, 179);
    QCOMPARE(height, 89);
}

void TestInterpreterFigures::circleBadRadius()
{
    Rig r;
    QVERIFY(r.run("CI300;").isEmpty());
    LineCalls c(r);
    QCOMPARE(r.run("CIx;"), QStringLiteral("'x' is not a valid integer value"));
    // The text is converted before the radius is assigned, so the radius of the earlier circle
    // survives the error.
    QCOMPARE(r.in.Radius, 300.0);
    QCOMPARE(c.size(), size_t(0));
    QCOMPARE(r.host.captions.size(), 1);
}

void TestInterpreterFigures::rectangles_data()
{
    QTest::addColumn<QByteArray>("mnemonic");
    QTest::addColumn<BrushStyle>("brushDuring");
    QTest::newRow("EA outlines") << QByteArray("EA") << BrushStyle::Clear;
    QTest::newRow("RA fills") << QByteArray("RA") << BrushStyle::DiagCross;
}

void TestInterpreterFigures::rectangles()
{
    QFETCH(QByteArray, mnemonic);
    QFETCH(BrushStyle, brushDuring);
    // Rectangles are drawn whether the pen is down or up, and the results must be the same.
    for (bool pen : {true, false}) {
        Rig r;
        // Sets what is checked below: blue pen, dotted line, diagonal cross fill, and a radius of
        // 100 that is there only to show up in the caption.
        QVERIFY(r.runAll({"SP3;", "LT1;", "FT4,5,45;", "CI100;"}));
        r.host.pen = pen;
        LineCalls c(r);
        QVERIFY(r.run(mnemonic + "1000,3000;").isEmpty());
        QCOMPARE(c.size(), size_t(2));
        QCOMPARE(c[0].op, Op::Rectangle);
        // The first corner is the pen, column 179, row 179. The opposite corner is X 1000, row 89,
        // and Y 3000, column 268. The corners are passed in that order, not sorted, so the second
        // row is smaller than the first.
        QCOMPARE(argsOf(c[0], 4), (Args{179, 179, 268, 89}));
        QCOMPARE(c[0].brushStyle, brushDuring);
        QCOMPARE(c[0].penStyle, PenStyle::Dot);
        QCOMPARE(c[0].penColour, QColor(Qt::blue));
        QCOMPARE(c[1].op, Op::MoveTo);
        QCOMPARE(argsOf(c[1], 2), (Args{179, 179}));
        // The caption shows the opposite corner, row 89 and column 268, although the plotter
        // position and the canvas pen stay on the start corner.
        QCOMPARE(r.host.caption, statusCaption(89, 268, 100, 0, 0));
        QCOMPARE(r.in.PlotX, 2000.0);
        // StartX holds the start corner in pixels here, while after a pen-up AA it was in plotter
        // units.
        QCOMPARE(r.in.StartX, 179.0);
        // After either, the canvas carries the fill style and pen colour.
        QCOMPARE(r.canvas.brushStyle(), BrushStyle::DiagCross);
        QCOMPARE(r.canvas.brushColor(), QColor(Qt::blue));
        // A tick sits on the start corner.
        QVERIFY(r.run("XT;").isEmpty());
        QCOMPARE(r.canvas.penPosX(), 179);
        QCOMPARE(r.canvas.penPosY(), 179);
    }
}

void TestInterpreterFigures::rectangleMissingCoordinatesFromPen()
{
    Rig r;
    QVERIFY(r.run("PA1000,2000;").isEmpty());
    QVERIFY(r.run("EA;").isEmpty());
    // Both coordinates come from the pen, so the rectangle shrinks to the point at column 179, row
    // 89.
    QCOMPARE(argsOf(r.calls[r.calls.size() - 2], 4), (Args{179, 89, 179, 89}));
    QVERIFY(r.run("RA3000;").isEmpty());
    // Only X is given: the row goes to 268 and the column stays 179. It starts again from (1000,
    // 2000), which shows that EA did not move the pen.
    QCOMPARE(argsOf(r.calls[r.calls.size() - 2], 4), (Args{179, 89, 179, 268}));
}

void TestInterpreterFigures::outlineBadParameterLeavesBrushClear()
{
    for (const char *line : {"EA100,x;", "EW500,0,90,x;"}) {
        Rig r;
        QVERIFY(r.run("FT3,1,90;").isEmpty());
        LineCalls c(r);
        QCOMPARE(r.run(line), QStringLiteral("'x' is not a valid integer value"));
        QCOMPARE(c.size(), size_t(0));
        // The brush is cleared before the parameters are read, so an error on the way leaves it
        // clear.
        QCOMPARE(r.canvas.brushStyle(), BrushStyle::Clear);
        QVERIFY(r.host.captions.isEmpty());
        // The next line sets the brush solid again.
        QVERIFY(r.run("ZZ;").isEmpty());
        QCOMPARE(r.canvas.brushStyle(), BrushStyle::Solid);
    }
    Rig r;
    QVERIFY(r.run("EA100,x;").size() > 0);
    // The first coordinate is stored before the second one fails, and it is still the 100 units as
    // written, not yet a pixel.
    QCOMPARE(r.in.PenX, 100.0);
}

void TestInterpreterFigures::wedges_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Args>("pie");
    QTest::addColumn<BrushStyle>("brushDuring");
    QTest::addColumn<QString>("caption");
    // Centre 2000 and radius 500 give the box 134 to 223. Angle 0 is X 2500, so column 179, row
    // 223; angle 90 is Y 2500, so column 223, row 179. The caption gives the end point, row first.
    QTest::newRow("EW quarter") << QByteArray("EW500,0,90;") << Args{134, 134, 223, 223, 179, 223, 223, 179}
                                << BrushStyle::Clear << statusCaption(179, 223, 500, 0, 0);
    QTest::newRow("WG quarter") << QByteArray("WG500,0,90;") << Args{134, 134, 223, 223, 179, 223, 223, 179}
                                << BrushStyle::Horizontal << statusCaption(179, 223, 500, 0, 0);
    // The end angle is -90, so Y is 1500 and the end column 134. Start and end keep their order
    // whatever the sign of the sweep.
    QTest::newRow("negative sweep") << QByteArray("WG500,0,-90;") << Args{134, 134, 223, 223, 179, 223, 134, 179}
                                    << BrushStyle::Horizontal << statusCaption(179, 134, 500, 0, 0);
    // The last caption value is the wedge's start angle, where an arc shows its sweep. The fourth
    // parameter, 5, does not affect the drawing.
    QTest::newRow("start angle in caption") << QByteArray("EW500,90,90,5;") << Args{134, 134, 223, 223, 223, 179, 179, 134}
                                            << BrushStyle::Clear << statusCaption(134, 179, 500, 0, 90);
    // Without a sweep the start and end points coincide.
    QTest::newRow("sweep omitted") << QByteArray("EW500,90;") << Args{134, 134, 223, 223, 223, 179, 223, 179}
                                   << BrushStyle::Clear << statusCaption(179, 223, 500, 0, 90);
}

void TestInterpreterFigures::wedges()
{
    QFETCH(QByteArray, line);
    QFETCH(Args, pie);
    QFETCH(BrushStyle, brushDuring);
    QFETCH(QString, caption);
    Rig r;
    QVERIFY(r.runAll({"SP2;", "FT3,1,0;"}));
    LineCalls c(r);
    QVERIFY(r.run(line).isEmpty());
    QCOMPARE(c.size(), size_t(2));
    QCOMPARE(c[0].op, Op::Pie);
    QCOMPARE(argsOf(c[0], 8), pie);
    QCOMPARE(c[0].brushStyle, brushDuring);
    QCOMPARE(c[0].penColour, QColor(Qt::red));
    QCOMPARE(c[1].op, Op::MoveTo);
    QCOMPARE(argsOf(c[1], 2), (Args{179, 179}));
    QCOMPARE(r.host.caption, caption);
    QCOMPARE(r.in.PlotX, 2000.0);
    QCOMPARE(r.in.CenterX, 179.0);
    // The fill style is back on the canvas afterwards, for EW too, which draws with a clear brush.
    QCOMPARE(r.canvas.brushStyle(), BrushStyle::Horizontal);
}

void TestInterpreterFigures::wedgePenUp()
{
    Rig r;
    r.host.pen = false;
    QVERIFY(r.run("EW700,10,20,30;").isEmpty());
    QVERIFY(r.calls.empty());
    QVERIFY(r.host.captions.isEmpty());
    // As with an arc, the parameters are stored although nothing is drawn; the radius 700 then
    // turns up in the caption of the next move.
    QCOMPARE(r.in.Radius, 700.0);
    QCOMPARE(r.in.WedgeChordAngle, 30.0);
    QVERIFY(r.run("PA0,0;").isEmpty());
    QCOMPARE(r.host.caption, statusCaption(0, 0, 700, 0, 0));
}

void TestInterpreterFigures::wedgeBadFourthParameter()
{
    Rig r;
    QCOMPARE(r.run("WG500,0,90,q;"), QStringLiteral("'q' is not a valid integer value"));
    QVERIFY(r.calls.empty());
    // The third parameter is already stored in ChordAngle when the fourth fails, but the error
    // comes before anything is drawn.
    QCOMPARE(r.in.ChordAngle, 90.0);
}

void TestInterpreterFigures::ticks_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<Args>("path"); // move, line, move: column and row each
    // The XT tick runs along the columns, 3 pixels to each side of 179, beginning at the negative
    // end. The last move returns to the pen.
    QTest::newRow("XT 100 %") << QByteArray("XT;") << 100 << Args{176, 179, 182, 179, 179, 179};
    QTest::newRow("YT 100 %") << QByteArray("YT;") << 100 << Args{179, 174, 179, 183, 179, 179};
    // Zoom doubles the position, 179 to 358, but not the tick, which is 7 pixels long here against
    // 6 at 100 %; the YT tick stays at 9.
    QTest::newRow("XT 200 %") << QByteArray("XT;") << 200 << Args{354, 358, 361, 358, 358, 358};
    QTest::newRow("YT 200 %") << QByteArray("YT5;") << 200 << Args{358, 353, 358, 362, 358, 358};
}

void TestInterpreterFigures::ticks()
{
    QFETCH(QByteArray, line);
    QFETCH(int, zoom);
    QFETCH(Args, path);
    for (bool pen : {true, false}) {
        Rig r;
        r.host.zoom = zoom;
        r.host.pen = pen;
        QVERIFY(r.run(line).isEmpty());
        QCOMPARE(r.calls.size(), size_t(3));
        QCOMPARE(r.calls[0].op, Op::MoveTo);
        QCOMPARE(r.calls[1].op, Op::LineTo);
        QCOMPARE(r.calls[2].op, Op::MoveTo);
        Args got;
        for (const CanvasCall &c : r.calls)
            got << c.args[0] << c.args[1];
        QCOMPARE(got, path);
        QVERIFY(r.host.captions.isEmpty());
        // Ticks leave PenX and the caption alone, so they do not count as pen moves.
        QCOMPARE(r.in.PenX, 0.0);
    }
}

void TestInterpreterFigures::tickLength_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<double>("pos");
    QTest::addColumn<double>("neg");
    using L = QList<QByteArray>;
    // Only the pair 0,0 brings back the defaults of 0.5. A single 0, as in a row below, is taken
    // as a real length of zero and leaves the negative half as it was.
    QTest::newRow("0,0 restores") << L{"TL3,4;", "TL0,0;"} << 0.5 << 0.5;
    QTest::newRow("empty keeps") << L{"TL3,4;", "TL;"} << 3.0 << 4.0;
    QTest::newRow("one parameter") << L{"TL5;"} << 5.0 << 0.5;
    QTest::newRow("single 0") << L{"TL0;"} << 0.0 << 0.5;
    QTest::newRow("decimal") << L{"TL1.5,0.25;"} << 1.5 << 0.25;
    // The first value is stored before 0.5.1 is rejected, so the two halves can come from
    // different lines.
    QTest::newRow("bad second keeps first") << L{"TL0,0.5.1;"} << 0.0 << 0.5;
    QTest::newRow("IN restores") << L{"TL3,4;", "IN;"} << 0.5 << 0.5;
}

void TestInterpreterFigures::tickLength()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(double, pos);
    QFETCH(double, neg);
    Rig r;
    // The results of run are not checked, since one of the rows contains a line that fails on
    // purpose.
    for (const QByteArray &l : lines)
        r.run(l);
    QCOMPARE(r.in.TickPos, pos);
    QCOMPARE(r.in.TickNeg, neg);
}

void TestInterpreterFigures::positiveOnlyTick()
{
    Rig r;
    QVERIFY(r.runAll({"TL2,0;", "XT;"}));
    QCOMPARE(r.calls[0].args[0], 179);
    // A length of 2 is 13 pixels, 179 to 192, where the default 0.5 gives 3. With a negative
    // length of 0 the tick begins at the pen itself.
    QCOMPARE(r.calls[1].args[0], 192);
}

void TestInterpreterFigures::extremeValuesFinish_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("repeat");
    using L = QList<QByteArray>;
    // The ends of the 32-bit range: sums and differences of such values no longer fit in 32 bits.
    QTest::newRow("corner coordinates") << L{"PD2147483647,-2147483648,-2147483648,2147483647;", "XT;", "YT;"} << 100 << 1;
    QTest::newRow("huge circle") << L{"CI2000000000;"} << 100 << 1;
    QTest::newRow("negative circle") << L{"CI-500;"} << 100 << 1;
    QTest::newRow("huge wedge") << L{"WG2000000000,0,90;", "EW-2000000000,45,-400;"} << 100 << 1;
    QTest::newRow("huge arc") << L{"PA-2147483648,2147483647;", "AA2147483647,-2147483648,-2147483648;", "AA;"} << 100 << 1;
    QTest::newRow("huge rectangle") << L{"RA2147483647,-2147483648;", "EA-2147483648,2147483647;"} << 100 << 1;
    // Both ranges are empty, 1 - 1 = 0, so a scale cannot be had by dividing by them. The moves
    // and the circle must still give bounded pixels.
    QTest::newRow("zero scale range") << L{"SC1,1,1,1;", "PD100,100;", "CI5;"} << 100 << 1;
    QTest::newRow("scale blown up") << L{"SC0,1,0,1;", "SC0,1,0,1;", "SC0,1,0,1;", "SC0,1,0,1;", "SC0,1,0,1;",
                                         "SC0,1,0,1;", "SC0,1,0,1;", "PD2147483647,2147483647;", "CI2000000000;",
                                         "XT;", "AA0,0,1;"} << 100 << 100;
    QTest::newRow("wide pen") << L{"PT99999999.9;", "PD0,0,9000,9000;"} << 100 << 1;
    QTest::newRow("huge tick") << L{"TL2147483647,2147483647;", "XT;", "YT;"} << 100 << 1;
    QTest::newRow("huge zoom") << L{"PA2147483647,2147483647;", "CI2000000000;"} << 999 << 1;
}

void TestInterpreterFigures::extremeValuesFinish()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(int, zoom);
    QFETCH(int, repeat);
    Rig r;
    r.host.zoom = zoom;
    // Repeated SCs drive the scale to infinity and, times 0, to NaN.
    for (int i = 0; i < repeat; ++i)
        for (const QByteArray &l : lines)
            r.run(l);
    // Checks all the argument slots of each call, whatever its operation uses, so a new call must
    // leave its spare slots within the limit too. Infinite and NaN positions have to be brought
    // into range before they become integers.
    for (const CanvasCall &c : r.calls)
        for (qint64 a : c.args)
            QVERIFY(qAbs(a) <= Interpreter::kPixelLimit);
    QVERIFY(r.canvas.penWidth() <= Interpreter::kMaxCanvasPenWidth);
}

QTEST_MAIN(TestInterpreterFigures)
#include "tst_interpreter_figures.moc"
