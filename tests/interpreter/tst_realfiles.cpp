// What real plot files use beyond the basic set: relative and encoded
// polylines, pen widths in millimetres, wide pens on small curves, and the
// count of what the preview leaves out.
#include "testhost.h"

#include "interpreter/previewreport.h"

#include <QTest>

#include <cmath>

using namespace veldor;
using Op = CanvasCall::Op;

namespace {

// The start-up canvas of the rig with the given pen, for references drawn
// from primitives.
struct Reference {
    Canvas canvas;
    // Images are compared pixel by pixel, so the white ground and the pen must match what the rig
    // has at the start of the tested drawing.
    explicit Reference(QColor colour = Qt::black, int width = 1)
    {
        canvas.image().fill(Qt::white);
        canvas.setPenColor(colour);
        canvas.setBrushColor(colour);
        canvas.setPenWidth(width);
    }
    // Pixel of plotter units at the start scale, 100 %.
    static qint64 px(double v) { return qint64(std::nearbyint(v * 100 * (0.0249 / 0.2786) / 100)); }
    // Plotter X runs down the image and Y across it, so the two change places: move(1000, 2000)
    // goes to column 179, row 89.
    void move(double x, double y) { canvas.MoveTo(px(y), px(x)); }
    void line(double x, double y) { canvas.LineTo(px(y), px(x)); }
};

// Searches row by row over the size of a, so b must be at least as large. An empty string means
// that no pixel differs.
QString firstDifference(const QImage &a, const QImage &b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("first difference at column %1, row %2").arg(x).arg(y);
    return {};
}

} // namespace

class TestRealFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void relativeMoves_data();
    void relativeMoves();
    void encodedPolylines_data();
    void encodedPolylines();
    void encodedPolylineAgainstReference();
    void penWidthInMillimetres_data();
    void penWidthInMillimetres();
    void widePenCoversItsCurve_data();
    void widePenCoversItsCurve();
    void pieOutlineOnTheArcsPixels();
    void longPenFraction();
    void hugeNegativeCoordinatesBounded();
    void leftOut_data();
    void leftOut();
    void fitFillsTheImage_data();
    void fitFillsTheImage();
    void fitCaptionFollowsTheShift();
};

// The first point of "path" is where the pen is set down and each further one ends a drawn line,
// all in absolute units.
void TestRealFiles::relativeMoves_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QList<QPointF>>("path"); // first a move, then lines
    QTest::addColumn<bool>("penDownAtEnd");
    using L = QList<QByteArray>;
    using P = QList<QPointF>;
    // The offsets add up from pair to pair: 1000,1000 plus 500,0 is 1500,1000, plus 0,500 is
    // 1500,1500, plus -500,0 is 1000,1500.
    QTest::newRow("pen down polyline") << L{"PU1000,1000;", "PD;", "PR500,0,0,500,-500,0;"}
                                       << P{{1000, 1000}, {1500, 1000}, {1500, 1500}, {1000, 1500}} << true;
    // A PR without parameters just switches the mode, and the PD after it reads its pairs as
    // offsets.
    QTest::newRow("PR then PD is relative")
        << L{"PU1000,1000;", "PR;", "PD800,0,0,800;"} << P{{1000, 1000}, {1800, 1000}, {1800, 1800}} << true;
    // Were the mode still relative, PD would end at 3000,2000.
    QTest::newRow("PA makes PD absolute again")
        << L{"PU1000,1000;", "PR;", "PA;", "PD2000,1000;"} << P{{1000, 1000}, {2000, 1000}} << true;
    // Two offsets of 300,300 with the pen up lead to 1600,1600 and leave no trace; the drawn line
    // starts there.
    QTest::newRow("pen up only moves") << L{"PU1000,1000;", "PR300,300,300,300;", "PD;", "PR-600,0;"}
                                       << P{{1600, 1600}, {1000, 1600}} << true;
    // Were the mode still relative after IN, PU would lead to 3000,3000 instead of 2000,2000.
    QTest::newRow("IN ends relative mode")
        << L{"PU1000,1000;", "PR;", "IN;", "PU2000,2000;", "PD2500,2000;"} << P{{2000, 2000}, {2500, 2000}} << true;
}

