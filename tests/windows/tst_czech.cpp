// The platform's own texts in the dialogs the program opens are Czech once
// Qt's translations are installed, as the program does at start.
#include "common/translations.h"
#include "windows/mainwindow.h"
#include "windows/startup.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QDir>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace veldor;

// Builds the real windows and reads back the captions that Qt itself supplies for the file
// dialogs, the overwrite question and the line edit's context menu. Qt Test runs initTestCase
// before the other slots, so the translations are in place when each test creates its widgets. The
// helpers gather captions from a whole widget tree, and the joined lists double as failure
// messages.
class TestCzech : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fileDialogs_data();
    void fileDialogs();
    void overwriteQuestion();
    void editContextMenu();
};

namespace {

QStringList buttonTexts(QWidget *w)
{
    QStringList texts;
    // The search is recursive, so buttons nested inside a dialog's button box are found too.
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        if (!b->text().isEmpty() && !b->isHidden())
            texts << b->text();
    return texts;
}

QStringList labelTexts(QWidget *w)
{
    QStringList texts;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (!l->text().isEmpty())
            texts << l->text();
    return texts;
}

} // namespace

// A failure here makes Qt Test skip the remaining tests.
void TestCzech::initTestCase() { QVERIFY2(installCzechTranslations(), "qtbase_cs.qm not found"); }

void TestCzech::fileDialogs_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("acceptButton");
    // The ampersand marks the shortcut letter and is part of the text compared.
    QTest::newRow("Load") << false << "&Otevřít";
    QTest::newRow("SaveAs") << true << "&Uložit";
}

void TestCzech::fileDialogs()
{
    QFETCH(bool, save);
    QFETCH(QString, acceptButton);
    auto w = createWindows();
    QFileDialog *dialog = save ? w->mainWindow->saveDialog : w->mainWindow->openDialog;
    // A native dialog would have no Qt child widgets to search, so Qt's own is forced before it is
    // shown.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QStringList buttons = buttonTexts(dialog);
    QVERIFY2(buttons.contains(acceptButton) && buttons.contains(QStringLiteral("Zrušit")),
             qPrintable(buttons.join(u'|')));
    const QStringList labels = labelTexts(dialog);
    QVERIFY2(labels.contains(QStringLiteral("Hledat v:")) && labels.contains(QStringLiteral("Název &souboru:")),
             qPrintable(labels.join(u'|')));
    // The type column (a context Qt's Czech catalogue lacks).
    QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Složka"));
    dialog->reject();
}

// The question the Save As dialog asks before replacing a file, with its
// standard buttons.
void TestCzech::overwriteQuestion()
{
    // Without a translation tr() returns the English source, which the check for "exists" catches.
    const QString question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?");
    QVERIFY2(!question.contains(QStringLiteral("exists")), qPrintable(question));
    QMessageBox box(QMessageBox::Warning, QString(), question, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ano"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Ne"));
}

void TestCzech::editContextMenu()
{
    auto w = createWindows();
    // The caller owns the menu. Declared after w, it is deleted while the line edit still exists.
    std::unique_ptr<QMenu> menu(w->mainWindow->lineEdit->createStandardContextMenu());
    QStringList actions;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            actions << a->text();
    // The size check comes first because first() and last() need a non-empty list. Prefixes are
    // compared since a shortcut may follow the caption.
    QVERIFY2(actions.size() >= 6 && actions.first().startsWith(QStringLiteral("&Zpět")) &&
                 actions.last().startsWith(QStringLiteral("Vybrat vše")),
             qPrintable(actions.join(u'|')));
}

QTEST_MAIN(TestCzech)
#include "tst_czech.moc"
