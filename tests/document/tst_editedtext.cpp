/*
 * Checks that inserting, removing or replacing a whole line in EditedText carries the selection
 * along with its text. Rows give the edit, its line index and the selection before, then the text
 * and selection expected after. The test sets the text before it selects, makes one edit, and
 * reads text, anchor and cursor back. Positions are byte offsets with one LF per break.
 */
#include "document/editedtext.h"

#include <QTest>

using namespace veldor;

// A line edit from the line box must not move the caret or the anchor to
// another line of what the user is typing in.
class TestEditedText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineEditsKeepCaretOnItsLine_data();
    void lineEditsKeepCaretOnItsLine();
};

void TestEditedText::lineEditsKeepCaretOnItsLine_data()
{
    // The text "IN;\nPA1,2;\nPD;\n": lines start at 0, 4 and 11, and the
    // empty last line at 15.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("index");
    QTest::addColumn<qint64>("anchor");
    QTest::addColumn<qint64>("cursor");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("anchorAfter");
    QTest::addColumn<qint64>("cursorAfter");

    const QByteArray inserted = "IN;\nSP1;\nPA1,2;\nPD;\n"; // lines at 0, 4, 9, 16
    // Offset 12 is column 1 of "PD;"; the five bytes of "SP1;" and its break push it to 17, while
    // 2 lies above the insertion and stays.
    QTest::newRow("insert: the caret below moves down") << "insert" << 1 << qint64(2) << qint64(12) << inserted
                                                     << qint64(2) << qint64(17);
    QTest::newRow("insert: on the line itself stays with it")
        << "insert" << 1 << qint64(7) << qint64(7) << inserted << qint64(12) << qint64(12);
    // Index 10 is past the four lines, so the new line goes in ahead of the empty last one, and a
    // caret there moves from 15 to 20.
    QTest::newRow("insert past the end: before the last line")
        << "insert" << 10 << qint64(12) << qint64(15) << QByteArray("IN;\nPA1,2;\nPD;\nSP1;\n") << qint64(12)
        << qint64(20);

    const QByteArray removed = "IN;\nPD;\n"; // lines at 0 and 4
    // Seven bytes go with "PA1,2;" and its break: 13 - 7 = 6.
    QTest::newRow("remove: the caret below moves up") << "remove" << 1 << qint64(1) << qint64(13) << removed
                                                   << qint64(1) << qint64(6);
    QTest::newRow("remove: on the removed line to its start")
        << "remove" << 1 << qint64(8) << qint64(8) << removed << qint64(4) << qint64(4);

    // The new line is two bytes shorter, so 12 becomes 10, still column 1 of "PD;".
    QTest::newRow("replace: line and column kept")
        << "replace" << 1 << qint64(1) << qint64(12) << QByteArray("IN;\nSP1;\nPD;\n") << qint64(1) << qint64(10);
}

void TestEditedText::lineEditsKeepCaretOnItsLine()
{
    QFETCH(QString, edit);
    QFETCH(int, index);
    QFETCH(qint64, anchor);
    QFETCH(qint64, cursor);
    QFETCH(QByteArray, text);
    QFETCH(qint64, anchorAfter);
    QFETCH(qint64, cursorAfter);

    EditedText edited;
    edited.setText("IN;\nPA1,2;\nPD;\n");
    edited.select(anchor, cursor);
    if (edit == QLatin1String("insert"))
        edited.insertLine(index, "SP1;");
    else if (edit == QLatin1String("remove"))
        edited.removeLine(index);
    else
        edited.replaceLine(index, "SP1;");

    QCOMPARE(edited.document().textBetween(0, edited.document().length()), text);
    QCOMPARE(edited.anchor(), anchorAfter);
    QCOMPARE(edited.cursor(), cursorAfter);
}

QTEST_GUILESS_MAIN(TestEditedText)
#include "tst_editedtext.moc"
