#include "windows/bufferwindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace veldor {

ThresholdSpinBox::ThresholdSpinBox(QWidget *parent) : QSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int ThresholdSpinBox::typedValue() const
{
    bool ok = false;
    const int v = lineEdit()->text().trimmed().toInt(&ok);
    return ok ? v : minimum();
}

QValidator::State ThresholdSpinBox::validate(QString &input, int &) const
{
    const QString t = input.trimmed();
    if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+"))
        return QValidator::Intermediate;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        return QValidator::Invalid;
    return (v >= minimum() && v <= maximum()) ? QValidator::Acceptable : QValidator::Intermediate;
}

void ThresholdSpinBox::fixup(QString &input) const
{
    bool ok = false;
    const int v = input.trimmed().toInt(&ok);
    input = QString::number(ok ? qBound(minimum(), v, maximum()) : minimum());
}

// A dialog-type window: the window manager keeps it in front of the main
// window that owns it (an ordinary window would fall behind).
BufferWindow::BufferWindow(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("bufferWindow"));
    setWindowTitle(QStringLiteral("Buffer"));
    auto *layout = new QVBoxLayout(this);
    thresholdLabel = new QLabel(QStringLiteral("Zadej hodnotu, pod kterou se nesmí dostat vstupní buffer:"), this);
    thresholdLabel->setObjectName(QStringLiteral("thresholdLabel"));
    thresholdBox = new ThresholdSpinBox(this);
    thresholdBox->setObjectName(QStringLiteral("thresholdBox"));
    thresholdBox->setRange(kThresholdMin, kThresholdMax);
    thresholdBox->setValue(kThresholdStart);
    // A plotter that never answers must not hold a run for ever.
    replyTimeoutLabel = new QLabel(QStringLiteral("Čekání na odpověď plotteru (ms):"), this);
    replyTimeoutLabel->setObjectName(QStringLiteral("replyTimeoutLabel"));
    ReplyTimeout = new QSpinBox(this);
    ReplyTimeout->setObjectName(QStringLiteral("ReplyTimeout"));
    ReplyTimeout->setRange(100, 60000);
    ReplyTimeout->setSingleStep(100);
    ReplyTimeout->setValue(kReplyTimeoutStartMs);
    layout->addWidget(thresholdLabel);
    layout->addWidget(thresholdBox);
    layout->addWidget(replyTimeoutLabel);
    // Keeps the plotter's buffer full instead of waiting for it to empty
    // before every line.
    Streaming = new QCheckBox(QStringLiteral("Plynulé odesílání"), this);
    Streaming->setObjectName(QStringLiteral("Streaming"));
    layout->addWidget(ReplyTimeout);
    layout->addWidget(Streaming);
    layout->addStretch();
}

int BufferWindow::threshold() const
{
    // The run reads the box as it stands, typed text included.
    return thresholdBox->typedValue();
}

int BufferWindow::replyTimeoutMs() const { return ReplyTimeout->value(); }
bool BufferWindow::streaming() const { return Streaming->isChecked(); }

void BufferWindow::FormDeactivate()
{
    const int v = thresholdBox->typedValue();
    if (v < kThresholdMin || v > kThresholdMax)
        thresholdBox->setValue(kThresholdAfterBadValue);
}

bool BufferWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QWidget::event(event);
}

} // namespace veldor
