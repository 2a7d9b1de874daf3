#include "interpreter/canvas.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace veldor {

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

// The cosmetic dash patterns of the Windows canvas, in pixels: on, off, ...
constexpr int kDash[] = {18, 6};
constexpr int kDot[] = {3, 3};
constexpr int kDashDot[] = {9, 6, 3, 6};
constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};

struct DashPattern {
    const int *runs = nullptr;
    int count = 0;
    int period = 0;
};

template <int N> constexpr DashPattern makePattern(const int (&runs)[N])
{
    int period = 0;
    for (int r : runs)
        period += r;
    return {runs, N, period};
}

DashPattern patternOf(PenStyle s)
{
    switch (s) {
    case PenStyle::Dash:
        return makePattern(kDash);
    case PenStyle::Dot:
        return makePattern(kDot);
    case PenStyle::DashDot:
        return makePattern(kDashDot);
    case PenStyle::DashDotDot:
        return makePattern(kDashDotDot);
    case PenStyle::Solid:
        break;
    }
    return {};
}

// For each position of one pattern period: is the pen on there?
struct DashMask {
    bool on[32] = {};
    int period = 0;
    explicit DashMask(const DashPattern &p) : period(p.period)
    {
        int pos = 0;
        for (int i = 0; i < p.count; ++i)
            for (int k = 0; k < p.runs[i]; ++k)
                on[pos++] = (i % 2) == 0;
    }
};

Qt::BrushStyle qtBrushStyle(BrushStyle s)
{
    switch (s) {
    case BrushStyle::Solid:
        return Qt::SolidPattern;
    case BrushStyle::Clear:
        return Qt::NoBrush;
    case BrushStyle::Horizontal:
        return Qt::HorPattern;
    case BrushStyle::Vertical:
        return Qt::VerPattern;
    case BrushStyle::FDiagonal:
        return Qt::FDiagPattern;
    case BrushStyle::BDiagonal:
        return Qt::BDiagPattern;
    case BrushStyle::Cross:
        return Qt::CrossPattern;
    case BrushStyle::DiagCross:
        return Qt::DiagCrossPattern;
    }
    return Qt::NoBrush;
}

i128 clampTo(i128 v, i128 lo, i128 hi) { return std::min(std::max(v, lo), hi); }

// Beyond this QPainter is not trusted with ellipse coordinates (int
// overflow, float precision, curve flattening time); the curve is then
// sampled here, only where it crosses the image.
constexpr qint64 kPainterLimit = qint64(1) << 22;

constexpr long double kTwoPi = 2.0L * std::numbers::pi_v<long double>;
// Thin arcs up to this half-axis are set pixel by pixel; bigger ones are
// left to QPainter, which skips what lies outside the image.
constexpr long double kOwnArcLimit = 2048;
constexpr int kMaxArcSamples = 20000;
// Wide curves up to this half-axis are stroked here; beyond it the pen is
// small beside the curve and QPainter's stroke has no hole to leave.
constexpr long double kOwnWideArcLimit = 20000;

// Liang-Barsky on [x0, x1] x [y0, y1]; false when nothing is left.
bool clipSegment(long double &ax, long double &ay, long double &bx, long double &by, long double x0,
                 long double y0, long double x1, long double y1)
{
    long double t0 = 0, t1 = 1;
    const long double dx = bx - ax, dy = by - ay;
    const long double p[4] = {-dx, dx, -dy, dy};
    const long double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const long double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    const long double sx = ax, sy = ay;
    ax = sx + t0 * dx;
    ay = sy + t0 * dy;
    bx = sx + t1 * dx;
    by = sy + t1 * dy;
    return true;
}

// Angle of a in [from, from + 2 pi).
long double wrapFrom(long double a, long double from)
{
    long double d = std::fmod(a - from, kTwoPi);
    if (d < 0)
        d += kTwoPi;
    return from + d;
}

} // namespace

