// The window's side of the preview: the "Celý výkres" box and the note of
// what a run did not show.
#include "document/commandlist.h"
#include "windows/mainwindow.h"
#include "windows/startup.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QSpinBox>
#include <QTest>

using namespace veldor;

class TestPreviewWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fitAndNotes();
};

void TestPreviewWindow::fitAndNotes()
{
    auto w = createWindows();
    MainWindow &f = *w->mainWindow;
    auto *box = f.findChild<QCheckBox *>(QStringLiteral("fitDrawing"));
    auto *notes = f.findChild<QLabel *>(QStringLiteral("previewNotes"));
    QVERIFY(box && notes);
    QCOMPARE(box->text(), QStringLiteral("Celý výkres"));
    QVERIFY(!box->isChecked());

    f.commandList().setItems({"PU-3000,-3000;", "PD-1000,-3000,-1000,-1000;", "RR10,10;", "RR20,20;", "AR1,1,1;"});
    // The run goes on from the event loop; true once it has ended.
    auto runAll = [&] {
        f.commandListView->selectionModel()->setCurrentIndex(f.commandList().index(0), QItemSelectionModel::ClearAndSelect);
        f.PlotterClick();
        QElapsedTimer t;
        t.start();
        while (f.runEngine().isRunning() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !f.runEngine().isRunning();
    };
    QVERIFY(runAll());
    QCOMPARE(notes->text(), QStringLiteral("Výkres leží celý mimo obrázek (ukáže ho „Celý výkres“).  "
                                           "Náhled vynechal: RR 2×, AR 1×"));

    box->click();
    QVERIFY(!f.zoomBox->isEnabled());
    f.ClearClick();
    QVERIFY(runAll());
    QCOMPARE(notes->text(), QStringLiteral("Náhled vynechal: RR 2×, AR 1×"));
    QVERIFY(f.interpreter().viewFit());
    // The corner where the polyline ends, as the caption tells it, is drawn.
    const QImage &image = f.canvas().image();
    const QRgb black = QColor(Qt::black).rgb();
    const int row = int(f.interpreter().PenX), column = int(f.interpreter().PenY);
    QVERIFY(row > 600 && column > 500);
    QCOMPARE(image.pixel(column - 1, row) | 0xFF000000, black);

    // A changed list is measured again at the next run.
    f.commandList().setItems({"PU0,0;", "PD10000,0;", "PU;"});
    QVERIFY(runAll());
    QVERIFY(f.interpreter().PenX > 600);

    // Off: the plain mapping again, the size box counts.
    box->click();
    QVERIFY(f.zoomBox->isEnabled());
    QVERIFY(!f.interpreter().viewFit());
    f.commandList().setItems({"PD;", "PA1000,2000;"});
    QVERIFY(runAll());
    QVERIFY(f.windowTitle().contains(QStringLiteral("X2: 89,   Y2: 179")));
    QCOMPARE(notes->text(), QString());
}

QTEST_MAIN(TestPreviewWindow)
#include "tst_previewwindow.moc"
