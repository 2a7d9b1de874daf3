/*
 * Builds a small top-level window with a prompt above a number box, and hands out the box's
 * current value on request.
 */
#include "plotter/bufferwindow.h"

#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace veldor {

BufferWindow::BufferWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Buffer"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Zadej hodnotu, pod kterou se nesmí dostat vstupní buffer:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The range must come before the value: a new QSpinBox stops at 99 and would cut 960 down to
    // that.
    SpinEdit1->setRange(50, 1024);
    SpinEdit1->setValue(960);
    layout->addWidget(Label1);
    layout->addWidget(SpinEdit1);
    layout->addStretch();
}

int BufferWindow::threshold() const { return SpinEdit1->value(); }

} // namespace veldor
