#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace veldor {

// Where a secondary window (Buffer, query, help) opens, in screen
// coordinates: to the right of the image when the screen has room there,
// else over the image as far right as it fits, never over the column of
// controls to the image's left; its top at wantedTop, moved up as far as
// needed to stay on the screen.
QPoint placeBesideControls(const QRect &screen, const QRect &image, const QSize &frame, int wantedTop);

} // namespace veldor
