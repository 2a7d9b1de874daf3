#include "plotter/afcomport.h"

#include "common/errors.h"

namespace veldor {

AfComPort::AfComPort(QObject *parent) : QObject(parent), m_port(new QSerialPort(this)) {}

AfComPort::~AfComPort() { PortClose(); }

void AfComPort::PortSend(const QByteArray &text)
{
    if (text.isEmpty())
        return;
    const qint64 free = isOpen() ? kOutputBufferBytes - m_port->bytesToWrite() : 0;
    if (!isOpen() || free < text.size())
        throw Error(QStringLiteral("AfComPort1 - Write data error [requested: %1, free: %2]")
                        .arg(text.size())
                        .arg(free));
    m_port->write(text);
    m_port->flush();
}

QByteArray AfComPort::PortReadAll() { return isOpen() ? m_port->readAll() : QByteArray(); }

bool AfComPort::PortLineState(ModemLine) const { return false; }

bool AfComPort::PortSettingsDialog(QWidget *) { return false; }

void AfComPort::PortOpen(const QString &device)
{
    PortClose();
    m_device = device;
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite))
        throw Error(QStringLiteral("Can't open device %1").arg(device));
}

void AfComPort::PortClose()
{
    if (m_port && m_port->isOpen())
        m_port->close();
}

bool AfComPort::isOpen() const { return m_port && m_port->isOpen(); }

void AfComPort::setSettings(const Settings &s) { m_settings = s; }

} // namespace veldor
