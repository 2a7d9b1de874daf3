/*
 * Checks an interpreter of plotter commands by feeding it short command lines and comparing what
 * they leave behind. Each test builds its own Rig, so no state passes from one test or data row to
 * the next. A line goes in through run, which returns an empty string on success or the error
 * text, and the effects are read in three places: the interpreter's fields, the canvas's pen,
 * brush and pixels, and the host's pen box, caption and velocity label. Many checks rely on these
 * places disagreeing for a while, because a command may store a value long before the canvas
 * receives it, or fail after storing only part of its input.
 */
#include "testhost.h"
#include "interpreter/captionpresenter.h"

#include <QTest>

using namespace veldor;

namespace {

// Pixels per plotter unit at 100 % zoom with no SC in force, about 0.08938. So 1000 units give
// 89.4, drawn at 89, and 2000 give 178.75, drawn at 179; these two numbers recur in the
// expectations below. The divisor is the value PixelPitchMm has after IN.
const double kPlainScale = 0.0249 / 0.2786;

using Op = CanvasCall::Op;

} // namespace

// Lets QTest::addColumn and QFETCH carry these enums inside a QVariant. The macro specialises a Qt
// template, so it has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(veldor::PenStyle)
Q_DECLARE_METATYPE(veldor::BrushStyle)

class TestInterpreter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs the private slots in the order declared here. A slot whose name ends in _data
    // is not a test: it runs before its namesake and fills the table, and the namesake then runs
    // once per row. Renaming one of a pair without the other leaves QFETCH with no data.
    void startValues();
    void mapping_data();
    void mapping();
    void mappingRoundsHalfToEven();
    void captionText();
    void mouseReadOut();
    void userScale_data();
    void userScale();
    void userScaleBadParameterKeepsScales();
    void inReset();
    void inWithFailedPenClick();
    void clearScreen();
    void penFlagCommands();
    void paDrawsOnlyWithPenDown();
    void polylines_data();
    void polylines();
    void badSecondCoordinate();
    void lineStyleReachesCanvasOnlyWithPa();
    void selectPen_data();
    void selectPen();
    void lineType_data();
    void lineType();
    void fillType_data();
    void fillType();
    void penThickness_data();
    void penThickness();
    void velocity_data();
    void velocity();
};

// Pins the state before the first command. The plotter position starts at 2000,2000 while PenX
// starts at 0, so the two are not yet linked by the mapping; that only happens once a pair is
// drawn.
void TestInterpreter::startValues()
{
    Rig r;
    QCOMPARE(r.in.PlotX, 2000.0);
    QCOMPARE(r.in.PlotY, 2000.0);
    QCOMPARE(r.in.PenX, 0.0);
    QCOMPARE(r.in.ScaleX, kPlainScale);
    QCOMPARE(r.in.ScaleY, kPlainScale);
    QCOMPARE(r.in.TickPos, 0.5);
    QCOMPARE(r.in.FillType, 1);
    QCOMPARE(r.in.PenWidth, 1);
    QCOMPARE(r.canvas.penWidth(), 1);
    QCOMPARE(r.canvas.penColor(), QColor(Qt::black));
    QCOMPARE(r.canvas.brushColor(), QColor(Qt::black));
    QCOMPARE(r.canvas.brushStyle(), BrushStyle::Solid);
    QCOMPARE(r.in.FillStyle, BrushStyle::Solid);
    QCOMPARE(r.in.LineStyle, PenStyle::Solid);
    // The window colour fills the image.
    QCOMPARE(r.pixel(0, 0), 0xFFFFFFu);
    // Built by hand rather than with a Rig, so that startAfresh can be given a background other
    // than white. The presenter is bound to the host before the start, as captions go through it.
    Canvas c;
    TestHost h;
    Interpreter in(h, c);
    PlotPresenter presenter(in);
    h.bind(presenter);
    in.startAfresh(QColor(10, 20, 30));
    // The mask drops the alpha byte, leaving only red, green and blue to compare. The pixel lies
    // far from the origin, to show that the fill reaches across the image.
    QCOMPARE(c.image().pixel(808, 703) & 0xFFFFFF, QColor(10, 20, 30).rgb() & 0xFFFFFF);
    // Nothing has written the caption yet.
    QVERIFY(h.captions.isEmpty());
}

