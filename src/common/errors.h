#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace veldor {

// The one error type of the program. Raised anywhere inside a handler, it
// ends that handler; ErrorBoundary::run shows its message in the standard
// error box. Nothing may throw through Qt's signal machinery, so every
// entry point from a signal goes through ErrorBoundary::run.
class Error : public std::exception {
public:
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Input or a plotter reply as a message shows it: control bytes (below 32,
// and DEL) written as "\x1b", so a reply cannot drive the terminal or the
// error box, and at most kQuotedMaxChars characters, the last one "…" when
// the text is longer.
inline constexpr qsizetype kQuotedMaxChars = 60;
QString quoteInput(QStringView text);

// "'%s' is not a valid integer value", the token quoted by quoteInput.
[[noreturn]] void throwConversionError(QStringView token);
// "List index out of bounds (%d)"
[[noreturn]] void throwListIndexError(qint64 index);

class ErrorBoundary {
public:
    using Reporter = std::function<void(const QString &message)>;

    // Runs one handler. An Error (or any std::exception) raised inside ends
    // it and is reported; what the handler did before stays. Returns false
    // when the handler ended with an error.
    static bool run(const std::function<void()> &handler);
    // The handler wrapped for a signal connection: each call runs it
    // through run().
    static std::function<void()> guard(std::function<void()> handler)
    {
        return [handler = std::move(handler)] { run(handler); };
    }

    // The reporter in force. The core's own default writes the message to
    // standard error; the windows make the standard error box the default
    // (windows/errorbox.h). Tests and the command-line modes install their
    // own for a while, which the default does not replace, and then reset.
    // An empty default is standard error again.
    static void setReporter(Reporter reporter);
    static void resetReporter();
    static void setDefaultReporter(Reporter reporter);
    static void report(const QString &message);
};

} // namespace veldor
