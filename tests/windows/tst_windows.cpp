// Secondary windows open beside the controls (right of the image where the
// screen has room, else over the image, never over the controls' column)
// and dialogs leave nothing behind.
#include "document/commandlist.h"
#include "document/plotfile.h"
#include "windows/bufferwindow.h"
#include "windows/helpwindow.h"
#include "windows/imageview.h"
#include "windows/mainwindow.h"
#include "windows/querywindow.h"
#include "windows/startup.h"
#include "windows/windowplacement.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using namespace veldor;

class TestWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placement_data();
    void placement();
    void bufferWindowBesideControlsAndKeepsUsersPlace();
    void openDialogLeavesNoCompletionPopup();
};

void TestWindows::placement_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<int>("wantedTop");
    QTest::addColumn<QPoint>("expected");
    // The image as on a maximised main window: x 208 to 1016.
    QTest::newRow("room right of the image") << QRect(0, 0, 1920, 1080) << QSize(344, 112) << 40 << QPoint(1025, 40);
    QTest::newRow("no room: over the image, at the screen's right")
        << QRect(0, 0, 1280, 800) << QSize(344, 112) << 40 << QPoint(1280 - 344 - 8, 40);
    QTest::newRow("wider than the room over the image: at the image's left")
        << QRect(0, 0, 1280, 800) << QSize(1200, 300) << 40 << QPoint(208 + 8, 40);
    QTest::newRow("too low: moved up onto the screen") << QRect(0, 0, 1280, 800) << QSize(344, 300) << 700
                                                       << QPoint(1280 - 344 - 8, 500);
    QTest::newRow("just room right of the image") << QRect(0, 0, 1280, 800) << QSize(255, 100) << 40
                                                  << QPoint(1025, 40);
    QTest::newRow("one pixel short: over the image") << QRect(0, 0, 1280, 800) << QSize(256, 100) << 40
                                                     << QPoint(1280 - 256 - 8, 40);
}

void TestWindows::placement()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, frame);
    QFETCH(int, wantedTop);
    QFETCH(QPoint, expected);
    const QRect image(208, 30, 809, 704);
    QCOMPARE(placeBesideControls(screen, image, frame, wantedTop), expected);
}

void TestWindows::bufferWindowBesideControlsAndKeepsUsersPlace()
{
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    f.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    BufferWindow &buffer = *w->bufferWindow;
    f.bufferSettingsAction->trigger();
    QVERIFY(buffer.isVisible());
    const int imageLeft = f.imageView->mapToGlobal(QPoint(0, 0)).x();
    QVERIFY2(buffer.frameGeometry().left() >= imageLeft,
             qPrintable(QStringLiteral("%1 < %2").arg(buffer.frameGeometry().left()).arg(imageLeft)));
    // Dialog-type windows owned by the main window: the window manager
    // keeps them in front of it.
    for (QWidget *secondary : {static_cast<QWidget *>(&buffer), static_cast<QWidget *>(w->helpWindow.get()),
                               static_cast<QWidget *>(w->queryWindow.get())}) {
        QCOMPARE(secondary->parentWidget(), &f);
        QCOMPARE(secondary->windowType(), Qt::Dialog);
    }

    // Moved by the user while shown, it stays there when asked for again.
    buffer.move(buffer.pos() + QPoint(-20, 30));
    const QPoint moved = buffer.pos();
    f.bufferSettingsAction->trigger();
    QCOMPARE(buffer.pos(), moved);
}

// A name typed with the completion list open, then Enter: the dialog
// closes, and no popup is left over the main window.
void TestWindows::openDialogLeavesNoCompletionPopup()
{
    QTemporaryDir dir;
    for (const char *name : {"sample.plt", "sample2.plt"})
        writePlotFile(dir.filePath(QString::fromLatin1(name)), "IN;SP1;");
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QFileDialog *dialog = f.openDialog;
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name && name->completer());
    QTest::keyClicks(name, dir.filePath(QStringLiteral("sam")));
    QWidget *popup = name->completer()->popup();
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 10000);
    QTest::keyClicks(name, QStringLiteral("ple.plt"));
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 10000);
    // Enter as the dialog's own line edit takes it while the list is open.
    static_cast<QDialog *>(dialog)->accept();
    QVERIFY(!dialog->isVisible());
    QVERIFY(!popup->isVisible());
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(!(top->isVisible() && top->windowType() == Qt::Popup), qPrintable(top->metaObject()->className()));
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