// The axes swap on the way to the screen: the first coordinate picks the row and the second the
// column. PA1000,2000 therefore expects row 89, column 179. At 200 % the second value is 2000 *
// 0.08938 * 2 = 357.5 and a little more, hence 358. At 1 % it takes 100000 units to reach 89, and
// negative results are kept rather than clipped.
void TestInterpreter::mapping_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("100 %") << 100 << QByteArray("PA1000,2000;") << 89 << 179;
    QTest::newRow("200 %") << 200 << QByteArray("PA1000,2000;") << 179 << 358;
    QTest::newRow("1 %") << 1 << QByteArray("PA100000,-100000;") << 89 << -89;
    QTest::newRow("origin") << 100 << QByteArray("PA0,0;") << 0 << 0;
    QTest::newRow("image extent") << 100 << QByteArray("PA7880,9050;") << 704 << 809;
}

void TestInterpreter::mapping()
{
    QFETCH(int, zoom);
    QFETCH(QByteArray, line);
    QFETCH(int, row);
    QFETCH(int, column);
    Rig r;
    r.host.zoom = zoom;
    QVERIFY(r.run(line).isEmpty());
    // PenX holds the row and PenY the column, whereas the canvas uses the usual order with x as
    // the column. That is why the canvas checks below look crossed over.
    QCOMPARE(r.in.PenX, double(row));
    QCOMPARE(r.in.PenY, double(column));
    QCOMPARE(r.canvas.penPosX(), qint64(column));
    QCOMPARE(r.canvas.penPosY(), qint64(row));
}

void TestInterpreter::mappingRoundsHalfToEven()
{
    Rig r;
    // A scale of one half is exact in binary, so odd inputs land precisely on a tie: 1 gives 0.5
    // and goes to 0, 3 gives 1.5 and goes to 2, 5 gives 2.5 and goes to 2. Rounding halves away
    // from zero would give 1, 2 and 3.
    r.in.ScaleX = 0.5;
    r.in.ScaleY = 0.5;
    QCOMPARE(r.in.PlotterToPixelX(1), 0.0);
    QCOMPARE(r.in.PlotterToPixelX(3), 2.0);
    QCOMPARE(r.in.PlotterToPixelX(5), 2.0);
    QCOMPARE(r.in.PlotterToPixelY(-1), 0.0);
    QCOMPARE(r.in.PlotterToPixelY(-3), -2.0);
    // Products first, then the division: at 50 % the value 3 gives 0.75.
    r.host.zoom = 50;
    QCOMPARE(r.in.PlotterToPixelX(3), 1.0);
    // 2 * 0.5 * 50 / 100 is 0.5, a tie again, and goes to the even 0.
    QCOMPARE(r.in.PlotterToPixelX(2), 0.0);
}

void TestInterpreter::captionText()
{
    Rig r;
    QVERIFY(r.run("PA1000,2000;").isEmpty());
    QCOMPARE(r.host.caption, statusCaption(89, 179, 0, 0, 0));
    // Writes the fields directly to reach values a command would hardly produce. -2.5 is a tie and
    // shows as -2, and a radius beyond the 64-bit range shows as the largest qint64 instead of
    // overflowing in the conversion.
    r.in.PenX = -2.5;
    r.in.Radius = 1e30;
    r.presenter.showStatus();
    QCOMPARE(r.host.caption, statusCaption(-2, 179, std::numeric_limits<qint64>::max(), 0, 0));
}

// The mouse text is appended to the normal status caption. The arguments are row then column, so
// 10, 20 reads as X=20, Y=10.
void TestInterpreter::mouseReadOut()
{
    Rig r;
    QVERIFY(r.run("PA1000,2000;").isEmpty());
    QCOMPARE(CaptionPresenter::mouseReadout(r.in, 10, 20), statusCaption(89, 179, 0, 0, 0) +
                                 QStringLiteral("                             Myš:  X=20,   Y=10"));
}

// SC multiplies the current scale by 10000 / (Xmax - Xmin) and 7200 / (Ymax - Ymin). With 0,100 on
// both axes the factors are 100 and 72. The expected values repeat the product-then-division order
// of the arithmetic.
void TestInterpreter::userScale_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");
    const double s = kPlainScale;
    QTest::newRow("once") << QList<QByteArray>{"SC0,100,0,100;"} << 10000 * s / 100 << 7200 * s / 100;
    // The second SC starts from the already changed scale, not the plain one, so X ends at 100 *
    // 100 times the plain scale. Sending the same SC again is therefore not harmless.
    QTest::newRow("twice multiplies")
        << QList<QByteArray>{"SC0,100,0,100;", "SC0,100,0,100;"} << 10000 * (10000 * s / 100) / 100
        << 7200 * (7200 * s / 100) / 100;
    QTest::newRow("zero range restores") << QList<QByteArray>{"SC0,100,0,100;", "SC5,5,5,5;"} << s << s;
    // The second line gives only X limits, yet Y is scaled again with the remembered 0 to 50: X
    // becomes 100 * 50 = 5000 times plain, and Y 144 * 144 = 20736 times plain.
    QTest::newRow("X only reuses old Y limits")
        << QList<QByteArray>{"SC0,100,0,50;", "SC0,200;"} << 10000 * (10000 * s / 100) / 200
        << 7200 * (7200 * s / 50) / 50;
    // With no limits stored yet the range is zero, which takes the same path as equal limits and
    // gives the plain scales rather than a division by zero.
    QTest::newRow("SC before any limits") << QList<QByteArray>{"SC;"} << s << s;
    // A range running downwards is -100, so the scale turns negative and the axis is mirrored.
    QTest::newRow("reversed range") << QList<QByteArray>{"SC100,0,100,0;"} << -10000 * s / 100 << -7200 * s / 100;
    QTest::newRow("IN restores") << QList<QByteArray>{"SC0,100,0,100;", "IN;"} << s << s;
    QTest::newRow("blank separated") << QList<QByteArray>{"SC -5720 5720 -3850 3850;"} << 10000 * s / 11440
                                     << 7200 * s / 7700;
}

