#pragma once

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

class QWidget;

namespace veldor {

enum class ModemLine { DSR, CTS, RLSD };

// The serial link to the plotter (AfComPort1): a send that queues the whole
// text into a 2048-byte output buffer and returns at once, received text
// handed to the GUI thread as an event, the modem lines and the settings.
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
    };

    explicit AfComPort(QObject *parent = nullptr);
    ~AfComPort() override;

    // Empty text: nothing. Otherwise all of it into the output buffer or
    // nothing: raises "AfComPort1 - Write data error [requested: %d, free: %d]"
    // when the port is not open or the room is too small.
    void PortSend(const QByteArray &text);
    // Everything waiting in the input queue; empty when closed.
    QByteArray PortReadAll();
    // False while the port is not open or the line cannot be read.
    bool PortLineState(ModemLine line) const;
    // The DTR and RTS settings (on by default, open or not).
    bool dtr() const { return m_dtr; }
    bool rts() const { return m_rts; }
    // Edits the line settings; false when cancelled or no port is chosen.
    bool PortSettingsDialog(QWidget *parent);
    // Opens the device (a path such as /dev/ttyUSB0). Raises Error with a
    // plain-words reason when it cannot.
    void PortOpen(const QString &device);
    void PortClose();

    bool isOpen() const;
    QString device() const { return m_device; }
    Settings settings() const { return m_settings; }
    void setSettings(const Settings &s);

Q_SIGNALS:
    // Characters arrived; delivered on the GUI thread.
    void OnDataRecived(int count);
    // The link broke (device gone); the port is closed already. Emitted once.
    void linkFailed(const QString &message);

private:
    QSerialPort *m_port = nullptr;
    QString m_device;
    Settings m_settings;
    bool m_dtr = true;
    bool m_rts = true;
};

} // namespace veldor
