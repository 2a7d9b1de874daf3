// The port picker, Com, the settings dialog, the lamps and the replies.
#include "common/constants.h"
#include "common/errors.h"
#include "common/pump.h"
#include "plotter/afcomport.h"
#include "windows/led.h"
#include "windows/mainwindow.h"
#include "windows/portcombobox.h"
#include "windows/serialsettingsdialog.h"

#include <QCheckBox>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace veldor {

namespace {

constexpr int kReplyPauseMs = 50;
constexpr qsizetype kReplyLogMaxChars = 64 * 1024;

} // namespace

void MainWindow::connectPortHandlers()
{
    connect(portPicker, &PortComboBox::portChosen, this, [this](const QString &text) {
        ErrorBoundary::run([this, text] {
            onPortChosen();
            portPicker->openChosen(text);
        });
    });
    // toggled, not clicked: the keyboard changes the box too. Changes made
    // by code go through setComChecked, which calls ComClick itself.
    connect(Com, &QCheckBox::toggled, this, ErrorBoundary::guard([this] { ComClick(); }));
    connect(NastavCom, &QPushButton::clicked, this, ErrorBoundary::guard([this] { NastavComClick(); }));
    connect(lampTimer, &QTimer::timeout, this, ErrorBoundary::guard([this] { onLampTimer(); }));
    connect(serialPort, &PlotterLink::received, this, [this](const QByteArray &bytes) {
        ErrorBoundary::run([this, bytes] { onRepliesArrived(bytes); });
    });
    // Queued: the message box must not open inside the port's own error
    // signal, and the port has closed itself already.
    connect(serialPort, &AfComPort::linkFailed, this,
            [](const QString &message) { ErrorBoundary::report(message); }, Qt::QueuedConnection);
}

void MainWindow::onPortChosen()
{
    setComChecked(true);
    commandListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ComClick();
}

void MainWindow::ComClick()
{
    if (Com->isChecked()) {
        lampTimer->start();
        return;
    }
    lampTimer->stop();
    for (Led *led : {Ldtr, Ldsr, Lrlsd, LRTS, Lcts})
        led->setLit(false);
}

void MainWindow::NastavComClick() { editPortSettings(*serialPort, this); }

void MainWindow::onLampTimer()
{
    Ldtr->setLit(serialPort->dtr());
    Ldsr->setLit(serialPort->PortLineState(ModemLine::DSR));
    Lrlsd->setLit(serialPort->PortLineState(ModemLine::RLSD));
    LRTS->setLit(serialPort->rts());
    Lcts->setLit(serialPort->PortLineState(ModemLine::CTS));
}

void MainWindow::onRepliesArrived(const QByteArray &bytes)
{
    QString text = replyLog->toPlainText();
    QByteArray arrived = bytes;
    // A CR LF split over two arrivals is still one line break.
    if (m_replyLogEndsWithCr && !text.isEmpty() && arrived.startsWith('\n'))
        arrived.remove(0, 1);
    if (!arrived.isEmpty())
        m_replyLogEndsWithCr = arrived.endsWith('\r');
    arrived.replace("\r\n", "\n");
    arrived.replace('\r', '\n');
    text += QString::fromLatin1(arrived);
    // A plotter that babbles must not fill the memory: only the last part
    // of what arrived is kept. Replies are a few lines, far below this.
    if (text.size() > kReplyLogMaxChars)
        text = text.right(kReplyLogMaxChars);
    replyLog->setPlainText(text);
    sleepMs(kReplyPauseMs);
}

QStringList MainWindow::replyLogLines() const
{
    const QString text = replyLog->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.constLast().isEmpty())
        lines.removeLast(); // a break at the very end adds no line
    return lines;
}

QString MainWindow::replyLogLine(int index) const
{
    const QStringList lines = replyLogLines();
    return index >= 0 && index < lines.size() ? lines[index] : QString();
}

} // namespace veldor