void TestInterpreter::userScale()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(double, scaleX);
    QFETCH(double, scaleY);
    Rig r;
    for (const QByteArray &l : lines)
        QCOMPARE(r.run(l), QString());
    QCOMPARE(r.in.ScaleX, scaleX);
    QCOMPARE(r.in.ScaleY, scaleY);
}

// Limits are stored one by one as they are read, while the scales are worked out only after the
// last one. The bad third parameter thus leaves 0 and 100 in the X limits but both scales
// untouched.
void TestInterpreter::userScaleBadParameterKeepsScales()
{
    Rig r;
    QCOMPARE(r.run("SC0,100,x,5;"), QStringLiteral("'x' is not a valid integer value"));
    QCOMPARE(r.in.ScaleXMin, 0.0);
    QCOMPARE(r.in.ScaleXMax, 100.0);
    QCOMPARE(r.in.ScaleX, kPlainScale);
    QCOMPARE(r.in.ScaleY, kPlainScale);
}

void TestInterpreter::inReset()
{
    Rig r;
    // Moves many settings off their start values, so that each check below can tell a reset from a
    // value that never changed.
    QVERIFY(r.runAll({"SP2;", "LT2;", "FT3,10,45;", "TL5,6;", "PT1.0;", "VS10;", "PA1000,2000;", "CI500;",
                      "SC0,100,0,100;"}));
    // Set by hand after the commands. IN has to put the pitch back as well as the scales that
    // depend on it.
    r.in.PixelPitchMm = 1;
    QVERIFY(r.host.pen);
    QVERIFY(r.run("IN;").isEmpty());
    QVERIFY(!r.host.pen);
    // The pen is raised through the host's box, and exactly one click is expected.
    QCOMPARE(r.host.penClicks, QList<bool>{false});
    QCOMPARE(r.in.FillType, 1);
    QCOMPARE(r.in.FillAngle, 0);
    QCOMPARE(r.in.FillSpacing, 0);
    QCOMPARE(r.in.LineTypeNumber, 0);
    QCOMPARE(r.in.PixelPitchMm, 0.2786);
    QCOMPARE(r.in.ScaleX, kPlainScale);
    QCOMPARE(r.in.ScaleY, kPlainScale);
    QCOMPARE(r.in.TickPos, 0.5);
    QCOMPARE(r.in.TickNeg, 0.5);
    QCOMPARE(r.in.PenWidth, 1);
    QCOMPARE(r.canvas.penWidth(), 1);
    QCOMPARE(r.canvas.brushColor(), QColor(Qt::black));
    QCOMPARE(r.canvas.brushStyle(), BrushStyle::Solid);
    QCOMPARE(r.canvas.penStyle(), PenStyle::Solid);
    QCOMPARE(r.host.velocityLabel, QStringLiteral("VS: 22"));
    // What IN leaves.
    QCOMPARE(r.in.PenColor, QColor(Qt::red));
    QCOMPARE(r.canvas.penColor(), QColor(Qt::red));
    // The line type number went back to 0 but the style stays Dash, and the canvas pen is Solid.
    // The next PA brings the dash back, as lineStyleReachesCanvasOnlyWithPa shows.
    QCOMPARE(r.in.LineStyle, PenStyle::Dash);
    QCOMPARE(r.in.FillStyle, BrushStyle::BDiagonal);
    QCOMPARE(r.in.PlotX, 1000.0);
    QCOMPARE(r.in.PenX, 89.0);
    QCOMPARE(r.in.Radius, 500.0);
    QCOMPARE(r.in.ScaleXMax, 100.0);
    // Only the label returned to 22; the stored velocity and its text still come from VS10.
    QCOMPARE(r.in.Velocity, 10.0);
    QCOMPARE(r.in.VelocityText, QStringLiteral("10"));
    QCOMPARE(r.host.selectedPen, 2);
    // A second IN with the pen already up does not click the box again.
    QVERIFY(r.run("IN;").isEmpty());
    QCOMPARE(r.host.penClicks.size(), 1);
}

