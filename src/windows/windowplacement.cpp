/*
 * Computes the top left corner for a secondary window from plain rectangles, without asking any
 * window.
 */
#include "windows/windowplacement.h"

#include <algorithm>

namespace veldor {

namespace {

constexpr int kGap = 8;

} // namespace

QPoint placeBesideControls(const QRect &screen, const QRect &image, const QSize &frame, int wantedTop)
{
    const int screenRight = screen.x() + screen.width();
    int x = image.x() + image.width() + kGap;
    // Screen 1920 wide, image from 200 to 1600, frame 400: 1608 would end at 2008, so x becomes
    // 1512.
    if (x + frame.width() > screenRight)
        x = std::max(image.x() + kGap, screenRight - frame.width() - kGap);
    const int screenBottom = screen.y() + screen.height();
    // The outer max wins for a frame taller than the screen, keeping its top visible.
    const int y = std::max(screen.y(), std::min(wantedTop, screenBottom - frame.height()));
    return {x, y};
}

} // namespace veldor
