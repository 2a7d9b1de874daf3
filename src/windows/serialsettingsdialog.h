#pragma once

#include "plotter/afcomport.h"

#include <QDialog>

class QComboBox;

namespace veldor {

// Edits the line settings of one port: baud rate, data bits, parity, stop
// bits and flow control. Opened by editPortSettings.
class SerialSettingsDialog : public QDialog {
    Q_OBJECT
public:
    SerialSettingsDialog(const QString &device, const AfComPort::Settings &current, QWidget *parent = nullptr);

    // The settings as the controls show them now.
    AfComPort::Settings settings() const;

    QComboBox *baudRate() const { return m_baud; }
    QComboBox *dataBits() const { return m_dataBits; }
    QComboBox *parity() const { return m_parity; }
    QComboBox *stopBits() const { return m_stopBits; }
    QComboBox *flowControl() const { return m_flow; }

private:
    QComboBox *m_baud = nullptr;
    QComboBox *m_dataBits = nullptr;
    QComboBox *m_parity = nullptr;
    QComboBox *m_stopBits = nullptr;
    QComboBox *m_flow = nullptr;
};

// Edits the port's line settings; false when cancelled or no port is chosen
// (then no dialog is shown).
bool editPortSettings(AfComPort &port, QWidget *parent);

} // namespace veldor
