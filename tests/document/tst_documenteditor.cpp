#include "documentsupport.h"

#include "common/errors.h"
#include "document/commandlist.h"
#include "document/cp1250.h"
#include "document/documenteditor.h"
#include "document/plotfile.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace veldor;

namespace {

QByteArray lf(const EditedText &text) { return text.document().textBetween(0, text.document().length()); }

// The line box as the window shows it: the last text the editor sent.
struct LineBox {
    QString text;
    bool readOnly = false;
    explicit LineBox(DocumentEditor &editor)
    {
        QObject::connect(&editor, &DocumentEditor::lineBoxChanged, &editor, [this](const QString &t, bool ro) {
            text = t;
            readOnly = ro;
        });
    }
};

} // namespace

// The editing model alone: no widget is made here.
class TestDocumentEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();

    void loadReportsProgressAndNamesTheFile();
    void failedLoadLeavesAnEmptyListAndTheOldName();
    void loadWhileTextShownMakesTheTextAfresh();
    void lineEdits_data();
    void lineEdits();
    void noCurrentLine();
    void currentLineFollowsTheListAsAViewWould_data();
    void currentLineFollowsTheListAsAViewWould();
    void longLineShownShortKeptWhole();
    void switchingForms();
    void findAndReplace();
    void lockedDuringARun();
    void saveWritesTheFormShown();

private:
    QString write(const QString &name, const QByteArray &bytes);
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDocumentEditor::init() { m_dir = std::make_unique<QTemporaryDir>(); }

QString TestDocumentEditor::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    writePlotFile(path, bytes);
    return path;
}

void TestDocumentEditor::loadReportsProgressAndNamesTheFile()
{
    const QByteArray bytes = "IN;\r\nSP1;\r\nPA10.5,200;\r\nPU";
    const QString path = write(QStringLiteral("a.hpgl"), bytes);
    DocumentEditor editor;
    LineBox box(editor);
    editor.list().setItems({"OLD;"});
    editor.markEdited();
    QStringList events;
    connect(&editor, &DocumentEditor::loadStepStarted, this, [&](DocumentEditor::LoadStep step, qint64 total) {
        events << QStringLiteral("%1 %2").arg(step == DocumentEditor::LoadStep::Cleaning ? "clean" : "split").arg(total);
    });
    connect(&editor, &DocumentEditor::loadProgressed, this, [&](qint64 done) { events << QString::number(done); });
    connect(&editor, &DocumentEditor::loadStepsEnded, this, [&] { events << QStringLiteral("end"); });

    editor.load(path);
    QCOMPARE(items(editor.list()), (QList<QByteArray>{"IN;", "SP1;", "PA10.5,200;", "PU"}));
    // Each pass starts over the text it works on (the cleaned text is the
    // shorter), reports its progress up to its end, and the load ends once.
    const qint64 cleaned = QByteArray("IN;SP1;PA10.5,200;PU").size();
    QVERIFY2(events.size() >= 5, qPrintable(events.join(u',')));
    QCOMPARE(events.first(), QStringLiteral("clean %1").arg(bytes.size()));
    const qsizetype split = events.indexOf(QStringLiteral("split %1").arg(cleaned));
    QVERIFY2(split > 1, qPrintable(events.join(u',')));
    QCOMPARE(events.at(split - 1), QString::number(bytes.size()));
    QCOMPARE(events.at(events.size() - 2), QString::number(cleaned));
    QCOMPARE(events.last(), QStringLiteral("end"));

    QCOMPARE(editor.fileName(), path);
    QCOMPARE(box.text, path);
    QCOMPARE(editor.currentLine(), 0);
    QVERIFY(!editor.edited());
    QVERIFY(!editor.textShown());
}

void TestDocumentEditor::failedLoadLeavesAnEmptyListAndTheOldName()
{
    const QString path = write(QStringLiteral("a.plt"), "IN;");
    DocumentEditor editor;
    LineBox box(editor);
    editor.load(path);
    editor.enterLine(QStringLiteral("SP1;"));
    box.text = QStringLiteral("typed");
    const QString missing = m_dir->filePath(QStringLiteral("missing.plt"));
    try {
        editor.load(missing);
        QFAIL("a missing file loads");
    } catch (const Error &e) {
        QCOMPARE(e.message(), QStringLiteral("Cannot open file %1").arg(missing));
    }
    QCOMPARE(editor.list().count(), 0);
    QCOMPARE(editor.currentLine(), -1);
    QVERIFY(!editor.edited());
    QCOMPARE(editor.fileName(), path);
    QCOMPARE(box.text, QStringLiteral("typed"));
}

