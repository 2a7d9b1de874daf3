/*
 * Draws an image it does not own and polls its cache key every 30 ms, so changes made by others
 * reach the screen.
 */
#include "windows/imageview.h"

#include <QMouseEvent>
#include <QPainter>

namespace veldor {

namespace {
constexpr int kRefreshIntervalMs = 30;
}

ImageView::ImageView(const QImage *image, QWidget *parent) : QWidget(parent), m_image(image)
{
    setMouseTracking(true);
    // Qt does not clear the background first, so the image has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    startTimer(kRefreshIntervalMs);
}

void ImageView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.drawImage(event->rect(), *m_image, event->rect());
    m_shownKey = m_image->cacheKey();
}

void ImageView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    Q_EMIT mouseMoved(pos.x(), pos.y());
}

void ImageView::timerEvent(QTimerEvent *)
{
    if (m_image->cacheKey() != m_shownKey)
        update();
}

} // namespace veldor