void TestRealFiles::relativeMoves()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QList<QPointF>, path);
    QFETCH(bool, penDownAtEnd);
    Rig r;
    QVERIFY(r.runAll(lines));
    Reference ref;
    ref.move(path.first().x(), path.first().y());
    for (qsizetype i = 1; i < path.size(); ++i)
        ref.line(path[i].x(), path[i].y());
    // Comparing whole images catches a stray stroke as well as a missing one.
    QVERIFY2(r.canvas.image() == ref.canvas.image(), qPrintable(firstDifference(r.canvas.image(), ref.canvas.image())));
    // Position, pen and caption are checked apart from the image, since a wrong end state would
    // show only in the next line drawn.
    QCOMPARE(QPointF(r.in.PlotX, r.in.PlotY), path.last());
    QCOMPARE(r.host.pen, penDownAtEnd);
    QCOMPARE(r.host.caption, statusCaption(Reference::px(path.last().x()), Reference::px(path.last().y()), 0, 0, 0));
}

// Base 64: digits lowest first, 63 + d, the last one 191 + d; base 32
// after "7": 63 + d, the last 95 + d. The value is 2v, or 2|v| + 1 below 0.
void TestRealFiles::encodedPolylines_data()
{
    // In the rows, < lifts the pen for the next pair and = makes that pair absolute; a pair
    // without them is a drawn offset. The first row goes to 1000,2000, draws by 500,0 and 0,500 to
    // 1500,2500, then moves by -500,-500 back to 1000,2000. That last move leaves the pen up.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QList<qint64>>("ops"); // op, column, row per canvas call
    QTest::addColumn<bool>("penDownAtEnd");
    QTest::addColumn<QRgb>("colour");
    const qint64 m = Op::MoveTo, l = Op::LineTo;
    using I = QList<qint64>;
    // 1000 -> 2000 = 16 + 31*64: "O\xDE"; 2000 -> 4000 = 32 + 62*64: "_\xFD";
    // 500 -> 1000 = 40 + 15*64: "g\xCE"; -500 -> 1001: "h\xCE"; 0: "\xBF".
    QTest::newRow("absolute move, relative lines, pen up at the end")
        << QByteArray("PE<=O\xDE_\xFDg\xCE\xBF\xBFg\xCE<h\xCEh\xCE;")
        << I{m, 179, 89, l, 179, 134, l, 223, 134, m, 179, 89} << false << QRgb(0x000000);
    // The expected end fits a start at 2000,2000: X 2500 is row 223 and Y 2000 is column 179.
    QTest::newRow("relative from the pen, pen left down")
        << QByteArray("PEg\xCE\xBF;") << I{l, 179, 223} << true << QRgb(0x000000);
    // 7-bit: 2000 = 16 + 30*32 + 1*1024: "O]`"; 0: "_".
    QTest::newRow("7-bit mode") << QByteArray("PE7<=O]`O]`O]`_;") << I{m, 89, 89, l, 89, 179} << true
                                << QRgb(0x000000);
    // One fraction bit (2 -> "\xC1"): 2000 halves to 1000.
    QTest::newRow("fractional data") << QByteArray("PE>\xC1<=O\xDEO\xDE;") << I{m, 45, 45} << false << QRgb(0x000000);
    // Pen 2 (4 -> "\xC3") draws red; blanks and commas are skipped.
    QTest::newRow("select pen") << QByteArray("PE:\xC3 g\xCE,\xBF;") << I{l, 179, 223} << true << QRgb(0xFF0000);
    // With no calls expected, this row checks that the pen stays down and no error comes back.
    QTest::newRow("no data changes nothing") << QByteArray("PE;") << I{} << true << QRgb(0x000000);
}

void TestRealFiles::encodedPolylines()
{
    QFETCH(QByteArray, line);
    QFETCH(QList<qint64>, ops);
    QFETCH(bool, penDownAtEnd);
    QFETCH(QRgb, colour);
    Rig r;
    QCOMPARE(r.run(line), QString());
    // Each call takes three numbers in "ops". The count is compared first, so a wrong number of
    // calls ends the test before the loop can read past the list.
    QCOMPARE(qsizetype(r.calls.size() * 3), ops.size());
    for (size_t i = 0; i < r.calls.size(); ++i) {
        QCOMPARE(qint64(r.calls[i].op), ops[qsizetype(3 * i)]);
        QCOMPARE(r.calls[i].args[0], ops[qsizetype(3 * i + 1)]);
        QCOMPARE(r.calls[i].args[1], ops[qsizetype(3 * i + 2)]);
        // The mask drops the alpha byte, which the colours in the rows leave at zero.
        QCOMPARE(r.calls[i].penColour.rgb() & 0xFFFFFF, colour);
    }
    QCOMPARE(r.host.pen, penDownAtEnd);
}

