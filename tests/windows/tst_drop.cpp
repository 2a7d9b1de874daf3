/*
 * Drives files and text onto the main window, its text view and its edit box as a drag would, and
 * checks what is accepted, loaded or reported. Before a test, init builds a temporary folder with
 * two plot files and a fresh set of windows, then swaps the window's loader for one that only
 * records names. A load is expected after the drop has returned, so tests look at m_loaded and
 * m_reported before and after running the event queue. The shared helper dragAndDrop sends the
 * events, and widgetNamed picks the target.
 */
#include "common/errors.h"
#include "windows/mainwindow.h"
#include "windows/startup.h"
#include "windows/textview.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace veldor;

namespace {

// Sends the enter and the drop of one drag to a widget as the window
// system would; returns whether the enter was accepted.
bool dragAndDrop(QWidget *target, const QMimeData &mime)
{
    const QPoint pos(target->width() / 2, target->height() / 2);
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused enter ends the drag without any drop event, so false can come from either stage.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), enter.dropAction(), &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

class TestDrop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void fileDrop_data();
    void fileDrop();
    void textDropStaysWithMemo();
    void refusedDuringRun();
    void loadErrorReachesBoundary();

private:
    QWidget *widgetNamed(const QString &name) const;

    std::unique_ptr<Windows> m_windows;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Names passed to the recording loader since init, in call order; stays empty when a drop is
    // refused.
    QStringList m_loaded;
    QStringList m_reported;
};

void TestDrop::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const char *name : {"a.plt", "b.hpgl"}) {
        QFile f(m_dir->filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("IN;PA100,200;");
    }
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    m_windows = createWindows();
    m_loaded.clear();
    m_reported.clear();
    // Set anew on each fresh window, so a loader that one test installs cannot carry over to the
    // next.
    m_windows->mainWindow->fileLoader = [this](const QString &f) { m_loaded << f; };
    ErrorBoundary::setReporter([this](const QString &m) { m_reported << m; });
}

void TestDrop::cleanup()
{
    // The reporter is not owned by the windows and captures this, so destroying m_windows would
    // leave it in place.
    ErrorBoundary::resetReporter();
    m_windows.reset();
    m_dir.reset();
}

QWidget *TestDrop::widgetNamed(const QString &name) const
{
    MainWindow *f = m_windows->mainWindow.get();
    // A plain text edit is a scroll area and takes its drag events on the viewport, so the events
    // must go there and not to the outer widget.
    if (name == u"textView")
        return f->textView->viewport();
    if (name == u"lineEdit")
        return f->lineEdit;
    // Any other name gives the window itself, so a misspelt target in a data row would test the
    // window without a failure.
    return f;
}

void TestDrop::fileDrop_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("urls"); // "@/" stands for the fixture folder
    QTest::addColumn<QString>("loaded");   // empty: the drop is refused

    QTest::newRow("one file on the window") << "mainWindow" << QStringList{"file://@/a.plt"} << "a.plt";
    // The names are out of alphabetical order, so picking by name instead of by position would
    // fail here.
    QTest::newRow("first of two files") << "mainWindow" << QStringList{"file://@/b.hpgl", "file://@/a.plt"} << "b.hpgl";
    QTest::newRow("folder skipped") << "mainWindow" << QStringList{"file://@/folder", "file://@/a.plt"} << "a.plt";
    QTest::newRow("folder alone") << "mainWindow" << QStringList{"file://@/folder"} << "";
    QTest::newRow("remote only") << "mainWindow" << QStringList{"https://example.org/a.plt"} << "";
    QTest::newRow("on the memo") << "textView" << QStringList{"file://@/a.plt"} << "a.plt";
    QTest::newRow("on the edit box") << "lineEdit" << QStringList{"file://@/a.plt"} << "a.plt";
}

void TestDrop::fileDrop()
{
    QFETCH(QString, target);
    QFETCH(QStringList, urls);
    QFETCH(QString, loaded);

    MainWindow &f = *m_windows->mainWindow;
    const QString memoBefore = f.textView->toPlainText();
    const QString editBefore = f.lineEdit->text();
    QList<QUrl> list;
    for (QString u : urls)
        list << QUrl(u.replace(QStringLiteral("@/"), m_dir->path() + u'/'));
    QMimeData mime;
    mime.setUrls(list);
    // File managers put the paths in as text too; a memo would paste them.
    mime.setText(list.first().toString());

    const bool accepted = dragAndDrop(widgetNamed(target), mime);
    QCOMPARE(accepted, !loaded.isEmpty());
    // The load waits for the drop to finish, so an error box cannot hold
    // the drag source.
    QVERIFY(m_loaded.isEmpty());
    // Run for refused rows too, so that a load queued in spite of the refusal would show up.
    QCoreApplication::processEvents();
    if (loaded.isEmpty())
        QCOMPARE(m_loaded, QStringList());
    else
        QCOMPARE(m_loaded, QStringList{m_dir->filePath(loaded)});
    if (!loaded.isEmpty()) {
        QCOMPARE(f.textView->toPlainText(), memoBefore);
        QCOMPARE(f.lineEdit->text(), editBefore);
    }
}

void TestDrop::textDropStaysWithMemo()
{
    // Text without any URL: the memo must still take it, and no load may be queued. Only the enter
    // is sent, so the memo's content does not change.
    QMimeData mime;
    mime.setText(QStringLiteral("PA1,2;"));
    QWidget *memo = widgetNamed(QStringLiteral("textView"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo, &enter);
    QVERIFY(enter.isAccepted()); // the memo's own text drop
    QCoreApplication::processEvents();
    QVERIFY(m_loaded.isEmpty());
}

void TestDrop::refusedDuringRun()
{
    // A run of the list with the port off, long enough to outlast the drops.
    MainWindow &f = *m_windows->mainWindow;
    f.commandList().setItems(QList<QByteArray>(5000, "PA0,0;"));
    f.runEngine().start(0, f.commandList().count());
    // Without a run in progress the refusals below would prove nothing.
    QVERIFY(f.runEngine().isRunning());
    // A failed check returns from the function at once; the guard still ends the run before
    // cleanup destroys the windows.
    const auto stopRun = qScopeGuard([&f] {
        f.runEngine().stop();
        QTRY_VERIFY(!f.runEngine().isRunning());
    });
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("a.plt")))});
    // The text gives the memo something it could accept by itself, so refusing just the URLs would
    // not be enough; the last check looks for a pasted "x".
    mime.setText(QStringLiteral("x"));
    for (const char *name : {"mainWindow", "textView"}) {
        QVERIFY2(!dragAndDrop(widgetNamed(QString::fromLatin1(name)), mime), name);
        QCoreApplication::processEvents();
        QVERIFY(m_loaded.isEmpty());
    }
    QVERIFY(m_windows->mainWindow->textView->toPlainText().isEmpty());
}

void TestDrop::loadErrorReachesBoundary()
{
    MainWindow &f = *m_windows->mainWindow;
    f.fileLoader = [](const QString &name) { throw Error(QStringLiteral("Cannot open file %1").arg(name)); };
    const QString path = m_dir->filePath(QStringLiteral("a.plt"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // The drop counts as accepted although its load will fail, because the loader has not run yet.
    // Its exception must then be caught by the boundary and not escape into the event loop.
    QVERIFY(dragAndDrop(&f, mime));
    QCOMPARE(m_reported, QStringList());
    QCoreApplication::processEvents();
    QCOMPARE(m_reported, QStringList{QStringLiteral("Cannot open file %1").arg(path)});
}

QTEST_MAIN(TestDrop)
#include "tst_drop.moc"
