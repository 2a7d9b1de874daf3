/*
 * Checks the --render mode, which turns a plot file into a PNG image, from two sides. Most tests
 * run the built program in a child process and look at its exit code, its two output streams and
 * the pixels of the image. Two others use PlotRenderer and RenderHost directly, to put in a
 * failing line or ask for a bad index without depending on a particular plot command. Every test
 * that writes files works in its own temporary folder.
 */
#include "cli/render.h"
#include "common/errors.h"
#include "document/plotfile.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <sys/stat.h>

using namespace veldor;

namespace {

const QString kProgram = QStringLiteral(VELDOR_BIN_DIR "/src/veldor");

struct Result {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A crash is reported as -1. The output stays as raw bytes, so the trace can be split at its tabs
// and compared without decoding.
Result runVeldor(const QStringList &args)
{
    QProcess p;
    p.start(kProgram, args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace

class TestRender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rendersImageAndTrace();
    void unreadableFile_data();
    void unreadableFile();
    void errorLineStopsButWritesImage();
    void hostLineLookup_data();
    void hostLineLookup();
    void fitAndWhatWasLeftOut();
};

void TestRender::rendersImageAndTrace()
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.plt"));
    const QString png = dir.filePath(QStringLiteral("out.png"));
    // The line break and the space before SP1 must vanish in the split, while the last command is
    // kept although it has no semicolon. That gives four commands.
    writePlotFile(in, "IN;\r\n SP1;PA10.5,20;\r\nPU");
    const Result r = runVeldor({QStringLiteral("--render"), in, png, QStringLiteral("--zoom"), QStringLiteral("50"),
                                QStringLiteral("--trace")});
    QCOMPARE(r.exitCode, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    QCOMPARE(lines.size(), 5); // four lines and the final break
    const QByteArray expectedLines[] = {"IN;", "SP1;", "PA10.5,20;", "PU"};
    for (int i = 0; i < 4; ++i) {
        // A trace line has three fields separated by tabs: the number counted from 1, the command
        // as split, and a text that only has to be present.
        const QList<QByteArray> fields = lines.at(i).split('\t');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields.at(0), QByteArray::number(i + 1));
        QCOMPARE(fields.at(1), expectedLines[i]);
        QVERIFY(!fields.at(2).isEmpty());
    }
    const QImage image(png);
    // The same size as without --zoom in errorLineStopsButWritesImage(), so the zoom changes the
    // drawing and not the image.
    QCOMPARE(image.size(), QSize(809, 704));

    // Without --trace nothing is printed.
    const Result quiet = runVeldor({QStringLiteral("--render"), in, png});
    QCOMPARE(quiet.exitCode, 0);
    QVERIFY(quiet.out.isEmpty());
}

void TestRender::unreadableFile_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<QString>("message"); // %1 is the file
    QTest::newRow("missing") << false << QStringLiteral("Cannot open file %1");
    // Refused at once: reading it would wait for a writer for ever.
    QTest::newRow("FIFO without a writer") << true << QStringLiteral("%1 není běžný soubor");
}

void TestRender::unreadableFile()
{
    QFETCH(bool, fifo);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.plt"));
    // The missing row creates nothing at this path; the other row puts a FIFO there that no
    // process will ever write to.
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(in).constData(), 0600), 0);
    const QString png = dir.filePath(QStringLiteral("out.png"));
    const Result r = runVeldor({QStringLiteral("--render"), in, png});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message.arg(in).toUtf8()), r.err.constData());
    // A failed read must not leave an empty image behind that looks like a result.
    QVERIFY(!QFile::exists(png));
}

// The loop itself, with a line that fails: the message names the line, the
// lines after it are not executed and the image is still written.
void TestRender::errorLineStopsButWritesImage()
{
    QTemporaryDir dir;
    RenderOptions o;
    o.input = dir.filePath(QStringLiteral("in.plt"));
    o.output = dir.filePath(QStringLiteral("out.png"));
    o.trace = true;
    writePlotFile(o.input, "IN;PAx;PD;");
    PlotRenderer renderer(o);
    QStringList executed;
    // Replaces the execution of a line, so the failure comes from this test and not from what the
    // interpreter thinks of PAx. The line is fetched through the renderer's host by its index from
    // 0.
    renderer.executeLine = [&](Interpreter &, int index) {
        const QByteArray line = renderer.host.line(index);
        executed << QString::fromLatin1(line);
        if (line.contains('x'))
            throwConversionError(QStringLiteral("x"));
    };
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    QCOMPARE(renderer.run(outStream, errStream), 1);
    // PD; is missing from the list because the loop ended at the line before it.
    QCOMPARE(executed, (QStringList{QStringLiteral("IN;"), QStringLiteral("PAx;")}));
    QCOMPARE(err, QStringLiteral("řádek 2: 'x' is not a valid integer value\n"));
    QVERIFY(out.startsWith(QStringLiteral("1\tIN;\t")));
    // The trace of a line is written only after it has been executed, so the failing line leaves
    // none.
    QVERIFY(!out.contains(QStringLiteral("PAx")));
    QCOMPARE(QImage(o.output).size(), QSize(809, 704));
}

