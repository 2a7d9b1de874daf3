// The port picker, Com, the settings dialog, the lamps and the replies.
#include "app/led.h"
#include "app/mainwindow.h"
#include "common/errors.h"
#include "common/pump.h"
#include "plotter/afcomport.h"
#include "plotter/portcombobox.h"

#include <QCheckBox>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace veldor {

namespace {

constexpr int kReplyPauseMs = 50;
constexpr qsizetype kMemo2MaxChars = 64 * 1024;

} // namespace

void MainWindow::connectPortHandlers()
{
    connect(AfPortComboBox1, &PortComboBox::portChosen, this, [this](const QString &text) {
        ErrorBoundary::run([this, text] {
            AfPortComboBox1Change();
            AfPortComboBox1->openChosen(text);
        });
    });
    // toggled, not clicked: the keyboard changes the box too. Changes made
    // by code go through setComChecked, which calls ComClick itself.
    connect(Com, &QCheckBox::toggled, this, ErrorBoundary::guard([this] { ComClick(); }));
    connect(NastavCom, &QPushButton::clicked, this, ErrorBoundary::guard([this] { NastavComClick(); }));
    connect(Timer1, &QTimer::timeout, this, ErrorBoundary::guard([this] { Timer1Timer(); }));
    connect(AfComPort1, &PlotterLink::received, this, [this](const QByteArray &bytes) {
        ErrorBoundary::run([this, bytes] { AfComPort1DataRecived(bytes); });
    });
    // Queued: the message box must not open inside the port's own error
    // signal, and the port has closed itself already.
    connect(AfComPort1, &AfComPort::linkFailed, this,
            [](const QString &message) { ErrorBoundary::report(message); }, Qt::QueuedConnection);
}

void MainWindow::AfPortComboBox1Change()
{
    setComChecked(true);
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    StepDelayMs = 175;
    Timer1->start();
}

void MainWindow::ComClick()
{
    if (Com->isChecked()) {
        StepDelayMs = 175;
        Timer1->start();
        return;
    }
    StepDelayMs = 3;
    Timer1->stop();
    for (Led *led : {Ldtr, Ldsr, Lrlsd, LRTS, Lcts})
        led->setLit(false);
}

void MainWindow::NastavComClick() { AfComPort1->PortSettingsDialog(this); }

void MainWindow::Timer1Timer()
{
    Ldtr->setLit(AfComPort1->dtr());
    Ldsr->setLit(AfComPort1->PortLineState(ModemLine::DSR));
    Lrlsd->setLit(AfComPort1->PortLineState(ModemLine::RLSD));
    LRTS->setLit(AfComPort1->rts());
    Lcts->setLit(AfComPort1->PortLineState(ModemLine::CTS));
}

void MainWindow::AfComPort1DataRecived(const QByteArray &bytes)
{
    QString text = Memo2->toPlainText();
    QByteArray arrived = bytes;
    // A CR LF split over two arrivals is still one line break.
    if (m_memo2EndsWithCr && !text.isEmpty() && arrived.startsWith('\n'))
        arrived.remove(0, 1);
    if (!arrived.isEmpty())
        m_memo2EndsWithCr = arrived.endsWith('\r');
    arrived.replace("\r\n", "\n");
    arrived.replace('\r', '\n');
    text += QString::fromLatin1(arrived);
    // A plotter that babbles must not fill the memory: only the last part
    // of what arrived is kept. Replies are a few lines, far below this.
    if (text.size() > kMemo2MaxChars)
        text = text.right(kMemo2MaxChars);
    Memo2->setPlainText(text);
    sleepMs(kReplyPauseMs);
}

QStringList MainWindow::memo2Lines() const
{
    const QString text = Memo2->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.constLast().isEmpty())
        lines.removeLast(); // a break at the very end adds no line
    return lines;
}

QString MainWindow::memo2Line(int index) const
{
    const QStringList lines = memo2Lines();
    return index >= 0 && index < lines.size() ? lines[index] : QString();
}

} // namespace veldor
