#include "windows/startup.h"

#include "windows/aboutbox.h"
#include "windows/bufferwindow.h"
#include "windows/errorbox.h"
#include "windows/helpwindow.h"
#include "windows/mainwindow.h"
#include "windows/querywindow.h"

#include <QApplication>
#include <QFont>

namespace veldor {

Windows::~Windows()
{
    // Secondary windows go first; they refer to nothing of the main window.
    bufferWindow.reset();
    queryWindow.reset();
    helpWindow.reset();
    aboutBox.reset();
    mainWindow.reset();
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
    installErrorBox();

    auto w = std::make_unique<Windows>();
    w->mainWindow = std::make_unique<MainWindow>();
    w->aboutBox = std::make_unique<AboutBox>(w->mainWindow.get());
    // Windows of the main window's own: the window manager keeps them in
    // front of it while they are shown.
    w->helpWindow = std::make_unique<HelpWindow>(w->mainWindow.get());
    w->queryWindow = std::make_unique<QueryWindow>(w->mainWindow.get());
    w->bufferWindow = std::make_unique<BufferWindow>(w->mainWindow.get());
    w->mainWindow->setSecondaryWindows(w->aboutBox.get(), w->helpWindow.get(), w->queryWindow.get(), w->bufferWindow.get());
    return w;
}

} // namespace veldor
