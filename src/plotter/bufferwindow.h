#pragma once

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

// The Buffer window (Form6): the free-buffer threshold below which the run
// waits before sending the next line, and how long to wait for a reply.
class BufferWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThresholdMin = 50;
    static constexpr int kThresholdMax = 1024;
    static constexpr int kThresholdStart = 960;
    static constexpr int kThresholdAfterBadValue = 1000;
    static constexpr int kReplyTimeoutStartMs = 1000;

    explicit BufferWindow(QWidget *parent = nullptr);

    // The threshold, read afresh at every comparison.
    int threshold() const;
    int replyTimeoutMs() const;
    // The streaming mode is chosen (unticked at start).
    bool streaming() const;

    // When the window loses activation, a value outside the range becomes
    // 1000 (not the start value).
    void FormDeactivate();

    QLabel *Label1 = nullptr;
    ThresholdSpinBox *SpinEdit1 = nullptr;
    QLabel *Label2 = nullptr;
    QSpinBox *ReplyTimeout = nullptr;
    QCheckBox *Streaming = nullptr;

protected:
    bool event(QEvent *event) override;
};

} // namespace veldor
