#include "interpreter/canvas.h"

namespace veldor {

Canvas::Canvas() : m_image(kWidth, kHeight, QImage::Format_RGB32) { m_image.fill(Qt::white); }

void Canvas::MoveTo(qint64 x, qint64 y)
{
    m_posX = x;
    m_posY = y;
}

void Canvas::LineTo(qint64 x, qint64 y) { MoveTo(x, y); }
void Canvas::Rectangle(qint64, qint64, qint64, qint64) {}
void Canvas::FillRect(const QRect &) {}
void Canvas::Arc(qint64, qint64, qint64, qint64, qint64, qint64, qint64, qint64) {}
void Canvas::Pie(qint64, qint64, qint64, qint64, qint64, qint64, qint64, qint64) {}

} // namespace veldor
