#include "app/startup.h"

#include "app/aboutbox.h"
#include "app/helpwindow.h"
#include "app/mainwindow.h"
#include "plotter/bufferwindow.h"
#include "plotter/querywindow.h"

#include <QApplication>
#include <QFont>

namespace veldor {

Windows::~Windows()
{
    // Secondary windows go first; they refer to nothing of the main window.
    Form6.reset();
    Form5.reset();
    Form4.reset();
    aboutBox.reset();
    Form1.reset();
}

std::unique_ptr<Windows> createWindows()
{
    // The interface was laid out for "MS Sans Serif" 8 pt; DejaVu Sans is
    // the nearest face a Debian machine is sure to have.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    QApplication::setFont(font);

    auto w = std::make_unique<Windows>();
    w->Form1 = std::make_unique<MainWindow>();
    w->aboutBox = std::make_unique<AboutBox>(w->Form1.get());
    // Windows of the main window's own: the window manager keeps them in
    // front of it while they are shown.
    w->Form4 = std::make_unique<HelpWindow>(w->Form1.get());
    w->Form5 = std::make_unique<QueryWindow>(w->Form1.get());
    w->Form6 = std::make_unique<BufferWindow>(w->Form1.get());
    w->Form1->setSecondaryWindows(w->aboutBox.get(), w->Form4.get(), w->Form5.get(), w->Form6.get());
    return w;
}

} // namespace veldor
