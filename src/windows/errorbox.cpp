/*
 * Shows each message that reaches ErrorBoundary's default reporter in a modal box over the window
 * active at that moment.
 */
#include "windows/errorbox.h"

#include "common/errors.h"

#include <QApplication>
#include <QMessageBox>

namespace veldor {

void installErrorBox()
{
    ErrorBoundary::setDefaultReporter([](const QString &message) {
        QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), message);
    });
}

} // namespace veldor