void TestInterpreter::inWithFailedPenClick()
{
    Rig r;
    QVERIFY(r.runAll({"FT3,10,45;", "PT1.0;"}));
    // From here a click on the pen box raises an error. The box has already changed state by then,
    // so IN leaves the pen up but never reaches its resets: fill type 3 and the 3 pixel width of
    // PT1.0 survive.
    r.host.failPenClick = true;
    QCOMPARE(r.run("IN;"), QStringLiteral("write failed"));
    QVERIFY(!r.host.pen);
    QCOMPARE(r.in.FillType, 3);
    QCOMPARE(r.canvas.penWidth(), 3);
    // PD stops before its handler when the box's send fails.
    QCOMPARE(r.run("PD100,100;"), QStringLiteral("write failed"));
    QVERIFY(r.host.pen);
    QCOMPARE(r.in.PlotX, 2000.0);
}

void TestInterpreter::clearScreen()
{
    Rig r;
    QVERIFY(r.runAll({"SP3;", "LT2;", "FT3,1,45;", "PT1.0;", "TL3;", "SC0,100,0,100;", "PA1000,2000;", "CI500;",
                      "RA100,100;"}));
    // Paints over the picture so that the wipe can be seen in a pixel.
    r.canvas.image().fill(Qt::red);
    r.in.ClearScreen(QColor(1, 2, 3));
    QCOMPARE(r.pixel(400, 300), QColor(1, 2, 3).rgb() & 0xFFFFFF);
    QCOMPARE(r.canvas.penColor(), QColor(Qt::black));
    QCOMPARE(r.canvas.brushColor(), QColor(Qt::black));
    QCOMPARE(r.canvas.brushStyle(), BrushStyle::Solid);
    QCOMPARE(r.canvas.penWidth(), 1);
    QCOMPARE(r.canvas.penPosX(), 0);
    QCOMPARE(r.canvas.penPosY(), 0);
    QCOMPARE(r.in.PenColor, QColor(Qt::black));
    QCOMPARE(r.in.FillStyle, BrushStyle::Solid);
    // These go to 0, unlike a fresh start, where PlotX and PlotY are 2000.
    for (double v : {r.in.PlotX, r.in.PlotY, r.in.PenX, r.in.PenY, r.in.Radius, r.in.CenterX, r.in.CenterY})
        QCOMPARE(v, 0.0);
    QCOMPARE(r.in.ScaleX, kPlainScale);
    QCOMPARE(r.in.TickPos, 0.5);
    QCOMPARE(r.in.FillType, 1);
    // Kept: the line style and the SC limits.
    QCOMPARE(r.in.LineStyle, PenStyle::Dash);
    QCOMPARE(r.in.ScaleXMax, 100.0);
    r.presenter.showStatus();
    QCOMPARE(r.host.caption, statusCaption(0, 0, 0, 0, 0));

    // The plotter's reset fails between the wipe and the figure values:
    // the picture is wiped, the values stay.
    QVERIFY(r.run("PA1000,2000;").isEmpty());
    r.canvas.image().fill(Qt::red);
    bool raised = false;
    try {
        // The second argument is called after the image is wiped and before the figures are
        // zeroed. An exception from it passes out to the caller, so the order of those steps
        // decides what is left.
        r.in.ClearScreen(QColor(1, 2, 3), [] { throw Error(QStringLiteral("send failed")); });
    } catch (const Error &) {
        raised = true;
    }
    QVERIFY(raised);
    QCOMPARE(r.pixel(400, 300), QColor(1, 2, 3).rgb() & 0xFFFFFF);
    QCOMPARE(r.in.PlotX, 1000.0);
    QCOMPARE(r.in.PlotY, 2000.0);
}

void TestInterpreter::penFlagCommands()
{
    Rig r;
    QVERIFY(r.run("PU;").isEmpty());
    QVERIFY(!r.host.pen);
    QVERIFY(r.run("PD;").isEmpty());
    QVERIFY(r.host.pen);
    QVERIFY(r.run("PD;").isEmpty());
    // The second PD finds the pen already down and adds no click. The extra parentheses keep the
    // comma in the braces from splitting the macro's arguments.
    QCOMPARE(r.host.penClicks, (QList<bool>{false, true}));
    QVERIFY(r.calls.empty());
    QVERIFY(r.host.captions.isEmpty());
    QCOMPARE(r.in.PlotX, 2000.0);
    // "PA;" applies the line style and nothing else.
    QVERIFY(r.run("LT2;").isEmpty());
    QVERIFY(r.run("PA;").isEmpty());
    QCOMPARE(r.canvas.penStyle(), PenStyle::Dash);
    QVERIFY(r.calls.empty());
    QVERIFY(r.host.captions.isEmpty());
}

