#include "windows/portcombobox.h"

#include "plotter/afcomport.h"
#include "plotter/virtualplotter.h"

#include <QCollator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QSerialPortInfo>

#include <algorithm>

namespace veldor {

const QString PortComboBox::kVirtualPlotter = QStringLiteral("Virtuální plotter");

QStringList serialPortPaths()
{
    QStringList paths;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        paths.append(info.systemLocation());
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(paths.begin(), paths.end(), [&](const QString &a, const QString &b) { return numeric.compare(a, b) < 0; });
    paths.removeDuplicates();
    return paths;
}

PortComboBox::PortComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    rebuild();
    setCurrentIndex(-1);
    setEditText(QString());
    // A pick from the list, or Enter in the text field.
    // A pick from the list; a typed name that is in the list comes here too.
    connect(this, &QComboBox::activated, this, [this](int index) { Q_EMIT portChosen(itemText(index)); });
}

void PortComboBox::keyPressEvent(QKeyEvent *event)
{
    // Enter in the text field reaches here after the field saw it; handled
    // here, once, and not passed on (the base class would hand it back to
    // the field, which would report it a second time).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QString text = currentText().trimmed();
        if (!text.isEmpty() && findText(text) < 0)
            Q_EMIT portChosen(text);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

PortComboBox::~PortComboBox() = default;

void PortComboBox::rebuild()
{
    const QString text = currentText();
    const QSignalBlocker block(this);
    clear();
    addItems(serialPortPaths());
    addItem(kVirtualPlotter);
    // The box is narrow; the list opens wide enough for whole names.
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, view()->fontMetrics().horizontalAdvance(itemText(i)));
    view()->setMinimumWidth(widest + 24);
    const int i = findText(text);
    if (i >= 0)
        setCurrentIndex(i);
    else
        setCurrentIndex(-1);
    setEditText(text);
}

void PortComboBox::showPopup()
{
    // A USB adapter may have been plugged in since the last look.
    rebuild();
    QComboBox::showPopup();
}

void PortComboBox::openChosen(const QString &text)
{
    if (!m_port)
        return;
    m_port->PortClose();
    QString device = text.trimmed();
    if (device == kVirtualPlotter) {
        if (!m_plotter)
            m_plotter = std::make_unique<VirtualPlotter>();
        m_plotter->start();
        device = m_plotter->devicePath();
    }
    setEditText(text);
    rebuild();
    lineEdit()->setCursorPosition(0); // show the start of a long name
    m_port->PortOpen(device);
}

} // namespace veldor