// Centre, half-axes in pixels; parametric angle t gives the screen point
// (cx + a cos t, cy - b sin t), so growing t turns counter-clockwise on the
// screen.
struct Canvas::Ellipse {
    long double cx, cy, a, b;
    QPointF at(long double t) const { return snapped(cx + a * std::cos(t), cy - b * std::sin(t)); }
    // Rounding noise of a huge ellipse (cos(pi/2) is not quite 0) must not
    // tip an aliased line at a whole coordinate into the next column.
    static QPointF snapped(long double x, long double y)
    {
        return QPointF(double(std::round(x * 256) / 256), double(std::round(y * 256) / 256));
    }
};

Canvas::Canvas() : m_image(kWidth, kHeight, QImage::Format_RGB32) { m_image.fill(Qt::white); }

void Canvas::MoveTo(qint64 x, qint64 y)
{
    m_posX = x;
    m_posY = y;
}

void Canvas::LineTo(qint64 x, qint64 y)
{
    noteDrawn(double(m_posX), double(m_posY));
    noteDrawn(double(x), double(y));
    if (m_measureOnly)
        MoveTo(x, y);
    else if (thinPen())
        thinLine(m_posX, m_posY, x, y, false, 0);
    else
        wideLine(m_posX, m_posY, x, y);
    MoveTo(x, y);
}

// Midpoint line: pixel i along the major axis sits at minor offset
// floor((i * minorLen + majorLen / 2) / majorLen). Being a closed form, it
// lets the visible run of i be found by division, so a line of any length
// costs only its visible pixels, exactly as they would be painted unclipped.
int Canvas::thinLine(qint64 x0, qint64 y0, qint64 x1, qint64 y1, bool withEnd, int phase)
{
    const i128 dx = i128(x1) - x0, dy = i128(y1) - y0;
    const u128 ax = u128(dx < 0 ? -dx : dx), ay = u128(dy < 0 ? -dy : dy);
    const bool xMajor = ax >= ay;
    const quint64 n = quint64(xMajor ? ax : ay); // major length
    const quint64 d = quint64(xMajor ? ay : ax); // minor length
    const DashPattern pattern = patternOf(m_penStyle);
    const int period = pattern.period;
    auto nextPhase = [&](u128 count) { return period ? int((u128(phase) + count) % u128(period)) : 0; };
    const u128 count = u128(n) + (withEnd ? 1 : 0);
    if (count == 0)
        return phase;

    const i128 m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
    const int sm = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int sn = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const i128 mLim = xMajor ? kWidth : kHeight, nLim = xMajor ? kHeight : kWidth;
    const quint64 h = n / 2;
    const i128 last = i128(count) - 1;

    // Visible run of i from the major axis.
    i128 ia, ib;
    if (sm > 0) {
        ia = std::max<i128>(0, -m0);
        ib = std::min<i128>(last, mLim - 1 - m0);
    } else {
        ia = std::max<i128>(0, m0 - (mLim - 1));
        ib = std::min<i128>(last, m0);
    }
    if (ia > ib)
        return nextPhase(count);

    // Visible run of the minor offset k, then of i from it.
    i128 kLo, kHi;
    if (sn > 0) {
        kLo = -n0;
        kHi = nLim - 1 - n0;
    } else {
        kLo = n0 - (nLim - 1);
        kHi = n0;
    }
    kLo = std::max<i128>(kLo, 0);
    if (kHi < 0 || kLo > i128(d))
        return nextPhase(count);
    kHi = std::min<i128>(kHi, i128(d));
    if (kLo > 0) {
        const u128 need = u128(kLo) * n - h; // i * d >= need
        ia = std::max<i128>(ia, i128((need + d - 1) / d));
    }
    if (d > 0) {
        const u128 limit = (u128(kHi) + 1) * n - h - 1; // i * d <= limit
        ib = std::min<i128>(ib, i128(limit / d));
    }
    if (ia > ib)
        return nextPhase(count);

    // Wholly inside (the common case): no division needed.
    const bool inside = ia == 0 && ib == last && x0 >= 0 && x0 < kWidth && y0 >= 0 && y0 < kHeight;
    const u128 num = u128(ia) * d + h;
    quint64 rem = inside ? h : quint64(n ? num % n : 0);
    const i128 k = inside ? 0 : n ? i128(num / n) : 0;
    int major = int(m0 + sm * ia);
    int minor = int(n0 + sn * k);

    const QRgb penRgb = m_penColor.rgb();
    const QRgb gapRgb = m_brushColor.rgb();
    const bool paintGaps = m_brushStyle == BrushStyle::Solid;
    DashMask mask(pattern);
    int pos = nextPhase(u128(ia));

    QRgb *const bits = reinterpret_cast<QRgb *>(m_image.bits());
    const qsizetype stride = m_image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const qsizetype majorStep = xMajor ? sm : sm * stride;
    const qsizetype minorStep = xMajor ? sn * stride : sn;
    QRgb *p = xMajor ? bits + qsizetype(minor) * stride + major : bits + qsizetype(major) * stride + minor;

    const qsizetype steps = qsizetype(ib - ia + 1); // at most one image side
    for (qsizetype s = 0; s < steps; ++s) {
        if (period == 0) {
            *p = penRgb;
        } else {
            if (mask.on[pos])
                *p = penRgb;
            else if (paintGaps)
                *p = gapRgb;
            if (++pos == period)
                pos = 0;
        }
        if (s + 1 == steps)
            break;
        p += majorStep;
        // rem + d >= n, written so that it cannot overflow.
        if (rem >= n - d) {
            rem -= n - d;
            p += minorStep;
        } else {
            rem += d;
        }
    }
    return nextPhase(count);
}

