// The port layer over real pseudo-terminals: sends, their errors, opening
// and a peer that goes away.
#include "common/errors.h"
#include "common/pump.h"
#include "plotter/afcomport.h"
#include "plotter/portsupport.h"
#include "plotter/ptypeer.h"

#include <QSignalSpy>
#include <QTest>

using namespace veldor;
using veldor::test::PtyPeer;
using veldor::test::escQuery;
using veldor::test::sendError;
using veldor::test::writeError;

// Each slot builds its own PtyPeer and AfComPort, so no link state carries over from one test to
// the next. Qt Test runs a slot once per row of the matching _data slot, where there is one.
class TestAfComPort : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sendLeavesAtOnceInOrder();
    void sendErrors_data();
    void sendErrors();
    void sendFailsWhenOutputBufferFull();
    void emptySendDoesNothing();
    void openFailureMessages_data();
    void openFailureMessages();
    void secondOpenOfHeldPortRefused();
    void peerVanishingClosesOnce();
};

void TestAfComPort::sendLeavesAtOnceInOrder()
{
    PtyPeer peer;
    QVERIFY(peer.isValid());
    AfComPort port;
    port.PortOpen(peer.slavePath());
    port.PortSend("PA100,200;");
    port.PortSend(escQuery('B'));
    port.PortSend("PD;");
    // No event-loop pass: the bytes must be on the wire already.
    const QByteArray expected = "PA100,200;" + escQuery('B') + "PD;";
    // The count is 10 + 4 + 3 = 17 bytes. The false keeps readUntil from running the event loop,
    // so text that the port had merely queued for a later pass would run into the 500 ms limit and
    // fail the comparison.
    QCOMPARE(peer.read(expected.size(), 500, false), expected);
    port.PortClose();
}

// A closed port reports 0 bytes free whatever the size: 5000 would not fit an open port either,
// yet the message must still say 0. The open row asks for 2049, one byte more than the empty
// 2048-byte buffer can take.
void TestAfComPort::sendErrors_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("message");
    QTest::newRow("not open") << false << 3 << writeError(3, 0);
    QTest::newRow("not open, long") << false << 5000 << writeError(5000, 0);
    QTest::newRow("larger than the buffer") << true << 2049 << writeError(2049, 2048);
}

void TestAfComPort::sendErrors()
{
    QFETCH(bool, open);
    QFETCH(int, size);
    QFETCH(QString, message);
    PtyPeer peer;
    AfComPort port;
    if (open)
        port.PortOpen(peer.slavePath());
    // sendError turns the thrown Error into its message and gives an empty string when nothing was
    // thrown, so a send that wrongly succeeds fails here too.
    QCOMPARE(sendError(port, QByteArray(size, 'x')), message);
    // All or nothing: a refused text leaves no byte behind.
    QCOMPARE(peer.readFor(50), QByteArray());
    port.PortClose();
}

void TestAfComPort::sendFailsWhenOutputBufferFull()
{
    PtyPeer peer;
    AfComPort port;
    port.PortOpen(peer.slavePath());
    // The peer reads nothing: once the kernel's buffer is full the rest
    // waits in the port's 2048 bytes.
    const QByteArray chunk(1500, 'y');
    QString message;
    int sent = 0;
    // The increment also runs after the refused send, so sent counts that one as well. The limit
    // of 500 ends the loop if the port never refuses.
    for (; sent < 500 && message.isEmpty(); ++sent)
        message = sendError(port, chunk);
    QVERIFY2(!message.isEmpty(), "the output buffer never filled");
    // Read before the event loop runs again, since a pass could move waiting bytes out and the
    // number would no longer match the one in the message.
    const int free = port.outputFree();
    QVERIFY(free < chunk.size());
    QCOMPARE(message, writeError(chunk.size(), free));
    // The refused chunk is not queued: exactly the accepted ones arrive.
    const qint64 accepted = qint64(sent - 1) * chunk.size();
    // With a refusal on the fourth send, sent is 4 and accepted is 3 * 1500 = 4500. Reading the
    // master consumes the bytes, so got has to collect them over the retries; the event loop runs
    // between these and lets the port pass on what it still holds.
    QByteArray got;
    QTRY_VERIFY_WITH_TIMEOUT((got += peer.readNow()).size() >= accepted, 2000);
    // Listens 100 ms longer: any byte of the refused chunk would push the sum above accepted.
    QCOMPARE(got.size() + peer.readFor(100).size(), accepted);
    port.PortClose();
}

void TestAfComPort::emptySendDoesNothing()
{
    PtyPeer peer;
    AfComPort port;
    port.PortSend(QByteArray()); // closed: no error
    port.PortOpen(peer.slavePath());
    port.PortSend(QByteArray());
    QCOMPARE(peer.readFor(50), QByteArray());
    port.PortClose();
}

