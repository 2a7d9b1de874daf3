/*
 * Drives a TextView with simulated keys and mouse clicks and checks the document's bytes, the
 * caret and the selection. Each row of key steps goes through simulate to a view holding the same
 * two lines, and the result is compared once all steps are done. The click test works on a view of
 * its own and derives its points from the font's metrics. Caret positions count a line break as
 * one, while the expected bytes hold it as \r\n, so the two numbers drift apart after the first
 * line.
 */
#include "windows/textview.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace veldor;


class TestTextView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keys_data();
    void keys();
    void clickPutsCaret();
};

namespace {

// Steps of a row: text to type, or a key such as "[Shift+Right]".
void simulate(QWidget *w, const QStringList &steps)
{
    for (const QString &step : steps) {
        // Only a step bracketed at both ends is a key, and it must hold that key alone; text and
        // keys therefore go in separate steps.
        if (step.startsWith(u'[') && step.endsWith(u']')) {
            const QKeyCombination k = QKeySequence::fromString(step.mid(1, step.size() - 2))[0];
            QTest::keyClick(w, k.key(), k.keyboardModifiers());
        } else {
            // As a keyboard layout sends it: the character, no key code
            // (QTest knows keys for ASCII only).
            for (QChar c : step) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(w, &press);
            }
        }
    }
}

} // namespace

// Keys on the text "IN;\nPA1,2;\n" with the caret at the start.
void TestTextView::keys_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("cursor");
    QTest::newRow("typing") << QStringList{"SP1;"} << QByteArray("SP1;IN;\r\nPA1,2;\r\n") << qint64(4);
    // The caret moves by one character, and the document holds one byte for it. The hex escape
    // ends at the I; a following letter from A to F would be read as part of it.
    QTest::newRow("Czech in the code page") << QStringList{"č"} << QByteArray("\xE8IN;\r\nPA1,2;\r\n") << qint64(1);
    QTest::newRow("Tab goes into the text") << QStringList{"[Tab]"} << QByteArray("\tIN;\r\nPA1,2;\r\n") << qint64(1);
    // End puts the caret at 3, Return at 4, and the three typed characters at 7.
    QTest::newRow("Enter breaks the line") << QStringList{"[End]", "[Return]", "PU;"}
                                           << QByteArray("IN;\r\nPU;\r\nPA1,2;\r\n") << qint64(7);
    // Down from the start lands at 4, the start of the second line. Backspace then takes the whole
    // break, both \r and \n, and leaves the caret at 3.
    QTest::newRow("Backspace joins lines") << QStringList{"[Down]", "[Backspace]"} << QByteArray("IN;PA1,2;\r\n")
                                           << qint64(3);
    QTest::newRow("Delete at the end of a line") << QStringList{"[End]", "[Del]"} << QByteArray("IN;PA1,2;\r\n")
                                                 << qint64(3);
    QTest::newRow("selection typed over") << QStringList{"[Shift+Right]", "[Shift+Right]", "DF"}
                                          << QByteArray("DF;\r\nPA1,2;\r\n") << qint64(2);
    // Column 3 of the second line is position 4 + 3 = 7, and the typed x moves the caret to 8.
    QTest::newRow("down keeps the column") << QStringList{"[End]", "[Down]", "x"} << QByteArray("IN;\r\nPA1x,2;\r\n")
                                           << qint64(8);
    QTest::newRow("select all and delete") << QStringList{"[Ctrl+A]", "[Del]"} << QByteArray() << qint64(0);
    QTest::newRow("undo of typing and redo") << QStringList{"PU;", "[Ctrl+Z]", "[Ctrl+Shift+Z]"}
                                             << QByteArray("PU;IN;\r\nPA1,2;\r\n") << qint64(3);
    QTest::newRow("undo to the start") << QStringList{"[Return]", "a", "[Ctrl+Z]", "[Ctrl+Z]"}
                                       << QByteArray("IN;\r\nPA1,2;\r\n") << qint64(0);
}

void TestTextView::keys()
{
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, cursor);
    // A second control, so that Tab has somewhere else to go.
    QWidget window;
    // The layout hands both controls to the window as children, so they are destroyed with it.
    auto *layout = new QVBoxLayout(&window);
    auto *view = new TextView;
    layout->addWidget(view);
    layout->addWidget(new QLineEdit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    view->setPlainText(QStringLiteral("IN;\nPA1,2;\n"));
    view->setFocus();
    simulate(view, steps);
    QCOMPARE(view->document().bytes(), bytes);
    QCOMPARE(view->cursorPosition(), cursor);
    // Fails if Tab moved the focus on to the line edit instead of being typed.
    QVERIFY(view->hasFocus());
}

void TestTextView::clickPutsCaret()
{
    TextView view;
    view.resize(200, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setPlainText(QStringLiteral("IN;\nPA1,2;\n"));
    // Taking the width of one digit as a cell for the other characters relies on the view using a
    // fixed-pitch font.
    const int cell = view.fontMetrics().horizontalAdvance(u'0');
    const int line = view.fontMetrics().height();
    // Second line, between the third and fourth character; far right goes
    // to the end of the line, far below to the last line.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(3 * cell + 1, line + line / 2));
    // 4 is the length of "IN;" and its break, 3 the column within the second line.
    QCOMPARE(view.cursorPosition(), qint64(4 + 3));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(150, 2));
    QCOMPARE(view.cursorPosition(), qint64(3));
    // Shift extends the selection from the caret the click before left at 3, so the order of these
    // clicks matters. The last line is the empty one after the final break, which is why the
    // selection ends with \n.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 190));
    QCOMPARE(view.selectedText(), QStringLiteral("\nPA1,2;\n"));
}

QTEST_MAIN(TestTextView)
#include "tst_textview.moc"
