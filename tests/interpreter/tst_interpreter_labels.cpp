// Labels: LB and the instructions that set it up, drawn on the real canvas
// and compared with pixel sets and strokes drawn from primitives.
#include "pixels.h"
#include "testhost.h"

#include "document/cp1250.h"
#include "interpreter/strokefont.h"

#include <QSet>
#include <QTest>

#include <cmath>

using namespace veldor;

namespace {

// The default character: 0.75 % and 1.5 % of the 10000 x 7200 area, in a
// cell 1.5 widths wide and two heights high.
constexpr double kWidth = 75;
constexpr double kAdvance = 112.5;
constexpr double kLineFeed = 216;

// Pixels per plotter unit at 100 %.
const double kPlain = Interpreter::kPlotterStepMm / Interpreter::kPixelPitchMm;

QSet<QPoint> paintedSet(const QImage &image)
{
    const QList<QPoint> painted = paintedPixels(image);
    return QSet<QPoint>(painted.begin(), painted.end());
}

QString describe(const QSet<QPoint> &points)
{
    QStringList s;
    for (QPoint p : points)
        s << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
    s.sort();
    return s.mid(0, 20).join(u' ');
}

// A rig with the pen up, so that moves draw nothing.
struct LabelRig : Rig {
    LabelRig() { host.pen = false; }
    bool runLines(const QList<QByteArray> &lines)
    {
        for (const QByteArray &l : lines) {
            const QString e = run(l);
            if (!e.isEmpty()) {
                qWarning("%s: %s", l.constData(), qPrintable(e));
                return false;
            }
        }
        return true;
    }
};

} // namespace

class TestInterpreterLabels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void knownGlyphPixels_data();
    void knownGlyphPixels();
    void strokesAsDrawnDirectly_data();
    void strokesAsDrawnDirectly();
    void userScaleMovesButDoesNotResize();
    void itemForms_data();
    void itemForms();
    void terminator_data();
    void terminator();
    void penPositionAfterLabel_data();
    void penPositionAfterLabel();
    void characterPlot_data();
    void characterPlot();
    void labelOrigin_data();
    void labelOrigin();
    void bufferedLabel();
    void badParameterKeepsSettings_data();
    void badParameterKeepsSettings();
    void fontCoversAsciiAndCzech();
};

// "L" with one grid unit at one or two pixels: the exact pixels, worked out
// by hand. Plotter X runs down the image, Y to the right; the glyph's up is
// plotter Y for the default direction and -X for DI0,1. A slant leans the
// stem forward by the slant times its height.
void TestInterpreterLabels::knownGlyphPixels_data()
{
    QTest::addColumn<QList<QByteArray>>("setup");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("upright");
    QTest::addColumn<int>("slant");
    // 0.2238 cm wide and 0.3357 cm high is one pixel per grid unit (8 x 12)
    // at 100 %; 1119 plotter units are pixel 100.
    QTest::newRow("small, along X") << QList<QByteArray>{"SI0.2238,0.3357;"} << 100 << 1 << false << 0;
    QTest::newRow("large, along X") << QList<QByteArray>{"SI0.4476,0.6714;"} << 100 << 2 << false << 0;
    QTest::newRow("small, along Y") << QList<QByteArray>{"SI0.2238,0.3357;", "DI0,1;"} << 100 << 1 << true << 0;
    QTest::newRow("zoom 200, along Y") << QList<QByteArray>{"SI0.2238,0.3357;", "DI0,1;"} << 200 << 2 << true << 0;
    QTest::newRow("slanted 45 degrees") << QList<QByteArray>{"SI0.2238,0.3357;", "DI0,1;", "SL1;"} << 100 << 1
                                        << true << 1;
    QTest::newRow("slant back to upright")
        << QList<QByteArray>{"SI0.2238,0.3357;", "SL1;", "SL;"} << 100 << 1 << false << 0;
}