// The system text decides between rows with the same PermissionError: "Permission denied" leads to
// the advice about the dialout group, while the lock and busy texts say that another program uses
// the port.
void TestAfComPort::openFailureMessages_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<QString>("message");
    const QString dev = QStringLiteral("/dev/ttyUSB0");
    QTest::newRow("permission")
        << int(QSerialPort::PermissionError) << "Permission denied"
        << "Can't open device /dev/ttyUSB0: přístup odepřen; přidejte svého uživatele do skupiny dialout a znovu "
           "se přihlaste";
    QTest::newRow("lock file")
        << int(QSerialPort::PermissionError) << "Permission error while locking the device"
        << "Can't open device /dev/ttyUSB0: port používá jiný program; ukončete ho a zvolte port znovu";
    QTest::newRow("busy") << int(QSerialPort::PermissionError) << "Device or resource busy"
                          << "Can't open device /dev/ttyUSB0: port používá jiný program; ukončete ho a zvolte port "
                             "znovu";
    QTest::newRow("missing") << int(QSerialPort::DeviceNotFoundError) << "No such file or directory"
                             << "Can't open device /dev/ttyUSB0: zařízení neexistuje; zkontrolujte, že je připojené "
                                "a že je název správný";
    // An error without advice of its own passes the system text on, with its first letter in lower
    // case.
    QTest::newRow("other") << int(QSerialPort::UnknownError) << "Input/output error"
                           << "Can't open device /dev/ttyUSB0: input/output error";
}

void TestAfComPort::openFailureMessages()
{
    QFETCH(int, error);
    QFETCH(QString, systemText);
    QFETCH(QString, message);
    // The function is called directly, so no device is needed; the table holds the error as an
    // int, hence the cast back.
    QCOMPARE(openFailureMessage(QStringLiteral("/dev/ttyUSB0"), QSerialPort::SerialPortError(error), systemText),
             message);
}

void TestAfComPort::secondOpenOfHeldPortRefused()
{
    PtyPeer peer;
    AfComPort first;
    first.PortOpen(peer.slavePath());
    AfComPort second;
    // Stays empty if the second open does not throw, which fails the comparison below.
    QString message;
    try {
        second.PortOpen(peer.slavePath());
    } catch (const Error &e) {
        message = e.message();
    }
    QCOMPARE(message, QStringLiteral("Can't open device %1: port používá jiný program; ukončete ho a zvolte port "
                                     "znovu")
                          .arg(peer.slavePath()));
    QVERIFY(!second.isOpen());
    // The holder is not disturbed.
    QVERIFY(first.isOpen());
    first.PortSend("PU;");
    QCOMPARE(peer.read(3), QByteArray("PU;"));
    first.PortClose();
    // Once released, the port opens.
    second.PortOpen(peer.slavePath());
    QVERIFY(second.isOpen());
    second.PortClose();
}

void TestAfComPort::peerVanishingClosesOnce()
{
    PtyPeer peer;
    AfComPort port;
    // Both spies are connected before the port opens, so no signal from the opening onwards is
    // missed.
    QSignalSpy failed(&port, &AfComPort::linkFailed);
    QSignalSpy arrived(&port, &AfComPort::received);
    QVERIFY(failed.isValid());
    port.PortOpen(peer.slavePath());
    const QString path = peer.slavePath();
    // Closes the master and the peer's own slave descriptor, leaving the port with the only open
    // end. QTRY_VERIFY then runs the event loop, in which the port can notice the hang-up.
    peer.vanish();
    QTRY_VERIFY(!port.isOpen());
    QTest::qWait(300); // a flood would show as more signals here
    QCOMPARE(failed.count(), 1);
    const QString message = failed.at(0).at(0).toString();
    QVERIFY2(message.contains(path) && message.contains(QStringLiteral("přerušilo")), qPrintable(message));
    // The modem-line calls at the opening failed on the pseudo-terminal;
    // their text is no reason for the hang-up.
    QVERIFY2(!message.contains(QLatin1String("ioctl")), qPrintable(message));
    QCOMPARE(arrived.count(), 0);
    // After the failure the port answers as one that was never opened: 0 bytes free and every send
    // refused.
    QCOMPARE(sendError(port, "PU;"), writeError(3, 0));
    QVERIFY(!port.PortLineState(ModemLine::CTS));
}

// Supplies the QCoreApplication that the peer's reads and the QTRY waits need to process events,
// without requiring a display.
QTEST_GUILESS_MAIN(TestAfComPort)
#include "tst_afcomport.moc"
