/*
 * Draws figures on real Canvas objects and reads the image back pixel by pixel, 809 columns by 704
 * rows. The expected result is a literal pixel list, a position computed from the geometry, or a
 * second canvas on which the same figure is drawn with easier coordinates. A fresh canvas is white
 * with a thin black pen; tests that must tell a gap in the brush colour from an untouched pixel
 * first fill it with grey and make the brush red. Lines leave out their end point, and boxes leave
 * out their right and bottom coordinate, which most of the numbers below rest on.
 */
#include "interpreter/canvas.h"
#include "pixels.h"

#include <QPainter>
#include <QTest>

#include <cmath>
#include <numeric>
#include <limits>
#include <numbers>

using namespace veldor;

namespace {

// The colours carry a full alpha byte because QImage::pixel() returns one, so the comparisons
// cover alpha as well.
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGrey = 0xff808080;
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// The position must lie on the image; paintedNear(), which may look past an edge, asks valid()
// first.
QRgb at(const Canvas &c, int x, int y) { return c.image().pixel(x, y); }

// Searches a square of 2r + 1 pixels a side around the rounded point, 5 x 5 by default, to absorb
// the rounding of a computed curve point. Positions off the image are skipped, so a point far
// outside gives false.
bool paintedNear(const Canvas &c, QPointF p, QRgb colour, int r = 2)
{
    for (int y = qRound(p.y()) - r; y <= qRound(p.y()) + r; ++y)
        for (int x = qRound(p.x()) - r; x <= qRound(p.x()) + r; ++x)
            if (c.image().valid(x, y) && at(c, x, y) == colour)
                return true;
    return false;
}

// The point where the ray of screen angle phi (counter-clockwise on the
// screen, 0 = right) leaves the centre of an ellipse with half-axes a, b.
QPointF onEllipse(QPointF centre, double a, double b, double phiDeg)
{
    const double phi = phiDeg * std::numbers::pi / 180;
    // The distance rho along the ray solves (rho cos phi / a)² + (rho sin phi / b)² = 1. With a =
    // 200, b = 100 and phi = 45 it is about 126.5, which puts the point 89.4 right of and 89.4
    // above the centre; the parametric angle 45 would give 141.4 and 70.7 instead.
    const double rho = 1 / std::sqrt(std::pow(std::cos(phi) / a, 2) + std::pow(std::sin(phi) / b, 2));
    // The sine is negated because rows grow downwards while phi turns counter-clockwise on the
    // screen.
    return centre + QPointF(rho * std::cos(phi), -rho * std::sin(phi));
}

// Screen angle phi lies counter-clockwise between from and to (degrees).
bool withinCcw(double phi, double from, double to)
{
    // Brings an angle into 0 up to but not including 360; fmod keeps the sign of its argument,
    // hence the added turn and the second fmod.
    auto wrap = [](double v) { return std::fmod(std::fmod(v, 360) + 360, 360); };
    const double span = wrap(to - from);
    // Angles are measured from the start of the arc, so passing through 0 needs no special case:
    // from 300 to 30 the span is 90, phi 350 lies 50 along and is inside, phi 200 lies 260 along
    // and is outside. A span of 0 stands for the full turn.
    return span == 0 || wrap(phi - from) <= span;
}

} // namespace

// Qt Test runs a slot that has a _data partner once per row of that partner. The class holds no
// fields and the tests make their own canvases, so no pen, brush or pixel carries over from one
// row to the next.
class TestCanvas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void thinLines_data();
    void thinLines();
    void linesFollowTheIdealLine();
    void dashPatterns_data();
    void dashPatterns();
    void widePenIsSolidWithRoundEnds();
    void rectangleExtents_data();
    void rectangleExtents();
    void fillRectUsesBrushOnly();
    void hatchBrushes_data();
    void hatchBrushes();
    void arcOnEllipse_data();
    void arcOnEllipse();
    void thinEllipseIsAClosedRing_data();
    void thinEllipseIsAClosedRing();
    void tinyEllipses_data();
    void tinyEllipses();
    void ringCutByTheEdges_data();
    void ringCutByTheEdges();
    void dashedArc();
    void pieOnEllipse();
    void clippedLikeAShiftedCopy_data();
    void clippedLikeAShiftedCopy();
    void hugeLinesClipExactly_data();
    void hugeLinesClipExactly();
    void hugeFigures();
    void drawingChangesCacheKey();
};

void TestCanvas::thinLines_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QList<QPoint>>("pixels");

    // The start point is painted and the end point is not, so a polyline of several LineTo calls
    // paints each joint once.
    QTest::newRow("horizontal") << QPoint(10, 10) << QPoint(14, 10)
                                << QList<QPoint>{{10, 10}, {11, 10}, {12, 10}, {13, 10}};
    // Direction matters: drawn leftwards, the same line loses column 10 instead of column 14.
    QTest::newRow("leftwards") << QPoint(14, 10) << QPoint(10, 10)
                               << QList<QPoint>{{11, 10}, {12, 10}, {13, 10}, {14, 10}};
    QTest::newRow("vertical") << QPoint(5, 3) << QPoint(5, 6) << QList<QPoint>{{5, 3}, {5, 4}, {5, 5}};
    QTest::newRow("upwards") << QPoint(5, 6) << QPoint(5, 3) << QList<QPoint>{{5, 4}, {5, 5}, {5, 6}};
    QTest::newRow("diagonal") << QPoint(2, 2) << QPoint(5, 5) << QList<QPoint>{{2, 2}, {3, 3}, {4, 4}};
    QTest::newRow("anti-diagonal") << QPoint(5, 2) << QPoint(2, 5) << QList<QPoint>{{5, 2}, {4, 3}, {3, 4}};
    // The row is the rounded value of x / 3: 0.33 gives 0, 0.67 gives 1, 1.33 gives 1 and 1.67
    // gives 2.
    QTest::newRow("shallow") << QPoint(0, 0) << QPoint(6, 2)
                             << QList<QPoint>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}};
    QTest::newRow("steep") << QPoint(0, 0) << QPoint(2, 6)
                           << QList<QPoint>{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}};
    // The start is also the end point here, so leaving out the end leaves nothing.
    QTest::newRow("zero length") << QPoint(7, 7) << QPoint(7, 7) << QList<QPoint>{};
    QTest::newRow("along the right edge") << QPoint(808, 700) << QPoint(808, 703)
                                          << QList<QPoint>{{808, 700}, {808, 701}, {808, 702}};
    // The last column and row are painted, nothing beyond them.
    QTest::newRow("out through the right edge") << QPoint(805, 10) << QPoint(812, 10)
                                                << QList<QPoint>{{805, 10}, {806, 10}, {807, 10}, {808, 10}};
    // The start at 812 is off the image, so painting begins on column 808, and 805 is left out as
    // the true end point. Clipping must not turn the last visible pixel into an end point, nor the
    // first one into a start.
    QTest::newRow("in through the right edge") << QPoint(812, 10) << QPoint(805, 10)
                                               << QList<QPoint>{{806, 10}, {807, 10}, {808, 10}};
    QTest::newRow("out through the bottom edge") << QPoint(10, 700) << QPoint(10, 710)
                                                 << QList<QPoint>{{10, 700}, {10, 701}, {10, 702}, {10, 703}};
    QTest::newRow("in through the bottom edge") << QPoint(10, 707) << QPoint(10, 700)
                                                << QList<QPoint>{{10, 701}, {10, 702}, {10, 703}};
    QTest::newRow("out through the left edge") << QPoint(3, 10) << QPoint(-4, 10)
                                               << QList<QPoint>{{0, 10}, {1, 10}, {2, 10}, {3, 10}};
}