void Canvas::setUpPainter(QPainter &p) const
{
    QPen pen(m_penColor);
    if (thinPen()) {
        pen.setWidth(1);
        pen.setCapStyle(Qt::FlatCap);
        const DashPattern pattern = patternOf(m_penStyle);
        if (pattern.period) {
            QList<qreal> dashes;
            for (int i = 0; i < pattern.count; ++i)
                dashes << pattern.runs[i];
            pen.setDashPattern(dashes);
        }
    } else {
        // Wide pens are always solid, with round ends and joins.
        pen.setWidth(m_penWidth);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    p.setPen(pen);
    p.setBrush(QBrush(m_brushColor, qtBrushStyle(m_brushStyle)));
    if (m_brushStyle == BrushStyle::Solid) {
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(m_brushColor);
    } else {
        p.setBackgroundMode(Qt::TransparentMode);
    }
}

void Canvas::wideLine(qint64 x0, qint64 y0, qint64 x1, qint64 y1)
{
    long double ax = x0, ay = y0, bx = x1, by = y1;
    const long double m = margin();
    if (!clipSegment(ax, ay, bx, by, -m, -m, kWidth - 1 + m, kHeight - 1 + m))
        return;
    const double o = oddWidthOffset();
    QPainter p(&m_image);
    setUpPainter(p);
    p.drawLine(QLineF(double(ax) + o, double(ay) + o, double(bx) + o, double(by) + o));
}

void Canvas::Rectangle(qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    const qint64 l = std::min(x1, x2), r = std::max(x1, x2);
    const qint64 t = std::min(y1, y2), b = std::max(y1, y2);
    if (l == r || t == b)
        return;
    noteDrawn(double(l), double(t));
    noteDrawn(double(r - 1), double(b - 1));
    if (m_measureOnly)
        return;

    if (m_brushStyle != BrushStyle::Clear) {
        const i128 il = clampTo(i128(l) + 1, 0, kWidth), ir = clampTo(i128(r) - 1, 0, kWidth);
        const i128 it = clampTo(i128(t) + 1, 0, kHeight), ib = clampTo(i128(b) - 1, 0, kHeight);
        if (il < ir && it < ib) {
            QPainter p(&m_image);
            p.fillRect(QRect(int(il), int(it), int(ir - il), int(ib - it)),
                       QBrush(m_brushColor, qtBrushStyle(m_brushStyle)));
        }
    }

    const qint64 re = r - 1, be = b - 1; // last covered column and row
    if (thinPen()) {
        if (l == re || t == be) {
            thinLine(l, t, re, be, true, 0);
            return;
        }
        int phase = thinLine(l, t, re, t, false, 0);
        phase = thinLine(re, t, re, be, false, phase);
        phase = thinLine(re, be, l, be, false, phase);
        thinLine(l, be, l, t, false, phase);
        return;
    }
    // Edges far outside are pulled in to just beyond the image: what shows
    // stays the same, QPainter gets small numbers.
    const i128 m = margin();
    const double o = oddWidthOffset();
    auto cx = [&](qint64 v) { return double(clampTo(v, -m, kWidth - 1 + m)) + o; };
    auto cy = [&](qint64 v) { return double(clampTo(v, -m, kHeight - 1 + m)) + o; };
    QPainter p(&m_image);
    setUpPainter(p);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(QPointF(cx(l), cy(t)), QPointF(cx(re), cy(be))));
}

