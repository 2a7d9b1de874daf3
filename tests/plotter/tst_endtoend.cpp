// A whole plot file run with the link on against the virtual plotter: every
// line arrives once, in order, after its query; the plotter never overflows;
// and the screen shows what the command-line renderer draws.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "common/errors.h"
#include "common/pump.h"
#include "document/commandlist.h"
#include "plotter/afcomport.h"
#include "plotter/virtualplotter.h"

#include <QElapsedTimer>
#include <QImage>
#include <QItemSelectionModel>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace veldor;

namespace {

// Real sleeps and a real clock, both running ten times fast, so the run
// keeps its shape (query, pause, reply, line, pause) in a tenth of the time.
class FastPump : public Pump {
public:
    static constexpr int kSpeedUp = 10;
    void sleepMs(int ms) override { QThread::usleep(static_cast<unsigned long>(ms) * 1000 / kSpeedUp); }
    qint64 nowMs() override { return m_clock.elapsed() * kSpeedUp; }

private:
    QElapsedTimer m_clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
};

// What the plotter must have received for the list: each line after its
// query, followed by the pen box's send where the line changes the box.
QByteArray expectedWire(const CommandList &list)
{
    QByteArray wire;
    bool penDown = true;
    for (int i = 0; i < list.count(); ++i) {
        const QByteArray line = list.at(i);
        wire += "\x1b.B:" + line;
        const QByteArray mnemonic = line.trimmed().left(2).toUpper();
        if (mnemonic == "PD" && !penDown) {
            wire += "PD;";
            penDown = true;
        } else if ((mnemonic == "PU" || mnemonic == "IN") && penDown) {
            wire += "PU;";
            penDown = false;
        }
    }
    return wire;
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeFileAgainstVirtualPlotter();
    void viewHoldsTheRunUntilReleased();
};

void TestEndToEnd::wholeFileAgainstVirtualPlotter()
{
    const QString file = QStringLiteral(VELDOR_FIXTURES "/sample.plt");
    VirtualPlotter::Options options;
    options.drainBytesPerSecond = 100000; // a fast pen: the test is about the link
    options.baudRate = 0;
    VirtualPlotter plotter(options);
    plotter.start();

    FastPump pump;
    Pump::setInstance(&pump);
    QStringList errors;
    ErrorBoundary::setReporter([&errors](const QString &m) { errors << m; });
    auto windows = createWindows();
    MainWindow &f = *windows->Form1;

    f.LoadFile(file);
    QVERIFY(f.commandList().count() > 300);
    f.AfComPort1->PortOpen(plotter.devicePath());
    f.setComChecked(true);
    f.ListBox1->selectionModel()->setCurrentIndex(f.commandList().index(0), QItemSelectionModel::ClearAndSelect);
    f.PlotterClick();
    // Let the last bytes reach the plotter.
    QTRY_COMPARE_WITH_TIMEOUT(plotter.receivedLog().size(), expectedWire(f.commandList()).size(), 5000);

    Pump::setInstance(nullptr);
    ErrorBoundary::resetReporter();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    QCOMPARE(plotter.receivedLog(), expectedWire(f.commandList()));
    QCOMPARE(plotter.errorCode(), 0); // no overflow, no unknown instruction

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
    VirtualPlotter::Options options;
    options.drainBytesPerSecond = 100000;
    options.baudRate = 0;
    VirtualPlotter plotter(options);
    plotter.start();
    FastPump pump;
    Pump::setInstance(&pump);
    QStringList errors;
    ErrorBoundary::setReporter([&errors](const QString &m) { errors << m; });
    auto windows = createWindows();
    MainWindow &f = *windows->Form1;
    QList<QByteArray> lines;
    for (int i = 0; i < 30; ++i)
        lines << "PA" + QByteArray::number(i * 10) + ',' + QByteArray::number(i * 10) + ';';
    f.commandList().setItems(lines);
    f.AfComPort1->PortOpen(plotter.devicePath());
    f.setComChecked(true);
    f.ListBox1->selectionModel()->setCurrentIndex(f.commandList().index(0), QItemSelectionModel::ClearAndSelect);
    // VIEW pressed after line 5 holds the plotter's buffer; released a
    // little later, the run goes on where it waited.
    f.onRunProgress = [&plotter](int done, int) {
        if (done != 5)
            return;
        plotter.setViewPressed(true);
        QTimer::singleShot(400, [&plotter] { plotter.setViewPressed(false); });
    };
    f.PlotterClick();
    QTRY_VERIFY_WITH_TIMEOUT(plotter.receivedLog().endsWith(lines.last()), 5000);

    Pump::setInstance(nullptr);
    ErrorBoundary::resetReporter();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    // Every line once and in order; the held lines waited for their turn.
    QByteArray wire = plotter.receivedLog();
    const qsizetype queries = wire.count("\x1b.B:");
    QVERIFY2(queries > lines.size() + 5, qPrintable(QString::number(queries)));
    QCOMPARE(wire.replace("\x1b.B:", ""), lines.join());
    QCOMPARE(plotter.errorCode(), 0);
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
