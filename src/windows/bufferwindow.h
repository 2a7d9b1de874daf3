#pragma once

#include "common/constants.h"

#include <QSpinBox>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace veldor {

// The threshold box: any whole number may be typed; leaving the box brings
// a value outside the range to the nearer bound. Text that is not a number
// reads as the minimum.
class ThresholdSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit ThresholdSpinBox(QWidget *parent = nullptr);
    // The typed value, unclamped; the minimum when the text is no number.
    int typedValue() const;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

// The Buffer window : the free-buffer threshold below which the run
// waits before sending the next line, and how long to wait for a reply.
class BufferWindow : public QWidget {
    Q_OBJECT
public:
    explicit BufferWindow(QWidget *parent = nullptr);

    // The threshold, read afresh at every comparison.
    int threshold() const;
    int replyTimeoutMs() const;
    // The streaming mode is chosen (unticked at start).
    bool streaming() const;

    // When the window loses activation, a value outside the range becomes
    // 1000 (not the start value).
    void FormDeactivate();

    QLabel *thresholdLabel = nullptr;
    ThresholdSpinBox *thresholdBox = nullptr;
    QLabel *replyTimeoutLabel = nullptr;
    QSpinBox *ReplyTimeout = nullptr;
    QCheckBox *Streaming = nullptr;

protected:
    bool event(QEvent *event) override;
};

} // namespace veldor
