#include "common/errors.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace veldor {

void throwConversionError(const QString &token)
{
    throw Error(QStringLiteral("'%1' is not a valid integer value").arg(token));
}

void throwListIndexError(qint64 index)
{
    throw Error(QStringLiteral("List index out of bounds (%1)").arg(index));
}

namespace {

void showErrorBox(const QString &message)
{
    QWidget *parent = QApplication::activeWindow();
    QMessageBox::critical(parent, QCoreApplication::applicationName(), message);
}

ErrorBoundary::Reporter &reporter()
{
    static ErrorBoundary::Reporter r = showErrorBox;
    return r;
}

} // namespace

bool ErrorBoundary::run(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const Error &e) {
        report(e.message());
    } catch (const std::exception &e) {
        report(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void ErrorBoundary::setReporter(Reporter r) { reporter() = std::move(r); }
void ErrorBoundary::resetReporter() { reporter() = showErrorBox; }
void ErrorBoundary::report(const QString &message) { reporter()(message); }

} // namespace veldor