void TestInterpreterLabels::knownGlyphPixels()
{
    QFETCH(QList<QByteArray>, setup);
    QFETCH(int, zoom);
    QFETCH(int, unit);
    QFETCH(bool, upright);
    QFETCH(int, slant);
    LabelRig r;
    r.host.zoom = zoom;
    QVERIFY(r.runLines(setup));
    QVERIFY(r.runLines({"PA1119,1119;", "LBL\x03"}));

    const int o = zoom; // the origin's pixel, row and column
    QSet<QPoint> expected;
    if (upright) {
        for (int k = 0; k <= 12 * unit; ++k) // the stem, up from the base
            expected.insert(QPoint(o + slant * k, o - k));
        for (int k = 0; k <= 8 * unit; ++k) // the foot, to the right
            expected.insert(QPoint(o + k, o));
    } else {
        for (int k = 0; k <= 12 * unit; ++k) // the stem, rightwards
            expected.insert(QPoint(o + k, o + slant * k));
        for (int k = 0; k <= 8 * unit; ++k) // the foot, downwards
            expected.insert(QPoint(o, o + k));
    }
    const QSet<QPoint> painted = paintedSet(r.canvas.image());
    QVERIFY2(painted == expected, qPrintable(QStringLiteral("extra %1 missing %2")
                                                 .arg(describe(QSet<QPoint>(painted).subtract(expected)),
                                                      describe(QSet<QPoint>(expected).subtract(painted)))));
}

// Whole labels against the font's strokes drawn with the canvas itself at
// the points worked out here: each character a cell further on, in the pen
// colour and width, every stroke with both of its ends.
void TestInterpreterLabels::strokesAsDrawnDirectly_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("size");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("run");
    QTest::addColumn<int>("rise");
    QTest::addColumn<QByteArray>("penWidth");
    QTest::addColumn<int>("zoom");
    QTest::newRow("no SI or SR") << QByteArray("Hello, 42") << QByteArray() << kWidth << 108.0 << 1 << 0
                                  << QByteArray("PT;") << 100;
    QTest::newRow("large, along Y") << encodeCp1250(u"Kůň pěl ódy") << QByteArray("SI0.5,0.8;") << 200.0 << 320.0
                                    << 0 << 1 << QByteArray("PT;") << 100;
    QTest::newRow("diagonal, zoom 300") << encodeCp1250(u"Žluťoučký") << QByteArray("SR1.5,3;") << 150.0 << 216.0
                                        << 1000 << 700 << QByteArray("PT;") << 300;
    QTest::newRow("wide pen") << QByteArray("AB") << QByteArray("SI1,1.5;") << 400.0 << 600.0 << 1 << 0
                              << QByteArray("PT1.0;") << 100;
}

void TestInterpreterLabels::strokesAsDrawnDirectly()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, size);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, run);
    QFETCH(int, rise);
    QFETCH(QByteArray, penWidth);
    QFETCH(int, zoom);
    LabelRig r;
    r.host.zoom = zoom;
    const QByteArray direction = "DI" + QByteArray::number(run) + ',' + QByteArray::number(rise) + ';';
    const double runX = run / std::hypot(run, rise), runY = rise / std::hypot(run, rise);
    QVERIFY(r.runLines({"SP2;", penWidth, size, direction, "PA1500,1200;", "LB" + text + "\x03"}));

    Canvas reference;
    reference.image().fill(Qt::white);
    reference.setPenColor(Qt::red);
    reference.setBrushColor(Qt::red);
    reference.setPenWidth(r.canvas.penWidth());
    const double scale = zoom * kPlain / 100;
    auto pixel = [&](double along, double up) {
        const double x = 1500 + along * runX - up * runY;
        const double y = 1200 + along * runY + up * runX;
        return QPoint(int(std::nearbyint(y * scale)), int(std::nearbyint(x * scale)));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        for (const auto &stroke : strokeGlyph(quint8(text[i])).strokes) {
            QPoint p;
            for (size_t k = 0; k < stroke.size(); ++k) {
                p = pixel(i * 1.5 * width + stroke[k].x() * width / 8, stroke[k].y() * height / 12);
                if (k == 0)
                    reference.MoveTo(p.x(), p.y());
                else
                    reference.LineTo(p.x(), p.y());
            }
            if (reference.penWidth() <= 1)
                reference.LineTo(p.x() + 1, p.y());
        }
    }
    QVERIFY(!paintedPixels(reference.image()).isEmpty());
    QCOMPARE(r.canvas.image(), reference.image());
}

