/*
 * Checks how text becomes numbers and commands: which spellings convert, how halves round, how a
 * command line splits into mnemonic and parameter text, and what a bad parameter or list index
 * reports. The number checks call parseNumber and roundHalfEven directly, with no interpreter
 * involved. The others build a fresh Rig, run lines through it and then look at the interpreter's
 * public fields, the canvas and the host. Interpreter state lasts from line to line within one
 * Rig, so the order of lines matters there, but nothing carries over from one data row to the
 * next.
 */
#include "interpreter/numberparse.h"
#include "testhost.h"

#include <QTest>

using namespace veldor;

// Qt Test calls the private slots by itself and pairs them by name: a slot ending in _data fills
// the table for the slot without that ending, which then runs once per row. Rename both together,
// or the test loses its rows.
class TestInterpreterParse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conversion_data();
    void conversion();
    void roundingHalfToEven_data();
    void roundingHalfToEven();
    void cutting_data();
    void cutting();
    void badParameterMessage_data();
    void badParameterMessage();
    void readsInOrderAndKeepsSurplusTargets();
    void unknownAndLowerCaseDoOnlyThePreparation_data();
    void unknownAndLowerCaseDoOnlyThePreparation();
    void figureValuesZeroedEveryLine();
    void badIndex();
};

void TestInterpreterParse::conversion_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("decimal") << QByteArray("123") << true << 123.0;
    QTest::newRow("plus") << QByteArray("+7") << true << 7.0;
    QTest::newRow("minus") << QByteArray("-7") << true << -7.0;
    QTest::newRow("leading blanks") << QByteArray("   42") << true << 42.0;
    QTest::newRow("blanks before sign") << QByteArray("  -5") << true << -5.0;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7.0;
    QTest::newRow("dollar hex") << QByteArray("$1F") << true << 31.0;
    QTest::newRow("x hex") << QByteArray("x10") << true << 16.0;
    QTest::newRow("X hex") << QByteArray("Xff") << true << 255.0;
    QTest::newRow("0x hex") << QByteArray("0x10") << true << 16.0;
    QTest::newRow("0X hex") << QByteArray("0XaB") << true << 171.0;
    QTest::newRow("negative hex") << QByteArray("-$10") << true << -16.0;
    QTest::newRow("max") << QByteArray("2147483647") << true << 2147483647.0;
    // The range is that of a signed 32-bit integer, so the lower limit lies one further from zero:
    // 2147483648 is accepted with a minus sign and refused without one.
    QTest::newRow("min") << QByteArray("-2147483648") << true << -2147483648.0;
    QTest::newRow("hex max") << QByteArray("$7FFFFFFF") << true << 2147483647.0;
    QTest::newRow("decimal number") << QByteArray("10.5") << true << 10.5;
    QTest::newRow("negative decimal") << QByteArray("-0.25") << true << -0.25;
    QTest::newRow("point first") << QByteArray(".5") << true << 0.5;
    QTest::newRow("point last") << QByteArray("3.") << true << 3.0;
    QTest::newRow("overflow") << QByteArray("2147483648") << false << 0.0;
    QTest::newRow("underflow") << QByteArray("-2147483649") << false << 0.0;
    // Hex digits give a magnitude, not a bit pattern: $80000000 means 2147483648, one past the
    // upper limit, and has to fail instead of wrapping round to a negative number.
    QTest::newRow("hex overflow") << QByteArray("$80000000") << false << 0.0;
    QTest::newRow("long digits") << QByteArray("99999999999999999999") << false << 0.0;
    // A decimal point does not widen the range. The double could hold this value, yet the integer
    // limit still applies.
    QTest::newRow("decimal overflow") << QByteArray("2147483648.0") << false << 0.0;
    QTest::newRow("empty") << QByteArray("") << false << 0.0;
    QTest::newRow("blank") << QByteArray(" ") << false << 0.0;
    // Blanks are skipped only in front of the number or its sign; a single one after the digits
    // makes the whole text invalid.
    QTest::newRow("trailing blank") << QByteArray("5 ") << false << 0.0;
    QTest::newRow("inner blank") << QByteArray("1 2") << false << 0.0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0.0;
    QTest::newRow("letters") << QByteArray("abc") << false << 0.0;
    QTest::newRow("two points") << QByteArray("1.2.3") << false << 0.0;
    QTest::newRow("exponent") << QByteArray("1e5") << false << 0.0;
    QTest::newRow("point only") << QByteArray(".") << false << 0.0;
    QTest::newRow("dollar only") << QByteArray("$") << false << 0.0;
    QTest::newRow("0x only") << QByteArray("0x") << false << 0.0;
    QTest::newRow("hex with point") << QByteArray("$1.5") << false << 0.0;
    QTest::newRow("semicolon") << QByteArray("2;") << false << 0.0;
}