// PA follows the current pen flag: a move while up, a line while down. PU with coordinates raises
// the pen first, so its own pair is already a move.
void TestInterpreter::paDrawsOnlyWithPenDown()
{
    Rig r;
    QVERIFY(r.runAll({"PU;", "PA500,500;", "PD;", "PA1000,1000;", "PU2000,0;"}));
    QCOMPARE(r.calls.size(), size_t(3));
    QCOMPARE(r.calls[0].op, Op::MoveTo);
    QCOMPARE(r.calls[1].op, Op::LineTo);
    QCOMPARE(r.calls[1].args[0], 89);
    QCOMPARE(r.calls[2].op, Op::MoveTo);
    // Canvas arguments are column, then row, so PU2000,0 arrives as 0, 179.
    QCOMPARE(r.calls[2].args[0], 0);
    QCOMPARE(r.calls[2].args[1], 179);
    QCOMPARE(r.in.PlotX, 2000.0);
    QCOMPARE(r.in.PlotY, 0.0);
}

// Expected points are listed as column, row, the reverse of the order in the command. For 673,4271
// that is 382 (381.7) and 60 (60.1). A line writes one caption however many pairs it holds, and
// none if no pair was complete.
void TestInterpreter::polylines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QList<qint64>>("points"); // column, row per pair drawn
    QTest::addColumn<double>("plotX");
    QTest::addColumn<double>("plotY");
    QTest::addColumn<int>("captions");
    QTest::newRow("three pairs") << QByteArray("PD1000,2000,3000,2000,3000,4000;") << QList<qint64>{179, 89, 179, 268, 358, 268}
                                 << 3000.0 << 4000.0 << 1;
    // One empty parameter at the very end is dropped, so the list still counts as two full pairs.
    QTest::newRow("trailing comma") << QByteArray("PD673,4271,673,7197,;") << QList<qint64>{382, 60, 643, 60} << 673.0
                                    << 7197.0 << 1;
    QTest::newRow("lone last ignored") << QByteArray("PD1000,2000,3;") << QList<qint64>{179, 89} << 1000.0 << 2000.0 << 1;
    // Without a complete pair nothing is drawn and the plotter position keeps its start values.
    QTest::newRow("lone only") << QByteArray("PA100;") << QList<qint64>{} << 2000.0 << 2000.0 << 0;
    QTest::newRow("blanks") << QByteArray("PD 100,-100, 100, 100;") << QList<qint64>{-9, 9, 9, 9} << 100.0 << 100.0 << 1;
}

void TestInterpreter::polylines()
{
    QFETCH(QByteArray, line);
    QFETCH(QList<qint64>, points);
    QFETCH(double, plotX);
    QFETCH(double, plotY);
    QFETCH(int, captions);
    Rig r;
    QCOMPARE(r.run(line), QString());
    // Two numbers per recorded call; comparing the counts first keeps the indexing below within
    // the list.
    QCOMPARE(qsizetype(r.calls.size() * 2), points.size());
    for (size_t i = 0; i < r.calls.size(); ++i) {
        QCOMPARE(r.calls[i].op, line.startsWith("PD") ? Op::LineTo : Op::MoveTo);
        QCOMPARE(r.calls[i].args[0], points[qsizetype(2 * i)]);
        QCOMPARE(r.calls[i].args[1], points[qsizetype(2 * i + 1)]);
    }
    QCOMPARE(r.in.PlotX, plotX);
    QCOMPARE(r.in.PlotY, plotY);
    QCOMPARE(r.host.captions.size(), captions);
}

void TestInterpreter::badSecondCoordinate()
{
    Rig r;
    // The first pair is drawn; the error stops the second after its X.
    QCOMPARE(r.run("PD1000,2000,3000,;"), QString());
    QCOMPARE(r.run("PD1000,2000,3000,zz;"), QStringLiteral("'zz' is not a valid integer value"));
    // PenX takes the raw plotter value before it is turned into pixels, so the failure leaves 3000
    // beside a PenY that is still in pixels. PlotX and PlotY move only when a whole pair has been
    // drawn.
    QCOMPARE(r.in.PenX, 3000.0);
    QCOMPARE(r.in.PenY, 179.0);
    QCOMPARE(r.in.PlotX, 1000.0);
    QCOMPARE(r.in.PlotY, 2000.0);
    // The caption still follows the pair drawn before the error.
    QCOMPARE(r.host.captions.size(), 2);
    QCOMPARE(r.host.caption, statusCaption(89, 179, 0, 0, 0));
    // An empty parameter other than the last still fails.
    QCOMPARE(r.run("PA1,,2;"), QStringLiteral("'' is not a valid integer value"));
    QCOMPARE(r.run("PA1,2,,;"), QStringLiteral("'' is not a valid integer value"));
    // A bad lone last coordinate is still a bad parameter.
    QCOMPARE(r.run("PA1,2,q;"), QStringLiteral("'q' is not a valid integer value"));
}

