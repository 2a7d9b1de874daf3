// Drag and drop of plot files onto the main window.
#include "windows/mainwindow.h"

#include "common/errors.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace veldor {

namespace {

// The first local file (not a folder) among the dragged URLs, or empty.
QString droppedFile(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (!QFileInfo(path).isDir())
            return path;
    }
    return {};
}

// Sits on the window and on every child that takes drops of its own (the
// memos, the edit box): a file dragged over any of them is the window's,
// so a memo never pastes the file's path as text. Other drags (plain
// text onto a memo) pass on to the widget.
class FileDropFilter : public QObject {
public:
    explicit FileDropFilter(MainWindow *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            break;
        default:
            return QObject::eventFilter(watched, event);
        }
        auto *drop = static_cast<QDropEvent *>(event);
        const QString file = droppedFile(drop->mimeData());
        if (file.isEmpty())
            return false;
        // Loading replaces the list a run is walking through.
        if (m_window->runEngine().isRunning()) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (event->type() == QEvent::Drop)
            m_window->openFileLater(file);
        return true;
    }

private:
    MainWindow *m_window;
};

} // namespace

void MainWindow::connectDropHandlers()
{
    fileLoader = [this](const QString &fileName) { LoadFile(fileName); };
    setAcceptDrops(true);
    auto *filter = new FileDropFilter(this);
    installEventFilter(filter);
    for (QWidget *child : findChildren<QWidget *>()) {
        if (child->acceptDrops())
            child->installEventFilter(filter);
    }
}

void MainWindow::openFileLater(const QString &fileName)
{
    QMetaObject::invokeMethod(
        this,
        [this, fileName] {
            if (fileLoader)
                ErrorBoundary::run([this, &fileName] { fileLoader(fileName); });
        },
        Qt::QueuedConnection);
}

} // namespace veldor