void TestRealFiles::encodedPolylineAgainstReference()
{
    Rig r;
    QVERIFY(r.runAll({"SP3;", "LT2;", "PE<=O\xDE_\xFDg\xCE\xBF\xBFg\xCE;", "PA1000,1000;"}));
    // Blue for SP3, and the dash below for LT2: the encoded polyline must keep the pen and line
    // type chosen before it.
    Reference ref(QColor(0, 0, 255));
    ref.canvas.setPenStyle(PenStyle::Dash);
    ref.move(1000, 2000);
    ref.line(1500, 2000);
    ref.line(1500, 2500);
    ref.line(1000, 1000); // the pen stayed down
    QVERIFY2(r.canvas.image() == ref.canvas.image(), qPrintable(firstDifference(r.canvas.image(), ref.canvas.image())));
}

// "width" is in pixels, as the pen has it after the last line of the row.
void TestRealFiles::penWidthInMillimetres_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<int>("width");
    using L = QList<QByteArray>;
    QTest::newRow("1 mm as PT1.0") << L{"PW1;"} << 3;
    QTest::newRow("decimal") << L{"PW2.5;"} << 7;
    // PT2.5 first sets a width of 7, so the expected 1 can come only from the bare PW.
    QTest::newRow("default 0.35 mm") << L{"PT2.5;", "PW;"} << 1;
    // The second parameter names pen 2 while pen 1 is selected, so the current width stays 1 until
    // SP2 in the next row.
    QTest::newRow("another pen's width waits") << L{"SP1;", "PW2.5,2;"} << 1;
    QTest::newRow("and comes with its pen") << L{"SP1;", "PW2.5,2;", "SP2;"} << 7;
    QTest::newRow("the selected pen's at once") << L{"SP2;", "PW1.0,2;"} << 3;
    // Without the IN these lines would end at 7, as two rows above.
    QTest::newRow("IN forgets them") << L{"PW2.5,2;", "IN;", "SP2;"} << 1;
    // PW-2 leaves the 3 from PW1 in force.
    QTest::newRow("negative ignored") << L{"PW1;", "PW-2;"} << 3;
}

void TestRealFiles::penWidthInMillimetres()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(int, width);
    Rig r;
    QVERIFY(r.runAll(lines));
    QCOMPARE(r.in.PenWidth, width);
    QCOMPARE(r.canvas.penWidth(), width);
    // Drawn as the reference line of that width.
    QVERIFY(r.runAll({"PU1000,1000;", "PD1000,3000;"}));
    // The colour is taken from the rig because the rows select different pens.
    Reference ref(r.canvas.penColor(), width);
    ref.move(1000, 1000);
    ref.line(1000, 3000);
    QVERIFY2(r.canvas.image() == ref.canvas.image(), qPrintable(firstDifference(r.canvas.image(), ref.canvas.image())));
}

// Each row selects pen 3, whose blue is what the test looks for in the pixels. The curves go from
// radii smaller than the pen to a ring with an open middle.
void TestRealFiles::widePenCoversItsCurve_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    using L = QList<QByteArray>;
    QTest::newRow("PT2.0 small circle") << L{"SP3;", "PT2.0;", "CI;"};
    QTest::newRow("PT5.0 radius below half the pen") << L{"SP3;", "PT5.0;", "CI50;"};
    QTest::newRow("PT700.0 pen wider than the image") << L{"SP3;", "PT700.0;", "CI500;"};
    QTest::newRow("PT5.0 ring") << L{"SP3;", "PT5.0;", "CI900;"};
    QTest::newRow("PT1.0 even width") << L{"SP3;", "PT1.5;", "CI700;"};
    // The arc starts at the pen, 400 units from its centre at 2000,2000, so that distance is the
    // radius; the next row has 50 and turns the other way.
    QTest::newRow("PT5.0 quarter arc") << L{"SP3;", "PT5.0;", "PU2000,2400;", "PD;", "AA2000,2000,90;"};
    QTest::newRow("PT5.0 small arc") << L{"SP3;", "PT5.0;", "PU2000,2050;", "PD;", "AA2000,2000,-90;"};
}