// LT changes only the interpreter's LineStyle; PA with or without coordinates hands it to the
// canvas, and PD does not. IN makes the canvas pen solid but keeps LineStyle, so the first PA
// after it draws dashed again.
void TestInterpreter::lineStyleReachesCanvasOnlyWithPa()
{
    Rig r;
    QVERIFY(r.runAll({"SP2;", "LT2;"}));
    QCOMPARE(r.canvas.penStyle(), PenStyle::Solid);
    QVERIFY(r.run("PD100,100;").isEmpty());
    QCOMPARE(r.canvas.penStyle(), PenStyle::Solid);
    QVERIFY(r.run("PA200,200;").isEmpty());
    QCOMPARE(r.canvas.penStyle(), PenStyle::Dash);
    QCOMPARE(r.canvas.brushColor(), QColor(Qt::red));
    QVERIFY(r.runAll({"IN;", "PD;", "PD300,300;"}));
    QCOMPARE(r.canvas.penStyle(), PenStyle::Solid);
    QVERIFY(r.run("PA400,400;").isEmpty());
    QCOMPARE(r.canvas.penStyle(), PenStyle::Dash);
    // PA passes on the line style only: the brush stays black from IN although the pen is still
    // red.
    QCOMPARE(r.canvas.brushColor(), QColor(Qt::black));
    QCOMPARE(r.canvas.penColor(), QColor(Qt::red));
}

void TestInterpreter::selectPen_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("button");
    // A colour no SP command produces, so an untouched pen can be told from one set to black.
    const QColor unchanged(1, 2, 3);
    QTest::newRow("SP0") << QByteArray("SP0;") << QColor(0, 0, 0) << 0;
    QTest::newRow("SP1") << QByteArray("SP1;") << QColor(0, 0, 0) << 1;
    QTest::newRow("SP2") << QByteArray("SP2;") << QColor(255, 0, 0) << 2;
    QTest::newRow("SP3") << QByteArray("SP3;") << QColor(0, 0, 255) << 3;
    QTest::newRow("SP4") << QByteArray("SP4;") << QColor(0, 255, 0) << 4;
    QTest::newRow("SP5") << QByteArray("SP5;") << QColor(255, 255, 0) << 5;
    QTest::newRow("SP6") << QByteArray("SP6;") << QColor(0, 255, 255) << 6;
    QTest::newRow("SP7") << QByteArray("SP7;") << QColor(255, 0, 255) << 7;
    QTest::newRow("SP8") << QByteArray("SP8;") << QColor(0, 0, 128) << 8;
    // A missing number counts as 0, giving black and button 0.
    QTest::newRow("SP empty") << QByteArray("SP;") << QColor(0, 0, 0) << 0;
    QTest::newRow("SP9") << QByteArray("SP9;") << unchanged << -1;
    QTest::newRow("SP-1") << QByteArray("SP-1;") << unchanged << -1;
    QTest::newRow("SP1,2 fails") << QByteArray("SP1,2;") << unchanged << -1;
}

void TestInterpreter::selectPen()
{
    QFETCH(QByteArray, line);
    QFETCH(QColor, colour);
    QFETCH(int, button);
    Rig r;
    // Sets the starting colour without selecting a button, which is why rejected numbers expect -1
    // there.
    r.in.SelectPenColour(QColor(1, 2, 3));
    // The returned text is ignored, since the table mixes good and failing lines and only the
    // state matters.
    r.run(line);
    QCOMPARE(r.in.PenColor, colour);
    QCOMPARE(r.canvas.penColor(), colour);
    QCOMPARE(r.canvas.brushColor(), colour);
    QCOMPARE(r.host.selectedPen, button);
}

