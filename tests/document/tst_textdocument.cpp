/*
 * Checks TextDocument, an editable text with undo, against expected or plainly computed text.
 * Documents are filled from raw text or from a packed list, edited by byte offset or by line
 * index, and read back as LF-joined text, as list items or as saved bytes. Offsets count a break
 * as one byte, although bytes() writes it as CR LF. The last test repeats random edits on a
 * QByteArray to compare the two.
 */
#include "document/textdocument.h"

#include <QRandomGenerator>
#include <QTest>

using namespace veldor;

namespace {

PackedLines packed(const QList<QByteArray> &items)
{
    PackedLines lines;
    for (const QByteArray &item : items)
        lines.append(item);
    return lines;
}

QList<QByteArray> itemsOf(const PackedLines &lines)
{
    QList<QByteArray> out;
    for (int i = 0; i < lines.count(); ++i)
        out << lines.at(i).toByteArray();
    return out;
}

// The whole text with one LF per break, whichever kind of break it was made from; lengths and
// offsets of the document fit this form.
QByteArray lf(const TextDocument &doc) { return doc.textBetween(0, doc.length()); }

} // namespace

class TestTextDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listRoundTrip_data();
    void listRoundTrip();
    void offsetsCountOneBreakPerLine();
    void replaceAcrossLines_data();
    void replaceAcrossLines();
    void lineEdits_data();
    void lineEdits();
    void findStaysInsideLines_data();
    void findStaysInsideLines();
    void undoRedo();
    void bigTextEditsMatchPlainText();
};

// The text of a list is its items each followed by a break; back to the
// list a final break adds no item and an empty line inside gives one.
void TestTextDocument::listRoundTrip_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("items");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray() << QList<QByteArray>{} << QByteArray();
    QTest::newRow("ended") << QByteArray("IN;\nSP1;\n") << QList<QByteArray>{"IN;", "SP1;"} << QByteArray("IN;\r\nSP1;\r\n");
    // Mixed breaks come out as CR LF, but a missing break at the end is not added.
    QTest::newRow("not ended") << QByteArray("IN;\r\nSP1;") << QList<QByteArray>{"IN;", "SP1;"}
                               << QByteArray("IN;\r\nSP1;");
    // Two CRs are two breaks, so an empty line lies between them.
    QTest::newRow("empty line inside") << QByteArray("IN;\r\rSP1;\r\n") << QList<QByteArray>{"IN;", "", "SP1;"}
                                       << QByteArray("IN;\r\n\r\nSP1;\r\n");
    // Neither the tab nor the byte \xE8 is dropped; this path does not clean the text.
    QTest::newRow("code page and tab") << QByteArray("PA\xE8\t1;\n") << QList<QByteArray>{"PA\xE8\t1;"}
                                       << QByteArray("PA\xE8\t1;\r\n");
}

void TestTextDocument::listRoundTrip()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, items);
    QFETCH(QByteArray, bytes);
    TextDocument doc;
    doc.setText(text);
    QCOMPARE(itemsOf(doc.toList()), items);
    QCOMPARE(doc.bytes(), bytes);
    // Made from the list, the text is the items each followed by a break.
    TextDocument fromList;
    fromList.setFromList(packed(items));
    // The break after the last item opens an empty last line, hence one more than the items. An
    // empty list still has one line.
    QCOMPARE(fromList.lineCount(), int(items.size()) + 1);
    QCOMPARE(itemsOf(fromList.toList()), items);
}

// The lines start at 0, 4, 5 and 12. Offset 3 is the end of the first line, before its break, and
// 4 is already the next line. An offset past the end, such as 99, is clamped to the end at 12,
// which is why the way back compares with the smaller value.
void TestTextDocument::offsetsCountOneBreakPerLine()
{
    TextDocument doc;
    doc.setFromList(packed({"IN;", "", "PA1,2;"}));
    QCOMPARE(doc.length(), 3 + 1 + 0 + 1 + 6 + 1);
    const QList<std::pair<qint64, TextDocument::Pos>> cases{
        {0, {0, 0}}, {3, {0, 3}}, {4, {1, 0}}, {5, {2, 0}}, {11, {2, 6}}, {12, {3, 0}}, {99, {3, 0}}};
    for (const auto &[offset, pos] : cases) {
        QCOMPARE(doc.posAt(offset), pos);
        QCOMPARE(doc.offsetOf(pos), std::min<qint64>(offset, doc.length()));
    }
}

