/*
 * Turns the interpreter's plot numbers into Czech caption texts and keeps no state beyond constant
 * text pieces built once. The status caption, rewritten after drawing commands, is assembled in
 * one reserved string with the digits appended directly, while the circle caption makes do with
 * plain temporaries. The mouse read-out is the status caption with the pointer position added
 * behind it.
 */
#include "interpreter/captionpresenter.h"

#include "interpreter/interpreter.h"
#include "interpreter/numberparse.h"

#include <limits>

namespace veldor::CaptionPresenter {

namespace {

constexpr qint64 kCaptionLimit = std::numeric_limits<qint64>::max();

QString captionNumber(double v) { return QString::number(toBoundedInt(v, kCaptionLimit)); }

// Appends a caption number without a temporary string: the status caption
// is rewritten after every drawing command.
void appendNumber(QString &s, double v)
{
    qint64 n = toBoundedInt(v, kCaptionLimit);
    char buffer[24];
    char *end = buffer + sizeof buffer;
    char *p = end;
    const bool negative = n < 0;
    // Negating in unsigned arithmetic also covers the smallest qint64, whose magnitude does not
    // fit a qint64. For -120 the loop stores 0, 2, 1 from the back of the buffer towards the
    // front, then the sign goes before them.
    quint64 m = negative ? quint64(0) - quint64(n) : quint64(n);
    // Runs at least once, so zero prints as 0 and not as nothing.
    do {
        *--p = char('0' + m % 10);
        m /= 10;
    } while (m);
    if (negative)
        *--p = '-';
    s += QLatin1StringView(p, end - p);
}

const QString &captionHead()
{
    static const QString s = QStringLiteral("VELDOR - 7341") + QString(21, u' ') + QStringLiteral("Pozice pisátka:") +
                             QString(7, u' ') + QStringLiteral("X2: ");
    return s;
}

} // namespace

QString statusCaption(const Interpreter &plot)
{
    static const QString y2 = QStringLiteral(",   Y2: ");
    static const QString radius = QString(11, u' ') + QStringLiteral("poloměr: ");
    static const QString angleA = QString(8, u' ') + QStringLiteral("úhelA:= ");
    static const QString angle1 = QString(8, u' ') + QStringLiteral("úhel1:= ");
    QString s;
    s.reserve(176);
    s += captionHead();
    appendNumber(s, plot.PenX);
    s += y2;
    appendNumber(s, plot.PenY);
    s += radius;
    appendNumber(s, plot.Radius);
    s += angleA;
    appendNumber(s, plot.StartAngle);
    s += angle1;
    appendNumber(s, plot.SweepAngle);
    return s;
}

QString circleCaption(const Interpreter &plot)
{
    QString s;
    s.reserve(180);
    s += QStringLiteral("VELDOR - 7341") + QString(18, u' ') + QStringLiteral("Pozice pisátka:") + QString(7, u' ') +
         QStringLiteral("x1: ");
    s += captionNumber(plot.PlotX);
    s += QStringLiteral(",   y1: ");
    s += captionNumber(plot.PlotY);
    s += QString(7, u' ') + QStringLiteral("x2: ");
    s += captionNumber(plot.PenX);
    s += QStringLiteral(",   y2: ");
    s += captionNumber(plot.PenY);
    s += QString(6, u' ') + QStringLiteral("pol: ");
    s += captionNumber(plot.Radius);
    s += QString(6, u' ') + QStringLiteral("uhelA:= ");
    s += captionNumber(plot.StartAngle);
    s += QString(6, u' ') + QStringLiteral("uhel1:= ");
    s += captionNumber(plot.SweepAngle);
    return s;
}

QString mouseReadout(const Interpreter &plot, int x, int y)
{
    // X shows the row y and Y the column x, because plotter X runs down the image. The arg() calls
    // bind to the last literal alone.
    return statusCaption(plot) + QString(29, u' ') + QStringLiteral("Myš:  X=%1,   Y=%2").arg(y).arg(x);
}

} // namespace veldor::CaptionPresenter
