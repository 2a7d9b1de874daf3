/*
 * Checks the main window's start values, the layout and captions of its controls, its painting,
 * the mouse read-out, the secondary windows and the error boundary. Tests that need windows build
 * their own set with createWindows and hold it in a local, so no window state passes from one test
 * to the next. The painting tests first show the window at a size that fits the whole image and
 * wait for it to be exposed, then compare pixels. The error reporter outlives a single test, so
 * the test that replaces it puts it back.
 */
#include "common/errors.h"
#include "document/commandlist.h"
#include "windows/aboutbox.h"
#include "windows/bufferwindow.h"
#include "windows/helpwindow.h"
#include "windows/imageview.h"
#include "windows/mainwindow.h"
#include "windows/querywindow.h"
#include "windows/startup.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace veldor;

namespace {

// The image area as it stands on the screen, read back from what the window
// last painted, not rendered afresh as QWidget::grab would.
QImage imageOnScreen(MainWindow &f)
{
    // The grab takes coordinates relative to the window, while the view may sit inside other
    // widgets, hence the mapping.
    const QPoint origin = f.imageView->mapTo(&f, QPoint(0, 0));
    return f.screen()
        ->grabWindow(f.winId(), origin.x(), origin.y(), Canvas::kWidth, Canvas::kHeight)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Shows the window large enough for the whole image and waits until it is.
bool showWholeImage(MainWindow &f)
{
    // In the central widget the image reaches 208 + 809 = 1017 across and 1 + 704 = 705 down, so
    // this size leaves room for it and its frame.
    f.resize(1100, 800);
    f.show();
    return QTest::qWaitForWindowExposed(&f);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startState();
    void controlsByName_data();
    void controlsByName();
    void frameAroundImage();
    void imageRefreshesAfterDrawing();
    void mouseOverImageShowsInCaption();
    void secondaryWindowsHidden();
    void helpWindowKeepsText();
    void errorBoundaryReportsAndEndsHandler();
};

void TestMainWindow::startState()
{
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    QCOMPARE(f.windowTitle(), QStringLiteral("VELDOR - 7341 - 1.0"));
    QVERIFY(!f.Com->isChecked());
    QVERIFY(f.Pen->isChecked());
    QCOMPARE(f.zoomBox->value(), 100);
    QCOMPARE(f.zoomBox->minimum(), 1);
    QCOMPARE(f.zoomBox->maximum(), 999);
    QCOMPARE(f.velocityLabel->text(), QStringLiteral("VS: 22"));
    QCOMPARE(f.commandList().count(), 1);
    QCOMPARE(f.commandList().at(0), QByteArray(" "));
    // That line is the focus item, so Krok or a click on lineEdit has a line.
    QCOMPARE(f.commandListView->currentIndex().row(), 0);
    // Current and selected are separate states in a selection model: the line has the focus but is
    // not selected.
    QVERIFY(f.commandListView->selectionModel()->selectedRows().isEmpty());
    // A non-number in the size box counts as 1.
    QCOMPARE(f.zoomPercent(), 100);
    // Emptied through the inner line edit, because setValue could only give a number within 1 to
    // 999.
    f.zoomBox->findChild<QLineEdit *>()->setText(QString());
    QCOMPARE(f.zoomPercent(), 1);
    // The velocity label grows with its text.
    f.setVelocityLabel(QStringLiteral("VS: 10,25"));
    // A label narrower than its size hint would cut its text off.
    QVERIFY(f.velocityLabel->width() >= f.velocityLabel->sizeHint().width());
    QVERIFY(f.penLabel->width() >= f.penLabel->sizeHint().width());
    QCOMPARE(f.runEngine().stepDelayMs(), 3);
    QVERIFY(!f.lampTimer->isActive());
    // The interval is already set while the timer stands still.
    QCOMPARE(f.lampTimer->interval(), 200);
    // Free bytes the plotter must report before a run sends its next line: a reply of 1024 lets it
    // go on, a reply of 100 makes it wait.
    QCOMPARE(w->bufferWindow->threshold(), 960);
    QVERIFY(f.Com->font().bold());
    QVERIFY(f.Pen->font().bold());
    QVERIFY(f.replyLog->font().bold());
    QVERIFY(f.velocityLabel->font().bold());
    QVERIFY(!f.progressCaption->isEnabled());
    for (QPushButton *b : f.PenButtons)
        QVERIFY(b->isEnabled());
}

void TestMainWindow::controlsByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // A -1 marks a value that is not checked, as for sizes left to the font and style. The x
    // position is compared in every row, so it must always be given.
    QTest::addColumn<QRect>("place");
    QTest::newRow("imageView") << "imageView" << QString() << QRect(208, 1, 809, 704);
    QTest::newRow("Com") << "Com" << "Com On/Off" << QRect(88, 8, -1, -1);
    QTest::newRow("Pen") << "Pen" << "Pen Up/Down" << QRect(88, 24, -1, -1);
    QTest::newRow("NastavCom") << "NastavCom" << "Nastav Com" << QRect(8, 48, -1, -1);
    QTest::newRow("Dotaz") << "Dotaz" << "Dotaz na Plotter" << QRect(88, 48, -1, -1);
    QTest::newRow("replyLog") << "replyLog" << QString() << QRect(88, 80, 41, 65);
    QTest::newRow("errorLabel") << "errorLabel" << "Error" << QRect(136, 80, -1, -1);
    QTest::newRow("bufferFreeLabel") << "bufferFreeLabel" << "Vol. bufferu" << QRect(136, 128, -1, -1);
    QTest::newRow("zoomLabel") << "zoomLabel" << "Velikost:" << QRect(72, 168, -1, -1);
    QTest::newRow("zoomBox") << "zoomBox" << QString() << QRect(128, 160, -1, -1);
    QTest::newRow("Load") << "Load" << "Load" << QRect(8, 192, -1, -1);
    QTest::newRow("SaveAs") << "SaveAs" << "SaveAs" << QRect(8, 224, -1, -1);
    QTest::newRow("Plotter") << "Plotter" << "Plotter" << QRect(72, 192, -1, -1);
    QTest::newRow("Krok") << "Krok" << "Krok" << QRect(72, 224, -1, -1);
    QTest::newRow("Stop") << "Stop" << "Stop" << QRect(136, 224, -1, -1);
    QTest::newRow("Clear") << "Clear" << "Clear" << QRect(136, 192, -1, -1);
    QTest::newRow("lineEdit") << "lineEdit" << QString() << QRect(8, 256, 145, -1);
    QTest::newRow("Nahradit") << "Nahradit" << QStringLiteral("Nahraď") << QRect(152, 256, -1, -1);
    // The list and the memo share one rectangle, so moving one means changing both rows.
    QTest::newRow("commandListView") << "commandListView" << QString() << QRect(8, 280, 145, 425);
    QTest::newRow("textView") << "textView" << QString() << QRect(8, 280, 145, 425);
    QTest::newRow("penLabel") << "penLabel" << "Pen:" << QRect(160, 296, -1, -1);
    QTest::newRow("Odloz") << "Odloz" << QStringLiteral("Odlož") << QRect(160, 320, -1, -1);
    // Only these two of the pen buttons have their place checked.
    QTest::newRow("Pen1") << "Pen1" << "1" << QRect(160, 344, -1, -1);
    QTest::newRow("Pen8") << "Pen8" << "8" << QRect(160, 515, -1, -1);
    QTest::newRow("velocityLabel") << "velocityLabel" << "VS: 22" << QRect(160, 549, -1, -1);
    QTest::newRow("progressCaption") << "progressCaption" << QString() << QRect(8, 711, -1, -1);
    // Ends at 56 + 961 = 1017, in line with the right edge of the image at 208 + 809.
    QTest::newRow("progressBar") << "progressBar" << QString() << QRect(56, 712, 961, 9);
    QTest::newRow("LRTS") << "LRTS" << QString() << QRect(8, -1, -1, -1);
    QTest::newRow("rlsdLabel") << "rlsdLabel" << "RLSD" << QRect(24, 112, -1, -1);
}

void TestMainWindow::controlsByName()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, place);
    auto w = createWindows();
    // Looked up by object name, so renaming a control's object breaks its row even if the member
    // keeps its name.
    auto *c = w->mainWindow->findChild<QWidget *>(name);
    QVERIFY2(c, qPrintable(name));
    // Geometry is relative to the parent widget. The window is never shown here, so these are the
    // places given at construction.
    const QRect g = c->geometry();
    QCOMPARE(g.x(), place.x());
    if (place.y() >= 0)
        QCOMPARE(g.y(), place.y());
    if (place.width() > 0)
        QCOMPARE(g.width(), place.width());
    if (place.height() > 0)
        QCOMPARE(g.height(), place.height());
    // Covers push buttons and check boxes alike. For a control that is neither a button nor a
    // label the caption column is ignored.
    if (auto *b = qobject_cast<QAbstractButton *>(c))
        QCOMPARE(b->text(), caption);
    if (auto *l = qobject_cast<QLabel *>(c))
        QCOMPARE(l->text(), caption);
}

