#include "windows/querywindow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veldor {

// A dialog-type window: the window manager keeps it in front of the main
// window that owns it (an ordinary window would fall behind).
QueryWindow::QueryWindow(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("queryWindow"));
    setWindowTitle(QStringLiteral("Dotaz na Plotter"));
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < 9; ++i) {
        labels[i] = new QLabel(this);
        labels[i]->setObjectName(QStringLiteral("answerLine%1").arg(i + 1));
        labels[i]->setWordWrap(true);
        labels[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(labels[i]);
    }
    for (int n : {1, 2, 5, 8, 9}) {
        QFont f = label(n)->font();
        f.setBold(true);
        label(n)->setFont(f);
    }
    layout->addStretch();
    resize(560, 260);
}

void QueryWindow::clearLabels()
{
    for (QLabel *l : labels)
        l->clear();
}

} // namespace veldor