void TestRender::hostLineLookup_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("line"); // empty: the index is refused
    QTest::newRow("first") << 0 << QByteArray("IN;");
    QTest::newRow("last") << 2 << QByteArray("PU;");
    QTest::newRow("before the first") << -1 << QByteArray();
    QTest::newRow("one past the last") << 3 << QByteArray();
    QTest::newRow("far past the last") << 1000000 << QByteArray();
}

// The interpreter reads lines through the host; a bad index is the list's
// error, never a read outside the lines.
void TestRender::hostLineLookup()
{
    QFETCH(int, index);
    QFETCH(QByteArray, line);
    RenderHost host;
    host.lines = splitCommandLines("IN;SP1;PU;");
    QCOMPARE(host.lineCount(), 3);
    // Looks the line up through the base class, the way the interpreter sees its host.
    const InterpreterHost &asSeen = host;
    try {
        QCOMPARE(asSeen.line(index), line);
        // Reached only when the lookup returned. For a row that expects a refusal the comparison
        // above would accept an empty line, so this check is what fails a missing error.
        QVERIFY(!line.isEmpty());
    } catch (const Error &e) {
        QVERIFY2(line.isEmpty(), qPrintable(e.message()));
        QCOMPARE(e.message(), QStringLiteral("List index out of bounds (%1)").arg(index));
    }
}

// --fit brings a drawing far off the image into it; what the preview did
// not draw goes to stderr, and the exit status stays 0.
void TestRender::fitAndWhatWasLeftOut()
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.plt"));
    const QString plain = dir.filePath(QStringLiteral("plain.png"));
    const QString fitted = dir.filePath(QStringLiteral("fitted.png"));
    // Every coordinate is negative, so without --fit nothing of the drawing falls inside the
    // image. The two RR commands are not drawn by the preview and are counted together as "RR 2×".
    writePlotFile(in, "IN;SP1;PU-30000,-30000;PD-10000,-30000,-10000,-10000;RR10,10;RR20,20;PG;");
    const Result r = runVeldor({QStringLiteral("--render"), in, plain});
    QCOMPARE(r.exitCode, 0);
    // Qt may print its own QStandardPaths warnings, depending on the environment; they are removed
    // so that the rest can be compared exactly.
    QCOMPARE(QString::fromUtf8(r.err).remove(QRegularExpression(QStringLiteral("QStandardPaths[^\\n]*\\n"))),
             QStringLiteral("Výkres leží celý mimo obrázek (ukáže ho --fit).\nNáhled vynechal: RR 2×\n"));
    const Result f = runVeldor({QStringLiteral("--render"), in, fitted, QStringLiteral("--fit")});
    QCOMPARE(f.exitCode, 0);
    // Only the end is compared, as Qt's warnings may stand before it.
    QVERIFY2(f.err.endsWith("Náhled vynechal: RR 2×\n"), f.err.constData());
    QVERIFY(!f.err.contains("mimo"));
    const QImage image(fitted);
    const QImage blank(plain);
    QVERIFY(image != blank);
    // The two sides fill the image's height with a margin.
    int top = -1, bottom = -1;
    // Rows are scanned from the top, so the first black pixel sets top and the last one found
    // leaves its row in bottom. The mask drops the alpha byte, leaving 0 for black.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    // For a height of 704 the drawing must begin in rows 1 to 19 and end below row 684.
    QVERIFY2(top > 0 && top < 20 && bottom > image.height() - 20, qPrintable(QStringLiteral("%1 %2").arg(top).arg(bottom)));

    // An encoded polyline from a file reaches the preview whole.
    writePlotFile(in, "IN;SP1;PE7<=O]`O]`O]`_;\r\n");
    const Result e = runVeldor({QStringLiteral("--render"), in, plain});
    QCOMPARE(e.exitCode, 0);
    const QImage encoded(plain);
    // Ninety rows of column 89, from 89 to 178, must all be black; a polyline cut short would
    // leave a gap.
    for (int row = 89; row < 179; ++row)
        QCOMPARE(encoded.pixel(89, row) & 0xFFFFFF, 0u);
    QVERIFY((encoded.pixel(89, 88) & 0xFFFFFF) != 0); // reached by a move, not drawn

    // A file of nothing but text draws it, and leaves nothing out.
    writePlotFile(in, "IN;SP1;LBonly text;");
    const Result t = runVeldor({QStringLiteral("--render"), in, plain});
    QCOMPARE(t.exitCode, 0);
    QVERIFY2(!t.err.contains("Náhled"), t.err.constData());
    const QImage text(plain);
    // Counts black pixels in an area 30 wide and 130 high. More than 20 of the 3900 is enough to
    // show that text was drawn, without relying on the exact shape of the letters.
    int ink = 0;
    for (int row = 170; row < 300; ++row)
        for (int column = 170; column < 200; ++column)
            ink += (text.pixel(column, row) & 0xFFFFFF) == 0;
    QVERIFY(ink > 20);
}

QTEST_MAIN(TestRender)
#include "tst_render.moc"
