// The platform's own texts in the dialogs the program opens are Czech once
// Qt's translations are installed, as the program does at start.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/translations.h"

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

// Opens the dialogs and the edit menu of the real main window and compares the captions that Qt
// supplies itself. Each test creates its own set of windows, while the translations are installed
// once for all of them.
class TestCzech : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void openDialog();
    void saveDialogAndOverwriteQuestion();
    void editContextMenu();
};

namespace {

// Leaves out buttons that show just an icon and those the dialog has hidden, so that the list
// holds captions meant to be read.
QStringList buttonTexts(QWidget *w)
{
    QStringList texts;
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

// Qt Test runs this before the other tests and skips them if it fails, so a missing catalogue is
// reported once by its name.
void TestCzech::initTestCase() { QVERIFY2(installCzechTranslations(), "qtbase_cs.qm not found"); }

void TestCzech::openDialog()
{
    auto w = createWindows();
    QFileDialog *open = w->Form1->OpenDialog1;
    // A native dialog has no Qt child widgets for buttonTexts and labelTexts to find. The option
    // is set before show(), as it decides which kind of dialog appears.
    open->setOption(QFileDialog::DontUseNativeDialog);
    open->show();
    QVERIFY(QTest::qWaitForWindowExposed(open));
    const QStringList buttons = buttonTexts(open);
    QVERIFY2(buttons.contains(QStringLiteral("&Otevřít")) && buttons.contains(QStringLiteral("Zrušit")),
             qPrintable(buttons.join(u'|')));
    // The type column (a context Qt's Czech catalogue lacks).
    QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Složka"));
    const QStringList labels = labelTexts(open);
    QVERIFY2(labels.contains(QStringLiteral("Hledat v:")) && labels.contains(QStringLiteral("Název &souboru:")),
             qPrintable(labels.join(u'|')));
    // Closes the dialog before the windows that own it are destroyed at the end of the test.
    open->reject();
}

void TestCzech::saveDialogAndOverwriteQuestion()
{
    auto w = createWindows();
    QFileDialog *save = w->Form1->SaveDialog1;
    // Needed for the same reason as in openDialog: the captions are read from child widgets.
    save->setOption(QFileDialog::DontUseNativeDialog);
    save->show();
    QVERIFY(QTest::qWaitForWindowExposed(save));
    QVERIFY2(buttonTexts(save).contains(QStringLiteral("&Uložit")), qPrintable(buttonTexts(save).join(u'|')));
    save->reject();

    // The question the dialog asks before replacing a file, with its
    // standard buttons.
    const QString question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?");
    // tr() returns the English source text when it finds no translation, so the word "exists" left
    // in the result shows that the catalogue lacks this entry.
    QVERIFY2(!question.contains(QStringLiteral("exists")), qPrintable(question));
    // The box need not be shown: its standard buttons get their captions when they are created.
    QMessageBox box(QMessageBox::Warning, QString(), question, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ano"));
    QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Ne"));
}

void TestCzech::editContextMenu()
{
    auto w = createWindows();
    // The caller owns the menu this function returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(w->Form1->Edit1->createStandardContextMenu());
    QStringList actions;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            actions << a->text();
    // Only the beginnings are compared, because an action's text may go on with a tab and its
    // shortcut. The first and last entries stand for the whole menu, and the joined list is
    // printed on failure.
    QVERIFY2(actions.size() >= 6 && actions.first().startsWith(QStringLiteral("&Zpět")) &&
                 actions.last().startsWith(QStringLiteral("Vybrat vše")),
             qPrintable(actions.join(u'|')));
}

// Creates the QApplication that widgets need, so unlike a test without windows this one needs a
// platform plugin.
QTEST_MAIN(TestCzech)
#include "tst_czech.moc"
