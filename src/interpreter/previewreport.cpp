/*
 * Works out the view that fits a drawing into the image, and words the notes on what a preview did
 * not show. For the fit, the host's lines run through a separate Interpreter and a measuring
 * Canvas, with MeasureHost keeping the pen state away from the real host. The extent left in that
 * canvas is scaled back and turned into a zoom and two offsets. The notes only read the state of a
 * run already made.
 */
#include "interpreter/previewreport.h"

#include "common/errors.h"

#include <cmath>
#include <limits>

namespace veldor {

namespace {

// The measuring pass runs at this many times the plain zoom, so that its
// rounding to pixels costs nothing once scaled back.
constexpr double kMeasureZoomFactor = 1024;
constexpr double kFitMarginPx = 8;

// The lines of another host, with a pen box and a window that go nowhere.
class MeasureHost : public InterpreterHost {
public:
    explicit MeasureHost(const InterpreterHost &lines) : m_lines(lines) {}
    bool penDown() const override { return m_pen; }
    void setPenDown(bool down) override { m_pen = down; }
    int zoomPercent() const override { return 100; }
    int lineCount() const override { return m_lines.lineCount(); }
    QByteArray line(int index) const override { return m_lines.line(index); }

private:
    // Held by reference, so the wrapped host must outlive this one.
    const InterpreterHost &m_lines;
    bool m_pen = true;
};

} // namespace

std::optional<ViewFit> fitDrawingToImage(const InterpreterHost &lines)
{
    MeasureHost host(lines);
    Canvas canvas;
    canvas.setMeasureOnly(true);
    Interpreter in(host, canvas);
    in.startAfresh(Qt::white);
    in.setViewFit(ViewFit{100 * kMeasureZoomFactor, 0, 0});
    const int count = host.lineCount();
    for (int i = 0; i < count; ++i) {
        try {
            in.ExecuteCommandLine(i);
        } catch (const Error &) {
            break; // a run stops there too
        }
    }
    const DrawnExtent &e = canvas.drawnExtent();
    if (e.empty())
        return std::nullopt;
    // Back from the measuring zoom to pixels at 100 percent, the unit the margin and the image
    // size are in.
    const double left = e.left / kMeasureZoomFactor, right = e.right / kMeasureZoomFactor;
    const double top = e.top / kMeasureZoomFactor, bottom = e.bottom / kMeasureZoomFactor;
    const double margin = kFitMarginPx + e.widestPen / 2.0;
    const double roomX = Canvas::kWidth - 1 - 2 * margin, roomY = Canvas::kHeight - 1 - 2 * margin;
    const double width = right - left, height = bottom - top;
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // The tighter direction decides, which keeps the aspect. A direction without extent sets no
    // limit: a horizontal line is scaled by its width alone.
    double scale = std::min(width > 0 ? roomX / width : kNone, height > 0 ? roomY / height : kNone);
    if (!std::isfinite(scale) || scale <= 0)
        scale = 1; // a single point: plain size, centred
    ViewFit fit;
    fit.zoomPercent = 100 * scale;
    // Centres the scaled drawing in the room. With margin 10, roomX 400, left 50, width 100 and
    // scale 2 the offset is 10 + 100 - 100 = 10, so the edges land at 110 and 310, each 100 from
    // its end of the room.
    fit.columnOffset = margin + (roomX - width * scale) / 2 - left * scale;
    fit.rowOffset = margin + (roomY - height * scale) / 2 - top * scale;
    return fit;
}

QStringList previewNotes(const Interpreter &interpreter, const Canvas &canvas, const QString &fitSwitch,
                         bool wholeRun)
{
    QStringList notes;
    const DrawnExtent &e = canvas.drawnExtent();
    // A single step may rightly draw nothing, so an empty extent is noted only for a whole run.
    if (wholeRun && e.empty())
        notes << QStringLiteral("Náhled nic nenakreslil.");
    else if (!e.empty() && !e.meets(Canvas::kWidth, Canvas::kHeight))
        notes << QStringLiteral("Výkres leží celý mimo obrázek (ukáže ho %1).").arg(fitSwitch);
    const std::vector<LeftOutCount> leftOut = interpreter.leftOut();
    if (!leftOut.empty()) {
        QStringList parts;
        for (const LeftOutCount &c : leftOut) {
            const QString name = c.mnemonic.isEmpty() ? QStringLiteral("jiné") : QString::fromLatin1(c.mnemonic);
            parts << QStringLiteral("%1 %2×").arg(name).arg(c.count);
        }
        notes << QStringLiteral("Náhled vynechal: ") + parts.join(QStringLiteral(", "));
    }
    return notes;
}

} // namespace veldor
