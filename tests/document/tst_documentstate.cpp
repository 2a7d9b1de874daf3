#include "document/commandlist.h"
#include "document/documentstate.h"
#include "document/textdocument.h"

#include <QSignalSpy>
#include <QTest>

using namespace veldor;

// The document's state apart from its lines, without a window.
class DocumentStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editedFlagFollowsLoadEditSave();
    void failedLoadKeepsTheFileName();
    void lineActionChangesAreSignalledOnce();
    void saveWritesTheFormShown();
};

void DocumentStateTest::editedFlagFollowsLoadEditSave()
{
    DocumentState state;
    QVERIFY(!state.edited());
    QVERIFY(state.fileName().isEmpty());
    state.markEdited();
    QVERIFY(state.edited());
    state.saved();
    QVERIFY(!state.edited());
    state.markEdited();
    state.loaded(QStringLiteral("/tmp/a.plt"));
    QVERIFY(!state.edited());
    QCOMPARE(state.fileName(), QStringLiteral("/tmp/a.plt"));
    // Saving elsewhere does not rename the document: Load still opens in
    // the folder of the loaded file.
    state.markEdited();
    state.saved();
    QCOMPARE(state.fileName(), QStringLiteral("/tmp/a.plt"));
}

void DocumentStateTest::failedLoadKeepsTheFileName()
{
    // A load that cannot read its file has already dropped the old document
    // and its edits, but the name stays the last file actually loaded.
    DocumentState state;
    state.loaded(QStringLiteral("/tmp/a.plt"));
    state.markEdited();
    state.beginLoad();
    QVERIFY(!state.edited());
    QCOMPARE(state.fileName(), QStringLiteral("/tmp/a.plt"));
}

void DocumentStateTest::lineActionChangesAreSignalledOnce()
{
    DocumentState state;
    QCOMPARE(state.lineAction(), DocumentState::LineAction::Replace);
    QSignalSpy spy(&state, &DocumentState::lineActionChanged);
    state.setLineAction(DocumentState::LineAction::Delete);
    state.setLineAction(DocumentState::LineAction::Delete);
    QCOMPARE(state.lineAction(), DocumentState::LineAction::Delete);
    state.setLineAction(DocumentState::LineAction::Replace);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).value<DocumentState::LineAction>(), DocumentState::LineAction::Delete);
    QCOMPARE(spy.at(1).at(0).value<DocumentState::LineAction>(), DocumentState::LineAction::Replace);
}

void DocumentStateTest::saveWritesTheFormShown()
{
    // While the text is shown it is the document, and it may differ from
    // the list it was made from; back in the list the list is saved again.
    CommandList list;
    list.setItems({"IN;", "SP1;"});
    TextDocument text;
    text.setFromList(list.packed());
    text.replaceLine(1, "SP2;");
    DocumentState state;
    QCOMPARE(state.bytesToSave(list, text), QByteArray("IN;\r\nSP1;\r\n"));
    state.setView(DocumentState::View::Text);
    QCOMPARE(state.bytesToSave(list, text), QByteArray("IN;\r\nSP2;\r\n"));
    state.setView(DocumentState::View::List);
    QCOMPARE(state.bytesToSave(list, text), QByteArray("IN;\r\nSP1;\r\n"));
}

QTEST_GUILESS_MAIN(DocumentStateTest)
#include "tst_documentstate.moc"