void Canvas::FillRect(const QRect &r)
{
    if (m_brushStyle == BrushStyle::Clear)
        return;
    const QRect visible = r.normalized() & m_image.rect();
    if (visible.isEmpty())
        return;
    QPainter p(&m_image);
    p.fillRect(visible, QBrush(m_brushColor, qtBrushStyle(m_brushStyle)));
}

void Canvas::Arc(qint64 x1, qint64 y1, qint64 x2, qint64 y2, qint64 x3, qint64 y3, qint64 x4, qint64 y4)
{
    ellipsePart(false, x1, y1, x2, y2, x3, y3, x4, y4);
}

void Canvas::Pie(qint64 x1, qint64 y1, qint64 x2, qint64 y2, qint64 x3, qint64 y3, qint64 x4, qint64 y4)
{
    ellipsePart(true, x1, y1, x2, y2, x3, y3, x4, y4);
}

void Canvas::ellipsePart(bool pie, qint64 x1, qint64 y1, qint64 x2, qint64 y2, qint64 x3, qint64 y3,
                         qint64 x4, qint64 y4)
{
    const qint64 l = std::min(x1, x2), r = std::max(x1, x2);
    const qint64 t = std::min(y1, y2), b = std::max(y1, y2);
    if (l == r || t == b)
        return;
    // Like Rectangle, the ellipse covers columns l..r-1 and rows t..b-1.
    const long double w = (long double)r - l - 1, h = (long double)b - t - 1;
    const Ellipse e{l + w / 2, t + h / 2, w / 2, h / 2};

    // A ray of screen direction (dx, dy) meets the ellipse at the parametric
    // angle atan2(-dy * a, dx * b); QPainter's arc angles are parametric.
    auto param = [&](qint64 x, qint64 y) {
        return std::atan2(-((long double)y - e.cy) * e.a, ((long double)x - e.cx) * e.b);
    };
    const long double t1 = param(x3, y3);
    long double span = kTwoPi;
    if (x3 != x4 || y3 != y4) {
        span = wrapFrom(param(x4, y4), t1) - t1;
        if (span <= 0)
            span = kTwoPi; // same direction: whole ellipse
    }

    noteEllipsePart(pie, e, t1, span);
    if (m_measureOnly)
        return;

    const bool small = l >= -kPainterLimit && r <= kPainterLimit && t >= -kPainterLimit && b <= kPainterLimit;
    if (!small) {
        hugeEllipsePart(pie, e, t1, span);
        return;
    }

    if (!pie && thinPen() && std::max(e.a, e.b) <= kOwnArcLimit) {
        thinArc(e, t1, span);
        return;
    }

    constexpr double kDeg = 180.0 / std::numbers::pi;
    const QRectF rect{double(l), double(t), double(w), double(h)};
    const double startDeg = double(t1) * kDeg, spanDeg = double(span) * kDeg;
    const bool ownWideStroke = !thinPen() && std::max(e.a, e.b) <= kOwnWideArcLimit;
    if (ownWideStroke && !pie) {
        wideArc(e, t1, span);
        return;
    }
    QPainterPath path;
    if (pie) {
        path.moveTo(rect.center());
        path.arcTo(rect, startDeg, spanDeg);
        path.closeSubpath();
    } else {
        path.arcMoveTo(rect, startDeg);
        path.arcTo(rect, startDeg, spanDeg);
    }
    QPainter p(&m_image);
    setUpPainter(p);
    // The same pixel grid as the arcs set here and the wide lines.
    const double o = oddWidthOffset();
    p.translate(o, o);
    if (!pie)
        p.setBrush(Qt::NoBrush);
    if (!ownWideStroke) {
        p.drawPath(path);
        return;
    }
    // A wide pie: the inside from the path, the radii as wide lines, the
    // curve stroked here so that a small one is not left hollow.
    const QPen pen = p.pen();
    p.setPen(Qt::NoPen);
    p.drawPath(path);
    p.setPen(pen);
    const QPointF centre(double(e.cx), double(e.cy));
    for (long double a : {t1, t1 + span})
        p.drawLine(QLineF(centre, QPointF(double(e.cx + e.a * std::cos(a)), double(e.cy - e.b * std::sin(a)))));
    p.end();
    wideArc(e, t1, span);
}