// Every pixel whose centre lies within half the pen width of the curve is
// painted and none beyond it, up to the pixel grid.
void TestRealFiles::widePenCoversItsCurve()
{
    QFETCH(QList<QByteArray>, lines);
    Rig r;
    QVERIFY(r.runAll(lines));
    // When the last call is a move of the pen after the curve, the arc is the call before it.
    const CanvasCall &c = r.calls.back().op == Op::MoveTo ? r.calls[r.calls.size() - 2] : r.calls.back();
    QCOMPARE(c.op, Op::Arc);
    // An odd width has a middle pixel on the curve; an even one has none, so its pixels are
    // measured half a pixel further on.
    const double w = c.penWidth, h = w / 2, s = c.penWidth % 2 ? 0 : 0.5;
    // The box corners may come in either order, hence min and max.
    const double left = double(std::min(c.args[0], c.args[2])), right = double(std::max(c.args[0], c.args[2]));
    const double top = double(std::min(c.args[1], c.args[3]));
    // The right edge lies one past the curve: a box from 100 to 201 gives radius 50 and centre
    // 150. The height is not looked at, so the box has to be square.
    const double radius = (right - left - 1) / 2, cx = left + radius, cy = top + radius;
    // Rows grow downwards, so the vertical difference is negated to make angles grow
    // anticlockwise. Arguments 4 and 5 give the start direction, 6 and 7 the end.
    const double a1 = std::atan2(-(double(c.args[5]) - cy), double(c.args[4]) - cx);
    double span = std::atan2(-(double(c.args[7]) - cy), double(c.args[6]) - cx) - a1;
    while (span <= 0)
        span += 2 * M_PI;
    // Equal start and end points stand for the full circle, not for an empty arc.
    if (c.args[4] == c.args[6] && c.args[5] == c.args[7])
        span = 2 * M_PI;
    // Distance to the nearest point of the curve: measured along the radius where the direction
    // falls within the arc, otherwise to the nearer end point. The ends are therefore expected to
    // be round.
    auto distance = [&](double x, double y) {
        const double ang = std::atan2(-(y - cy), x - cx);
        double d = ang - a1;
        while (d < 0)
            d += 2 * M_PI;
        double best = 1e300;
        // The small allowance keeps a point exactly in the end direction from falling outside
        // through rounding.
        if (d <= span + 1e-9)
            best = std::fabs(std::hypot(x - cx, y - cy) - radius);
        for (double t : {a1, a1 + span})
            best = std::min(best, std::hypot(x - (cx + radius * std::cos(t)), y - (cy - radius * std::sin(t))));
        return best;
    };
    int checked = 0;
    for (int y = 0; y < Canvas::kHeight; ++y)
        for (int x = 0; x < Canvas::kWidth; ++x) {
            const double d = distance(x + s, y + s);
            const bool blue = r.pixel(x, y) == 0x0000FF;
            // Pixels within 0.75 of the pen's edge are not judged. For a width of 7 those up to
            // 2.75 from the curve must be blue, and those from 4.25 on must not.
            if (d <= h - 0.75) {
                QVERIFY2(blue, qPrintable(QStringLiteral("hole at %1,%2").arg(x).arg(y)));
                ++checked;
            } else if (d >= h + 0.75) {
                QVERIFY2(!blue, qPrintable(QStringLiteral("stray at %1,%2").arg(x).arg(y)));
            }
        }
    // Guards against a row in which no pixel was near enough to be tested for holes.
    QVERIFY(checked > 0);
}