// Characters keep their size in centimetres whatever SC does; their
// position follows the user units.
void TestInterpreterLabels::userScaleMovesButDoesNotResize()
{
    LabelRig plain;
    QVERIFY(plain.runLines({"PA1000,2000;", "LBAb\x03", "LBc\x03"}));
    LabelRig scaled;
    QVERIFY(scaled.runLines({"SC0,5000,0,3600;", "PA500,1000;", "LBAb\x03", "LBc\x03"}));
    QVERIFY(!paintedPixels(plain.canvas.image()).isEmpty());
    QCOMPARE(scaled.canvas.image(), plain.canvas.image());
    QVERIFY(qAbs(scaled.in.PlotX - (500 + 3 * kAdvance / 2)) < 1e-9);
    QCOMPARE(scaled.host.caption, plain.host.caption);
}

// An LB item as the list holds it: with its terminator, with a ';' behind
// it, cut before it, or with text behind it. Each is drawn as the same
// characters drawn one label each.
void TestInterpreterLabels::itemForms_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QList<QByteArray>>("oneByOne");
    const QList<QByteArray> ab{"LBa\x03", "LBb\x03"};
    QTest::newRow("terminator and ;") << QByteArray("LBab\x03;") << ab;
    QTest::newRow("cut at ;") << QByteArray("LBab;") << ab;
    QTest::newRow("no terminator") << QByteArray("LBab") << ab;
    QTest::newRow("text behind the terminator") << QByteArray("LBab\x03PA0,0;") << ab;
    QTest::newRow("; in the text") << QByteArray("LBa;b\x03") << QList<QByteArray>{"LBa\x03", "LB;\x03", "LBb\x03"};
    QTest::newRow("blanks in the text")
        << QByteArray("LB a b\x03") << QList<QByteArray>{"LB \x03", "LBa\x03", "LB \x03", "LBb\x03"};
    QTest::newRow("empty") << QByteArray("LB\x03") << QList<QByteArray>{};
}

void TestInterpreterLabels::itemForms()
{
    QFETCH(QByteArray, item);
    QFETCH(QList<QByteArray>, oneByOne);
    LabelRig whole;
    QVERIFY(whole.runLines({"PA1000,2000;", item}));
    LabelRig split;
    QVERIFY(split.runLines({"PA1000,2000;"}));
    QVERIFY(split.runLines(oneByOne));
    QCOMPARE(whole.canvas.image(), split.canvas.image());
    QCOMPARE(whole.in.PlotX, 1000 + oneByOne.size() * kAdvance);
    QCOMPARE(whole.in.PlotY, 2000.0);
}

void TestInterpreterLabels::terminator_data()
{
    QTest::addColumn<QList<QByteArray>>("setup");
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QByteArray>("drawn");
    QTest::newRow("DT sets it") << QList<QByteArray>{"DT#;"} << QByteArray("LBab#cd;") << QByteArray("ab");
    QTest::newRow("ETX is no longer one") << QList<QByteArray>{"DT#;"} << QByteArray("LBa\x03z#") << QByteArray("az");
    QTest::newRow("a blank") << QList<QByteArray>{"DT ;"} << QByteArray("LBa b\x03") << QByteArray("a");
    QTest::newRow("DT; gives ETX back") << QList<QByteArray>{"DT#;", "DT;"} << QByteArray("LBa#\x03") << QByteArray("a#");
    QTest::newRow("IN gives ETX back") << QList<QByteArray>{"DT#;", "IN;"} << QByteArray("LBa#\x03") << QByteArray("a#");
    QTest::newRow("printed terminator") << QList<QByteArray>{"DT#,0;"} << QByteArray("LBab#cd") << QByteArray("ab#");
    QTest::newRow("not printed") << QList<QByteArray>{"DT#,1;"} << QByteArray("LBab#cd") << QByteArray("ab");
}

void TestInterpreterLabels::terminator()
{
    QFETCH(QList<QByteArray>, setup);
    QFETCH(QByteArray, label);
    QFETCH(QByteArray, drawn);
    LabelRig r;
    QVERIFY(r.runLines(setup));
    QVERIFY(r.runLines({"PA1000,2000;", label}));
    LabelRig reference;
    QVERIFY(reference.runLines({"PA1000,2000;", "LB" + drawn + "\x03"}));
    QCOMPARE(r.canvas.image(), reference.canvas.image());
    QCOMPARE(r.in.PlotX, reference.in.PlotX);
}

