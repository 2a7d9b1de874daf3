// Drawing rates of the canvas alone: the interpreter's run time on big plot
// files is mostly these calls. Prints one figure per kind of call.
#include "interpreter/canvas.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>

using namespace veldor;

namespace {

// Times the whole loop and divides by count, so count must be above zero, and the figure includes
// the std::function call and the caller's own coordinate arithmetic. At 500 ns per call, 1e9 / 500
// prints 2000000 calls/s.
void measure(const char *what, int count, const std::function<void(int)> &draw)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        draw(i);
    const double ns = double(timer.nsecsElapsed()) / count;
    std::printf("%-34s %9.0f calls/s  %8.1f ns/call\n", what, 1e9 / ns, ns);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    Canvas c;
    // The fixed seed gives the same points in each run, so figures can be compared.
    QRandomGenerator rng(7341);
    constexpr int kPoints = 4096;
    QList<QPoint> pts;
    for (int i = 0; i < kPoints; ++i)
        pts << QPoint(rng.bounded(Canvas::kWidth), rng.bounded(Canvas::kHeight));
    // Shrinks the spread of the points to an eighth and shifts it by 300, which keeps successive
    // lines short: 80,160 becomes 310,320.
    auto near = [&](int i) { return pts[i % kPoints] / 8 + QPoint(300, 300); };

    measure("LineTo, short, solid", 2000000, [&](int i) { c.LineTo(near(i).x(), near(i).y()); });
    c.setPenStyle(PenStyle::DashDot);
    measure("LineTo, short, dash-dot", 2000000, [&](int i) { c.LineTo(near(i).x(), near(i).y()); });
    c.setPenStyle(PenStyle::Solid);
    measure("LineTo, across the image", 500000, [&](int i) { c.LineTo(pts[i % kPoints].x(), pts[i % kPoints].y()); });
    measure("LineTo, clipped, huge", 500000, [&](int i) {
        // The sign flips from call to call, so after the first call x jumps between about -2^50
        // and 2^50. The shift needs qint64, as 2^50 does not fit an int.
        c.LineTo((i % 2 ? 1 : -1) * (qint64(1) << 50) + i, qint64(i % 704) << 20);
    });
    c.setPenWidth(3);
    measure("LineTo, 3 px wide", 200000, [&](int i) { c.LineTo(near(i).x(), near(i).y()); });
    c.setPenWidth(1);
    measure("Arc, whole circle r=40", 200000, [&](int i) {
        const QPoint p = near(i);
        c.Arc(p.x() - 40, p.y() - 40, p.x() + 40, p.y() + 40, p.x(), p.y(), p.x(), p.y());
    });
    measure("Pie, quarter r=40", 200000, [&](int i) {
        const QPoint p = near(i);
        c.Pie(p.x() - 40, p.y() - 40, p.x() + 40, p.y() + 40, p.x() + 40, p.y(), p.x(), p.y() - 40);
    });
    measure("Rectangle 60x40", 500000, [&](int i) {
        const QPoint p = near(i);
        c.Rectangle(p.x(), p.y(), p.x() + 60, p.y() + 40);
    });
    measure("Arc, r=1e9, crossing the image", 2000, [&](int i) {
        const qint64 r = 1000000000;
        // The top of the circle lies at x 400 and y 300 to 349, so the part near the image is
        // almost flat.
        c.Arc(400 - r, 300 + i % 50, 400 + r, 300 + 2 * r, 0, 0, 0, 0);
    });
    return 0;
}