// The pie's curve (QPainter) lands on the pixels of the arc set by hand, up
// to the odd pixel where two rasterisers round a step differently.
void TestRealFiles::pieOutlineOnTheArcsPixels()
{
    // One circle and one flat ellipse, so that both equal and unequal axes are tried.
    for (const QRect box : {QRect(100, 100, 201, 201), QRect(400, 200, 300, 151)}) {
        Canvas arc, pie;
        for (Canvas *c : {&arc, &pie}) {
            c->image().fill(Qt::white);
            c->setPenColor(Qt::black);
            // Without a filling the pie leaves just its outline to compare.
            c->setBrushStyle(BrushStyle::Clear);
        }
        const QPoint centre = box.center();
        // From straight right round to straight up: no radius on that curve.
        arc.Arc(box.left(), box.top(), box.right(), box.bottom(), box.right() + 50, centre.y(), centre.x(), box.top() - 50);
        pie.Pie(box.left(), box.top(), box.right(), box.bottom(), box.right() + 50, centre.y(), centre.x(), box.top() - 50);
        int arcPixels = 0, shared = 0;
        // Only the upper right quarter is searched, more than 3 pixels from both axes through the
        // centre, because the pie's two radii run along them and the arc has none.
        for (int y = box.top(); y < centre.y() - 3; ++y)
            for (int x = centre.x() + 3; x <= box.right(); ++x)
                if (arc.image().pixel(x, y) == QColor(Qt::black).rgb()) {
                    ++arcPixels;
                    shared += pie.image().pixel(x, y) == QColor(Qt::black).rgb();
                }
        // Enough pixels must be found for the percentage below to mean anything.
        QVERIFY(arcPixels > 100);
        // At least 85 in 100 arc pixels must also be black in the pie: of 120, that is 102.
        QVERIFY2(shared * 100 >= arcPixels * 85, qPrintable(QStringLiteral("%1 of %2").arg(shared).arg(arcPixels)));
    }
}

void TestRealFiles::longPenFraction()
{
    Rig r;
    // The digits after the point, 5000000000001, exceed a 32-bit integer, and the 20 digits of the
    // next PT exceed a 64-bit one; neither may give an error.
    QCOMPARE(r.run("PT2.5000000000001;"), QString());
    QCOMPARE(r.in.PenWidth, 7); // as PT2.5
    QCOMPARE(r.run("PT0.12345678901234567890;"), QString());
    QCOMPARE(r.in.PenWidth, 0);
    QCOMPARE(r.run("PT1.9999999999;"), QString());
    // The whole 1 gives 3, as in the row for PW1, and the long run of nines adds another 3.
    QCOMPARE(r.in.PenWidth, 3 + 3);
    // Anything but digits still fails.
    QCOMPARE(r.run("PT0.1234567890x;"), QStringLiteral("'1234567890x' is not a valid integer value"));
}

void TestRealFiles::hugeNegativeCoordinatesBounded()
{
    Rig r;
    // With user units from 0 to 1, two million units below zero lies far beyond the pixel limit.
    // The result must stop at the limit and keep its sign, both in the caption and in the call to
    // the canvas.
    QVERIFY(r.runAll({"SC0,1,0,1;", "SC0,1,0,1;", "SC0,1,0,1;", "PU-2000000,-2000000;"}));
    const qint64 bound = Interpreter::kPixelLimit;
    QCOMPARE(r.host.caption, statusCaption(-bound, -bound, 0, 0, 0));
    QCOMPARE(r.calls.back().args[0], -bound);
}

void TestRealFiles::leftOut_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QStringList>("notes");
    using L = QList<QByteArray>;
    QTest::newRow("drawn, nothing left out") << L{"PD100,100;", "PG;"} << QStringList{};
    // The three RR count together whatever their parameters. Lower-case pa is listed under its own
    // name, apart from PA, and the line that starts with a blank goes to the last group, "jiné".
    QTest::newRow("counted by mnemonic, most first")
        << L{"PD100,100;", "RR10,10;", "AR1,1,1;", "RR20,20;", "pa1,1;", " PA1,2;", "RR;"}
        << QStringList{QStringLiteral("Náhled vynechal: RR 3×, AR 1×, pa 1×, jiné 1×")};
    // PS and PG1 are not counted as left out, and the note about the empty drawing comes before
    // the count.
    QTest::newRow("nothing drawn") << L{"IN;", "PU100,100;", "PS1000,1000;", "PG1;", "RR10,10;"}
                                   << QStringList{QStringLiteral("Náhled nic nenakreslil."),
                                                  QStringLiteral("Náhled vynechal: RR 1×")};
    // Something is drawn here, but all at negative coordinates, so the note differs from the one
    // for an empty drawing.
    QTest::newRow("all of it off the image")
        << L{"PU-3000,-3000;", "PD-1000,-1000;"}
        << QStringList{QStringLiteral("Výkres leží celý mimo obrázek (ukáže ho --fit).")};
}

void TestRealFiles::leftOut()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QStringList, notes);
    Rig r;
    QVERIFY(r.runAll(lines));
    // The text passed in is the option that the off-image note recommends.
    QCOMPARE(previewNotes(r.in, r.canvas, QStringLiteral("--fit")), notes);
    r.in.resetLeftOut();
    QVERIFY(r.in.leftOut().empty());
}

