#pragma once

#include <QImage>
#include <QList>
#include <QPoint>

// Every pixel of the image that differs from the background, in row order.
inline QList<QPoint> paintedPixels(const QImage &img, QRgb background = 0xffffffff)
{
    QList<QPoint> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != background)
                out << QPoint(x, y);
    return out;
}
