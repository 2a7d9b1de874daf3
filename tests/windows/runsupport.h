#pragma once
// Test support for the run through the window: the windows, a plotter peer
// on a pseudo-terminal that answers as a test wants, and the simulated clock.

#include "common/errors.h"
#include "common/pump.h"
#include "document/commandlist.h"
#include "plotter/afcomport.h"
#include "windows/mainwindow.h"
#include "windows/startup.h"
#include "plotter/fakepump.h"
#include "plotter/ptypeer.h"

#include <QByteArray>
#include <QItemSelectionModel>
#include <QList>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace veldor::test {

inline const QByteArray kFreeQuery("\x1b.B:");
inline const QByteArray kSizeQuery("\x1b.L:");

// Lines of a list of `n` whose text names their index; PA leaves the pen
// box alone, so the wire shows only queries and lines.
inline QList<QByteArray> numberedLines(int n)
{
    QList<QByteArray> lines;
    for (int i = 0; i < n; ++i)
        lines << "PA" + QByteArray::number(i) + ',' + QByteArray::number(i) + ';';
    return lines;
}

// The wire as a test reads it: free-buffer queries shown as "?".
inline QByteArray readable(QByteArray wire) { return wire.replace(kFreeQuery, "?"); }

// The windows, a plotter peer on a pseudo-terminal and the simulated clock,
// with the errors the window would have shown collected.
struct RunRig {
    std::unique_ptr<Windows> w = createWindows();
    MainWindow *f = w->mainWindow.get();
    std::unique_ptr<RecordingPeer> peer = std::make_unique<RecordingPeer>();
    FakePump pump;
    QStringList errors;

    RunRig()
    {
        pump.peer = peer.get();
        Pump::setInstance(&pump);
        ErrorBoundary::setReporter([this](const QString &message) { errors << message; });
    }
    ~RunRig()
    {
        Pump::setInstance(nullptr);
        ErrorBoundary::resetReporter();
        w.reset();
    }

    void openLink()
    {
        f->serialPort->PortOpen(peer->slavePath());
        f->setComChecked(true);
    }
    // Selects rows a..b as a click on a and a shift-click on b would: the
    // focus item ends on b.
    void selectBlock(int a, int b)
    {
        QItemSelectionModel *sel = f->commandListView->selectionModel();
        sel->clearSelection();
        for (int i = qMin(a, b); i <= qMax(a, b); ++i)
            sel->select(f->commandList().index(i), QItemSelectionModel::Select);
        sel->setCurrentIndex(f->commandList().index(b), QItemSelectionModel::NoUpdate);
    }
    // Answers every free-buffer query with the next of `replies` (the last
    // one repeats); an empty entry answers nothing. `also` runs in every
    // pass after the answers.
    void answerQueries(QList<QByteArray> replies, std::function<void()> also = {})
    {
        auto pending = std::make_shared<QByteArray>();
        auto queue = std::make_shared<QList<QByteArray>>(std::move(replies));
        pump.onPass = [this, pending, queue, also] {
            *pending += peer->readSent();
            // The streaming mode asks the buffer's size first.
            while (pending->startsWith(kSizeQuery)) {
                pending->remove(0, kSizeQuery.size());
                peer->write("1024\r");
            }
            while (pending->contains(kFreeQuery)) {
                pending->remove(0, pending->indexOf(kFreeQuery) + kFreeQuery.size());
                const QByteArray reply = queue->size() > 1 ? queue->takeFirst() : queue->value(0);
                if (!reply.isEmpty())
                    peer->write(reply);
            }
            if (also)
                also();
        };
    }
    // Everything on the wire so far, queries as "?".
    QByteArray wire()
    {
        peer->readSent();
        return readable(peer->log());
    }
    // Presses the button and runs the clock until the run it started has
    // ended; false (see stuck()) when it never does.
    bool press(QPushButton *button)
    {
        button->click();
        const bool ended = pump.runUntil([this] { return !f->runEngine().isRunning(); });
        m_stuck = ended ? QByteArray()
                        : "the run did not end; the wire so far: " + wire().toPercentEncoding("?;,");
        return ended;
    }
    const char *stuck() const { return m_stuck.constData(); }

private:
    QByteArray m_stuck;
};

} // namespace veldor::test