void TestDocumentEditor::loadWhileTextShownMakesTheTextAfresh()
{
    DocumentEditor editor;
    editor.list().setItems({"OLD;"});
    editor.showText();
    editor.text().select(2, 2);
    editor.text().replaceSelection("X");
    QSignalSpy reset(&editor, &DocumentEditor::textReset);
    editor.load(write(QStringLiteral("a.plt"), "IN;PU;"));
    QVERIFY(editor.textShown());
    QCOMPARE(lf(editor.text()), QByteArray("IN;\nPU;\n"));
    QCOMPARE(editor.text().cursor(), 0);
    QVERIFY(reset.count() >= 1);
    QVERIFY(!editor.edited());
    QCOMPARE(editor.bytesToSave(), QByteArray("IN;\r\nPU;\r\n"));
}

// Enter and the line button act on the current line, in the list and,
// while the text is shown, in the text too, where the typed text stays.
void TestDocumentEditor::lineEdits_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QList<QByteArray>>("list");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("current");
    const QList<QByteArray> entered{"IN;", "SP9;", "SP1;", "PA1,1;"};
    const QList<QByteArray> deleted{"IN;", "PA1,1;"};
    const QList<QByteArray> replaced{"IN;", "SP9;", "PA1,1;"};
    QTest::newRow("list, Enter") << "list" << "enter" << entered << QByteArray() << 2;
    QTest::newRow("list, delete") << "list" << "delete" << deleted << QByteArray() << 0;
    QTest::newRow("list, replace") << "list" << "replace" << replaced << QByteArray() << 1;
    QTest::newRow("text, Enter") << "text" << "enter" << entered << QByteArray("IN;\nSP9;\nSP1;\nPA1,1;\nPU;") << 2;
    QTest::newRow("find text, Enter") << "find" << "enter" << entered << QByteArray("IN;\nSP9;\nSP1;\nPA1,1;\nPU;") << 2;
    QTest::newRow("find text, delete") << "find" << "delete" << deleted << QByteArray("IN;\nPA1,1;\nPU;") << 0;
    QTest::newRow("find text, replace") << "find" << "replace" << replaced << QByteArray("IN;\nSP9;\nPA1,1;\nPU;") << 1;
}

void TestDocumentEditor::lineEdits()
{
    QFETCH(QString, form);
    QFETCH(QString, edit);
    QFETCH(QList<QByteArray>, list);
    QFETCH(QByteArray, text);
    QFETCH(int, current);
    DocumentEditor editor;
    LineBox box(editor);
    editor.load(write(QStringLiteral("in.plt"), "IN;SP1;PA1,1;"));
    editor.setCurrentLine(1);
    editor.lineClicked();
    QCOMPARE(box.text, QStringLiteral("SP1;"));
    QCOMPARE(editor.lineAction(), DocumentEditor::LineAction::Delete);
    if (form == u"text")
        editor.showText();
    else if (form == u"find")
        editor.showTextForFind();
    if (form != u"list") {
        // Typed at the end of the text, not in the list yet.
        const qint64 end = editor.text().document().length();
        editor.text().select(end, end);
        editor.text().replaceSelection("PU;");
    }
    QSignalSpy textEdits(&editor, &DocumentEditor::textEdited);
    if (edit != u"delete") {
        editor.lineBoxClicked();
        QCOMPARE(editor.lineAction(), DocumentEditor::LineAction::Replace);
    }
    if (edit == u"enter")
        editor.enterLine(QStringLiteral("SP9;"));
    else
        editor.applyLineButton(QStringLiteral("SP9;"));

    QCOMPARE(items(editor.list()), list);
    QCOMPARE(editor.currentLine(), current);
    QVERIFY(editor.edited());
    if (form == u"list") {
        QCOMPARE(textEdits.count(), 0);
        QCOMPARE(editor.bytesToSave(), editor.list().text());
        return;
    }
    QCOMPARE(textEdits.count(), 1);
    QCOMPARE(lf(editor.text()), text);
    // Back to the list, the text is the list.
    editor.showList();
    QCOMPARE(items(editor.list()), text.split('\n'));
}