void TestCanvas::thinLines()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QList<QPoint>, pixels);

    // The fresh canvas is used as it comes, so this also fixes the default pen: solid, black and
    // one pixel wide.
    Canvas c;
    c.MoveTo(from.x(), from.y());
    c.LineTo(to.x(), to.y());
    QList<QPoint> got = paintedPixels(c.image());
    // paintedPixels() returns row order, and QCOMPARE compares lists position by position; sorting
    // lets the rows above list their pixels in drawing order.
    std::sort(pixels.begin(), pixels.end(),
              [](QPoint a, QPoint b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    QCOMPARE(got, pixels);
    // The list above holds whatever is not white, so a blended grey would pass it; this demands
    // full black.
    for (const QPoint &p : got)
        QCOMPARE(at(c, p.x(), p.y()), kBlack);
    // The pen position is the requested end point, not the clipped one: after the line to column
    // 812 it is 812, not 808.
    QCOMPARE(c.penPosX(), qint64(to.x()));
    QCOMPARE(c.penPosY(), qint64(to.y()));
}

// One pixel per step along the major axis, each within half a pixel of the
// mathematical line, the end point left out.
void TestCanvas::linesFollowTheIdealLine()
{
    // The set mixes both major axes and both directions, from a nearly upright line (10 columns
    // over 647 rows) to a nearly level one (1 row over 750 columns).
    const QList<QLine> lines{{100, 100, 537, 213}, {700, 20, 13, 611}, {400, 650, 390, 3}, {50, 600, 800, 599}};
    for (const QLine &l : lines) {
        Canvas c;
        c.MoveTo(l.x1(), l.y1());
        c.LineTo(l.x2(), l.y2());
        const QList<QPoint> got = paintedPixels(c.image());
        const int dx = l.x2() - l.x1(), dy = l.y2() - l.y1();
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        // One pixel per major step without the end point makes the count equal to the longer side:
        // the first line spans 437 columns and 113 rows and has 437 pixels.
        QCOMPARE(got.size(), xMajor ? std::abs(dx) : std::abs(dy));
        QVERIFY(!got.contains(l.p2()));
        QVERIFY(got.contains(l.p1()));
        for (const QPoint &p : got) {
            if (xMajor) {
                // The cast to double comes before the division, which would otherwise drop the
                // fraction. On the first line column 200 has the ideal row 100 + 100 * 113 / 437 =
                // 125.86, so row 126 passes and row 125 does not.
                const double ideal = l.y1() + double(p.x() - l.x1()) * dy / dx;
                QVERIFY2(std::abs(p.y() - ideal) <= 0.5, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
            } else {
                // The same with the axes swapped. The divisor cannot be 0 here, as a line with dy
                // = 0 counts as x-major.
                const double ideal = l.x1() + double(p.y() - l.y1()) * dx / dy;
                QVERIFY2(std::abs(p.x() - ideal) <= 0.5, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
            }
        }
    }
}

void TestCanvas::dashPatterns_data()
{
    // Each expected string has 48 characters, one per step of the line. The dash, dash-dot and
    // dash-dot-dot patterns repeat after 24 steps and the dot pattern after 6, so a string holds
    // whole periods.
    QTest::addColumn<PenStyle>("style");
    QTest::addColumn<BrushStyle>("brush");
    QTest::addColumn<bool>("diagonal");
    QTest::addColumn<QString>("expected");

    // '#' pen, 'g' gap in the brush colour, '.' untouched.
    QTest::newRow("dash, solid brush") << PenStyle::Dash << BrushStyle::Solid << false
                                       << QStringLiteral("##################gggggg##################gggggg");
    QTest::newRow("dash, clear brush") << PenStyle::Dash << BrushStyle::Clear << false
                                       << QStringLiteral("##################......##################......");
    // A hatched brush leaves the gaps untouched just as a clear one does; they are filled with the
    // brush colour only when the brush is solid.
    QTest::newRow("dot, hatched brush") << PenStyle::Dot << BrushStyle::Cross << false
                                        << QStringLiteral("###...###...###...###...###...###...###...###...");
    QTest::newRow("dash-dot") << PenStyle::DashDot << BrushStyle::Solid << false
                              << QStringLiteral("#########gggggg###gggggg#########gggggg###gggggg");
    QTest::newRow("dash-dot-dot") << PenStyle::DashDotDot << BrushStyle::Clear << false
                                  << QStringLiteral("#########...###...###...#########...###...###...");
    // The pattern advances by pixels, not by length: the 48 diagonal steps are about 68 units
    // long, yet the string is the same as for the level line.
    QTest::newRow("dash counts diagonal steps") << PenStyle::Dash << BrushStyle::Solid << true
                                                << QStringLiteral("##################gggggg##################gggggg");
    QTest::newRow("solid") << PenStyle::Solid << BrushStyle::Clear << false << QString(48, QLatin1Char('#'));
}

void TestCanvas::dashPatterns()
{
    QFETCH(PenStyle, style);
    QFETCH(BrushStyle, brush);
    QFETCH(bool, diagonal);
    QFETCH(QString, expected);

    Canvas c;
    // With a grey ground the three outcomes have three colours; on white a gap filled by a white
    // brush could not be told from one left alone.
    c.image().fill(kGrey);
    c.setPenStyle(style);
    c.setBrushColor(QColor(kRed));
    c.setBrushStyle(brush);
    // An unexpected colour becomes '?', which is in no expected string, so the comparison fails
    // and prints where it stands.
    auto code = [&](int x, int y) {
        const QRgb p = at(c, x, y);
        return p == kBlack ? QLatin1Char('#') : p == kGrey ? QLatin1Char('.') : p == kRed ? QLatin1Char('g') : QLatin1Char('?');
    };
    // For the diagonal, 50 + 48 = 98 gives as many rows as columns, so column 100 + i belongs to
    // row 50 + i.
    const int endY = diagonal ? 98 : 50;
    c.MoveTo(100, 50);
    c.LineTo(148, endY);
    QString got;
    for (int i = 0; i < 48; ++i)
        got += code(100 + i, diagonal ? 50 + i : 50);
    QCOMPARE(got, expected);
    QCOMPARE(code(148, endY), QLatin1Char('.')); // end point

    // The pattern starts afresh with every LineTo.
    c.LineTo(148 + 24, endY);
    // The second line runs level along endY in both cases. Its first pixel, column 148, is the end
    // point the first line left out, so it belongs to the new line alone.
    QString next;
    for (int i = 0; i < 24; ++i)
        next += code(148 + i, endY);
    QCOMPARE(next, expected.left(24));
}

void TestCanvas::widePenIsSolidWithRoundEnds()
{
    Canvas c;
    c.setPenWidth(5);
    // A dash style is set although the line must come out solid: at this width the style has no
    // effect. The clear brush below would leave any gap white, where the loop would find it.
    c.setPenStyle(PenStyle::Dash);
    c.setBrushStyle(BrushStyle::Clear);
    c.MoveTo(100, 100);
    c.LineTo(200, 100);
    // The loop includes column 200, as a wide line covers its end point, unlike a thin one.
    for (int x = 100; x <= 200; ++x)
        QVERIFY2(at(c, x, 100) == kBlack, qPrintable(QString::number(x)));
    // Width 5 covers two rows on either side of row 100. The white checks below are at rows 96 and
    // 104, which leaves one row of play.
    for (int y = 98; y <= 102; ++y)
        QCOMPARE(at(c, 150, y), kBlack);
    QCOMPARE(at(c, 150, 96), kWhite);
    QCOMPARE(at(c, 150, 104), kWhite);
    // The round ends reach past both end points, the same on either side.
    QCOMPARE(at(c, 202, 100), kBlack);
    QCOMPARE(at(c, 98, 100), kBlack);
    QCOMPARE(at(c, 203, 100), kWhite);
    QCOMPARE(at(c, 97, 100), kWhite);
    // The corner distinguishes a round end from a square one: (202, 98) lies 2.83 from the end
    // point (200, 100), outside the radius of 2.5, while (202, 100) lies 2 away.
    QCOMPARE(at(c, 202, 98), kWhite);
    QCOMPARE(at(c, 98, 98), kWhite);
    QCOMPARE(c.penPosX(), qint64(200));
}

void TestCanvas::rectangleExtents_data()
{
    QTest::addColumn<QList<int>>("corners"); // x1, y1, x2, y2
    QTest::addColumn<BrushStyle>("brush");
    QTest::addColumn<QRect>("covered");
    QTest::addColumn<bool>("insideFilled");

    // The right and bottom coordinates are left out: corners 10, 20 and 30, 25 cover columns 10 to
    // 29 and rows 20 to 24.
    QTest::newRow("solid") << QList<int>{10, 20, 30, 25} << BrushStyle::Solid
                           << QRect(QPoint(10, 20), QPoint(29, 24)) << true;
    // Corners are put in order before the far side is left out, so reversed ones cover the same
    // pixels and not a box moved by one.
    QTest::newRow("reversed corners") << QList<int>{30, 25, 10, 20} << BrushStyle::Solid
                                      << QRect(QPoint(10, 20), QPoint(29, 24)) << true;
    QTest::newRow("mixed corners") << QList<int>{10, 25, 30, 20} << BrushStyle::Solid
                                   << QRect(QPoint(10, 20), QPoint(29, 24)) << true;
    QTest::newRow("clear brush") << QList<int>{10, 20, 30, 25} << BrushStyle::Clear
                                 << QRect(QPoint(10, 20), QPoint(29, 24)) << false;
    // Here and in the one-column row the outline takes up the whole figure, so insideFilled is not
    // looked at.
    QTest::newRow("one pixel") << QList<int>{7, 8, 8, 9} << BrushStyle::Solid << QRect(7, 8, 1, 1) << false;
    QTest::newRow("one column") << QList<int>{7, 8, 8, 12} << BrushStyle::Clear
                                << QRect(QPoint(7, 8), QPoint(7, 11)) << false;
    // The true right and bottom borders are off the image, so the covered part ends at column 808
    // and row 703 with inside pixels and not with an outline.
    QTest::newRow("cut by the image edge") << QList<int>{800, 690, 900, 800} << BrushStyle::Solid
                                           << QRect(QPoint(800, 690), QPoint(808, 703)) << true;
    // Equal x coordinates cover no column, whatever the height.
    QTest::newRow("empty") << QList<int>{7, 8, 7, 100} << BrushStyle::Solid << QRect() << false;
}

void TestCanvas::rectangleExtents()
{
    QFETCH(QList<int>, corners);
    QFETCH(BrushStyle, brush);
    QFETCH(QRect, covered);
    QFETCH(bool, insideFilled);

    Canvas c;
    c.image().fill(kGrey);
    c.setBrushColor(QColor(kRed));
    c.setBrushStyle(brush);
    // A position unrelated to the corners shows that Rectangle leaves the pen where it was.
    c.MoveTo(3, 4);
    c.Rectangle(corners[0], corners[1], corners[2], corners[3]);
    QCOMPARE(c.penPosX(), qint64(3));
    QCOMPARE(c.penPosY(), qint64(4));

    const QList<QPoint> painted = paintedPixels(c.image(), kGrey);
    // Uniting with a null QRect returns the other rectangle, so the sum can start from QRect().
    // With nothing painted it stays null, which is what the empty row expects.
    const QRect bounds = std::accumulate(painted.begin(), painted.end(), QRect(),
                                         [](QRect r, QPoint p) { return r.united(QRect(p, QSize(1, 1))); });
    QCOMPARE(bounds, covered);
    for (const QPoint &p : painted) {
        // The last column or row of the image does not count as outline, because a box that
        // reaches it was cut there. A new row whose own border falls on column 808 or row 703
        // would not fit this rule.
        const bool edge = p.x() == covered.left() || p.y() == covered.top() ||
                          (p.x() == covered.right() && covered.right() < 808) ||
                          (p.y() == covered.bottom() && covered.bottom() < 703);
        QCOMPARE(at(c, p.x(), p.y()), edge ? kBlack : kRed);
    }
    // Only a box of at least 3 x 3 has a pixel one step in from the top left corner that is not
    // outline. With a clear brush that pixel must still be grey.
    if (covered.width() > 2 && covered.height() > 2)
        QCOMPARE(at(c, covered.left() + 1, covered.top() + 1), insideFilled ? kRed : kGrey);
}

void TestCanvas::fillRectUsesBrushOnly()
{
    Canvas c;
    c.setBrushColor(QColor(kRed));
    c.FillRect(QRect(10, 10, 5, 3));
    const QList<QPoint> painted = paintedPixels(c.image());
    // 5 columns by 3 rows give 15 pixels. The list is in row order, so its first and last entries
    // are the opposite corners of the rectangle.
    QCOMPARE(painted.size(), 15);
    QCOMPARE(painted.first(), QPoint(10, 10));
    QCOMPARE(painted.last(), QPoint(14, 12));
    // A corner in the brush colour shows that the pen draws no outline here.
    QCOMPARE(at(c, 10, 10), kRed);

    // The brush stays clear for both calls below, so the count must remain 15.
    c.setBrushStyle(BrushStyle::Clear);
    c.FillRect(QRect(100, 100, 50, 50));
    c.FillRect(QRect(-5000, -5000, 100, 100));
    QCOMPARE(paintedPixels(c.image()).size(), 15);
}

void TestCanvas::hatchBrushes_data()
{
    QTest::addColumn<BrushStyle>("style");
    QTest::addColumn<bool>("rows");      // horizontal lines 8 apart
    QTest::addColumn<bool>("columns");   // vertical lines 8 apart
    QTest::addColumn<bool>("falling");   // \ lines: upper left to lower right
    QTest::addColumn<bool>("rising");    // / lines: lower left to upper right

    QTest::newRow("horizontal") << BrushStyle::Horizontal << true << false << false << false;
    QTest::newRow("vertical") << BrushStyle::Vertical << false << true << false << false;
    QTest::newRow("forward diagonal") << BrushStyle::FDiagonal << false << false << true << false;
    QTest::newRow("backward diagonal") << BrushStyle::BDiagonal << false << false << false << true;
    QTest::newRow("cross") << BrushStyle::Cross << true << true << false << false;
    QTest::newRow("diagonal cross") << BrushStyle::DiagCross << false << false << true << true;
}

void TestCanvas::hatchBrushes()
{
    QFETCH(BrushStyle, style);
    QFETCH(bool, rows);
    QFETCH(bool, columns);
    QFETCH(bool, falling);
    QFETCH(bool, rising);

    Canvas c;
    c.image().fill(kGrey);
    c.setBrushColor(QColor(kRed));
    c.setBrushStyle(style);
    // The outline takes columns and rows 0 and 100, which leaves the hatch 1 to 99. Rectangle and
    // FillRect are both tested, as the two areas in the loop.
    c.Rectangle(0, 0, 101, 101); // inside: 1..99
    c.FillRect(QRect(200, 200, 64, 64));

    for (const QRect area : {QRect(1, 1, 99, 99), QRect(200, 200, 64, 64)}) {
        // Each kind of line found in the area sits on one residue modulo 8.
        QSet<int> rowRes, colRes, fallRes, riseRes;
        int hatched = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = at(c, x, y);
                QVERIFY(p == kRed || p == kGrey);
                if (p != kRed)
                    continue;
                ++hatched;
                // The margin of 2 keeps the neighbour look-ups, which reach up to x + 2 and y + 2,
                // inside the area. Pixels in the margin are still counted in hatched.
                if (!area.adjusted(2, 2, -2, -2).contains(x, y))
                    continue;
                auto red = [&](int px, int py) { return at(c, px, py) == kRed; };
                // Four red pixels in a run are asked for, because diagonals that cross can put two
                // reds side by side without there being a horizontal line.
                if (red(x + 1, y) && red(x - 1, y) && red(x + 2, y))
                    rowRes << y % 8;
                if (red(x, y + 1) && red(x, y - 1) && red(x, y + 2))
                    colRes << x % 8;
                // x - y is constant along a falling line. It can be negative and % keeps the sign,
                // so 8 is added: x = 3, y = 10 gives -7 and then 1, the same as x = 9, y = 8. Both
                // diagonal neighbours must be red, or a pixel beside the crossing of a row and a
                // column would count.
                if (red(x + 1, y + 1) && red(x - 1, y - 1))
                    fallRes << ((x - y) % 8 + 8) % 8;
                // x + y is constant along a rising line and not negative on the image, so the
                // plain remainder will do.
                if (red(x + 1, y - 1) && red(x - 1, y + 1))
                    riseRes << (x + y) % 8;
            }
        QCOMPARE(rowRes.size(), rows ? 1 : 0);
        QCOMPARE(colRes.size(), columns ? 1 : 0);
        QCOMPARE(fallRes.size(), falling ? 1 : 0);
        QCOMPARE(riseRes.size(), rising ? 1 : 0);
        const int lineKinds = int(rows) + int(columns) + int(falling) + int(rising);
        // One pixel in eight per kind of line, a little less where lines cross.
        QVERIFY(hatched <= lineKinds * (area.width() * area.height() / 8 + 2 * area.width()));
        // For one kind of line in the 99 x 99 area the count must be above 1225 - 306 - 198 = 721
        // and at most 1225 + 198 = 1423. The slack is for an area whose side is no multiple of 8
        // and for pixels shared at crossings.
        QVERIFY(hatched > lineKinds * area.width() * area.height() / 8 - area.width() * area.height() / 32 - 2 * area.width());
    }
}

void TestCanvas::arcOnEllipse_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("samePoint");

    QTest::newRow("0 to 90") << 0.0 << 90.0 << false;
    // Arcs run counter-clockwise from the first point to the second, so swapping the ends of the
    // first row gives the other 270 degrees.
    QTest::newRow("90 to 0, the long way") << 90.0 << 0.0 << false;
    QTest::newRow("45 to 135") << 45.0 << 135.0 << false;
    QTest::newRow("300 to 30, through 0") << 300.0 << 30.0 << false;
    QTest::newRow("200 to 250") << 200.0 << 250.0 << false;
    QTest::newRow("equal points") << 60.0 << 60.0 << true;
}

// A 400 x 200 ellipse: the ends must lie on the rays through the given
// points, not at the parametric angle of the same value.
void TestCanvas::arcOnEllipse()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, samePoint);

    // The box 100, 100, 501, 301 covers columns 100 to 500 and rows 100 to 300, so the centre
    // falls exactly on pixel (300, 200) and the half-axes are 200 and 100.
    const QPointF centre(300, 200);
    const double a = 200, b = 100;
    // Turns an angle into a whole-number point; for 45 degrees at distance 1000 it is (1007,
    // -507), which may well lie off the image.
    auto rayPoint = [&](double deg, double dist) {
        const double r = deg * std::numbers::pi / 180;
        return QPoint(qRound(centre.x() + dist * std::cos(r)), qRound(centre.y() - dist * std::sin(r)));
    };
    // Only the directions count: one point far outside, one inside.
    const QPoint p3 = rayPoint(from, 1000);
    // For equal points p3 itself is reused. At distance 40 the 60 degree point rounds to (320,
    // 165), a ray of about 60.3 degrees, which would no longer be the same direction and so not a
    // full turn.
    const QPoint p4 = samePoint ? p3 : rayPoint(to, 40);

    // Variant 0 is a thin arc, 1 an arc with a pen of width 3, and 2 a thin pie whose clear brush
    // leaves just the outline to look at.
    for (int variant = 0; variant < 3; ++variant) {
        const bool pie = variant == 2;
        Canvas c;
        c.setBrushStyle(BrushStyle::Clear);
        c.setPenWidth(variant == 1 ? 3 : 1);
        c.MoveTo(7, 9);
        if (pie)
            c.Pie(100, 100, 501, 301, p3.x(), p3.y(), p4.x(), p4.y());
        else
            c.Arc(100, 100, 501, 301, p3.x(), p3.y(), p4.x(), p4.y());
        QCOMPARE(c.penPosX(), qint64(7));
        QCOMPARE(c.penPosY(), qint64(9));
        for (double phi = 0; phi < 360; phi += 2.5) {
            // Within 4 degrees of an end the search square of paintedNear() could reach pixels on
            // the wrong side of it. std::remainder gives the shortest signed difference, so 357.5
            // counts as 2.5 away from 0.
            const bool nearEnd = !samePoint && (std::abs(std::remainder(phi - from, 360.0)) < 4 ||
                                                std::abs(std::remainder(phi - to, 360.0)) < 4);
            if (nearEnd)
                continue;
            const bool expected = samePoint || withinCcw(phi, from, to);
            QVERIFY2(paintedNear(c, onEllipse(centre, a, b, phi), kBlack) == expected,
                     qPrintable(QStringLiteral("variant %1 at %2").arg(variant).arg(phi)));
        }
        if (!samePoint) {
            // Just inside both ends is drawn, just outside is not.
            QVERIFY(paintedNear(c, onEllipse(centre, a, b, from + 5), kBlack, 1));
            QVERIFY(paintedNear(c, onEllipse(centre, a, b, to - 5), kBlack, 1));
            QVERIFY(!paintedNear(c, onEllipse(centre, a, b, from - 5), kBlack, 1));
            QVERIFY(!paintedNear(c, onEllipse(centre, a, b, to + 5), kBlack, 1));
        }
        // Extent: columns 100..500, rows 100..300.
        const QList<QPoint> all = paintedPixels(c.image());
        // A pen of width 3 reaches one pixel past the thin curve on each side.
        const int over = variant == 1 ? 1 : 0;
        for (const QPoint &p : all)
            QVERIFY(p.x() >= 100 - over && p.x() <= 500 + over && p.y() >= 100 - over && p.y() <= 300 + over);
        // A full turn must touch the middle of all four sides of the box; an ellipse one pixel too
        // small would still pass the tolerance of paintedNear().
        if (samePoint && !pie) {
            QVERIFY(all.contains(QPoint(100, 200)));
            QVERIFY(all.contains(QPoint(500, 200)));
            QVERIFY(all.contains(QPoint(300, 100)));
            QVERIFY(all.contains(QPoint(300, 300)));
        }
    }
}