// Where the pen is after a label, in plotter (or user) units: the next
// character position. The label starts at 1000, 2000.
void TestInterpreterLabels::penPositionAfterLabel_data()
{
    QTest::addColumn<QList<QByteArray>>("setup");
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    const QList<QByteArray> none;
    QTest::newRow("default size") << none << QByteArray("LBabc\x03") << 1000 + 3 * kAdvance << 2000.0;
    QTest::newRow("SR twice the default") << QList<QByteArray>{"SR1.5,3;"} << QByteArray("LBabc\x03") << 1675.0 << 2000.0;
    QTest::newRow("SI 0.375 cm") << QList<QByteArray>{"SI0.375,0.5;"} << QByteArray("LBabc\x03") << 1675.0 << 2000.0;
    QTest::newRow("SR back to default") << QList<QByteArray>{"SI1,1;", "SR;"} << QByteArray("LBabc\x03") << 1337.5
                                        << 2000.0;
    QTest::newRow("DI along Y") << QList<QByteArray>{"DI0,1;"} << QByteArray("LBabc\x03") << 1000.0 << 2337.5;
    QTest::newRow("DI backwards") << QList<QByteArray>{"DI-5,0;"} << QByteArray("LBabc\x03") << 662.5 << 2000.0;
    QTest::newRow("DR along Y") << QList<QByteArray>{"DR0,1;"} << QByteArray("LBabc\x03") << 1000.0 << 2337.5;
    QTest::newRow("DI; back along X") << QList<QByteArray>{"DI0,1;", "DI;"} << QByteArray("LBabc\x03") << 1337.5
                                      << 2000.0;
    // Relative sizes and directions follow P1 and P2, also when IP comes
    // after them; SI does not.
    QTest::newRow("SR on the IP area") << QList<QByteArray>{"IP0,0,1000,1000;", "SR10,10;"} << QByteArray("LBabc\x03")
                                       << 1450.0 << 2000.0;
    QTest::newRow("IP after SR") << QList<QByteArray>{"SR10,10;", "IP500,500,1500,1500;"} << QByteArray("LBabc\x03")
                                 << 1450.0 << 2000.0;
    QTest::newRow("IP with P1 only") << QList<QByteArray>{"IP0,0,1000,1000;", "IP5,5;"} << QByteArray("LBabc\x03")
                                     << 1033.75 << 2000.0;
    QTest::newRow("SI ignores IP") << QList<QByteArray>{"IP0,0,1000,1000;", "SI0.375,0.5;"} << QByteArray("LBabc\x03")
                                   << 1675.0 << 2000.0;
    QTest::newRow("DR on the IP area") << QList<QByteArray>{"IP0,0,10000,0;", "DR1,1;"} << QByteArray("LBabc\x03")
                                       << 1337.5 << 2000.0;
    QTest::newRow("IN resets P1 and P2") << QList<QByteArray>{"IP0,0,1000,1000;", "IN;"} << QByteArray("LBabc\x03")
                                         << 1337.5 << 2000.0;
    QTest::newRow("ES one cell more") << QList<QByteArray>{"ES1;"} << QByteArray("LBabc\x03") << 1675.0 << 2000.0;
    QTest::newRow("ES; back") << QList<QByteArray>{"ES1;", "ES;"} << QByteArray("LBabc\x03") << 1337.5 << 2000.0;
    QTest::newRow("SC halves the user units") << QList<QByteArray>{"SC0,5000,0,3600;"} << QByteArray("LBabc\x03")
                                              << 1000 + 1.5 * kAdvance << 2000.0;
    QTest::newRow("line feed") << none << QByteArray("LBab\ncd\x03") << 1450.0 << 2000 - kLineFeed;
    QTest::newRow("ES on lines") << QList<QByteArray>{"ES0,0.5;"} << QByteArray("LBab\ncd\x03") << 1450.0
                                 << 2000 - 1.5 * kLineFeed;
    QTest::newRow("carriage return, line feed") << none << QByteArray("LBab\r\ncd\x03") << 1225.0 << 2000 - kLineFeed;
    QTest::newRow("backspace") << none << QByteArray("LBab\bc\x03") << 1225.0 << 2000.0;
    QTest::newRow("centred") << QList<QByteArray>{"LO4;"} << QByteArray("LBabc\x03") << 1000 - 150 + 3 * kAdvance
                             << 2000.0;
}

