/*
 * Checks how error texts are made fit to print and where they are sent. The quoting tests cover
 * escapes for control characters and the cut at a maximum length, first directly and then inside a
 * conversion error. The last test follows messages through ErrorBoundary, whose reporters are
 * shared by the whole process and so have to be put back at the end.
 */
#include "common/errors.h"

#include <QTest>

using namespace veldor;

class TestErrors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void quoteInput_data();
    void quoteInput();
    void conversionErrorQuotes();
    void reporterInForce();
};

void TestErrors::quoteInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << QStringLiteral("abc") << QStringLiteral("abc");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("terminal title") << QStringLiteral("\x1b]0;TITLE\x07") << QStringLiteral("\\x1b]0;TITLE\\x07");
    QTest::newRow("DEL and line breaks") << QStringLiteral("a\x7f\r\n") << QStringLiteral("a\\x7f\\x0d\\x0a");
    QTest::newRow("Czech kept") << QStringLiteral("1č") << QStringLiteral("1č");
    QTest::newRow("exactly 60") << QString(60, u'7') << QString(60, u'7');
    // The ellipsis counts towards the limit: 59 characters and the mark make 60.
    QTest::newRow("61 is cut") << QString(61, u'7') << QString(59, u'7') + u'…';
    QTest::newRow("10 MB") << QString(10 << 20, u'7') << QString(59, u'7') + u'…';
    // An escape is never cut in half.
    QTest::newRow("escape at the cut") << QString(57, u'a') + QStringLiteral("\x1b\x1b")
                                       << QString(57, u'a') + u'…';
    // 56 characters and the four of "\x1b" make exactly 60. With 57, as in the row before, the
    // escape would reach 61 and is left out whole.
    QTest::newRow("escape fits at the end") << QString(56, u'a') + QStringLiteral("\x1b")
                                            << QString(56, u'a') + QStringLiteral("\\x1b");
}

void TestErrors::quoteInput()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    // Qualified because the test method has the same name and would hide the function.
    const QString got = veldor::quoteInput(text);
    QCOMPARE(got, quoted);
    QVERIFY(got.size() <= kQuotedMaxChars);
}

void TestErrors::conversionErrorQuotes()
{
    try {
        throwConversionError(QStringLiteral("\x1b]0;x\x07") + QString(100, u'9'));
        QFAIL("no error raised");
    } catch (const Error &e) {
        // The two escapes take 4 characters each and "]0;x" another 4, so 12 of the 59 are used
        // and 47 nines fit before the ellipsis.
        QCOMPARE(e.message(), QStringLiteral("'\\x1b]0;x\\x07%1…' is not a valid integer value").arg(QString(59 - 12, u'9')));
    }
}

// A reporter a test installs stays in force when the windows later make the
// error box the default; reset hands the messages to the default again.
void TestErrors::reporterInForce()
{
    QStringList installed, byDefault;
    ErrorBoundary::setReporter([&](const QString &m) { installed << m; });
    ErrorBoundary::setDefaultReporter([&](const QString &m) { byDefault << m; });
    // run() returns false when it has caught and reported an error, and true when the call went
    // through.
    QVERIFY(!ErrorBoundary::run([] { throw Error(QStringLiteral("first")); }));
    ErrorBoundary::resetReporter();
    QVERIFY(!ErrorBoundary::run([] { throw Error(QStringLiteral("second")); }));
    QVERIFY(ErrorBoundary::run([] {}));
    QCOMPARE(installed, QStringList{QStringLiteral("first")});
    QCOMPARE(byDefault, QStringList{QStringLiteral("second")});
    // The default reporter refers to a local list, so it must be gone before this function
    // returns.
    ErrorBoundary::setDefaultReporter(nullptr);
}

QTEST_MAIN(TestErrors)
#include "tst_errors.moc"
