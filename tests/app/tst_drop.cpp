/*
 * Sends synthetic drag events to the main window and its child widgets and checks which file, if
 * any, gets loaded. Before each test, init() builds fresh windows and a temporary folder, replaces
 * the window's file loader with one that records names in m_loaded, and routes error messages to
 * m_reported. A drop is delivered synchronously, but the load it causes runs later from the event
 * loop. The tests therefore check that nothing has happened yet, call processEvents(), and only
 * then look at the recorded lists.
 */
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/textview.h"
#include "common/errors.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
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
    if (!enter.isAccepted())
        return false;
    // The drop carries the action left in the enter event, so whatever the widget chose there is
    // what it sees here.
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
    QStringList m_loaded;
    QStringList m_reported;
};

void TestDrop::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Two different suffixes let a row tell the files apart by name; the content is a tiny plot in
    // both.
    for (const char *name : {"a.plt", "b.hpgl"}) {
        QFile f(m_dir->filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("IN;PA100,200;");
    }
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    m_windows = createWindows();
    m_loaded.clear();
    m_reported.clear();
    m_windows->Form1->fileLoader = [this](const QString &f) { m_loaded << f; };
    // The reporter captures this, so cleanup() has to remove it before the test object goes away.
    ErrorBoundary::setReporter([this](const QString &m) { m_reported << m; });
}

void TestDrop::cleanup()
{
    ErrorBoundary::resetReporter();
    m_windows.reset();
    m_dir.reset();
}

QWidget *TestDrop::widgetNamed(const QString &name) const
{
    MainWindow *f = m_windows->Form1.get();
    // A QPlainTextEdit is a scroll area and gets its drag events on the viewport, not on the
    // widget itself. Any name but the two tested here, "Form1" included, gives the window.
    if (name == u"Memo1")
        return f->Memo1->viewport();
    if (name == u"Edit1")
        return f->Edit1;
    return f;
}

void TestDrop::fileDrop_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("urls"); // "@/" stands for the fixture folder
    QTest::addColumn<QString>("loaded");   // empty: the drop is refused

    QTest::newRow("one file on the window") << "Form1" << QStringList{"file://@/a.plt"} << "a.plt";
    // The files are listed against alphabetical order, so only taking the first URL gives b.hpgl.
    QTest::newRow("first of two files") << "Form1" << QStringList{"file://@/b.hpgl", "file://@/a.plt"} << "b.hpgl";
    QTest::newRow("folder skipped") << "Form1" << QStringList{"file://@/folder", "file://@/a.plt"} << "a.plt";
    QTest::newRow("folder alone") << "Form1" << QStringList{"file://@/folder"} << "";
    QTest::newRow("remote only") << "Form1" << QStringList{"https://example.org/a.plt"} << "";
    QTest::newRow("on the memo") << "Memo1" << QStringList{"file://@/a.plt"} << "a.plt";
    QTest::newRow("on the edit box") << "Edit1" << QStringList{"file://@/a.plt"} << "a.plt";
}

void TestDrop::fileDrop()
{
    QFETCH(QString, target);
    QFETCH(QStringList, urls);
    QFETCH(QString, loaded);

    MainWindow &f = *m_windows->Form1;
    const QString memoBefore = f.Memo1->toPlainText();
    const QString editBefore = f.Edit1->text();
    QList<QUrl> list;
    for (QString u : urls)
        list << QUrl(u.replace(QStringLiteral("@/"), m_dir->path() + u'/'));
    QMimeData mime;
    mime.setUrls(list);
    // File managers put the paths in as text too; a memo would paste them.
    mime.setText(list.first().toString());

    const bool accepted = dragAndDrop(widgetNamed(target), mime);
    // An empty expected name doubles as the expectation that the enter or the drop is refused.
    QCOMPARE(accepted, !loaded.isEmpty());
    // The load waits for the drop to finish, so an error box cannot hold
    // the drag source.
    QVERIFY(m_loaded.isEmpty());
    QCoreApplication::processEvents();
    if (loaded.isEmpty())
        QCOMPARE(m_loaded, QStringList());
    else
        QCOMPARE(m_loaded, QStringList{m_dir->filePath(loaded)});
    if (!loaded.isEmpty()) {
        // Had the memo or the edit box handled the drop itself, the text set beside the URLs would
        // show up here.
        QCOMPARE(f.Memo1->toPlainText(), memoBefore);
        QCOMPARE(f.Edit1->text(), editBefore);
    }
}

void TestDrop::textDropStaysWithMemo()
{
    QMimeData mime;
    mime.setText(QStringLiteral("PA1,2;"));
    QWidget *memo = widgetNamed(QStringLiteral("Memo1"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(memo, &enter);
    QVERIFY(enter.isAccepted()); // the memo's own text drop
    QCoreApplication::processEvents();
    QVERIFY(m_loaded.isEmpty());
}

void TestDrop::refusedDuringRun()
{
    // No reset is needed afterwards, since init() creates new windows for the next test.
    m_windows->Form1->Running = true;
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("a.plt")))});
    // With text present the memo could accept the drag as an ordinary text drop, so the refusal
    // must cover that path too.
    mime.setText(QStringLiteral("x"));
    for (const char *name : {"Form1", "Memo1"}) {
        QVERIFY2(!dragAndDrop(widgetNamed(QString::fromLatin1(name)), mime), name);
        QCoreApplication::processEvents();
        QVERIFY(m_loaded.isEmpty());
    }
    QVERIFY(m_windows->Form1->Memo1->toPlainText().isEmpty());
}

void TestDrop::loadErrorReachesBoundary()
{
    MainWindow &f = *m_windows->Form1;
    // Takes the place of the recording loader from init(), so m_loaded plays no part in this test.
    f.fileLoader = [](const QString &name) { throw Error(QStringLiteral("Cannot open file %1").arg(name)); };
    const QString path = m_dir->filePath(QStringLiteral("a.plt"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QVERIFY(dragAndDrop(&f, mime));
    // Still empty although the drop was accepted: the loader throws only once the event loop runs
    // it.
    QCOMPARE(m_reported, QStringList());
    QCoreApplication::processEvents();
    QCOMPARE(m_reported, QStringList{QStringLiteral("Cannot open file %1").arg(path)});
}

QTEST_MAIN(TestDrop)
#include "tst_drop.moc"
