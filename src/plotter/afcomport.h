#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include "plotter/linkmessages.h"

class QWidget;

namespace veldor {

enum class ModemLine { DSR, CTS, RLSD };

// The serial link to the plotter (AfComPort1): a send that queues the whole
// text into a 2048-byte output buffer and returns at once, received text
// handed to the GUI thread as an event, the modem lines and the settings.
//
// The QSerialPort lives on the GUI thread, so OnDataRecived is raised only
// while that thread processes its messages, never in the middle of a handler.
class AfComPort : public QObject {
    Q_OBJECT
public:
    static constexpr int kOutputBufferBytes = 2048;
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

    // Empty text: nothing. Otherwise all of it into the output buffer or
    // nothing: raises "AfComPort1 - Write data error [requested: %d, free: %d]"
    // when the port is not open or the room is too small. The bytes start
    // towards the device before this returns.
    void PortSend(const QByteArray &text);
    // Everything waiting in the input queue; empty when closed.
    QByteArray PortReadAll();
    // False while the port is not open or the line cannot be read.
    bool PortLineState(ModemLine line) const;
    // The DTR and RTS settings (on by default, open or not).
    bool dtr() const { return m_dtr; }
    bool rts() const { return m_rts; }
    void setDtr(bool on);
    void setRts(bool on);
    // Edits the line settings; false when cancelled or no port is chosen
    // (then no dialog is shown).
    bool PortSettingsDialog(QWidget *parent);
    // Opens the device (a path such as /dev/ttyUSB0), closing any open one
    // first. Raises Error naming the device, with a plain-words reason and
    // the remedy where there is one, when it cannot.
    void PortOpen(const QString &device);
    void PortClose();

    bool isOpen() const;
    // The device last chosen (kept after a failed open or a lost link).
    QString device() const { return m_device; }
    Settings settings() const { return m_settings; }
    // Takes the settings and applies them to the open port, if any.
    void setSettings(const Settings &s);

    // Free room in the output buffer; 0 while closed.
    int outputFree() const;

Q_SIGNALS:
    // Characters arrived; delivered on the GUI thread.
    void OnDataRecived(int count);
    // The link broke (device gone); the port is closed already. Emitted once
    // per opening.
    void linkFailed(const QString &message);

private:
    void onError(QSerialPort::SerialPortError error);
    void applySettings();
    void pushOut();

    QSerialPort *m_port = nullptr;
    QString m_device;
    Settings m_settings;
    bool m_dtr = true;
    bool m_rts = true;
};

} // namespace veldor