// Numbers outside the table, such as 7 or -3, are stored as given but draw solid.
void TestInterpreter::lineType_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<PenStyle>("style");
    QTest::addColumn<int>("number");
    QTest::newRow("LT1") << QList<QByteArray>{"LT1;"} << PenStyle::Dot << 1;
    QTest::newRow("LT2") << QList<QByteArray>{"LT2;"} << PenStyle::Dash << 2;
    QTest::newRow("LT3") << QList<QByteArray>{"LT3;"} << PenStyle::Dash << 3;
    QTest::newRow("LT4") << QList<QByteArray>{"LT4;"} << PenStyle::DashDot << 4;
    QTest::newRow("LT5") << QList<QByteArray>{"LT5;"} << PenStyle::DashDot << 5;
    QTest::newRow("LT6,4") << QList<QByteArray>{"LT6,4;"} << PenStyle::DashDotDot << 6;
    QTest::newRow("LT0") << QList<QByteArray>{"LT2;", "LT0;"} << PenStyle::Solid << 0;
    QTest::newRow("LT7") << QList<QByteArray>{"LT2;", "LT7;"} << PenStyle::Solid << 7;
    QTest::newRow("LT-3") << QList<QByteArray>{"LT2;", "LT-3;"} << PenStyle::Solid << -3;
    // An empty LT derives the style again from the stored number, here 2. After IN that number is
    // 0, so the same command turns the surviving dash solid.
    QTest::newRow("LT; keeps") << QList<QByteArray>{"LT2;", "LT;"} << PenStyle::Dash << 2;
    QTest::newRow("LT; after IN") << QList<QByteArray>{"LT2;", "IN;", "LT;"} << PenStyle::Solid << 0;
    QTest::newRow("decimal rounds to even") << QList<QByteArray>{"LT2.5;"} << PenStyle::Dash << 2;
    // The number is stored before the length is read, and the style is set only after both, so 5
    // stands beside the old Solid.
    QTest::newRow("bad length keeps style") << QList<QByteArray>{"LT5,x;"} << PenStyle::Solid << 5;
}

void TestInterpreter::lineType()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(PenStyle, style);
    QFETCH(int, number);
    Rig r;
    for (const QByteArray &l : lines)
        r.run(l);
    QCOMPARE(r.in.LineStyle, style);
    QCOMPARE(r.in.LineTypeNumber, number);
    QCOMPARE(r.canvas.penStyle(), PenStyle::Solid);
}

// Angles half a turn apart mean the same hatch, so 45 and -135 agree, as do 135 and -45. Type 3
// gives single lines and type 4 crossed ones; angles without a matching brush, such as 30, fall
// back to Horizontal for both.
void TestInterpreter::fillType_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<BrushStyle>("style");
    using L = QList<QByteArray>;
    QTest::newRow("3,45") << L{"FT3,10,45;"} << BrushStyle::BDiagonal;
    QTest::newRow("3,-135") << L{"FT3,10,-135;"} << BrushStyle::BDiagonal;
    QTest::newRow("3,135") << L{"FT3,10,135;"} << BrushStyle::FDiagonal;
    QTest::newRow("3,-45") << L{"FT3,10,-45;"} << BrushStyle::FDiagonal;
    QTest::newRow("3,0") << L{"FT3,10,0;"} << BrushStyle::Horizontal;
    QTest::newRow("3,-180") << L{"FT3,10,-180;"} << BrushStyle::Horizontal;
    QTest::newRow("3,90") << L{"FT3,10,90;"} << BrushStyle::Vertical;
    QTest::newRow("3,-90") << L{"FT3,10,-90;"} << BrushStyle::Vertical;
    QTest::newRow("3,30") << L{"FT3,10,30;"} << BrushStyle::Horizontal;
    QTest::newRow("3,180") << L{"FT3,10,180;"} << BrushStyle::Horizontal;
    QTest::newRow("4,45") << L{"FT4,10,45;"} << BrushStyle::DiagCross;
    QTest::newRow("4,-45") << L{"FT4,10,-45;"} << BrushStyle::DiagCross;
    QTest::newRow("4,90") << L{"FT4,10,90;"} << BrushStyle::Cross;
    QTest::newRow("4,0") << L{"FT4,10,0;"} << BrushStyle::Cross;
    QTest::newRow("4,10") << L{"FT4,10,10;"} << BrushStyle::Horizontal;
    QTest::newRow("1") << L{"FT3,10,45;", "FT1;"} << BrushStyle::Solid;
    QTest::newRow("2") << L{"FT3,10,45;", "FT2;"} << BrushStyle::Solid;
    QTest::newRow("5 unchanged") << L{"FT3,10,90;", "FT5;"} << BrushStyle::Vertical;
    // Parameters left out keep their former values: the 45 from FT4 still applies when FT3 comes
    // alone.
    QTest::newRow("FT3 keeps angle") << L{"FT4,10,45;", "FT3;"} << BrushStyle::BDiagonal;
    QTest::newRow("bad angle keeps style") << L{"FT4,10,0;", "FT3,5,q;"} << BrushStyle::Cross;
}

