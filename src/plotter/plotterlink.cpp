#include "plotter/plotterlink.h"

#include "common/errors.h"
#include "plotter/linkmessages.h"

namespace veldor {

void PlotterLink::PortSend(const QByteArray &text)
{
    if (text.isEmpty())
        return;
    const int free = outputFree();
    if (!isOpen() || free < text.size())
        throw Error(QStringLiteral("AfComPort1 - Write data error [requested: %1, free: %2]")
                        .arg(text.size())
                        .arg(free));
    m_bytesSent += text.size();
    writeToDevice(text);
}

void PlotterLink::deviceError(QSerialPort::SerialPortError error, const QString &systemText)
{
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (!isOpen() || m_lostTold)
        return;
    m_lostTold = true;
    // A hang-up often comes with no error number of its own, and the driver
    // then repeats the text of the last call that failed.
    QString reason = systemText;
    if (reason.isEmpty() || reason == m_staleErrorText || reason == QLatin1String("Unknown error"))
        reason = error == QSerialPort::ResourceError ? QStringLiteral("zařízení zmizelo")
                                                     : QStringLiteral("druhá strana linku se odmlčela");
    closeDevice();
    Q_EMIT linkFailed(linkLostMessage(m_device, reason));
}

} // namespace veldor