void Canvas::noteEllipsePart(bool pie, const Ellipse &e, long double t1, long double span)
{
    if (!m_measureOnly) {
        // The box is enough to tell whether anything showed, and costs no
        // trigonometry on the many small circles of a plot.
        noteDrawn(double(e.cx - e.a), double(e.cy - e.b));
        noteDrawn(double(e.cx + e.a), double(e.cy + e.b));
        return;
    }
    auto note = [&](long double t) { noteDrawn(double(e.cx + e.a * std::cos(t)), double(e.cy - e.b * std::sin(t))); };
    note(t1);
    note(t1 + span);
    // The points where the curve turns back on either axis.
    const long double quarter = std::numbers::pi_v<long double> / 2;
    for (long double t = std::ceil(t1 / quarter) * quarter; t < t1 + span; t += quarter)
        note(t);
    if (pie)
        noteDrawn(double(e.cx), double(e.cy));
}

// The union of pen-sized discs set along the curve, row by row. The discs
// stand close enough that the scallops between them stay under a twentieth
// of a pixel; pixel centres sit as for wide lines (on whole coordinates for
// odd widths, between them for even ones).
void Canvas::wideArc(const Ellipse &e, long double t1, long double span)
{
    const double h = m_penWidth / 2.0;
    const double s = m_penWidth % 2 ? 0.0 : 0.5;
    const double step = std::max(0.5, std::sqrt(0.4 * h));
    const long double length = span * std::max<long double>(std::max(e.a, e.b), 1);
    const int n = int(std::min<long double>(std::ceil(length / step), 1 << 20)) + 1;
    std::vector<std::vector<std::pair<int, int>>> rows(kHeight);
    for (int i = 0; i <= n; ++i) {
        const long double t = t1 + span * i / n;
        const double px = double(e.cx + e.a * std::cos(t)), py = double(e.cy - e.b * std::sin(t));
        const double top = std::max(0.0, std::ceil(py - h - s)), bottom = std::min(kHeight - 1.0, std::floor(py + h - s));
        if (top > bottom || px + h < -1 || px - h > kWidth)
            continue;
        for (int y = int(top); y <= int(bottom); ++y) {
            const double dy = y + s - py;
            const double half = std::sqrt(std::max(0.0, h * h - dy * dy));
            const double xa = std::max(0.0, std::ceil(px - half - s)), xb = std::min(kWidth - 1.0, std::floor(px + half - s));
            if (xa <= xb)
                rows[size_t(y)].emplace_back(int(xa), int(xb));
        }
    }
    const QRgb penRgb = m_penColor.rgb();
    QRgb *const bits = reinterpret_cast<QRgb *>(m_image.bits());
    const qsizetype stride = m_image.bytesPerLine() / qsizetype(sizeof(QRgb));
    for (int y = 0; y < kHeight; ++y) {
        auto &spans = rows[size_t(y)];
        if (spans.empty())
            continue;
        std::sort(spans.begin(), spans.end());
        int end = -1;
        QRgb *row = bits + qsizetype(y) * stride;
        for (const auto &[a, b] : spans) {
            for (int x = std::max(a, end + 1); x <= b; ++x)
                row[x] = penRgb;
            end = std::max(end, b);
        }
    }
}

