/*
 * Turns link, log file and pseudo-terminal failures into message texts. The functions keep no
 * state and only return a string; raising or emitting it is the caller's part, as
 * AfComPort::PortOpen does by throwing and PlotterLink::deviceError by its signal.
 */
#include "plotter/linkmessages.h"

namespace veldor {

QString openFailureMessage(const QString &device, QSerialPort::SerialPortError error, const QString &systemText)
{
    QString reason;
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        reason = QStringLiteral("zařízení neexistuje; zkontrolujte, že je připojené a že je název správný");
        break;
    case QSerialPort::PermissionError:
        // Qt reports both a foreign lock file and an exclusive open (EBUSY)
        // as a permission error; only a real EACCES needs the group.
        if (systemText.contains(QLatin1String("lock"), Qt::CaseInsensitive)
            || systemText.contains(QLatin1String("busy"), Qt::CaseInsensitive))
            reason = QStringLiteral("port používá jiný program; ukončete ho a zvolte port znovu");
        else
            reason = QStringLiteral("přístup odepřen; přidejte svého uživatele do skupiny dialout a znovu se přihlaste");
        break;
    case QSerialPort::OpenError:
        reason = QStringLiteral("port je už otevřený");
        break;
    default:
        // The system's own words, as the C library gives them.
        reason = systemText.isEmpty() ? QStringLiteral("neznámá chyba") : systemText;
        // Indexing is fine here because the fallback above keeps the reason from being empty. The
        // reason follows a colon, so "Input/output error" becomes "input/output error".
        reason[0] = reason[0].toLower();
        break;
    }
    // Both values go in with one arg() call, so a "%2" inside a device name stays as typed;
    // chained calls would replace it with the reason.
    return QStringLiteral("Can't open device %1: %2").arg(device, reason);
}

QString linkLostMessage(const QString &device, const QString &systemText)
{
    return QStringLiteral("Spojení s %1 se přerušilo (%2); zařízení bylo odpojeno nebo vypnuto. "
                          "Port je zavřený; pro nové spojení ho zvolte znovu.")
        .arg(device, systemText.isEmpty() ? QStringLiteral("bez udání důvodu") : systemText);
}

QString logFileFailureMessage(const QString &fileName, const QString &systemText)
{
    return QStringLiteral("Nelze zapisovat do záznamu %1: %2").arg(fileName, systemText);
}

QString pseudoTerminalFailureMessage(const QString &systemText)
{
    return QStringLiteral("Nelze vytvořit pseudoterminál: %1").arg(systemText);
}

} // namespace veldor
