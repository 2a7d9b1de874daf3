#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QVector>
#include <QPoint>
#include <QRect>

#include <algorithm>

namespace veldor {

enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot };
enum class BrushStyle { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };

// The box around everything drawn, in canvas coordinates before clipping.
struct DrawnExtent {
    double left = 0, top = 0, right = -1, bottom = -1;
    int widestPen = 0;
    bool empty() const { return right < left; }
    // Whether any of it lies on a w x h image.
    bool meets(int w, int h) const { return !empty() && right >= 0 && bottom >= 0 && left < w && top < h; }
    void add(double x, double y)
    {
        if (empty()) {
            left = right = x;
            top = bottom = y;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// The drawing surface of the screen simulation: a fixed-size bitmap with a
// pen, a brush and a current position, drawing by the rules of the classic
// Windows canvas that plot previews were made for:
//  - a line's end point is not painted;
//  - the gaps of a dashed line are painted in the brush colour while the
//    brush is solid, left untouched while it is hatched or clear;
//  - a pen wider than one pixel always draws solid;
//  - hatch lines are 8 pixels apart;
//  - Arc and Pie run counter-clockwise on the screen from the ray through
//    the first point to the ray through the second; equal points give the
//    whole ellipse;
//  - everything outside the bitmap is clipped, whatever the coordinates.
// Coordinates are 64-bit so that any value the interpreter computes can be
// handed over without overflow; clipping happens here, before QPainter.
//
// One-pixel lines, rectangle outlines and arcs are set pixel by pixel
// (exact, no antialiasing, fast for the millions of short lines and small
// circles a plot file gives); everything else goes
// through a QPainter that lives only for the one call, so image() is always
// complete. Every drawing call detaches the image, which changes its
// cacheKey(): a viewer notices new drawing by comparing cache keys.
class Canvas {
public:
    static constexpr int kWidth = 809;
    static constexpr int kHeight = 704;

    Canvas();

    QImage &image() { return m_image; }
    const QImage &image() const { return m_image; }

    QColor penColor() const { return m_penColor; }
    void setPenColor(const QColor &c) { m_penColor = c; }
    PenStyle penStyle() const { return m_penStyle; }
    void setPenStyle(PenStyle s) { m_penStyle = s; }
    int penWidth() const { return m_penWidth; }
    void setPenWidth(int w) { m_penWidth = w; }

    QColor brushColor() const { return m_brushColor; }
    void setBrushColor(const QColor &c) { m_brushColor = c; }
    BrushStyle brushStyle() const { return m_brushStyle; }
    void setBrushStyle(BrushStyle s) { m_brushStyle = s; }

    // Current position (horizontal, vertical).
    qint64 penPosX() const { return m_posX; }
    qint64 penPosY() const { return m_posY; }

    void MoveTo(qint64 x, qint64 y);
    // Line from the current position to (x, y), end point not painted;
    // (x, y) becomes the current position.
    void LineTo(qint64 x, qint64 y);
    // Outline with the pen, inside with the brush; covers x1..x2-1, y1..y2-1
    // (corners in either order). Does not move the current position.
    void Rectangle(qint64 x1, qint64 y1, qint64 x2, qint64 y2);
    // Fills with the brush only, no outline.
    void FillRect(const QRect &r);
    // Part of the ellipse inscribed in (x1,y1)-(x2,y2), pen only.
    void Arc(qint64 x1, qint64 y1, qint64 x2, qint64 y2, qint64 x3, qint64 y3, qint64 x4, qint64 y4);
    // Sector: arc plus both radii with the pen, inside with the brush.
    void Pie(qint64 x1, qint64 y1, qint64 x2, qint64 y2, qint64 x3, qint64 y3, qint64 x4, qint64 y4);

    // Everything drawn since the last reset, whether it showed or not.
    const DrawnExtent &drawnExtent() const { return m_extent; }
    void resetDrawnExtent() { m_extent = DrawnExtent{}; }
    // While on, drawing only widens the drawn extent; the image is left
    // alone (a pass that finds where a drawing lies).
    void setMeasureOnly(bool on) { m_measureOnly = on; }

private:
    struct Ellipse;
    void noteDrawn(double x, double y)
    {
        m_extent.add(x, y);
        m_extent.widestPen = std::max(m_extent.widestPen, m_penWidth);
    }
    void noteEllipsePart(bool pie, const Ellipse &e, long double t1, long double span);
    // A wide stroke along an ellipse part: every pixel within half the pen
    // width of the curve, ends round, whatever the radius.
    void wideArc(const Ellipse &e, long double t1, long double span);
    // Returns the dash phase after the line, so that an outline made of
    // several segments keeps its pattern running.
    int thinLine(qint64 x0, qint64 y0, qint64 x1, qint64 y1, bool withEnd, int phase);
    void wideLine(qint64 x0, qint64 y0, qint64 x1, qint64 y1);
    void ellipsePart(bool pie, qint64 x1, qint64 y1, qint64 x2, qint64 y2, qint64 x3, qint64 y3, qint64 x4,
                     qint64 y4);
    void thinArc(const Ellipse &e, long double t1, long double span);
    void hugeEllipsePart(bool pie, const Ellipse &e, long double t1, long double span);
    QVector<QPointF> visibleArc(const Ellipse &e, long double t1, long double span) const;
    bool thinPen() const { return m_penWidth <= 1; }
    int margin() const { return m_penWidth + 2; }
    // Aliased QPainter centres an odd-width stroke on a pixel only from the
    // pixel's middle.
    double oddWidthOffset() const { return m_penWidth % 2 ? 0.5 : 0.0; }
    void setUpPainter(class QPainter &p) const;

    QImage m_image;
    QColor m_penColor = Qt::black;
    PenStyle m_penStyle = PenStyle::Solid;
    int m_penWidth = 1;
    QColor m_brushColor = Qt::white;
    BrushStyle m_brushStyle = BrushStyle::Solid;
    qint64 m_posX = 0;
    qint64 m_posY = 0;
    DrawnExtent m_extent;
    bool m_measureOnly = false;
};

} // namespace veldor
