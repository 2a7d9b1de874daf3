/*
 * Paints a round lamp in its colour when lit, in a darker shade when not; setLit repaints only on
 * a change.
 */
#include "windows/led.h"

#include <QPainter>

namespace veldor {

Led::Led(QColor litColour, QWidget *parent) : QWidget(parent), m_litColour(litColour) {}

void Led::setLit(bool lit)
{
    if (m_lit == lit)
        return;
    m_lit = lit;
    update();
}

void Led::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A 10 by 10 lamp gives d = 9, so the outline stays inside the widget.
    const int d = qMin(width(), height()) - 1;
    p.setPen(QColor(64, 64, 64));
    p.setBrush(m_lit ? m_litColour : m_litColour.darker(400));
    p.drawEllipse(QRectF(0.5, 0.5, d, d));
}

} // namespace veldor