void TestMainWindow::frameAroundImage()
{
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    QVERIFY(showWholeImage(f));
    // Grabbing the central widget keeps the pixel coordinates equal to the control positions,
    // without the offset of a menu or window frame.
    const QImage shot = f.centralWidget()->grab().toImage();
    const QColor black(0, 0, 0);
    // One black pixel on each side of the 809 x 704 image at (208, 1).
    QCOMPARE(shot.pixelColor(207, 300), black);
    // The image covers columns 208 to 1016 and rows 1 to 704, so the frame lies in columns 207 and
    // 1017 and rows 0 and 705.
    QCOMPARE(shot.pixelColor(1017, 300), black);
    QCOMPARE(shot.pixelColor(500, 0), black);
    QCOMPARE(shot.pixelColor(500, 705), black);
    // One pixel further out must differ, which proves the frame is a single pixel wide. Above the
    // image there is no such check, as row 0 is already the widget's edge.
    QVERIFY(shot.pixelColor(206, 300) != black);
    QVERIFY(shot.pixelColor(1018, 300) != black);
    QVERIFY(shot.pixelColor(500, 706) != black);
    // The image is filled with the window colour.
    QCOMPARE(shot.pixelColor(500, 300), f.palette().color(QPalette::Button));
}

// The interpreter paints into the image behind the view's back; the view
// must notice and bring the new line onto the screen by itself.
void TestMainWindow::imageRefreshesAfterDrawing()
{
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    QVERIFY(showWholeImage(f));
    f.commandList().setItems({"PU1000,1000;", "PD5000,9000;"});
    // NoUpdate moves the focus item without selecting the line; the step starts from the focus
    // item.
    f.commandListView->selectionModel()->setCurrentIndex(f.commandList().index(0), QItemSelectionModel::NoUpdate);
    const QImage blank = f.canvas().image().convertToFormat(QImage::Format_RGB32);
    // The blank image must be on the screen before anything is drawn. Otherwise the match at the
    // end could come from the window's first paint and not from a refresh.
    QTRY_COMPARE(imageOnScreen(f), blank);

    // Two steps are needed: the first line only moves with the pen up, the second draws.
    f.Krok->click();
    f.Krok->click();
    const QImage drawn = f.canvas().image().convertToFormat(QImage::Format_RGB32);
    // If nothing had been drawn, the last comparison would pass without any refresh.
    QVERIFY(drawn != blank);
    QTRY_COMPARE(imageOnScreen(f), drawn);
}