void TestDocumentEditor::noCurrentLine()
{
    DocumentEditor editor;
    LineBox box(editor);
    QCOMPARE(editor.currentLine(), -1);
    QVERIFY_THROWS_EXCEPTION(Error, editor.lineClicked());
    QVERIFY_THROWS_EXCEPTION(Error, editor.applyLineButton(QStringLiteral("IN;")));
    // A click into the box has nothing to show and leaves what is typed.
    box.text = QStringLiteral("IN;");
    editor.lineBoxClicked();
    QCOMPARE(box.text, QStringLiteral("IN;"));
    // Enter on the empty list makes the first line.
    editor.enterLine(QStringLiteral("IN;"));
    QCOMPARE(items(editor.list()), QList<QByteArray>{"IN;"});
    // A line out of the list is no current line.
    editor.setCurrentLine(1);
    QCOMPARE(editor.currentLine(), -1);
}

// Whoever edits the list, the current line moves as the current item of a
// list view over it does, so that the window and the editor agree.
void TestDocumentEditor::currentLineFollowsTheListAsAViewWould_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("expected");
    QTest::newRow("insert before") << 2 << "insert" << 1 << 3;
    QTest::newRow("insert at") << 2 << "insert" << 2 << 3;
    QTest::newRow("insert behind") << 2 << "insert" << 3 << 2;
    QTest::newRow("remove before") << 2 << "remove" << 0 << 1;
    QTest::newRow("remove the current") << 2 << "remove" << 2 << 1;
    QTest::newRow("remove the first, current") << 0 << "remove" << 0 << 0;
    QTest::newRow("remove the last, current") << 3 << "remove" << 3 << 2;
    QTest::newRow("remove behind") << 1 << "remove" << 3 << 1;
    QTest::newRow("replace the current") << 1 << "replace" << 1 << 1;
    QTest::newRow("reset") << 1 << "reset" << 0 << -1;
}

void TestDocumentEditor::currentLineFollowsTheListAsAViewWould()
{
    QFETCH(int, current);
    QFETCH(QString, edit);
    QFETCH(int, at);
    QFETCH(int, expected);
    DocumentEditor editor;
    CommandList &list = editor.list();
    list.setItems({"A;", "B;", "C;", "D;"});
    // The selection model a list view keeps its current item in.
    QItemSelectionModel view(&list);
    view.setCurrentIndex(list.index(current), QItemSelectionModel::NoUpdate);
    editor.setCurrentLine(current);
    if (edit == u"insert")
        list.insert(at, "X;");
    else if (edit == u"remove")
        list.remove(at);
    else if (edit == u"replace")
        list.replace(at, "X;");
    else
        list.setItems({"X;"});
    QCOMPARE(editor.currentLine(), expected);
    QCOMPARE(view.currentIndex().isValid() ? view.currentIndex().row() : -1, expected);
}

// A line longer than the line box holds is shown shortened and read-only;
// left as shown it stands for the whole line, typed over it is what is typed.
void TestDocumentEditor::longLineShownShortKeptWhole()
{
    const QByteArray longLine = "PD" + QByteArray(100000, '1') + ';';
    DocumentEditor editor;
    LineBox box(editor);
    editor.setLineBoxLimit(32767);
    editor.list().setItems({"IN;", longLine});
    editor.setCurrentLine(1);
    editor.lineClicked();
    QCOMPARE(box.text, CommandList::shownText(longLine));
    QVERIFY(box.readOnly);
    QCOMPARE(editor.lineBoxBytes(box.text), longLine);
    QCOMPARE(editor.lineBoxBytes(QStringLiteral("PU;")), QByteArray("PU;"));
    // Enter copies the whole line, the line button keeps it whole.
    editor.lineBoxClicked();
    editor.enterLine(box.text);
    editor.setCurrentLine(2);
    editor.lineBoxClicked();
    editor.applyLineButton(box.text);
    QCOMPARE(items(editor.list()), (QList<QByteArray>{"IN;", longLine, longLine}));
    // A short line makes the box editable again, and the long line is
    // forgotten: the same shown text typed by hand is just that text.
    const QString shownLong = box.text;
    editor.setCurrentLine(0);
    editor.lineBoxClicked();
    QCOMPARE(box.text, QStringLiteral("IN;"));
    QVERIFY(!box.readOnly);
    QCOMPARE(editor.lineBoxBytes(shownLong), encodeCp1250(shownLong));
    // At the box's limit a line is still shown whole.
    editor.setLineBoxLimit(3);
    editor.lineClicked();
    QCOMPARE(box.text, QStringLiteral("IN;"));
    QVERIFY(!box.readOnly);
}