void TestInterpreter::fillType()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(BrushStyle, style);
    Rig r;
    for (const QByteArray &l : lines)
        r.run(l);
    QCOMPARE(r.in.FillStyle, style);
    // FT by itself never touches the canvas brush in these rows; the pattern is only kept in
    // FillStyle.
    QCOMPARE(r.canvas.brushStyle(), BrushStyle::Solid);
}

void TestInterpreter::penThickness_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("fraction");
    QTest::addColumn<int>("canvasWidth");
    QTest::newRow("0.3") << QByteArray("PT0.3;") << 1 << 3 << 1;
    // The fraction is stored as the integer its digits form, 35 here, but its weight depends on
    // the number of digits. That is why 0.01 stores 1 and still gives a width of 0.
    QTest::newRow("0.35 as a decimal fraction") << QByteArray("PT0.35;") << 1 << 35 << 1;
    QTest::newRow("0.5") << QByteArray("PT0.5;") << 1 << 5 << 1;
    QTest::newRow("1.0") << QByteArray("PT1.0;") << 3 << 0 << 3;
    QTest::newRow("2.5") << QByteArray("PT2.5;") << 7 << 5 << 7;
    QTest::newRow("0.75") << QByteArray("PT0.75;") << 2 << 75 << 2;
    // Without a decimal point the number is not used and the width becomes 1.
    QTest::newRow("no point") << QByteArray("PT2;") << 1 << 0 << 1;
    QTest::newRow("second parameter dropped") << QByteArray("PT0.3,1;") << 1 << 3 << 1;
    QTest::newRow("sign skipped") << QByteArray("PT-1.0;") << 3 << 0 << 3;
    QTest::newRow("tiny") << QByteArray("PT0.01;") << 0 << 1 << 0;
    // The whole part is held at the largest int instead of wrapping round, and the canvas applies
    // its own limit of 4096.
    QTest::newRow("huge is bounded on the canvas") << QByteArray("PT99999999999.0;") << 2147483647 << 0 << 4096;
    // PenWidth first holds the bare whole part, 2, and is converted to pixels only after the
    // fraction is read. The error falls in between, so the canvas keeps 5.
    QTest::newRow("bad fraction keeps canvas") << QByteArray("PT2.x;") << 2 << 0 << 5;
    QTest::newRow("empty changes nothing") << QByteArray("PT;") << 5 << 0 << 5;
}

void TestInterpreter::penThickness()
{
    QFETCH(QByteArray, line);
    QFETCH(int, width);
    QFETCH(int, fraction);
    QFETCH(int, canvasWidth);
    Rig r;
    // Both widths start at 5, which no valid row yields, so a kept width shows up clearly.
    r.in.PenWidth = 5;
    r.canvas.setPenWidth(5);
    r.run(line);
    QCOMPARE(r.in.PenWidth, width);
    QCOMPARE(r.in.PenWidthFraction, fraction);
    QCOMPARE(r.canvas.penWidth(), canvasWidth);
}

// The label repeats the parameter text as sent, including a second value, while Velocity takes the
// first number. Out of range, as with 30 or -1, the label falls back to 22 but Velocity still
// stores what was sent.
void TestInterpreter::velocity_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("velocity");
    using L = QList<QByteArray>;
    QTest::newRow("10") << L{"VS10;"} << QStringLiteral("VS: 10") << 10.0;
    QTest::newRow("10,2") << L{"VS10,2;"} << QStringLiteral("VS: 10,2") << 10.0;
    QTest::newRow("30") << L{"VS30;"} << QStringLiteral("VS: 22") << 30.0;
    QTest::newRow("-1") << L{"VS-1;"} << QStringLiteral("VS: 22") << -1.0;
    // The range check uses the rounded 22, so the value passes and the label keeps the text 22.5.
    QTest::newRow("22.5 rounds to 22") << L{"VS22.5;"} << QStringLiteral("VS: 22.5") << 22.5;
    // With no earlier VS the stored text is empty and the velocity 0; after VS7 the same command
    // repeats 7.
    QTest::newRow("first empty") << L{"VS;"} << QStringLiteral("VS: ") << 0.0;
    QTest::newRow("empty keeps") << L{"VS7;", "VS;"} << QStringLiteral("VS: 7") << 7.0;
    QTest::newRow("bad keeps") << L{"VS7;", "VSx;"} << QStringLiteral("VS: 7") << 7.0;
}

void TestInterpreter::velocity()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QString, label);
    QFETCH(double, velocity);
    Rig r;
    for (const QByteArray &l : lines)
        r.run(l);
    QCOMPARE(r.host.velocityLabel, label);
    QCOMPARE(r.in.Velocity, velocity);
}

// Supplies main and the application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestInterpreter)
#include "tst_interpreter.moc"
