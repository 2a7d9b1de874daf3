/*
 * Turns failures into messages and brings them to whoever shows them. ErrorBoundary::run catches
 * what a handler throws and passes the text to report, which prefers an installed reporter and
 * falls back on the default one. Both reporters are shared state behind function-local statics,
 * created at their first use.
 */
#include "common/errors.h"

#include <cstdio>

namespace veldor {

QString quoteInput(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        QString piece;
        if (c < 32 || c == 127)
            piece = QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else
            piece = QChar(c);
        // Room for "…" is kept unless this is the last character.
        const qsizetype room = i + 1 == text.size() ? kQuotedMaxChars : kQuotedMaxChars - 1;
        // With 60 plain characters the last one has room 60 and fits. With 61, the one at i = 59
        // has only room 59, so the ellipsis takes its place and the result is 60 long. An escape
        // is added whole or left out whole.
        if (out.size() + piece.size() > room) {
            out += u'…';
            return out;
        }
        out += piece;
    }
    return out;
}

void throwConversionError(QStringView token)
{
    throw Error(QStringLiteral("'%1' is not a valid integer value").arg(quoteInput(token)));
}

void throwListIndexError(qint64 index)
{
    throw Error(QStringLiteral("List index out of bounds (%1)").arg(index));
}

namespace {

void writeToStandardError(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

ErrorBoundary::Reporter &defaultReporter()
{
    static ErrorBoundary::Reporter r = writeToStandardError;
    return r;
}

// Installed by a test or a command-line mode for a while; empty otherwise.
ErrorBoundary::Reporter &installedReporter()
{
    static ErrorBoundary::Reporter r;
    return r;
}

} // namespace

bool ErrorBoundary::run(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const Error &e) {
        // Error is caught ahead of its base class because its message is already a QString; the
        // branch below would read the UTF-8 of what() in the local encoding.
        report(e.message());
    } catch (const std::exception &e) {
        report(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void ErrorBoundary::setReporter(Reporter r) { installedReporter() = std::move(r); }
void ErrorBoundary::resetReporter() { installedReporter() = nullptr; }
void ErrorBoundary::setDefaultReporter(Reporter r)
{
    defaultReporter() = r ? std::move(r) : Reporter(writeToStandardError);
}
void ErrorBoundary::report(const QString &message)
{
    const Reporter &r = installedReporter() ? installedReporter() : defaultReporter();
    r(message);
}

} // namespace veldor