// A one-pixel arc as a chain of 8-connected pixels, walked from the start
// so that the dash pattern runs along the curve; the end pixel is left out
// as for a line, which closes a whole ellipse without painting a pixel twice.
// Much cheaper than a QPainter stroke for the many small circles of a plot.
void Canvas::thinArc(const Ellipse &e, long double t1, long double span)
{
    // Steps of at most about a pixel along the curve; the rotation is
    // advanced by recurrence rather than by sin and cos at every step.
    const int steps = int(std::ceil(span * std::max<long double>(std::max(e.a, e.b), 1))) + 1;
    const double dt = double(span / steps);
    const double cd = std::cos(dt), sd = std::sin(dt);
    double c = double(std::cos(t1)), s = double(std::sin(t1));
    const double cx = double(e.cx), cy = double(e.cy), a = double(e.a), b = double(e.b);

    // On a ring only two or three pixels across every pixel neighbours every
    // other one: keep them all there.
    const bool tidy = std::min(e.a, e.b) >= 1.5L;
    std::vector<QPoint> chain;
    chain.reserve(size_t(steps) + 2);
    for (int i = 0; i <= steps; ++i) {
        if (i == steps) {
            c = double(std::cos(t1 + span));
            s = double(std::sin(t1 + span));
        }
        const QPoint q(qRound(cx + a * c), qRound(cy - b * s));
        if (chain.empty() || chain.back() != q) {
            // A corner pixel between two diagonal neighbours only thickens
            // the curve.
            const size_t n = chain.size();
            if (tidy && n >= 2 && std::abs(q.x() - chain[n - 2].x()) <= 1 && std::abs(q.y() - chain[n - 2].y()) <= 1)
                chain.back() = q;
            else
                chain.push_back(q);
        }
        const double nc = c * cd - s * sd;
        s = s * cd + c * sd;
        c = nc;
    }
    size_t first = 0;
    if (span >= kTwoPi) {
        // Close the ring without a corner pixel at the seam.
        auto adjacent = [](QPoint p, QPoint q) { return std::abs(p.x() - q.x()) <= 1 && std::abs(p.y() - q.y()) <= 1; };
        while (chain.size() > 1 && chain.back() == chain.front())
            chain.pop_back();
        while (tidy && chain.size() - first > 3 && adjacent(chain[chain.size() - 2], chain[first]))
            chain.pop_back();
        while (tidy && chain.size() - first > 3 && adjacent(chain.back(), chain[first + 1]))
            ++first;
        chain.push_back(chain[first]);
    }

    const DashPattern pattern = patternOf(m_penStyle);
    const DashMask mask(pattern);
    const QRgb penRgb = m_penColor.rgb();
    const QRgb gapRgb = m_brushColor.rgb();
    const bool paintGaps = m_brushStyle == BrushStyle::Solid;
    QRgb *const bits = reinterpret_cast<QRgb *>(m_image.bits());
    const qsizetype stride = m_image.bytesPerLine() / qsizetype(sizeof(QRgb));
    int pos = 0;
    for (size_t i = first; i + 1 < chain.size(); ++i) {
        const QPoint p = chain[i];
        const bool on = pattern.period == 0 || mask.on[pos];
        if (pattern.period && ++pos == pattern.period)
            pos = 0;
        if (p.x() < 0 || p.y() < 0 || p.x() >= kWidth || p.y() >= kHeight)
            continue;
        if (on)
            bits[p.y() * stride + p.x()] = penRgb;
        else if (paintGaps)
            bits[p.y() * stride + p.x()] = gapRgb;
    }
}

