/*
 * Passes what the interpreter reports on as Qt signals that carry finished text or a pen number.
 * The constructor registers the presenter as the interpreter's listener and the destructor takes
 * it off again, so the interpreter must outlive the presenter. Captions are worded by
 * CaptionPresenter; the velocity label is chosen here.
 */
#include "interpreter/plotpresenter.h"

#include "common/constants.h"
#include "interpreter/captionpresenter.h"
#include "interpreter/interpreter.h"
#include "interpreter/numberparse.h"

namespace veldor {

namespace {

// The fastest velocity the plotter takes, in cm/s.
constexpr double kVelocityMax = 22;

} // namespace

PlotPresenter::PlotPresenter(Interpreter &plot, QObject *parent) : QObject(parent), m_plot(plot)
{
    m_plot.setListener(this);
}

PlotPresenter::~PlotPresenter() { m_plot.setListener(nullptr); }

void PlotPresenter::showStatus() { Q_EMIT captionChanged(CaptionPresenter::statusCaption(m_plot)); }

void PlotPresenter::showMouseAt(int x, int y) { Q_EMIT captionChanged(CaptionPresenter::mouseReadout(m_plot, x, y)); }

void PlotPresenter::plotChanged(const Interpreter &plot, Change change)
{
    Q_EMIT captionChanged(change == Change::DefaultCircle ? CaptionPresenter::circleCaption(plot)
                                                          : CaptionPresenter::statusCaption(plot));
}

QString PlotPresenter::velocityLabel(const Interpreter &plot)
{
    const double rounded = roundHalfEven(plot.Velocity);
    // The rounded value is tested, halves to even: 22.5 becomes 22 and shows the text VS gave,
    // 22.6 becomes 23 and shows the start label.
    if (rounded < 0 || rounded > kVelocityMax)
        return QString::fromLatin1(kVelocityAtStart);
    return QStringLiteral("VS: ") + plot.VelocityText;
}

void PlotPresenter::velocitySet(const Interpreter &plot) { Q_EMIT velocityLabelChanged(velocityLabel(plot)); }

void PlotPresenter::velocityReset() { Q_EMIT velocityLabelChanged(QString::fromLatin1(kVelocityAtStart)); }

void PlotPresenter::penSelected(int pen) { Q_EMIT selectedPenChanged(pen); }

} // namespace veldor