void TestDocumentEditor::switchingForms()
{
    DocumentEditor editor;
    editor.list().setItems({"IN;", "SP1;"});
    editor.setCurrentLine(1);
    QSignalSpy views(&editor, &DocumentEditor::viewChanged);
    QSignalSpy actions(&editor, &DocumentEditor::listActionsAvailableChanged);
    // The text is made from the list as it is now.
    editor.list().replace(1, "SP2;");
    editor.showText();
    QVERIFY(editor.textShown());
    QCOMPARE(lf(editor.text()), QByteArray("IN;\nSP2;\n"));
    QVERIFY(!editor.listActionsAvailable());
    QCOMPARE(views.count(), 1);
    QCOMPARE(actions.count(), 1);
    QCOMPARE(actions.at(0).at(0).toBool(), false);
    // Shown again (by the find menu) it is not made again: it is the document.
    editor.text().select(editor.text().document().length(), editor.text().document().length());
    editor.text().replaceSelection("PU;\nPD;\nPU;PD;");
    editor.showTextForFind();
    QCOMPARE(lf(editor.text()), QByteArray("IN;\nSP2;\nPU;\nPD;\nPU;PD;"));
    QCOMPARE(editor.text().cursor(), 0);
    QCOMPARE(views.count(), 1);
    QCOMPARE(editor.bytesToSave(), QByteArray("IN;\r\nSP2;\r\nPU;\r\nPD;\r\nPU;PD;"));

    editor.showList();
    QVERIFY(!editor.textShown());
    QCOMPARE(items(editor.list()), (QList<QByteArray>{"IN;", "SP2;", "PU;", "PD;", "PU;PD;"}));
    QCOMPARE(editor.currentLine(), 0);
    QVERIFY(editor.listActionsAvailable());
    QCOMPARE(actions.count(), 2);
    // The hidden text is let go.
    QCOMPARE(editor.text().document().length(), 0);

    // Opened by the find menu, the text leaves the line button and the runs on.
    editor.showTextForFind();
    QVERIFY(editor.textShown());
    QVERIFY(editor.listActionsAvailable());
    QCOMPARE(actions.count(), 2);
}

void TestDocumentEditor::findAndReplace()
{
    DocumentEditor editor;
    editor.list().setItems({"PA10,10;", "SPA1;", "PA30,30;"});
    editor.showTextForFind();
    QSignalSpy moved(&editor, &DocumentEditor::textCaretMoved);
    QVERIFY(editor.findNext(QStringLiteral("PA")));
    QCOMPARE(editor.text().selectionStart(), 0);
    QCOMPARE(editor.text().selectionEnd(), 2);
    QCOMPARE(moved.count(), 1);
    // Replacing the found text leaves the caret behind the replacement; the
    // next find goes on from there, also inside a word.
    editor.replaceFound(QStringLiteral("PD"));
    QVERIFY(editor.edited());
    QCOMPARE(lf(editor.text()), QByteArray("PD10,10;\nSPA1;\nPA30,30;\n"));
    QCOMPARE(editor.text().cursor(), 2);
    QVERIFY(editor.findNext(QStringLiteral("PA")));
    QCOMPARE(editor.text().selectionStart(), 10);
    QVERIFY(editor.findNext(QStringLiteral("PA")));
    QCOMPARE(editor.text().selectionStart(), 15);
    // No wrapping round; a miss leaves the selection where it was.
    QVERIFY(!editor.findNext(QStringLiteral("PA")));
    QCOMPARE(editor.text().selectionStart(), 15);
    QCOMPARE(editor.text().selectionEnd(), 17);
    editor.text().select(0, 0);
    // Case counts; an empty text and a character outside Windows-1250 are
    // never found (the latter would otherwise match its stand-in "?").
    QVERIFY(!editor.findNext(QStringLiteral("pa")));
    QVERIFY(!editor.findNext(QString()));
    editor.text().replaceSelection("?");
    editor.text().select(0, 0);
    QVERIFY(!editor.findNext(QString(QChar(0x4E2D))));
    QVERIFY(editor.findNext(QStringLiteral("?")));
    // Non-ASCII text of the code page is found as its bytes.
    editor.text().replaceSelection("\xE8");
    editor.text().select(0, 0);
    QVERIFY(editor.findNext(QStringLiteral("č")));
    // The list follows only when it is shown again.
    QCOMPARE(editor.list().at(0), QByteArray("PA10,10;"));
    editor.setTextToFind(QStringLiteral("SPA"));
    QCOMPARE(editor.textToFind(), QStringLiteral("SPA"));
}