// Points along the part of the arc that lies in the image (plus a margin for
// the pen), one every half pixel or so. The crossings of the ellipse with
// the margin box cut the arc into pieces wholly inside or outside it.
QVector<QPointF> Canvas::visibleArc(const Ellipse &e, long double t1, long double span) const
{
    QVector<QPointF> points;
    if (e.a <= 0 || e.b <= 0)
        return points;
    const long double m = margin();
    const long double bx0 = -m, by0 = -m, bx1 = kWidth - 1 + m, by1 = kHeight - 1 + m;
    QVector<long double> cuts{t1, t1 + span};
    auto addCut = [&](long double c) {
        const long double u = wrapFrom(c, t1);
        if (u < t1 + span)
            cuts << u;
    };
    for (long double x : {bx0, bx1}) {
        const long double c = (x - e.cx) / e.a;
        if (c >= -1 && c <= 1) {
            addCut(std::acos(c));
            addCut(-std::acos(c));
        }
    }
    for (long double y : {by0, by1}) {
        const long double s = (e.cy - y) / e.b;
        if (s >= -1 && s <= 1) {
            addCut(std::asin(s));
            addCut(std::numbers::pi_v<long double> - std::asin(s));
        }
    }
    std::sort(cuts.begin(), cuts.end());
    auto inside = [&](long double t) {
        const long double x = e.cx + e.a * std::cos(t), y = e.cy - e.b * std::sin(t);
        return x >= bx0 && x <= bx1 && y >= by0 && y <= by1;
    };
    for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
        const long double u0 = cuts[i], u1 = cuts[i + 1];
        if (!(u1 > u0) || !inside((u0 + u1) / 2))
            continue;
        if (!points.isEmpty() && points.last() != e.at(u0))
            points << QPointF(qQNaN(), qQNaN()); // separate piece
        const long double minStep = (u1 - u0) / kMaxArcSamples;
        long double t = u0;
        points << e.at(t);
        while (t < u1) {
            const long double speed =
                std::sqrt(e.a * e.a * std::sin(t) * std::sin(t) + e.b * e.b * std::cos(t) * std::cos(t));
            t = std::min(u1, t + std::max(minStep, 0.5L / std::max(speed, 1.0L)));
            points << e.at(t);
        }
    }
    return points;
}

void Canvas::hugeEllipsePart(bool pie, const Ellipse &e, long double t1, long double span)
{
    if (e.a <= 0 || e.b <= 0)
        return;
    QPainter p(&m_image);
    setUpPainter(p);

    if (pie && m_brushStyle != BrushStyle::Clear) {
        // Row by row: the pixels whose centres lie in the ellipse and in the
        // sector, filled as spans so that hatches keep the device origin.
        const QBrush brush = p.brush();
        const bool whole = span >= kTwoPi;
        for (int y = 0; y < kHeight; ++y) {
            const long double v = (e.cy - (y + 0.5L)) / e.b;
            if (v < -1 || v > 1)
                continue;
            const long double half = e.a * std::sqrt(1 - v * v);
            const long double xa = std::ceil(e.cx - half - 0.5L), xb = std::floor(e.cx + half - 0.5L);
            if (xb < 0 || xa > kWidth - 1)
                continue;
            const int from = int(std::max<long double>(xa, 0)), to = int(std::min<long double>(xb, kWidth - 1));
            int runStart = -1;
            for (int x = from; x <= to + 1; ++x) {
                bool in = false;
                if (x <= to) {
                    const double u = double(((x + 0.5L) - e.cx) / e.a);
                    in = whole || wrapFrom(std::atan2(double(v), u), t1) - t1 <= span;
                }
                if (in && runStart < 0)
                    runStart = x;
                if (!in && runStart >= 0) {
                    p.fillRect(QRect(runStart, y, x - runStart, 1), brush);
                    runStart = -1;
                }
            }
        }
    }

    const QVector<QPointF> arc = visibleArc(e, t1, span);
    qsizetype start = 0;
    for (qsizetype i = 0; i <= arc.size(); ++i) {
        if (i == arc.size() || qIsNaN(arc[i].x())) {
            if (i - start > 1)
                p.drawPolyline(arc.constData() + start, int(i - start));
            start = i + 1;
        }
    }
    if (!pie)
        return;
    const long double m = margin();
    for (long double a : {t1, t1 + span}) {
        long double ax = e.cx, ay = e.cy;
        const QPointF end = e.at(a);
        long double bx = end.x(), by = end.y();
        if (clipSegment(ax, ay, bx, by, -m, -m, kWidth - 1 + m, kHeight - 1 + m))
            p.drawLine(QLineF(Ellipse::snapped(ax, ay), Ellipse::snapped(bx, by)));
    }
}

} // namespace veldor