// A whole thin ellipse is one closed ring of pixels: each has exactly two
// neighbours on it, so there is no gap and no doubled corner.
void TestCanvas::thinEllipseIsAClosedRing_data()
{
    QTest::addColumn<QRect>("box");
    QTest::newRow("circle") << QRect(QPoint(50, 50), QPoint(131, 131));
    QTest::newRow("wide ellipse") << QRect(QPoint(10, 300), QPoint(790, 420));
    QTest::newRow("tall ellipse") << QRect(QPoint(400, 5), QPoint(440, 690));
    QTest::newRow("small") << QRect(QPoint(20, 20), QPoint(27, 25));
}

void TestCanvas::thinEllipseIsAClosedRing()
{
    QFETCH(QRect, box);
    Canvas c;
    // The box is passed with right() and bottom(), which QRect counts as inside and Arc leaves
    // out, so the ring is one smaller each way: the small box gives 7 x 5 pixels. Equal points ask
    // for the whole ellipse.
    c.Arc(box.left(), box.top(), box.right(), box.bottom(), 0, 0, 0, 0);
    const QList<QPoint> ring = paintedPixels(c.image());
    QVERIFY(ring.size() > 8);
    const QSet<QPoint> set(ring.begin(), ring.end());
    for (const QPoint &p : ring) {
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                neighbours += (dx || dy) && set.contains(p + QPoint(dx, dy));
        QVERIFY2(neighbours == 2, qPrintable(QStringLiteral("%1,%2: %3").arg(p.x()).arg(p.y()).arg(neighbours)));
    }
}