void TestMainWindow::mouseOverImageShowsInCaption()
{
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    f.commandList().setItems({"PA1000,2000;"});
    f.commandListView->selectionModel()->setCurrentIndex(f.commandList().index(0), QItemSelectionModel::NoUpdate);
    f.Krok->click();
    // The read-out is appended to the caption the step left behind, so that caption is kept as the
    // expected beginning.
    const QString status = f.windowTitle();
    QVERIFY(status.startsWith(QStringLiteral("VELDOR - 7341")));

    // Column 20, row 10: the read-out names the row X and the column Y.
    const QPointF at(20, 10);
    // Sent straight to the view, so the test needs neither a shown window nor a real pointer.
    QMouseEvent move(QEvent::MouseMove, at, f.imageView->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.imageView, &move);
    QCOMPARE(f.windowTitle(), status + QString(29, u' ') + QStringLiteral("Myš:  X=10,   Y=20"));
}

void TestMainWindow::secondaryWindowsHidden()
{
    auto w = createWindows();
    // Showing the main window must not bring up the others, so their visibility is checked after
    // it.
    w->mainWindow->show();
    QVERIFY(!w->aboutBox->isVisible());
    QVERIFY(!w->helpWindow->isVisible());
    QVERIFY(!w->queryWindow->isVisible());
    QVERIFY(!w->bufferWindow->isVisible());
    QCOMPARE(w->aboutBox->windowTitle(), QStringLiteral(" About             VELDOR-7341"));
    QCOMPARE(w->helpWindow->windowTitle(), QStringLiteral("Příkazy HPLG"));
    QCOMPARE(w->queryWindow->windowTitle(), QStringLiteral("Dotaz na Plotter"));
    QCOMPARE(w->bufferWindow->windowTitle(), QStringLiteral("Buffer"));
    QCOMPARE(w->aboutBox->size(), QSize(255, 149));
    QVERIFY(w->aboutBox->isModal());
}

void TestMainWindow::helpWindowKeepsText()
{
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    f.commandsHelpAction->trigger();
    QVERIFY(w->helpWindow->isVisible());
    const QString text = w->helpWindow->commandsText->toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("   V současné době podporuje simulátor V-341 tyto příkazy:\n\n PA ")));
    QVERIFY(text.contains(QStringLiteral("Tloušťka čáry")));
    QVERIFY(!text.contains(QStringLiteral(" IN ")));
    // Stands for a note typed by the user. Opening the help again must not load the text afresh,
    // or the note would be lost.
    w->helpWindow->commandsText->appendPlainText(QStringLiteral("moje poznámka"));
    f.commandsHelpAction->trigger();
    QVERIFY(w->helpWindow->isVisible());
    QVERIFY(w->helpWindow->commandsText->toPlainText().endsWith(QStringLiteral("moje poznámka")));
}

void TestMainWindow::errorBoundaryReportsAndEndsHandler()
{
    QStringList reported;
    ErrorBoundary::setReporter([&](const QString &m) { reported << m; });
    int reached = 0;
    // The throw ends the handler, so reached stays at 1; run passes the message to the reporter
    // and returns false instead of letting the exception out.
    const bool ok = ErrorBoundary::run([&] {
        reached = 1;
        throwConversionError(QStringLiteral("abc"));
        reached = 2;
    });
    // The reporter refers to a local list, so it must go before the function returns. It is reset
    // ahead of the checks because a failing check returns at once.
    ErrorBoundary::resetReporter();
    QVERIFY(!ok);
    QCOMPARE(reached, 1);
    QCOMPARE(reported, QStringList{QStringLiteral("'abc' is not a valid integer value")});
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
