/*
 * Shows a form of five combo boxes for a port's line settings and turns the choices back into a
 * settings value. The constructor gives every entry its number or enum value as item data and
 * picks the entry matching the current setting; settings() later casts that data back.
 * editPortSettings runs the whole round: it reads the port, waits for the dialog, and writes to
 * the port only after OK.
 */
#include "windows/serialsettingsdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QVBoxLayout>

namespace veldor {

namespace {

QComboBox *choice(const char *name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Finds the entry by its data, not its caption. A value without an entry gives -1 and leaves the
// box on its first entry, which became current when it was added.
template <typename T> void select(QComboBox *c, T value)
{
    const int i = c->findData(static_cast<int>(value));
    if (i >= 0)
        c->setCurrentIndex(i);
}

// Works because the item data was stored as the enum's own number; T must be the enum the box was
// filled from.
template <typename T> T chosen(const QComboBox *c) { return static_cast<T>(c->currentData().toInt()); }

} // namespace

SerialSettingsDialog::SerialSettingsDialog(const QString &device, const AfComPort::Settings &current,
                                           QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SerialSettingsDialog"));
    setWindowTitle(QStringLiteral("Nastavení portu %1").arg(device));

    m_baud = choice("BaudRate", this);
    m_baud->setEditable(true);
    // Limits typing only: a half-typed "20" counts as unfinished input and can still stand in the
    // box, so settings() checks the text itself.
    m_baud->setValidator(new QIntValidator(50, 4000000, m_baud));
    for (int b : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200})
        m_baud->addItem(QString::number(b), b);
    // Set as text, not through select(), so that a rate outside the list, such as 250000, is shown
    // too.
    m_baud->setCurrentText(QString::number(current.baudRate));

    m_dataBits = choice("DataBits", this);
    for (int d = 5; d <= 8; ++d)
        m_dataBits->addItem(QString::number(d), d);
    select(m_dataBits, current.dataBits);

    m_parity = choice("Parity", this);
    m_parity->addItem(QStringLiteral("Žádná"), QSerialPort::NoParity);
    m_parity->addItem(QStringLiteral("Lichá"), QSerialPort::OddParity);
    m_parity->addItem(QStringLiteral("Sudá"), QSerialPort::EvenParity);
    m_parity->addItem(QStringLiteral("Značka"), QSerialPort::MarkParity);
    m_parity->addItem(QStringLiteral("Mezera"), QSerialPort::SpaceParity);
    select(m_parity, current.parity);

    m_stopBits = choice("StopBits", this);
    m_stopBits->addItem(QStringLiteral("1"), QSerialPort::OneStop);
    m_stopBits->addItem(QStringLiteral("1,5"), QSerialPort::OneAndHalfStop);
    m_stopBits->addItem(QStringLiteral("2"), QSerialPort::TwoStop);
    select(m_stopBits, current.stopBits);

    m_flow = choice("FlowControl", this);
    m_flow->addItem(QStringLiteral("Žádné"), QSerialPort::NoFlowControl);
    m_flow->addItem(QStringLiteral("Xon / Xoff"), QSerialPort::SoftwareControl);
    m_flow->addItem(QStringLiteral("Hardwarové"), QSerialPort::HardwareControl);
    select(m_flow, current.flowControl);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Bity za sekundu:"), m_baud);
    form->addRow(QStringLiteral("Datové bity:"), m_dataBits);
    form->addRow(QStringLiteral("Parita:"), m_parity);
    form->addRow(QStringLiteral("Počet stop bitů:"), m_stopBits);
    form->addRow(QStringLiteral("Řízení toku:"), m_flow);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

AfComPort::Settings SerialSettingsDialog::settings() const
{
    AfComPort::Settings s;
    bool ok = false;
    // A typed rate has no item data, so the text is what counts. Empty or unreadable text clears
    // ok, and the rate then stays as a fresh Settings has it.
    const int baud = m_baud->currentText().toInt(&ok);
    if (ok && baud > 0)
        s.baudRate = baud;
    s.dataBits = chosen<QSerialPort::DataBits>(m_dataBits);
    s.parity = chosen<QSerialPort::Parity>(m_parity);
    s.stopBits = chosen<QSerialPort::StopBits>(m_stopBits);
    s.flowControl = chosen<QSerialPort::FlowControl>(m_flow);
    return s;
}

bool editPortSettings(AfComPort &port, QWidget *parent)
{
    if (port.device().isEmpty())
        return false;
    SerialSettingsDialog dialog(port.device(), port.settings(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog is closed by now but still exists, so its boxes can still be read.
    port.setSettings(dialog.settings());
    return true;
}

} // namespace veldor