// While a run reads the list nothing changes it: not a load, not a line
// edit, not a switch of the form; afterwards all work again.
void TestDocumentEditor::lockedDuringARun()
{
    DocumentEditor editor;
    editor.list().setItems({"IN;", "SP1;"});
    editor.setCurrentLine(1);
    const QString path = write(QStringLiteral("b.plt"), "PU;");
    editor.setLocked(true);
    QVERIFY(editor.locked());
    editor.load(path);
    editor.enterLine(QStringLiteral("X;"));
    editor.lineClicked();
    editor.applyLineButton({});
    editor.showText();
    editor.showTextForFind();
    QCOMPARE(items(editor.list()), (QList<QByteArray>{"IN;", "SP1;"}));
    QVERIFY(!editor.textShown());
    QVERIFY(!editor.edited());
    QVERIFY(editor.fileName().isEmpty());

    editor.setLocked(false);
    editor.showText();
    editor.setLocked(true);
    editor.showList();
    QVERIFY(editor.textShown());
    editor.setLocked(false);
    editor.showList();
    editor.load(path);
    QCOMPARE(items(editor.list()), QList<QByteArray>{"PU;"});
}

void TestDocumentEditor::saveWritesTheFormShown()
{
    DocumentEditor editor;
    editor.load(write(QStringLiteral("in.plt"), "IN;\r\nPA\xE0\xA0 1.5,2;\r\n;SP1;\r\n"));
    const QByteArray loaded("IN;\r\nPA\xE0 1.5,2;\r\nSP1;\r\n");
    const QString out = m_dir->filePath(QStringLiteral("out.plt"));
    editor.setCurrentLine(2);
    editor.lineClicked();
    editor.applyLineButton({});
    QVERIFY(editor.hasUnsavedEdits());
    editor.save(out);
    QVERIFY(!editor.hasUnsavedEdits());
    QCOMPARE(readPlotFile(out), QByteArray("IN;\r\nPA\xE0 1.5,2;\r\n"));
    // Saving elsewhere does not rename the document.
    QCOMPARE(editor.fileName(), m_dir->filePath(QStringLiteral("in.plt")));

    // Through the text and back the bytes stay the same; while the text
    // is shown, it is what Save writes, as edited.
    editor.showText();
    QCOMPARE(editor.bytesToSave(), QByteArray("IN;\r\nPA\xE0 1.5,2;\r\n"));
    editor.text().select(0, 0);
    editor.text().replaceSelection("\xA0x\n");
    editor.markEdited();
    editor.save(out);
    QCOMPARE(readPlotFile(out), QByteArray("\xA0x\r\nIN;\r\nPA\xE0 1.5,2;\r\n"));
    QVERIFY(!editor.hasUnsavedEdits());
    editor.showList();
    QCOMPARE(editor.list().at(0), QByteArray("\xA0x"));

    // A failed write reports and leaves the document edited.
    editor.markEdited();
    const QString folder = m_dir->filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY_THROWS_EXCEPTION(Error, editor.save(folder));
    QVERIFY(editor.hasUnsavedEdits());
}

QTEST_GUILESS_MAIN(TestDocumentEditor)
#include "tst_documenteditor.moc"