void TestInterpreterLabels::penPositionAfterLabel()
{
    QFETCH(QList<QByteArray>, setup);
    QFETCH(QByteArray, label);
    QFETCH(double, x);
    QFETCH(double, y);
    LabelRig r;
    QVERIFY(r.runLines(setup));
    QVERIFY(r.runLines({"PA1000,2000;", label}));
    QVERIFY2(qAbs(r.in.PlotX - x) < 1e-9 && qAbs(r.in.PlotY - y) < 1e-9,
             qPrintable(QStringLiteral("%1, %2").arg(r.in.PlotX, 0, 'f', 4).arg(r.in.PlotY, 0, 'f', 4)));
    // The pen is there in pixels too, and LB leaves the pen up.
    const qint64 row = qint64(r.in.PlotterToPixelX(x)), column = qint64(r.in.PlotterToPixelY(y));
    QCOMPARE(r.host.caption, statusCaption(row, column, 0, 0, 0));
    QVERIFY(r.host.penClicks.isEmpty());
    QVERIFY(r.run("PD;").isEmpty());
    QVERIFY(r.run("PD10000,2000;").isEmpty());
    QCOMPARE(r.calls.back().op, CanvasCall::LineTo);
    const CanvasCall &start = r.calls[r.calls.size() - 2];
    QCOMPARE(start.op, CanvasCall::MoveTo);
    QCOMPARE(start.args[0], column);
    QCOMPARE(start.args[1], row);
}

// CP moves by cells and lines (up when positive); without parameters back
// to where the labels of this line began, one line down.
void TestInterpreterLabels::characterPlot_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("cells and lines") << QList<QByteArray>{"CP2,1;"} << 1225.0 << 2000 + kLineFeed;
    QTest::newRow("backwards and down") << QList<QByteArray>{"CP-1,-1;"} << 887.5 << 2000 - kLineFeed;
    QTest::newRow("cells only") << QList<QByteArray>{"CP3;"} << 1337.5 << 2000.0;
    QTest::newRow("new line after a label") << QList<QByteArray>{"LBab\x03", "CP;"} << 1000.0 << 2000 - kLineFeed;
    QTest::newRow("new line after two labels")
        << QList<QByteArray>{"LBab\x03", "LBcd\x03", "CP;"} << 1000.0 << 2000 - kLineFeed;
    QTest::newRow("two new lines") << QList<QByteArray>{"LBab\x03", "CP;", "LBcd\x03", "CP;"} << 1000.0
                                   << 2000 - 2 * kLineFeed;
    QTest::newRow("a move starts a new line") << QList<QByteArray>{"LBab\x03", "PA3000,2000;", "CP;"} << 3000.0
                                              << 2000 - kLineFeed;
    QTest::newRow("lines move the return point")
        << QList<QByteArray>{"CP0,-1;", "LBab\x03", "CP;"} << 1000.0 << 2000 - 2 * kLineFeed;
    QTest::newRow("along Y") << QList<QByteArray>{"DI0,1;", "LBab\x03", "CP;"} << 1000 + kLineFeed << 2000.0;
}

void TestInterpreterLabels::characterPlot()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(double, x);
    QFETCH(double, y);
    LabelRig r;
    QVERIFY(r.runLines({"PA1000,2000;"}));
    QVERIFY(r.runLines(lines));
    QVERIFY2(qAbs(r.in.PlotX - x) < 1e-9 && qAbs(r.in.PlotY - y) < 1e-9,
             qPrintable(QStringLiteral("%1, %2").arg(r.in.PlotX).arg(r.in.PlotY)));
}

// A label with origin n at (1000, 2000) is the LO1 label moved by the
// shift, in plotter units along the text and up from it; "ab" is 187.5
// long (a cell and a character) and 108 high.
void TestInterpreterLabels::labelOrigin_data()
{
    QTest::addColumn<QByteArray>("origin");
    QTest::addColumn<double>("along");
    QTest::addColumn<double>("up");
    QTest::newRow("left top") << QByteArray("LO3;") << 0.0 << -108.0;
    QTest::newRow("centre bottom") << QByteArray("LO4;") << -93.75 << 0.0;
    QTest::newRow("centre middle") << QByteArray("LO5;") << -93.75 << -54.0;
    QTest::newRow("right top") << QByteArray("LO9;") << -187.5 << -108.0;
    QTest::newRow("left bottom, offset") << QByteArray("LO11;") << 37.5 << 54.0;
    QTest::newRow("right top, offset") << QByteArray("LO19;") << -225.0 << -162.0;
    QTest::newRow("out of range keeps LO1") << QByteArray("LO10;") << 0.0 << 0.0;
}

