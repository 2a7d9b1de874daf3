#pragma once

#include <QImage>
#include <QWidget>

namespace veldor {

// imageView: shows the canvas bitmap and reports mouse movement over it.
// The bitmap changes outside Qt's knowledge (the interpreter paints into
// it), so the view watches the image's cache key and repaints when it moved.
class ImageView : public QWidget {
    Q_OBJECT
public:
    ImageView(const QImage *image, QWidget *parent = nullptr);

Q_SIGNALS:
    void mouseMoved(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    const QImage *m_image;
    qint64 m_shownKey = 0;
};

} // namespace veldor
