#pragma once

#include <QWidget>

class QLabel;

namespace veldor {

// The result window of the plotter query (queryWindow, "Dotaz na Plotter"): nine
// lines of text, one under the other.
class QueryWindow : public QWidget {
    Q_OBJECT
public:
    explicit QueryWindow(QWidget *parent = nullptr);
    // The nine lines as labels[0] .. labels[8].
    QLabel *labels[9] = {};
    QLabel *label(int n) const { return labels[n - 1]; }
    void clearLabels();
};

} // namespace veldor
