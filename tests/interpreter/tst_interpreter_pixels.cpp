// The interpreter drawing on the real canvas: what ends up on the image.
#include "testhost.h"

#include <QTest>

using namespace veldor;

namespace {

// These colours have no alpha byte. A QRgb from elsewhere must be masked with 0xFFFFFF before it
// is compared with a pixel, as clearLeavesPlainPicture does.
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;
constexpr QRgb kRed = 0xFF0000;

// Any pixel within one of (column, row) in that colour.
bool paintedNear(const Rig &r, int column, int row, QRgb colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (r.pixel(column + dx, row + dy) == colour)
                return true;
    return false;
}

// Both corners are included, so 195 to 215 in each direction covers 21 x 21 = 441 pixels.
int countInside(const Rig &r, int left, int top, int right, int bottom, QRgb colour)
{
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            n += r.pixel(x, y) == colour;
    return n;
}

} // namespace

class TestInterpreterPixels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void verticalLineEndNotPainted();
    void lineFromAboveTheImageIsClipped();
    void ticks_data();
    void ticks();
    void dashGapsFollowBrush();
    void outlineAgainstFill_data();
    void outlineAgainstFill();
    void arcOnTheCurve();
    void negativeArcCoversThreeQuarters();
    void circleAroundPen();
    void ellipseAfterUserScale();
    void clearLeavesPlainPicture();
};

void TestInterpreterPixels::verticalLineEndNotPainted()
{
    Rig r;
    QVERIFY(r.runAll({"PU1000,2000;", "PD3000,2000;"}));
    // Plotter X runs down the image and Y runs to the right: Y 2000 is column 179, X 1000 is row
    // 89 and X 3000 is row 268. The end row itself stays unpainted.
    for (int row = 89; row < 268; ++row)
        QCOMPARE(r.pixel(179, row), kBlack);
    QCOMPARE(r.pixel(179, 268), kWhite);
    QCOMPARE(r.pixel(179, 88), kWhite);
    QCOMPARE(r.pixel(178, 150), kWhite);
    QCOMPARE(r.pixel(180, 150), kWhite);
}

void TestInterpreterPixels::lineFromAboveTheImageIsClipped()
{
    Rig r;
    QVERIFY(r.runAll({"PU-100,50;", "PD100,50;"}));
    // Y 50 falls in column 4. The line starts above row 0 and heads for row 9, so the visible part
    // is rows 0 to 8.
    QCOMPARE(r.pixel(4, 0), kBlack);
    QCOMPARE(r.pixel(4, 8), kBlack);
    QCOMPARE(r.pixel(4, 9), kWhite);
}

void TestInterpreterPixels::ticks_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // The from pixel is the first one painted and the to pixel the first one past the tick: 176 to
    // 181 here, six pixels around the pen at 179.
    QTest::newRow("XT 100 %") << QByteArray("XT;") << 100 << QPoint(176, 179) << QPoint(182, 179);
    QTest::newRow("YT 100 %") << QByteArray("YT;") << 100 << QPoint(179, 174) << QPoint(179, 183);
    // At double zoom the pen position doubles to 358, but the tick hardly grows: 354 to 360 is
    // seven pixels.
    QTest::newRow("XT 200 %") << QByteArray("XT;") << 200 << QPoint(354, 358) << QPoint(361, 358);
}

void TestInterpreterPixels::ticks()
{
    QFETCH(QByteArray, line);
    QFETCH(int, zoom);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    Rig r;
    r.host.zoom = zoom;
    // Ticks are painted even with the host's pen flag off.
    r.host.pen = false;
    QVERIFY(r.run(line).isEmpty());
    // Both points must share a row or a column, since the loop below stops only on meeting the end
    // point exactly.
    const QPoint step = from.x() == to.x() ? QPoint(0, 1) : QPoint(1, 0);
    for (QPoint p = from; p != to; p += step)
        QCOMPARE(r.pixel(p.x(), p.y()), kBlack);
    QCOMPARE(r.pixel(to.x(), to.y()), kWhite);
    QCOMPARE(r.pixel(from.x() - step.x(), from.y() - step.y()), kWhite);
}

void TestInterpreterPixels::dashGapsFollowBrush()
{
    // Red dashes with red gaps while the brush is the pen's colour; black
    // gaps once IN has made the brush black.
    Rig r;
    QVERIFY(r.runAll({"SP2;", "LT2;", "PU1000,0;", "PD;", "PA1000,5000;"}));
    // All 441 pixels are red, dashes and gaps alike, so the dash pattern cannot be seen.
    QCOMPARE(countInside(r, 0, 89, 440, 89, kRed), 441);
    // The second line goes to row 179, away from the first at row 89, so the counts do not mix. No
    // SP or LT follows IN, yet the line is still red and dashed.
    QVERIFY(r.runAll({"IN;", "PD;", "PU2000,0;", "PD;", "PA2000,5000;"}));
    const int red = countInside(r, 0, 179, 440, 179, kRed);
    const int black = countInside(r, 0, 179, 440, 179, kBlack);
    QVERIFY2(red > 100 && black > 50, qPrintable(QStringLiteral("red %1 black %2").arg(red).arg(black)));
    // Every pixel is either dash or gap; the white background shows nowhere along the line.
    QCOMPARE(red + black, 441);
}

