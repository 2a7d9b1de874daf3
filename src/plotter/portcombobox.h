#pragma once

#include <QComboBox>

namespace veldor {

class AfComPort;

// The port picker (AfPortComboBox1): the machine's serial ports by their
// Linux names, then the virtual plotter; editable, so any device path can
// be typed and chosen with Enter.
class PortComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PortComboBox(QWidget *parent = nullptr);
    void setPort(AfComPort *port) { m_port = port; }

Q_SIGNALS:
    // A port was chosen (before it is opened).
    void portChosen(const QString &device);

private:
    AfComPort *m_port = nullptr;
};

} // namespace veldor