void TestTextDocument::replaceAcrossLines_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<qint64>("end");
    // "IN;\nSP1;\nPA1;\n"
    QTest::newRow("type one") << qint64(1) << qint64(1) << QByteArray("x") << QByteArray("IxN;\nSP1;\nPA1;\n") << qint64(2);
    // The five bytes typed count as four, because CR LF becomes one break: 3 + 4 = 7.
    QTest::newRow("break a line") << qint64(3) << qint64(3) << QByteArray("\r\nPU;")
                                  << QByteArray("IN;\nPU;\nSP1;\nPA1;\n") << qint64(7);
    // The range 3 to 4 holds nothing but the break, so removing it joins the lines.
    QTest::newRow("join two lines") << qint64(3) << qint64(4) << QByteArray() << QByteArray("IN;SP1;\nPA1;\n")
                                    << qint64(3);
    // From the ";" at 2 up to the "A" at 10, which stays: the middle line goes whole and the ends
    // of the outer two meet around the "-".
    QTest::newRow("over three lines") << qint64(2) << qint64(10) << QByteArray("-") << QByteArray("IN-A1;\n")
                                      << qint64(3);
    // The ends may come in either order; the result counts from the lower one.
    QTest::newRow("reversed range") << qint64(4) << qint64(0) << QByteArray() << QByteArray("SP1;\nPA1;\n")
                                    << qint64(0);
}

void TestTextDocument::replaceAcrossLines()
{
    QFETCH(qint64, from);
    QFETCH(qint64, to);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, result);
    QFETCH(qint64, end);
    TextDocument doc;
    doc.setFromList(packed({"IN;", "SP1;", "PA1;"}));
    // The value returned is the offset just behind the new text, where the caret belongs.
    QCOMPARE(doc.replace(from, to, text), end);
    QCOMPARE(lf(doc), result);
    // The longest line has to follow the edits: joining two lines raises it from 4 to 7 here.
    qsizetype longest = 0;
    for (const QByteArray &line : result.split('\n'))
        longest = std::max(longest, line.size());
    QCOMPARE(doc.longestLine(), longest);
}

// The list's line edits land on the same line of the text, also when the
// text has been changed so that it has fewer lines than the list.
void TestTextDocument::lineEdits_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("result");
    const QByteArray text("IN;\nPU;typed\nPA1;\n");
    QTest::newRow("insert") << text << "insert" << 1 << QByteArray("IN;\nNEW;\nPU;typed\nPA1;\n");
    // The line goes in ahead of the empty last one, so the text still ends with a break.
    QTest::newRow("insert past the end") << text << "insert" << 9 << QByteArray("IN;\nPU;typed\nPA1;\nNEW;\n");
    // The index is brought back to the last line, here the sole one, and the new line goes in
    // front of it.
    QTest::newRow("insert, text not ended") << QByteArray("IN;") << "insert" << 5 << QByteArray("NEW;\nIN;");
    QTest::newRow("remove") << text << "remove" << 1 << QByteArray("IN;\nPA1;\n");
    // The last line has no break of its own, so the one before it goes too and no empty line is
    // left.
    QTest::newRow("remove the last line") << QByteArray("IN;\nPA1;") << "remove" << 1 << QByteArray("IN;");
    QTest::newRow("remove the only line") << QByteArray("IN;") << "remove" << 0 << QByteArray();
    // Past the end, remove and replace do nothing, whereas insert picks the nearest place.
    QTest::newRow("remove past the end") << text << "remove" << 7 << text;
    QTest::newRow("replace") << text << "replace" << 2 << QByteArray("IN;\nPU;typed\nNEW;\n");
    QTest::newRow("replace past the end") << text << "replace" << 7 << text;
}

void TestTextDocument::lineEdits()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, edit);
    QFETCH(int, index);
    QFETCH(QByteArray, result);
    TextDocument doc;
    doc.setText(text);
    if (edit == u"insert")
        doc.insertLine(index, "NEW;");
    else if (edit == u"remove")
        doc.removeLine(index);
    else
        doc.replaceLine(index, "NEW;");
    QCOMPARE(lf(doc), result);
}

void TestTextDocument::findStaysInsideLines_data()
{
    QTest::addColumn<QByteArray>("needle");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("found");
    // "PA10;\nPA;\n\nXPA20;\n": lines start at 0, 6, 10, 11
    QTest::newRow("first") << QByteArray("PA") << qint64(0) << qint64(0);
    QTest::newRow("behind the first") << QByteArray("PA") << qint64(1) << qint64(6);
    // The search starts inside the match at 6, so that one no longer counts and the next is at 12.
    QTest::newRow("inside a word") << QByteArray("PA") << qint64(7) << qint64(12);
    // The first ";" is followed by "PA" across a break, which must not count as a match.
    QTest::newRow("not across a break") << QByteArray(";PA") << qint64(0) << qint64(-1);
    // The search does not wrap round to the start.
    QTest::newRow("behind the last") << QByteArray("PA") << qint64(13) << qint64(-1);
    QTest::newRow("case counts") << QByteArray("pa") << qint64(0) << qint64(-1);
    // An empty needle finds nothing, rather than matching at the starting offset.
    QTest::newRow("empty") << QByteArray() << qint64(0) << qint64(-1);
}

