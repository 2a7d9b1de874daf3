#include "plotter/afcomport.h"

#include "common/errors.h"

#include <poll.h>

namespace veldor {

AfComPort::AfComPort(QObject *parent) : PlotterLink(parent), m_port(new QSerialPort(this))
{
    m_port->setReadBufferSize(kInputBufferBytes);
    connect(m_port, &QSerialPort::readyRead, this, [this] {
        if (!m_port->isOpen())
            return;
        const QByteArray bytes = m_port->readAll();
        if (!bytes.isEmpty())
            Q_EMIT received(bytes);
    });
    connect(m_port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) { deviceError(error, m_port->errorString()); });
}

AfComPort::~AfComPort() { PortClose(); }

int AfComPort::outputFree() const
{
    return isOpen() ? kOutputBufferBytes - static_cast<int>(m_port->bytesToWrite()) : 0;
}

double AfComPort::byteTimeMs() const
{
    if (m_settings.baudRate <= 0)
        return 0;
    const int bits = 1 + int(m_settings.dataBits) + (m_settings.parity == QSerialPort::NoParity ? 0 : 1)
                     + (m_settings.stopBits == QSerialPort::OneStop ? 1 : 2);
    return 1000.0 * bits / m_settings.baudRate;
}

void AfComPort::writeToDevice(const QByteArray &text)
{
    m_port->write(text);
    pushOut();
}

// QSerialPort only hands its buffer to the device on the next event-loop
// pass; a caller that sleeps right after a query needs it on the wire now.
// flush() writes without asking whether the device has room, and a full
// device would come back as a resource error, so look first.
void AfComPort::pushOut()
{
    while (m_port->isOpen() && m_port->bytesToWrite() > 0) {
        pollfd p{m_port->handle(), POLLOUT, 0};
        if (::poll(&p, 1, 0) != 1 || !(p.revents & POLLOUT))
            break; // full for now; the event loop sends the rest
        const qint64 before = m_port->bytesToWrite();
        if (!m_port->flush() || m_port->bytesToWrite() >= before)
            break;
    }
}

bool AfComPort::PortLineState(ModemLine line) const
{
    if (!isOpen())
        return false;
    const QSerialPort::PinoutSignals pins = m_port->pinoutSignals();
    // A pseudo-terminal has no modem lines: the ioctl fails, which is no
    // fault of the link.
    if (m_port->error() == QSerialPort::UnsupportedOperationError)
        forgetHarmlessError();
    switch (line) {
    case ModemLine::DSR:
        return pins.testFlag(QSerialPort::DataSetReadySignal);
    case ModemLine::CTS:
        return pins.testFlag(QSerialPort::ClearToSendSignal);
    case ModemLine::RLSD:
        return pins.testFlag(QSerialPort::DataCarrierDetectSignal);
    }
    return false;
}

void AfComPort::setDtr(bool on)
{
    m_dtr = on;
    if (isOpen() && !m_port->setDataTerminalReady(on))
        forgetHarmlessError();
}

void AfComPort::setRts(bool on)
{
    m_rts = on;
    // With hardware flow control the driver owns RTS.
    if (isOpen() && m_settings.flowControl != QSerialPort::HardwareControl && !m_port->setRequestToSend(on))
        forgetHarmlessError();
}

void AfComPort::forgetHarmlessError() const
{
    m_staleErrorText = m_port->errorString();
    m_port->clearError();
}

void AfComPort::PortOpen(const QString &device)
{
    PortClose();
    m_device = device;
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        const QString message = openFailureMessage(device, m_port->error(), m_port->errorString());
        m_port->clearError();
        throw Error(message);
    }
    linkOpened();
    applySettings();
}

void AfComPort::applySettings()
{
    m_port->setBaudRate(m_settings.baudRate);
    m_port->setDataBits(m_settings.dataBits);
    m_port->setParity(m_settings.parity);
    m_port->setStopBits(m_settings.stopBits);
    m_port->setFlowControl(m_settings.flowControl);
    // A pseudo-terminal refuses the modem-line calls; the lamps then stay
    // dark, but the link itself works.
    setDtr(m_dtr);
    setRts(m_rts);
    if (m_port->error() != QSerialPort::NoError)
        forgetHarmlessError();
}

void AfComPort::PortClose()
{
    if (m_port && m_port->isOpen())
        m_port->close();
}

bool AfComPort::isOpen() const { return m_port && m_port->isOpen(); }

void AfComPort::setSettings(const Settings &s)
{
    m_settings = s;
    if (isOpen())
        applySettings();
}

void AfComPort::closeDevice()
{
    m_port->close();
    m_port->clearError();
}

} // namespace veldor