void TestCanvas::tinyEllipses_data()
{
    QTest::addColumn<QRect>("box");
    QTest::addColumn<int>("pixels");
    QTest::newRow("2 x 2") << QRect(178, 178, 2, 2) << 4;
    // In a 3 x 3 box the ring has 8 pixels and the middle one stays free; in the smaller boxes
    // there is no room for an inside.
    QTest::newRow("3 x 3") << QRect(178, 178, 3, 3) << 8;
    QTest::newRow("1 x 4") << QRect(178, 178, 1, 4) << 4;
}

// The dot-sized circles that mark a point cover their whole box edge.
void TestCanvas::tinyEllipses()
{
    QFETCH(QRect, box);
    QFETCH(int, pixels);
    Canvas c;
    // Arc wants the coordinate just past the box, so x + width is used; QRect::right() would be
    // one less and cut the 2 x 2 dot to a single pixel.
    const int r = box.x() + box.width(), b = box.y() + box.height();
    c.Arc(box.x(), box.y(), r, b, 179, 179, 179, 179);
    const QList<QPoint> got = paintedPixels(c.image());
    QCOMPARE(got.size(), pixels);
    for (const QPoint &p : got)
        QVERIFY(box.contains(p));
}

void TestCanvas::ringCutByTheEdges_data()
{
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QRect>("lastLine"); // the image's last column or row
    QTest::newRow("right edge") << QRect(QPoint(700, 100), QPoint(920, 320)) << QRect(808, 0, 1, 704);
    QTest::newRow("bottom edge") << QRect(QPoint(300, 600), QPoint(520, 820)) << QRect(0, 703, 809, 1);
}

