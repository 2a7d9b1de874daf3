#pragma once

#include <QSerialPort>
#include <QString>

namespace veldor {

// The messages of the plotter link that the program adds of its own, in
// one place so that they read alike. The write error and "Can't open
// device" at the head of an open failure are the port component's
// classic texts and stay as they are.

// An open that failed for device: the reason in plain words, with the remedy.
QString openFailureMessage(const QString &device, QSerialPort::SerialPortError error, const QString &systemText);
// The link to an open device broke (unplugged adapter, stopped plotter).
QString linkLostMessage(const QString &device, const QString &systemText);
// The virtual plotter could not start.
QString logFileFailureMessage(const QString &fileName, const QString &systemText);
QString pseudoTerminalFailureMessage(const QString &systemText);

} // namespace veldor
