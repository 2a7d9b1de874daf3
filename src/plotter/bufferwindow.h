#pragma once

#include <QWidget>

class QLabel;
class QSpinBox;

namespace veldor {

// The Buffer window (Form6): the free-buffer threshold below which the run
// waits before sending the next line, and how long to wait for a reply.
class BufferWindow : public QWidget {
    Q_OBJECT
public:
    explicit BufferWindow(QWidget *parent = nullptr);

    // The threshold, read afresh at every comparison.
    int threshold() const;

    QLabel *Label1 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
};

} // namespace veldor