void TestInterpreterParse::conversion()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // No row expects -999, so a conversion that reports success without storing a result fails the
    // comparison below.
    double v = -999;
    QCOMPARE(parseNumber(std::string_view(text.constData(), size_t(text.size())), v), ok);
    // After a refused text only the return value counts; what v then holds is left open.
    if (ok)
        QCOMPARE(v, value);
}

void TestInterpreterParse::roundingHalfToEven_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("rounded");
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("1.5") << 1.5 << 2.0;
    QTest::newRow("2.5") << 2.5 << 2.0;
    // The result may be negative zero, which compares equal to 0.0.
    QTest::newRow("-0.5") << -0.5 << 0.0;
    QTest::newRow("-1.5") << -1.5 << -2.0;
    QTest::newRow("-2.5") << -2.5 << -2.0;
    // Only exact halves go to the even neighbour. This value and the next simply go to the nearest
    // integer: 2.4999 down to 2, -2.6 to -3.
    QTest::newRow("2.4999") << 2.4999 << 2.0;
    QTest::newRow("-2.6") << -2.6 << -3.0;
}

void TestInterpreterParse::roundingHalfToEven()
{
    QFETCH(double, v);
    QFETCH(double, rounded);
    QCOMPARE(roundHalfEven(v), rounded);
}

// The params column holds the normalised text: a run of blanks between values becomes one comma,
// blanks beside a comma vanish, and neighbouring commas both stay, so an empty parameter remains
// visible.
void TestInterpreterParse::cutting_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("mnemonic");
    QTest::addColumn<QByteArray>("params");
    QTest::newRow("plain") << QByteArray("PA100,200;") << QByteArray("PA") << QByteArray("100,200");
    QTest::newRow("blank after mnemonic") << QByteArray("PA 100,200;") << QByteArray("PA") << QByteArray("100,200");
    QTest::newRow("blank separator") << QByteArray("PA100 200;") << QByteArray("PA") << QByteArray("100,200");
    QTest::newRow("comma and blank") << QByteArray("PA100, 200;") << QByteArray("PA") << QByteArray("100,200");
    QTest::newRow("blanks around") << QByteArray("PA 100 , 200 ;") << QByteArray("PA") << QByteArray("100,200");
    QTest::newRow("runs of blanks") << QByteArray("SC -5720 5720   -3850 3850;") << QByteArray("SC")
                                    << QByteArray("-5720,5720,-3850,3850");
    QTest::newRow("two commas stay") << QByteArray("PA100 ,, 200;") << QByteArray("PA") << QByteArray("100,,200");
    QTest::newRow("no parameters") << QByteArray("IN;") << QByteArray("IN") << QByteArray();
    // The mnemonic is the first two bytes as they stand. A leading blank takes one of those places
    // and pushes the A into the parameters.
    QTest::newRow("leading blank") << QByteArray(" PA100,200;") << QByteArray(" P") << QByteArray("A100,200");
    // With a semicolon somewhere in the line it is the last byte that goes, here the X, and the
    // inner semicolon stays in the text. The next row has no semicolon and loses nothing.
    QTest::newRow("text after inner semicolon") << QByteArray("PA1,2;X") << QByteArray("PA") << QByteArray("1,2;");
    QTest::newRow("no semicolon keeps last") << QByteArray("PA1,2") << QByteArray("PA") << QByteArray("1,2");
    QTest::newRow("bare semicolon") << QByteArray(";") << QByteArray() << QByteArray();
    QTest::newRow("one letter") << QByteArray("P;") << QByteArray("P") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
}

void TestInterpreterParse::cutting()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, mnemonic);
    QFETCH(QByteArray, params);
    Rig r;
    // The result is not compared, because some rows are cut as expected and still refused by their
    // handler: "PA1,2;X" ends in the message that badParameterMessage expects.
    r.run(line);
    QCOMPARE(r.in.lastLine(), line);
    // Has to be read before the second run below, which replaces the mnemonic with ZZ.
    QCOMPARE(r.in.mnemonic(), mnemonic);
    // Handlers consume their text: cut the same line under a name that no
    // handler takes to see the parameter text.
    if (line.size() >= 2)
        r.run(QByteArray("ZZ") + line.mid(2));
    QCOMPARE(r.in.paramText(), params);
}

void TestInterpreterParse::badParameterMessage_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty parameter") << QByteArray("PA100,,200;") << QStringLiteral("'' is not a valid integer value");
    QTest::newRow("inner semicolon") << QByteArray("PA1,2;X") << QStringLiteral("'2;' is not a valid integer value");
    QTest::newRow("letters") << QByteArray("PDab,1;") << QStringLiteral("'ab' is not a valid integer value");
    // SP reads its text as one number, so the comma is part of the quoted value, whereas PA and PD
    // quote just the parameter that failed.
    QTest::newRow("SP whole text") << QByteArray("SP1,2;") << QStringLiteral("'1,2' is not a valid integer value");
    QTest::newRow("overflow") << QByteArray("SC2147483648;") << QStringLiteral("'2147483648' is not a valid integer value");
    // The line's bytes read in the interface's code page, as the list shows them.
    QTest::newRow("code page") << QByteArray("PA1\xE8,2;") << QStringLiteral("'1č' is not a valid integer value");
}