// A ring partly off the image keeps its pixels on the last column or row
// and paints nothing elsewhere (a pixel one past the right edge would land
// at the start of the next row).
void TestCanvas::ringCutByTheEdges()
{
    QFETCH(QRect, box);
    QFETCH(QRect, lastLine);
    Canvas c;
    // One is added to each far side so that the drawn ring fills box exactly and box.contains()
    // can serve as the limit below.
    c.Arc(box.left(), box.top(), box.right() + 1, box.bottom() + 1, 0, 0, 0, 0);
    const QList<QPoint> painted = paintedPixels(c.image());
    QVERIFY(!painted.isEmpty());
    int onLastLine = 0;
    for (const QPoint &p : painted) {
        // A pixel that wrapped round to the next row would show up near column 0, far left of the
        // box at the right edge.
        QVERIFY2(box.contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        onLastLine += lastLine.contains(p);
    }
    // The ring crosses the last column once above and once below its centre, or the last row once
    // on either side of it, so at least two pixels must be there.
    QVERIFY(onLastLine >= 2);
}

void TestCanvas::dashedArc()
{
    Canvas c;
    c.image().fill(kGrey);
    c.setPenStyle(PenStyle::Dash);
    c.setBrushColor(QColor(kRed));
    c.Arc(100, 100, 401, 401, 0, 0, 0, 0);
    int on = 0, gap = 0;
    // Picks the counter by colour; the solid brush paints the gaps, so on + gap is the length of
    // the whole circle in pixels.
    for (const QPoint &p : paintedPixels(c.image(), kGrey))
        (at(c, p.x(), p.y()) == kBlack ? on : gap)++;
    // 18 on, 6 off along the curve, gaps in the brush colour.
    QVERIFY(gap > 0);
    // Whole periods give exactly 3 to 1. The circle seldom ends on a period, and stopping right
    // after a dash leaves up to 18 pixels too many on the pen side.
    QVERIFY(std::abs(on - 3 * gap) <= 18);

    Canvas clear;
    clear.image().fill(kGrey);
    clear.setPenStyle(PenStyle::Dot);
    clear.setBrushStyle(BrushStyle::Vertical);
    clear.Arc(100, 100, 401, 401, 0, 0, 0, 0);
    for (const QPoint &p : paintedPixels(clear.image(), kGrey))
        QCOMPARE(at(clear, p.x(), p.y()), kBlack);
    // Dots are 3 on and 3 off with the gaps unpainted, so twice the painted count must match the
    // length found on the first canvas, to within one period of 6.
    QVERIFY(std::abs(paintedPixels(clear.image(), kGrey).size() * 2 - on - gap) <= 6);
}

void TestCanvas::pieOnEllipse()
{
    const QPointF centre(300, 200);
    Canvas c;
    c.setBrushColor(QColor(kRed));
    // From the ray up to the ray left: the upper left quarter.
    c.Pie(100, 100, 501, 301, 300, 0, 0, 200);
    // One probe per quarter, 80 columns and 50 rows from the centre, well inside the ellipse; only
    // the upper left one may be filled.
    QCOMPARE(at(c, 220, 150), kRed);
    QCOMPARE(at(c, 380, 150), kWhite);
    QCOMPARE(at(c, 220, 250), kWhite);
    QCOMPARE(at(c, 380, 250), kWhite);
    QCOMPARE(at(c, 250, 200), kBlack); // radius to the left
    QCOMPARE(at(c, 300, 150), kBlack); // radius upwards
    QVERIFY(paintedNear(c, onEllipse(centre, 200, 100, 135), kBlack, 1));

    // A hatched pie leaves the gaps of the hatch untouched.
    Canvas h;
    h.setBrushColor(QColor(kRed));
    h.setBrushStyle(BrushStyle::Horizontal);
    // Equal points make a full pie, so the column probed below lies inside it.
    h.Pie(100, 100, 501, 301, 300, 0, 300, 0);
    int red = 0, white = 0;
    // Column 350 is clear of the radius at column 300, and rows 160 to 239 are clear of the
    // outline. Of these 80 rows one in 8 carries the hatch, so 10 are red and 70 white.
    for (int y = 160; y < 240; ++y)
        (at(h, 300 + 50, y) == kRed ? red : white)++;
    QCOMPARE(red, 10);
    QCOMPARE(white, 70);
}

// Chooses what clippedLikeAShiftedCopy() draws: the three kinds of line share their calls and
// differ in the pen alone.
enum class Figure { Line, DashedLine, WideLine, Rectangle };

void TestCanvas::clippedLikeAShiftedCopy_data()
{
    QTest::addColumn<Figure>("figure");
    QTest::addColumn<QList<int>>("coords"); // x1, y1, x2, y2
    QTest::addColumn<QPoint>("shift");      // moves the figure wholly inside

    // Lines whose slope puts a pixel step exactly on the edge (10 by 5,
    // 10 by 3) test the rounding of the clipping divisions.
    QTest::newRow("out through the right edge on a step") << Figure::Line << QList<int>{805, 100, 810, 110}
                                                          << QPoint(-100, 0);
    QTest::newRow("last pixel on the right edge") << Figure::Line << QList<int>{806, 100, 809, 110} << QPoint(-100, 0);
    QTest::newRow("out through the bottom on a step") << Figure::Line << QList<int>{100, 700, 110, 705}
                                                      << QPoint(0, -100);
    QTest::newRow("in through the top on a step") << Figure::Line << QList<int>{100, -1, 110, 4} << QPoint(0, 10);
    QTest::newRow("starts one column left of the image") << Figure::Line << QList<int>{-1, 100, 4, 110}
                                                         << QPoint(10, 0);
    QTest::newRow("rising in from below") << Figure::Line << QList<int>{10, 706, 100, 697} << QPoint(0, -50);
    QTest::newRow("leftwards in from the right") << Figure::Line << QList<int>{815, 300, 790, 310}
                                                 << QPoint(-100, 0);
    QTest::newRow("upwards in from below") << Figure::Line << QList<int>{400, 710, 410, 650} << QPoint(0, -100);
    QTest::newRow("out through the bottom right corner") << Figure::Line << QList<int>{790, 690, 830, 730}
                                                         << QPoint(-100, -100);
    QTest::newRow("in through the top left corner") << Figure::Line << QList<int>{-5, -3, 20, 30} << QPoint(10, 10);
    // The dashes must be counted from the true start: column 0 is step 30 of the line, which is 6
    // steps into the second period of 24 and not the beginning of a dash.
    QTest::newRow("dashed, in from the left") << Figure::DashedLine << QList<int>{-30, 50, 40, 52} << QPoint(40, 0);
    QTest::newRow("wide, over the bottom right corner") << Figure::WideLine << QList<int>{780, 720, 830, 670}
                                                        << QPoint(-100, -100);
    QTest::newRow("rectangle over the right and bottom edges") << Figure::Rectangle
                                                               << QList<int>{800, 690, 900, 800} << QPoint(-200, -300);
    QTest::newRow("rectangle over the left and top edges") << Figure::Rectangle << QList<int>{-50, -40, 10, 8}
                                                           << QPoint(60, 50);
}

// Whatever reaches past an edge is cut off exactly there: the image holds
// the same pixels as a copy of the figure drawn wholly inside and moved back.
void TestCanvas::clippedLikeAShiftedCopy()
{
    QFETCH(Figure, figure);
    QFETCH(QList<int>, coords);
    QFETCH(QPoint, shift);

    // Sets up ground, brush and pen the same way for both canvases, so only the offset differs
    // between them.
    auto draw = [&](Canvas &c, QPoint by) {
        c.image().fill(kGrey);
        c.setBrushColor(QColor(kRed));
        if (figure == Figure::DashedLine)
            c.setPenStyle(PenStyle::DashDot);
        if (figure == Figure::WideLine)
            c.setPenWidth(5);
        const int x1 = coords[0] + by.x(), y1 = coords[1] + by.y(), x2 = coords[2] + by.x(), y2 = coords[3] + by.y();
        switch (figure) {
        case Figure::Rectangle:
            c.Rectangle(x1, y1, x2, y2);
            break;
        default:
            c.MoveTo(x1, y1);
            c.LineTo(x2, y2);
        }
    };
    Canvas inside;
    draw(inside, shift);
    const QImage whole = inside.image();
    const QList<QPoint> drawn = paintedPixels(whole, kGrey);
    QVERIFY(!drawn.isEmpty());
    // The reference is valid only if it was not cut itself. A figure that merely touches the
    // outermost pixels might go on beyond them, so these are forbidden too; a new row needs a
    // shift that satisfies this.
    for (const QPoint &p : drawn)
        QVERIFY2(p.x() > 0 && p.y() > 0 && p.x() < Canvas::kWidth - 1 && p.y() < Canvas::kHeight - 1,
                 "the shifted copy must not touch the edges");
    // Size and format are taken from the canvas image so that the comparison at the end is of like
    // with like. Grey fills the strip that the moved copy does not cover.
    QImage expected(whole.size(), whole.format());
    expected.fill(kGrey);
    {
        // The block destroys the painter, and so finishes the drawing, before expected is read.
        QPainter p(&expected);
        // Source mode copies the pixels as they are, without blending.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(-shift, whole);
    }

    Canvas clipped;
    draw(clipped, QPoint());
    // The position lists come first because they are easier to read when they differ; the image
    // comparison then covers the colours as well.
    QCOMPARE(paintedPixels(clipped.image(), kGrey), paintedPixels(expected, kGrey));
    QVERIFY(clipped.image() == expected);
}

void TestCanvas::hugeLinesClipExactly_data()
{
    QTest::addColumn<QList<qint64>>("huge");  // x0, y0, x1, y1
    QTest::addColumn<QList<qint64>>("small"); // the same visible line with small numbers
    QTest::addColumn<PenStyle>("style");

    const qint64 e15 = 1000000000000000LL;
    QTest::newRow("far end outside") << QList<qint64>{400, 300, 400 - 9 * e15, 300 + 3 * e15}
                                     << QList<qint64>{400, 300, 400 - 9000, 300 + 3000} << PenStyle::Solid;
    // Both lines pass through (400, 300) with a slope of 1 in 3, so the visible part must be the
    // same although the ends are 10^12 times further away.
    QTest::newRow("both ends outside") << QList<qint64>{400 - 3 * e15, 300 - e15, 400 + 3 * e15, 300 + e15}
                                       << QList<qint64>{400 - 3000, 300 - 1000, 400 + 3000, 300 + 1000}
                                       << PenStyle::Solid;
    QTest::newRow("steep, both outside") << QList<qint64>{50 + e15, -4 * e15, 50 - e15, 4 * e15}
                                         << QList<qint64>{50 + 1000, -4000, 50 - 1000, 4000} << PenStyle::Solid;
    // The width and height here are 2^64 - 1, more than a qint64 can hold, so the differences
    // cannot be taken in plain 64-bit arithmetic.
    QTest::newRow("whole range diagonal") << QList<qint64>{kMin, kMin, kMax, kMax}
                                          << QList<qint64>{-1000, -1000, 2000, 2000} << PenStyle::Solid;
    QTest::newRow("whole range row") << QList<qint64>{kMax, 5, kMin, 5} << QList<qint64>{2000, 5, -2000, 5}
                                     << PenStyle::Solid;
    // The line stays within 7 rows of the largest coordinate, far below the image. Its partner has
    // no length and paints nothing, so the two images must both stay white.
    QTest::newRow("misses the image") << QList<qint64>{kMin, kMax, kMax, kMax - 7}
                                      << QList<qint64>{0, 0, 0, 0} << PenStyle::Solid;
    // On both lines x + y is 808, so they run through the top right pixel (808, 0).
    QTest::newRow("passes a corner") << QList<qint64>{-e15, 808 + e15, e15 + 1, 808 - e15 - 1}
                                     << QList<qint64>{-1000, 1808, 1001, -193} << PenStyle::Solid;
    // The dash pattern counts from the true start, far away.
    QTest::newRow("dashes from far away") << QList<qint64>{-24 * e15 + 5, 10, 1000, 10}
                                          << QList<qint64>{-240 + 5, 10, 1000, 10} << PenStyle::DashDot;
}

void TestCanvas::hugeLinesClipExactly()
{
    QFETCH(QList<qint64>, huge);
    QFETCH(QList<qint64>, small);
    QFETCH(PenStyle, style);

    Canvas a, b;
    // Pen style and brush are the same on both canvases. In the dashed row the true starts, 24 *
    // 10^15 and 240 steps left of column 5, are both whole multiples of the 24-step period, so the
    // dashes must fall on the same columns.
    for (Canvas *c : {&a, &b}) {
        c->setPenStyle(style);
        c->setBrushColor(QColor(kRed));
    }
    a.MoveTo(huge[0], huge[1]);
    a.LineTo(huge[2], huge[3]);
    b.MoveTo(small[0], small[1]);
    b.LineTo(small[2], small[3]);
    // The pen must end at the full 64-bit coordinate, with nothing lost to clipping or rounding.
    QCOMPARE(a.penPosX(), huge[2]);
    QCOMPARE(a.penPosY(), huge[3]);
    QCOMPARE(paintedPixels(a.image()), paintedPixels(b.image()));
    QVERIFY(a.image() == b.image());
}

void TestCanvas::hugeFigures()
{
    const qint64 r = 1000000000;
    {   // A circle of radius 1e9 whose top runs through row 300.
        Canvas c;
        // The centre is (400, 300 + r), and the added 1 makes up for the far sides being left out.
        c.Arc(400 - r, 300, 400 + r + 1, 300 + 2 * r + 1, 0, 0, 0, 0);
        const QList<QPoint> painted = paintedPixels(c.image());
        QSet<int> columns;
        for (const QPoint &p : painted) {
            // At 408 columns from the top the circle has dropped only 408² / (2 * 10^9), about
            // 0.0001 of a row, so it looks flat across the image.
            QVERIFY(p.y() >= 299 && p.y() <= 301);
            columns << p.x();
        }
        // Each column must hold a pixel of the arc; a step too coarse for such a radius would
        // leave holes.
        QCOMPARE(columns.size(), Canvas::kWidth);
    }
    {   // Its upper left quarter as a pie: inside below the arc, left of the radius.
        Canvas c;
        c.setBrushColor(QColor(kRed));
        // The first point lies straight above the centre and the second straight to its left,
        // level with it, which gives the counter-clockwise quarter from up to left.
        c.Pie(400 - r, 300, 400 + r + 1, 300 + 2 * r + 1, 400, 0, 0, 300 + r);
        QCOMPARE(at(c, 200, 500), kRed);
        QCOMPARE(at(c, 10, 310), kRed);
        QCOMPARE(at(c, 600, 500), kWhite);
        QCOMPARE(at(c, 200, 290), kWhite);
        QCOMPARE(at(c, 200, 300), kBlack);
        for (int y = 302; y < Canvas::kHeight; y += 50)
            QCOMPARE(at(c, 400, y), kBlack); // the radius, straight down to the centre
        // Right of the radius the arc itself must be absent too, not just the filling.
        QCOMPARE(at(c, 600, 300), kWhite);
    }
    {   // The whole of it fills down to the last row and out to the last column.
        Canvas c;
        c.setBrushColor(QColor(kRed));
        c.Pie(400 - r, 300, 400 + r + 1, 300 + 2 * r + 1, 400, 0, 400, 0);
        // The probes are the corners of the part of the image below the arc, clear of the radius
        // at column 400.
        for (const QPoint p : {QPoint(0, 703), QPoint(808, 703), QPoint(808, 310), QPoint(0, 310)})
            QVERIFY2(at(c, p.x(), p.y()) == kRed, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        QCOMPARE(at(c, 808, 290), kWhite);
    }
    {   // Rectangle and wide line with coordinates at the ends of the range.
        Canvas c;
        c.setBrushColor(QColor(kRed));
        c.Rectangle(kMin, kMin, kMax, 100);
        // The bottom coordinate 100 is left out, so the outline is on row 99 and row 100 stays
        // white. The other three sides are off the image, which is why (0, 0) has the brush
        // colour.
        QCOMPARE(at(c, 400, 99), kBlack);
        QCOMPARE(at(c, 0, 0), kRed);
        QCOMPARE(at(c, 808, 98), kRed);
        QCOMPARE(at(c, 400, 100), kWhite);
        c.setPenWidth(5);
        c.MoveTo(600, kMin);
        c.LineTo(600, kMax);
        for (int y = 0; y < Canvas::kHeight; y += 37) {
            QCOMPARE(at(c, 598, y), kBlack);
            QCOMPARE(at(c, 602, y), kBlack);
            // The line crosses both the red rectangle and the white ground below it, so this asks
            // for "not black" rather than for one colour.
            QVERIFY(at(c, 596, y) != kBlack);
        }
        // No pixel is checked after these two; they have to cope with boxes as wide as the
        // coordinate range, one of them a single row high, and return.
        c.Arc(kMin, kMin, kMax, kMax, kMax, 0, kMin, 0);
        c.Pie(kMin, 0, kMax, 1, 3, 0, 3, 0);
    }
}

void TestCanvas::drawingChangesCacheKey()
{
    Canvas c;
    qint64 key = c.image().cacheKey();
    c.MoveTo(10, 10);
    c.LineTo(20, 10);
    QVERIFY(c.image().cacheKey() != key);
    // The key is read again before each figure, so line, arc and rectangle must each change it on
    // their own. Whoever compares keys to notice a changed image depends on this.
    key = c.image().cacheKey();
    c.Arc(50, 50, 90, 80, 0, 0, 0, 0);
    QVERIFY(c.image().cacheKey() != key);
    key = c.image().cacheKey();
    c.Rectangle(100, 100, 120, 120);
    QVERIFY(c.image().cacheKey() != key);
}

// No GUI application is created: drawing on a QImage without text does not need one.
QTEST_GUILESS_MAIN(TestCanvas)
#include "tst_canvas.moc"
