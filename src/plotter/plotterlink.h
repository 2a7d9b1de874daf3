#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

namespace veldor {

enum class ModemLine { DSR, CTS, RLSD };

// The link to the plotter as the run, the pen controls and the window see
// it: a send that queues the whole text into a 2048-byte output buffer (or
// fails), the bytes that arrive, the end of the link (told once), and the
// modem lines. The serial port and the tests' scripted link stand behind it.
class PlotterLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kOutputBufferBytes = 2048;

    using QObject::QObject;

    // Empty text: nothing. Otherwise all of it into the output buffer or
    // nothing: raises "AfComPort1 - Write data error [requested: %d, free: %d]"
    // when the link is not open or the room is too small.
    void PortSend(const QByteArray &text);
    // Every byte PortSend has taken since the link object was made.
    qint64 bytesSent() const { return m_bytesSent; }

    virtual bool isOpen() const = 0;
    // Free room in the output buffer; 0 while closed.
    virtual int outputFree() const = 0;
    // False while the link is not open or the line cannot be read.
    virtual bool PortLineState(ModemLine line) const = 0;
    // The DTR and RTS settings (on by default, open or not).
    bool dtr() const { return m_dtr; }
    bool rts() const { return m_rts; }
    virtual void setDtr(bool on) { m_dtr = on; }
    virtual void setRts(bool on) { m_rts = on; }
    // How long one byte takes on the wire, in milliseconds; 0 when the link
    // has no line speed of its own.
    virtual double byteTimeMs() const { return 0; }
    // The device last chosen (kept after a failed open or a lost link).
    QString device() const { return m_device; }

Q_SIGNALS:
    // Bytes arrived, in arrival order; delivered on the GUI thread from the
    // event loop, never in the middle of a handler.
    void received(const QByteArray &bytes);
    // The link broke (device gone); it is closed already. Emitted once per
    // opening.
    void linkFailed(const QString &message);

protected:
    // Hands the accepted text to the device; the room was checked.
    virtual void writeToDevice(const QByteArray &text) = 0;
    // Closes the device after a fatal error.
    virtual void closeDevice() = 0;
    // What a device error means for the link: a read or resource error
    // (device unplugged, the other end hung up) closes it and tells once;
    // others leave it alone. systemText is the driver's reason, if any.
    void deviceError(QSerialPort::SerialPortError error, const QString &systemText);
    // A new opening may fail once again.
    void linkOpened() { m_lostTold = false; }
    // A driver text left over from an earlier call that failed without harm
    // (the modem-line calls on a pseudo-terminal), which is no reason for a
    // later loss.
    mutable QString m_staleErrorText;
    QString m_device;
    bool m_dtr = true;
    bool m_rts = true;

private:
    qint64 m_bytesSent = 0;
    bool m_lostTold = false;
};

} // namespace veldor