void TestInterpreterParse::badParameterMessage()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, message);
    Rig r;
    // Rig::run hands back the error text; the tests that expect success check that it is empty.
    QCOMPARE(r.run(line), message);
}

void TestInterpreterParse::readsInOrderAndKeepsSurplusTargets()
{
    Rig r;
    // SC reads four targets from "12,-5": the third and fourth keep their
    // values from the last SC.
    QVERIFY(r.runAll({"SC1,2,3,4;", "SC12,-5;"}));
    QCOMPARE(r.in.ScaleXMin, 12.0);
    QCOMPARE(r.in.ScaleXMax, -5.0);
    QCOMPARE(r.in.ScaleYMin, 3.0);
    QCOMPARE(r.in.ScaleYMax, 4.0);
}

void TestInterpreterParse::unknownAndLowerCaseDoOnlyThePreparation_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("lower case") << QByteArray("pa100,200;");
    QTest::newRow("leading blank") << QByteArray(" PA100,200;");
    QTest::newRow("unknown") << QByteArray("ZZ100,200;");
    QTest::newRow("list start item") << QByteArray(" ");
    QTest::newRow("bare semicolon") << QByteArray(";");
}

void TestInterpreterParse::unknownAndLowerCaseDoOnlyThePreparation()
{
    QFETCH(QByteArray, line);
    Rig r;
    // Brush style and start angle get values that the preparation must undo, so the last two
    // checks show that it ran even for a line no handler takes.
    r.canvas.setBrushStyle(BrushStyle::Clear);
    r.in.StartAngle = 33;
    QVERIFY(r.run(line).isEmpty());
    QVERIFY(r.calls.empty());
    // The plot position keeps the Rig's starting value: the 100 in the rows that carry coordinates
    // must not reach it.
    QCOMPARE(r.in.PlotX, 2000.0);
    QCOMPARE(r.host.captions.size(), 0);
    QCOMPARE(r.host.penClicks.size(), 0);
    QCOMPARE(r.canvas.brushStyle(), BrushStyle::Solid);
    QCOMPARE(r.in.StartAngle, 0.0);
}

void TestInterpreterParse::figureValuesZeroedEveryLine()
{
    Rig r;
    // The arc begins at (1000,2000) and turns 90 degrees about (1000,1000), which brings the pen
    // to (0,1000). That is where the PlotX of 0 and the PenY of 89, the pixel for 1000, come from
    // at the end.
    QVERIFY(r.runAll({"PD1000,2000;", "AA1000,1000,90,5;"}));
    QCOMPARE(r.in.StartAngle, 180.0);
    QCOMPARE(r.in.SweepAngle, 90.0);
    QCOMPARE(r.in.ChordAngle, 5.0);
    // Makes sure there is something to clear, otherwise the zero check after the next line would
    // prove nothing.
    QVERIFY(r.in.BoxBottom != 0);
    const double radius = r.in.Radius;
    const double centerX = r.in.CenterX;
    QVERIFY(r.run("ZZ;").isEmpty());
    for (double v : {r.in.StartX, r.in.StartY, r.in.BoxLeft, r.in.BoxTop, r.in.BoxRight, r.in.BoxBottom,
                     r.in.StartAngle, r.in.SweepAngle, r.in.ChordAngle})
        QCOMPARE(v, 0.0);
    // Radius and centre are not among the values cleared per line; they outlive an unknown
    // command, as does the pen position.
    QCOMPARE(r.in.Radius, radius);
    QCOMPARE(r.in.CenterX, centerX);
    QCOMPARE(r.in.PlotX, 0.0);
    QCOMPARE(r.in.PenY, 89.0);
}

void TestInterpreterParse::badIndex()
{
    Rig r;
    r.host.lines = {"PA1,1;"};
    r.canvas.setBrushStyle(BrushStyle::Clear);
    // The list has one item, so 0 is the only valid index; -1 and 1 are its nearest neighbours on
    // either side.
    for (int index : {-1, 1}) {
        try {
            r.in.ExecuteCommandLine(index);
            QFAIL("no error");
        } catch (const Error &e) {
            QCOMPARE(e.message(), QStringLiteral("List index out of bounds (%1)").arg(index));
        }
        // The brush is reset before the index is looked up, so it is Solid although the call
        // threw, and no line text is left behind.
        QCOMPARE(r.canvas.brushStyle(), BrushStyle::Solid);
        QVERIFY(r.in.lastLine().isEmpty());
    }
}

// Defines main, so this file needs an executable of its own. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestInterpreterParse)
#include "tst_interpreter_parse.moc"
