#pragma once

#include <QWidget>

namespace veldor {

// A small round lamp, lit or dark.
class Led : public QWidget {
    Q_OBJECT
public:
    explicit Led(QColor litColour, QWidget *parent = nullptr);
    bool isLit() const { return m_lit; }
    void setLit(bool lit);
    QSize sizeHint() const override { return {10, 10}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_litColour;
    bool m_lit = false;
};

} // namespace veldor