void TestTextDocument::findStaysInsideLines()
{
    QFETCH(QByteArray, needle);
    QFETCH(qint64, from);
    QFETCH(qint64, found);
    TextDocument doc;
    doc.setFromList(packed({"PA10;", "PA;", "", "XPA20;"}));
    QCOMPARE(doc.find(needle, from), found);
}

void TestTextDocument::undoRedo()
{
    TextDocument doc;
    doc.setFromList(packed({"IN;", "PA1;"}));
    const QByteArray original = lf(doc);
    qint64 at = 4;
    // Each insertion starts where the last one ended, at 4, 5 and 6. Such a run of typing is
    // merged into one undo step.
    for (char c : QByteArray("PU;"))
        at = doc.replace(at, at, QByteArray(1, c));
    doc.replace(0, 4, "SP1;\n");
    doc.removeLine(1);
    QCOMPARE(lf(doc), QByteArray("SP1;\n"));
    const QByteArray edited = lf(doc);
    // Three steps back: the line removed, the replacement, the typed run.
    QVERIFY(doc.undo() >= 0);
    QCOMPARE(lf(doc), QByteArray("SP1;\nPU;PA1;\n"));
    QVERIFY(doc.undo() >= 0);
    QCOMPARE(lf(doc), QByteArray("IN;\nPU;PA1;\n"));
    // Undo returns the offset of the change, here the start of the typed run, and -1 once nothing
    // is left.
    QCOMPARE(doc.undo(), qint64(4));
    QCOMPARE(lf(doc), original);
    QCOMPARE(doc.undo(), qint64(-1));
    // The condition does the work: redo runs until it returns -1.
    while (doc.redo() >= 0) {
    }
    QCOMPARE(lf(doc), edited);
    // A new edit ends the redo.
    doc.undo();
    // The undo before this leaves a step to redo; the edit must discard it, as it was made for a
    // different text.
    doc.replace(0, 0, "x");
    QCOMPARE(doc.redo(), qint64(-1));
    // A new text starts a new history.
    doc.setText("IN;");
    QCOMPARE(doc.undo(), qint64(-1));
}

// A text of thousands of lines is held in blocks; edits anywhere, across
// block edges too, give what the same edits give on a plain text.
void TestTextDocument::bigTextEditsMatchPlainText()
{
    QList<QByteArray> items;
    for (int i = 0; i < 5000; ++i)
        items << "PA" + QByteArray::number(i) + ",1;";
    TextDocument doc;
    doc.setFromList(packed(items));
    QByteArray plain = items.join('\n') + '\n';
    const QByteArray original = plain;
    QCOMPARE(lf(doc), plain);

    QRandomGenerator random(7341);
    // The pieces hold LF but no CR, so the document takes in as many bytes as text.size() and the
    // check of end below holds. The 3000-byte line makes blocks of uneven size.
    const QByteArray pieces[] = {"", "x", "PU;", "\n", "A\nB", "\n\n\n", QByteArray(3000, 'q') + '\n'};
    for (int round = 0; round < 300; ++round) {
        // One more than the size, so that edits at the very end occur too.
        const qint64 a = random.bounded(int(plain.size()) + 1);
        // Mostly short ranges, now and then one over a few blocks.
        const qint64 span = round % 10 == 0 ? random.bounded(40000) : random.bounded(30);
        const qint64 b = std::min<qint64>(plain.size(), a + span);
        const QByteArray &text = pieces[random.bounded(int(std::size(pieces)))];
        const qint64 end = doc.replace(a, b, text);
        plain.replace(a, b - a, text);
        QCOMPARE(end, a + text.size());
        // The length is checked in each round, which shows the round where the two part; the full
        // text is compared once after the loop.
        QCOMPARE(doc.length(), qint64(plain.size()));
    }
    QCOMPARE(lf(doc), plain);
    QCOMPARE(doc.lineCount(), int(plain.count('\n')) + 1);
    // The random edits may have destroyed this text. Then both searches must give -1 and there is
    // no position to check.
    const qint64 at = plain.indexOf("PA4321,");
    QCOMPARE(doc.find("PA4321,", 0), at);
    if (at >= 0)
        QCOMPARE(doc.posAt(at), (TextDocument::Pos{int(plain.left(at).count('\n')), at - (plain.lastIndexOf('\n', at) + 1)}));
    // The final break is taken off before splitting, because split would make an extra empty item
    // of it and the document's list has none.
    QCOMPARE(itemsOf(doc.toList()), plain.endsWith('\n') ? plain.chopped(1).split('\n') : plain.split('\n'));
    // Undoing to the very start must restore the first text exactly, across all the blocks that
    // were split or joined on the way.
    while (doc.undo() >= 0) {
    }
    QCOMPARE(lf(doc), original);
}

QTEST_GUILESS_MAIN(TestTextDocument)
#include "tst_textdocument.moc"
