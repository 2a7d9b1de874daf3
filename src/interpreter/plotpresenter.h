#pragma once

#include "interpreter/plotlistener.h"

#include <QObject>
#include <QString>

namespace veldor {

// Turns what the interpreter tells into what the window shows: the caption,
// the velocity label's text and which pen button is the selected one. No
// widgets: the window binds its controls to the signals; a host without a
// window binds what it needs, or has no presenter at all.
class PlotPresenter : public QObject, public PlotListener {
    Q_OBJECT
public:
    // Listens to plot from now until it is destroyed.
    explicit PlotPresenter(Interpreter &plot, QObject *parent = nullptr);
    ~PlotPresenter() override;

    // The status caption from the plot state as it stands (after Clear).
    void showStatus();
    // The mouse over the image at column x, row y.
    void showMouseAt(int x, int y);

    void plotChanged(const Interpreter &plot, Change change) override;
    void velocitySet(const Interpreter &plot) override;
    void velocityReset() override;
    void penSelected(int pen) override;

    // The velocity label's text for the velocity VS set: what it wrote, or
    // the plotter's own when outside what the plotter takes.
    static QString velocityLabel(const Interpreter &plot);

Q_SIGNALS:
    void captionChanged(const QString &caption);
    void velocityLabelChanged(const QString &text);
    // The button of pen (1..8) is the selected one; 0: none is.
    void selectedPenChanged(int pen);

private:
    Interpreter &m_plot;
};

} // namespace veldor
