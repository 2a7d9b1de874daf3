// Every caption of the windows shows its whole text at the machine's font,
// at 100 % and (run a second time with QT_SCALE_FACTOR=2) at 200 %.
#include "plotter/statusquery.h"
#include "windows/aboutbox.h"
#include "windows/bufferwindow.h"
#include "windows/findreplacedialog.h"
#include "windows/helpwindow.h"
#include "windows/mainwindow.h"
#include "windows/querywindow.h"
#include "windows/startup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>

using namespace veldor;

// QtTest runs captionsShowWholeText once for each row of its _data slot. Each run builds its own
// set of windows, so a caption changed for one row cannot reach the next.
class TestTextFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captionsShowWholeText_data();
    void captionsShowWholeText();
    void helpTableInFixedPitchColumns();
};

namespace {

// A doubled ampersand stands for a visible one, so it is parked as \x01 before the single marks
// are removed: "Cut && &Paste" becomes "Cut & Paste". Removing the single marks first would take
// both halves of the pair.
QString withoutMnemonics(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The labels and buttons of window (not those of the windows it owns)
// whose text does not fit where the style draws it.
QStringList clippedCaptions(QWidget *window)
{
    QStringList clipped;
    // findChildren also descends into windows owned by this one; comparing window() keeps their
    // captions out of the result.
    const auto check = [&](QWidget *w, const QString &text, const QRect &room, int iconWidth) {
        if (text.isEmpty() || w->isHidden() || w->window() != window)
            return;
        const QFontMetrics fm(w->font());
        // The ink may reach past the advance (the hook of "ď").
        const QString shown = withoutMnemonics(text);
        // right() is the last pixel the ink covers, hence the + 1: an advance of 40 with ink
        // ending at pixel 41 needs 42.
        const int need = qMax(fm.horizontalAdvance(shown), fm.boundingRect(shown).right() + 1) + iconWidth;
        if (room.width() < need || room.height() < fm.height())
            clipped << QStringLiteral("%1 \"%2\" has %3x%4 for %5x%6")
                           .arg(w->objectName(), text)
                           .arg(room.width())
                           .arg(room.height())
                           .arg(need)
                           .arg(fm.height());
    };
    // A wrapping label may spread its text over several lines, and one with a pixmap draws no
    // text, so a one-line width says nothing about either.
    for (QLabel *l : window->findChildren<QLabel *>())
        if (!l->wordWrap() && l->pixmap().isNull())
            check(l, l->text(), l->contentsRect(), 0);
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        QStyleOptionButton option;
        // initFrom takes over the widget's general state, such as rectangle and font metrics, but
        // not the caption or icon, which are copied by hand below.
        option.initFrom(b);
        option.text = b->text();
        option.icon = b->icon();
        option.iconSize = b->iconSize();
        const bool isCheckBox = qobject_cast<QCheckBox *>(b);
        const QRect room =
            b->style()->subElementRect(isCheckBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents,
                                       &option, b);
        // An icon shares the room with the text: one 16 pixels wide adds 20 to the need, the 4
        // being the gap.
        check(b, b->text(), room, b->icon().isNull() ? 0 : b->iconSize().width() + 4);
    }
    return clipped;
}

} // namespace

void TestTextFit::captionsShowWholeText_data()
{
    // The value is a key for the chain of branches in captionsShowWholeText. "main" matches none
    // of them and leaves the main window as created; a new key without a branch would quietly test
    // that same window.
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "main";
    QTest::newRow("main window, progress of the split") << "progress";
    QTest::newRow("main window, velocity after VS") << "velocity";
    QTest::newRow("main window, Vymaž after a click on a line") << "delete";
    QTest::newRow("About") << "about";
    QTest::newRow("Buffer") << "buffer";
    QTest::newRow("query answers") << "query";
    QTest::newRow("find and replace") << "replace";
}

void TestTextFit::captionsShowWholeText()
{
    QFETCH(QString, window);
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    QWidget *shown = &f;
    if (window == u"progress") {
        // The longest of the captions the load shows.
        f.progressCaption->setText(MainWindow::kSplittingCaption);
    } else if (window == u"velocity") {
        f.setVelocityLabel(QStringLiteral("VS: 38,25"));
    } else if (window == u"delete") {
        f.onListClicked();
    } else if (window == u"about") {
        shown = w->aboutBox.get();
    } else if (window == u"buffer") {
        shown = w->bufferWindow.get();
    } else if (window == u"query") {
        // The labels are filled through the decoder, so what gets measured is the wording made
        // from replies, not whatever the labels held before.
        decodeQueryReplies({QStringLiteral("5"), QStringLiteral("24"), QStringLiteral("1024"), QStringLiteral("1000")},
                           [&](int n, const QString &text) { w->queryWindow->label(n)->setText(text); });
        shown = w->queryWindow.get();
    } else if (window == u"replace") {
        shown = f.replaceDialog;
    }
    shown->show();
    // Sizes are read only once the window is exposed, when the layouts have given the widgets
    // their places.
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    const QStringList clipped = clippedCaptions(shown);
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
}

// The command table lines up by blanks: a fixed-pitch font, and no line of
// it wrapped at the window's edge.
void TestTextFit::helpTableInFixedPitchColumns()
{
    auto w = createWindows();
    HelpWindow &help = *w->helpWindow;
    help.show();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    // QFontInfo tells which font is really in use; the QFont itself only holds what was asked for.
    QVERIFY(QFontInfo(help.commandsText->font()).fixedPitch());
    // Blocks count from 0, so the table starts on the third line. The check for " PA " stops the
    // test here if the text above the table changes length.
    QTextBlock block = help.commandsText->document()->findBlockByNumber(2);
    QCOMPARE(block.text().left(4), QStringLiteral(" PA "));
    const qsizetype column = block.text().indexOf(QStringLiteral("Plot absolute"));
    // The first row sets the column: if "Plot absolute" begins at 12, each of the 18 rows needs a
    // blank at 11 and something else at 12. Past the last block layout() is null, so a shorter
    // table fails before its text is indexed.
    for (int row = 0; row < 18; ++row, block = block.next()) {
        QVERIFY2(block.layout() && block.layout()->lineCount() == 1, qPrintable(block.text()));
        QCOMPARE(block.text().at(column - 1), QLatin1Char(' '));
        QVERIFY2(block.text().at(column) != QLatin1Char(' '), qPrintable(block.text()));
    }
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
