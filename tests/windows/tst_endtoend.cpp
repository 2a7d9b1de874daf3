// A whole plot file run with the link on against the virtual plotter: every
// line arrives once, in order, after its query; the plotter never overflows;
// and the screen shows what the command-line renderer draws.
#include "plotrig.h"

#include "document/documentsupport.h"
#include "windows/bufferwindow.h"

#include <QCheckBox>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace veldor;
using namespace veldor::test;

namespace {

constexpr int kSpeedUp = 10;

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeFileAgainstVirtualPlotter();
    void viewHoldsTheRunUntilReleased();
    void streamingKeepsThePlotterBusy();
};

void TestEndToEnd::wholeFileAgainstVirtualPlotter()
{
    const QString file = QStringLiteral(VELDOR_FIXTURES "/sample.plt");
    PlotRig rig(100000, kSpeedUp);
    MainWindow &f = rig.f;

    f.LoadFile(file);
    QVERIFY(f.commandList().count() > 300);
    rig.openLinkFromFirstLine();
    QVERIFY2(rig.run(120000), "the run did not end");
    // Let the last bytes reach the plotter.
    const QByteArray wire = expectedWire(items(f.commandList()));
    QTRY_COMPARE_WITH_TIMEOUT(rig.plotter.receivedLog().size(), wire.size(), 5000);

    rig.settle();
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join('\n')));
    QCOMPARE(rig.plotter.receivedLog(), wire);
    QCOMPARE(rig.plotter.errorCode(), 0); // no overflow, no unknown instruction

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("render.png"));
    QProcess render;
    render.start(QStringLiteral(VELDOR_BIN_DIR "/src/veldor"), {QStringLiteral("--render"), file, png});
    QVERIFY(render.waitForFinished(60000));
    QCOMPARE(render.exitCode(), 0);
    const QImage expected(png);
    QVERIFY(!expected.isNull());
    QCOMPARE(f.canvas().image().convertToFormat(QImage::Format_RGB32), expected.convertToFormat(QImage::Format_RGB32));
}

void TestEndToEnd::viewHoldsTheRunUntilReleased()
{
    PlotRig rig(100000, kSpeedUp);
    MainWindow &f = rig.f;
    VirtualPlotter &plotter = rig.plotter;
    QList<QByteArray> lines;
    for (int i = 0; i < 30; ++i)
        lines << "PA" + QByteArray::number(i * 10) + ',' + QByteArray::number(i * 10) + ';';
    f.commandList().setItems(lines);
    rig.openLinkFromFirstLine();
    // VIEW pressed after line 5 holds the plotter's buffer; released a
    // little later, the run goes on where it waited.
    f.onRunProgress = [&plotter](int done, int) {
        if (done != 5)
            return;
        plotter.setViewPressed(true);
        QTimer::singleShot(400, [&plotter] { plotter.setViewPressed(false); });
    };
    QVERIFY2(rig.run(60000), "the run did not end");
    QTRY_VERIFY_WITH_TIMEOUT(plotter.receivedLog().endsWith(lines.last()), 5000);

    rig.settle();
    QVERIFY2(rig.errors.isEmpty(), qPrintable(rig.errors.join('\n')));
    // Every line once and in order; the held lines waited for their turn.
    QByteArray wire = plotter.receivedLog();
    const qsizetype queries = wire.count("\x1b.B:");
    QVERIFY2(queries > lines.size() + 5, qPrintable(QString::number(queries)));
    QCOMPARE(wire.replace("\x1b.B:", ""), lines.join());
    QCOMPARE(plotter.errorCode(), 0);
}

void TestEndToEnd::streamingKeepsThePlotterBusy()
{
    // The pen at its real pace: the plotter, not the wire, sets the time.
    VirtualPlotter::Options o;
    o.baudRate = 0;
    VirtualPlotter plotter(o);
    plotter.start();
    ErrorBoundary::setReporter([](const QString &m) { QFAIL(qPrintable(m)); });
    const auto windows = createWindows();
    MainWindow &f = *windows->mainWindow;
    f.LoadFile(QStringLiteral(VELDOR_FIXTURES "/sample.plt"));
    windows->bufferWindow->Streaming->setChecked(true);
    f.serialPort->PortOpen(plotter.devicePath());
    f.setComChecked(true);
    f.commandListView->selectionModel()->setCurrentIndex(f.commandList().index(0), QItemSelectionModel::ClearAndSelect);

    f.PlotterClick();
    QTRY_VERIFY_WITH_TIMEOUT(!f.runEngine().isRunning(), 120000);
    const QList<QByteArray> lines = items(f.commandList());
    const QByteArray data = expectedWire(lines, {});
    QTRY_VERIFY_WITH_TIMEOUT(plotter.freeBytes() == 1024, 60000);
    ErrorBoundary::resetReporter();

    QByteArray wire = plotter.receivedLog();
    QVERIFY(wire.startsWith("\x1b.L:\x1b.B:"));
    const qsizetype queries = wire.count("\x1b.B:");
    // Every line once and in order, many lines to a query, no overflow.
    QCOMPARE(wire.replace("\x1b.L:", "").replace("\x1b.B:", ""), data);
    QCOMPARE(plotter.errorCode(), 0);
    QVERIFY2(queries < lines.size() / 2, qPrintable(QString::number(queries)));
    // The buffer never ran dry: the plotter's own clock shows it busy but
    // for a few per cent of the time.
    const VirtualPlotter::Timing t = plotter.timing();
    QVERIFY2(t.idleSeconds <= 0.15 * t.workSeconds,
             qPrintable(QStringLiteral("idle %1 s of %2 s").arg(t.idleSeconds).arg(t.workSeconds)));
    QCOMPARE(f.commandListView->currentIndex().row(), lines.size() - 1);
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