// Width on the screen is the extent in Y and height the extent in X. The first row spans 8000 in Y
// and 6000 in X; the second spans 10000 and 40000, a quarter as wide as high.
void TestRealFiles::fitFillsTheImage_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<double>("aspect"); // drawing width / height on the screen
    using L = QList<QByteArray>;
    QTest::newRow("origin in the middle") << L{"PU-3000,-4000;", "PD-3000,4000,3000,4000;"} << 8000.0 / 6000.0;
    QTest::newRow("larger than the image") << L{"PU0,0;", "PD40000,0,40000,10000;"} << 10000.0 / 40000.0;
    QTest::newRow("a circle") << L{"PU100,100;", "CI50;"} << 1.0;
    QTest::newRow("a quarter arc") << L{"PU-2000,0;", "PD;", "AA0,0,-90;"} << 1.0;
    // Ten units each way do not give a square: under this scaling a unit in Y is expected to be
    // 0.72 of one in X.
    QTest::newRow("user units") << L{"SC0,100,0,100;", "PU0,0;", "PD10,0,10,10;"} << 0.72;
}

void TestRealFiles::fitFillsTheImage()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(double, aspect);
    Rig r;
    r.host.lines = lines;
    // The fit is worked out from the host's lines, so they must be set before this call.
    const std::optional<ViewFit> fit = fitDrawingToImage(r.host);
    QVERIFY(fit);
    r.in.setViewFit(fit);
    // The extent must start empty, so that it measures just the fitted run below.
    r.canvas.resetDrawnExtent();
    QVERIFY(r.runAll(lines));
    const DrawnExtent &e = r.canvas.drawnExtent();
    const double width = e.right - e.left, height = e.bottom - e.top;
    // Inside the image with a margin, touching it on the longer side...
    QVERIFY(e.left >= 4 && e.top >= 4 && e.right <= Canvas::kWidth - 5 && e.bottom <= Canvas::kHeight - 5);
    QVERIFY2(width >= Canvas::kWidth - 30 || height >= Canvas::kHeight - 30, qPrintable(QString::number(width)));
    // ... centred, and with the drawing's own proportions.
    QVERIFY(std::fabs((e.left + e.right) / 2 - (Canvas::kWidth - 1) / 2.0) <= 1.5);
    QVERIFY(std::fabs((e.top + e.bottom) / 2 - (Canvas::kHeight - 1) / 2.0) <= 1.5);
    // One percent leaves room for rounding to whole pixels.
    QVERIFY2(std::fabs(width / height - aspect) <= 0.01 * aspect, qPrintable(QString::number(width / height)));
    // Nothing drawn: nothing to fit.
    r.host.lines = {"IN;", "PU100,100;"};
    // No fit comes back, so the caller has to be ready for an empty result.
    QVERIFY(!fitDrawingToImage(r.host));
}

void TestRealFiles::fitCaptionFollowsTheShift()
{
    Rig r;
    r.host.lines = {"PU-1000,-1000;", "PD1000,1000;"};
    r.in.setViewFit(fitDrawingToImage(r.host));
    QVERIFY(r.runAll({"PU-1000,-1000;", "PD1000,1000;"}));
    // The caption names the pixel where the line ended.
    const CanvasCall &line = r.calls.back();
    // The caption takes the row first and the column second, the reverse of the canvas call.
    QCOMPARE(r.host.caption, statusCaption(line.args[1], line.args[0], 0, 0, 0));
    // The line falls to the right at 45 degrees, so the pixel one up and one left of its end lies
    // on it.
    QCOMPARE(r.pixel(int(line.args[0]) - 1, int(line.args[1]) - 1), 0x000000u);
    // Unfitted, 1000,1000 would be at column 89, row 89; an end this far out shows that the shift
    // was applied.
    QVERIFY(line.args[0] > 700 && line.args[1] > 600);
    // Off again: the plain mapping.
    r.in.setViewFit(std::nullopt);
    // Back to 1000 as 89 and 2000 as 179, with nothing kept from the fit.
    QVERIFY(r.runAll({"PA1000,2000;"}));
    QCOMPARE(r.host.caption, statusCaption(89, 179, 0, 0, 0));
}

QTEST_MAIN(TestRealFiles)
#include "tst_realfiles.moc"
