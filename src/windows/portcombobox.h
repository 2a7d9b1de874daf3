#pragma once

#include <QComboBox>
#include <memory>

namespace veldor {

class AfComPort;
class VirtualPlotter;

// The port picker (portPicker): the machine's serial ports by their
// Linux names, then the virtual plotter; editable, so any device path can
// be typed and chosen with Enter.
class PortComboBox : public QComboBox {
    Q_OBJECT
public:
    static const QString kVirtualPlotter; // "Virtuální plotter"

    explicit PortComboBox(QWidget *parent = nullptr);
    ~PortComboBox() override;
    void setPort(AfComPort *port) { m_port = port; }

    // Lists the serial ports again and keeps the current text.
    void rebuild();
    // Closes the open port and opens the one named by text (a device path
    // or the virtual plotter), then lists the ports again with the choice
    // selected. Raises Error when the port cannot be opened.
    void openChosen(const QString &text);
    // The in-process plotter behind "Virtuální plotter"; null until chosen.
    VirtualPlotter *virtualPlotter() const { return m_plotter.get(); }

Q_SIGNALS:
    // A port was chosen by the user (before it is opened).
    void portChosen(const QString &text);

protected:
    void showPopup() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    AfComPort *m_port = nullptr;
    std::unique_ptr<VirtualPlotter> m_plotter;
};

// The machine's serial ports (ttyS*, ttyUSB*, ttyACM*, ...) as device paths,
// sorted by kind and number.
QStringList serialPortPaths();

} // namespace veldor
