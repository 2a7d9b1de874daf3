#pragma once

#include "plotter/linkmessages.h"
#include "plotter/plotterlink.h"

#include <QByteArray>
#include <QSerialPort>
#include <QString>


namespace veldor {

// The serial port to the plotter (serialPort), for real devices and the
// virtual plotter's pseudo-terminal: the link's send into a 2048-byte
// output buffer that returns at once, received bytes handed to the GUI
// thread, the modem lines and the settings.
//
// The QSerialPort lives on the GUI thread, so bytes arrive only while that
// thread processes its messages, never in the middle of a handler.
class AfComPort : public PlotterLink {
    Q_OBJECT
public:
    static constexpr int kInputBufferBytes = 4096;

    struct Settings {
        qint32 baudRate = 9600;
        QSerialPort::DataBits dataBits = QSerialPort::Data8;
        QSerialPort::Parity parity = QSerialPort::NoParity;
        QSerialPort::StopBits stopBits = QSerialPort::OneStop;
        QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;

        bool operator==(const Settings &) const = default;
    };

    explicit AfComPort(QObject *parent = nullptr);
    ~AfComPort() override;

    bool PortLineState(ModemLine line) const override;
    void setDtr(bool on) override;
    void setRts(bool on) override;
    // The device last opened (empty before the first).
    const QString &device() const { return m_device; }
    // Opens the device (a path such as /dev/ttyUSB0), closing any open one
    // first. Raises Error naming the device, with a plain-words reason and
    // the remedy where there is one, when it cannot.
    void PortOpen(const QString &device);
    void PortClose();

    bool isOpen() const override;
    Settings settings() const { return m_settings; }
    // Takes the settings and applies them to the open port, if any.
    void setSettings(const Settings &s);

    int outputFree() const override;
    // Start bit, data bits, parity and stop bits at the set baud rate (a
    // pseudo-terminal ignores the rate, so this is an upper bound there).
    double byteTimeMs() const override;

protected:
    // The bytes start towards the device before this returns.
    void writeToDevice(const QByteArray &text) override;
    void closeDevice() override;

private:
    void applySettings();
    void pushOut();
    // A refused modem-line call is no fault of the link; its text must not
    // stand as the reason of a later loss.
    void forgetHarmlessError() const;

    QSerialPort *m_port = nullptr;
    Settings m_settings;
};

} // namespace veldor