void TestInterpreterPixels::outlineAgainstFill_data()
{
    QTest::addColumn<QByteArray>("figure");
    QTest::addColumn<bool>("filled");
    QTest::newRow("EA") << QByteArray("EA3000,3000;") << false;
    QTest::newRow("RA") << QByteArray("RA3000,3000;") << true;
    QTest::newRow("EW") << QByteArray("EW1000,0,90;") << false;
    QTest::newRow("WG") << QByteArray("WG1000,0,90;") << true;
}

void TestInterpreterPixels::outlineAgainstFill()
{
    QFETCH(QByteArray, figure);
    QFETCH(bool, filled);
    Rig r;
    // Pen 3 draws in blue, the colour counted below, and FT3 gives a hatch, not a solid fill; that
    // is why a filled figure must show both blue and plenty of white.
    QVERIFY(r.runAll({"SP3;", "FT3,10,0;"}));
    QVERIFY(r.run(figure).isEmpty());
    // A patch well inside both the rectangle and the quarter sector.
    const int blue = countInside(r, 195, 195, 215, 215, 0x0000FF);
    // The patch starts 16 pixels from the pen corner at (179,179). Its far corner is about 51
    // pixels away, within the sector's radius of about 89.
    const int white = countInside(r, 195, 195, 215, 215, kWhite);
    if (filled) {
        QVERIFY(blue > 20);
        QVERIFY(white > 200);
    } else {
        QCOMPARE(blue, 0);
    }
    // The outline is there either way.
    QVERIFY(paintedNear(r, 179, 230, 0x0000FF));
}

void TestInterpreterPixels::arcOnTheCurve()
{
    Rig r;
    QVERIFY(r.runAll({"PU1000,2000;", "PD;", "AA1000,1000,90;"}));
    // Centre pixel (89, 89), radius about 89: on the arc, the quarter from
    // right of the centre up to above it.
    QVERIFY(paintedNear(r, 89 + 63, 89 - 63, kBlack));
    // 63 is about 89 times the cosine of 45 degrees, so the diagonal points lie on the circle
    // midway through each quarter. This one is the arc's starting point.
    QVERIFY(paintedNear(r, 178, 89, kBlack));
    QVERIFY(!paintedNear(r, 89 - 63, 89 + 63, kBlack));
    QVERIFY(!paintedNear(r, 89 + 63, 89 + 63, kBlack));
}

void TestInterpreterPixels::negativeArcCoversThreeQuarters()
{
    Rig r;
    // Same start and centre as in arcOnTheCurve, with the sweep negated. The painted part goes
    // from the right over the top and the left to the bottom, leaving only the lower right quarter
    // blank.
    QVERIFY(r.runAll({"PU1000,2000;", "PD;", "AA1000,1000,-90;"}));
    QVERIFY(paintedNear(r, 89 + 63, 89 - 63, kBlack));
    QVERIFY(paintedNear(r, 89 - 63, 89 - 63, kBlack));
    QVERIFY(paintedNear(r, 89 - 63, 89 + 63, kBlack));
    QVERIFY(!paintedNear(r, 89 + 63, 89 + 63, kBlack));
}

void TestInterpreterPixels::circleAroundPen()
{
    Rig r;
    QVERIFY(r.run("CI500;").isEmpty());
    // A radius of 500 is about 45 pixels around (179,179); paintedNear absorbs the rounding at the
    // four extremes.
    for (QPoint p : {QPoint(134, 179), QPoint(222, 179), QPoint(179, 134), QPoint(179, 222)})
        QVERIFY2(paintedNear(r, p.x(), p.y(), kBlack), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    // Shows that the circle is not filled. It has to come before the PD line, which starts at this
    // very pixel.
    QCOMPARE(r.pixel(179, 179), kWhite);
    // The next pen-down line starts at the centre.
    QVERIFY(r.run("PD2000,3000;").isEmpty());
    QCOMPARE(r.pixel(180, 179), kBlack);
}

void TestInterpreterPixels::ellipseAfterUserScale()
{
    Rig r;
    // The two axes get different scales: 1000 units are about 44 rows along X but about 89 columns
    // along Y, so a circle in user units comes out twice as wide as it is high.
    QVERIFY(r.runAll({"SC0,20000,0,7200;", "PA1000,1000;", "CI1000;"}));
    // Columns 0..179, rows 0..89: wide, not round.
    QVERIFY(paintedNear(r, 89, 1, kBlack));
    QVERIFY(paintedNear(r, 178, 44, kBlack));
    QVERIFY(!paintedNear(r, 89, 89 + 40, kBlack));
}

void TestInterpreterPixels::clearLeavesPlainPicture()
{
    Rig r;
    // Hatches a large area first, so that the clearing has something to remove.
    QVERIFY(r.runAll({"FT3,1,45;", "RA5000,5000;"}));
    r.in.ClearScreen(Qt::gray);
    // Covers the full image, columns 0 to 808 and rows 0 to 703, so a single leftover pixel makes
    // the count fall short.
    QCOMPARE(countInside(r, 0, 0, 808, 703, QColor(Qt::gray).rgb() & 0xFFFFFF), 809 * 704);
}

QTEST_MAIN(TestInterpreterPixels)
#include "tst_interpreter_pixels.moc"