void TestInterpreterLabels::labelOrigin()
{
    QFETCH(QByteArray, origin);
    QFETCH(double, along);
    QFETCH(double, up);
    LabelRig r;
    QVERIFY(r.runLines({origin, "PA1000,2000;", "LBab\x03"}));
    LabelRig reference;
    const QByteArray moved = "PA" + QByteArray::number(1000 + along) + ',' + QByteArray::number(2000 + up) + ';';
    QVERIFY(reference.runLines({moved, "LBab\x03"}));
    QCOMPARE(r.canvas.image(), reference.canvas.image());
    // The pen goes on after the last character, on the level it started.
    QCOMPARE(r.in.PlotX, reference.in.PlotX);
    QCOMPARE(r.in.PlotY, 2000.0);
}

// BL keeps a label, blanks and ";" and all, without drawing or moving;
// each PB draws it where the pen then is.
void TestInterpreterLabels::bufferedLabel()
{
    LabelRig r;
    QVERIFY(r.runLines({"PA1000,2000;", "BLa b;c\x03"}));
    QVERIFY(paintedSet(r.canvas.image()).isEmpty());
    QCOMPARE(r.in.PlotX, 1000.0);
    QVERIFY(r.runLines({"PA3000,2000;", "PB;", "PB;"}));
    LabelRig reference;
    QVERIFY(reference.runLines({"PA3000,2000;", "LBa b;c\x03", "LBa b;c\x03"}));
    QCOMPARE(r.canvas.image(), reference.canvas.image());
    QCOMPARE(r.in.PlotX, 3000 + 10 * kAdvance);
}

void TestInterpreterLabels::badParameterKeepsSettings_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("SI") << QByteArray("SI1,x;") << QStringLiteral("'x' is not a valid integer value");
    QTest::newRow("SI width only") << QByteArray("SI1;") << QString();
    QTest::newRow("DI") << QByteArray("DIq,1;") << QStringLiteral("'q' is not a valid integer value");
    QTest::newRow("DI no direction") << QByteArray("DI0,0;") << QString();
    QTest::newRow("ES") << QByteArray("ES1,,;") << QStringLiteral("'' is not a valid integer value");
}

void TestInterpreterLabels::badParameterKeepsSettings()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, message);
    LabelRig r;
    QCOMPARE(r.run(line), message);
    QVERIFY(r.runLines({"PA1000,2000;", "LBab\x03"}));
    QCOMPARE(r.in.PlotX, 1000 + 2 * kAdvance);
    QCOMPARE(r.in.PlotY, 2000.0);
}

// Every printable ASCII character and every Czech letter has strokes of
// its own, on the grid; an accented letter is more than its base letter.
void TestInterpreterLabels::fontCoversAsciiAndCzech()
{
    QByteArray bytes;
    for (int c = 33; c < 127; ++c)
        bytes += char(c);
    const QByteArray czech = encodeCp1250(u"ÁáČčĎďÉéĚěÍíŇňÓóŘřŠšŤťÚúŮůÝýŽž");
    bytes += czech;
    QSet<QByteArray> shapes;
    for (char b : bytes) {
        const Glyph &g = strokeGlyph(quint8(b));
        QVERIFY2(g.defined && !g.strokes.empty(), qPrintable(decodeCp1250(QByteArray(1, b))));
        QByteArray shape;
        for (const auto &stroke : g.strokes) {
            QVERIFY(stroke.size() >= 2);
            for (QPoint p : stroke) {
                QVERIFY(p.x() >= -2 && p.x() <= 10 && p.y() >= -4 && p.y() <= 16);
                shape += char(p.x() + 2);
                shape += char(p.y() + 8);
            }
            shape += ';';
        }
        shapes.insert(shape);
    }
    QCOMPARE(shapes.size(), bytes.size());
    QVERIFY(strokeGlyph(' ').defined && strokeGlyph(' ').strokes.empty());
}

QTEST_MAIN(TestInterpreterLabels)
#include "tst_interpreter_labels.moc"
