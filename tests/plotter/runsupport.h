#pragma once
// Test support for the run loop: a pump whose sleeps cost no real time,
// and the far end of a pseudo-terminal that answers as a test wants.

#include "app/mainwindow.h"
#include "app/startup.h"
#include "common/errors.h"
#include "common/pump.h"
#include "document/commandlist.h"
#include "plotter/afcomport.h"
#include "ptypeer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTest>
#include <algorithm>
#include <memory>
#include <functional>
#include <vector>

#include <sys/ioctl.h>

namespace veldor::test {

// The plotter's end of a pseudo-terminal pair that keeps a log of
// everything the program sent.
class RecordingPeer : public PtyPeer {
public:
    // What the program has sent since the last call; also kept in log().
    QByteArray readSent()
    {
        QByteArray out;
        for (QByteArray chunk = readNow(); !chunk.isEmpty(); chunk = readNow())
            out += chunk;
        m_log += out;
        return out;
    }
    const QByteArray &log() const { return m_log; }
    void clearLog() { m_log.clear(); }
    void vanish()
    {
        readSent();
        PtyPeer::vanish();
    }
    // Bytes the peer wrote that the program has not read yet.
    int pendingForProgram() const
    {
        int n = 0;
        if (slaveFd() >= 0)
            ioctl(slaveFd(), FIONREAD, &n);
        return n;
    }

private:
    QByteArray m_log;
};

// A simulated clock. Blocking sleeps advance it; timers wait on it and fire
// when the test steps it (runUntil). A pass of the queue first lets the
// test act (onPass), then delivers what the peer wrote before returning.
class FakePump : public Pump {
public:
    // One step of the clock is at most this long, so that a test acting in
    // its passes sees the waits of the run in fine grain.
    static constexpr int kStepMs = 5;

    std::function<void()> onPass;
    RecordingPeer *peer = nullptr;
    qint64 clockMs = 0;
    QList<int> sleeps; // blocking pauses
    QList<int> pauses; // timers asked for

    void sleepMs(int ms) override
    {
        sleeps << ms;
        clockMs += ms;
    }
    void processEvents() override
    {
        if (onPass)
            onPass();
        QCoreApplication::processEvents();
        if (!peer)
            return;
        QElapsedTimer t;
        t.start();
        while (peer->pendingForProgram() > 0 && t.elapsed() < 2000) {
            QThread::usleep(200);
            QCoreApplication::processEvents();
        }
    }
    qint64 nowMs() override { return clockMs; }
    void singleShot(int ms, QObject *context, std::function<void()> fn) override
    {
        pauses << ms;
        m_timers.push_back({clockMs + qMax(0, ms), m_sequence++, QPointer<QObject>(context), std::move(fn)});
    }

    // Steps the clock to the next timer, at most kStepMs, and fires every
    // timer that is due, in order.
    void advance()
    {
        qint64 next = clockMs + kStepMs;
        for (const Timer &t : m_timers)
            next = qMin(next, t.due);
        clockMs = qMax(clockMs, next);
        for (int guard = 0; guard < 100000; ++guard) {
            auto due = std::min_element(m_timers.begin(), m_timers.end(), [](const Timer &a, const Timer &b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (due == m_timers.end() || due->due > clockMs)
                return;
            Timer t = std::move(*due);
            m_timers.erase(due);
            if (t.context)
                t.fn();
        }
    }
    // Passes of the queue and steps of the clock until done() holds; false
    // when limitMs of simulated time (or half a minute of real time) went by
    // first, so that a run that hangs fails the test with a message.
    bool runUntil(const std::function<bool()> &done, qint64 limitMs = 600000)
    {
        const qint64 end = clockMs + limitMs;
        QElapsedTimer real;
        real.start();
        while (!done()) {
            processEvents();
            if (done())
                break;
            if (clockMs >= end || real.elapsed() > 30000)
                return false;
            advance();
        }
        return true;
    }

private:
    struct Timer {
        qint64 due;
        quint64 sequence;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    std::vector<Timer> m_timers;
    quint64 m_sequence = 0;
};

inline const QByteArray kFreeQuery("\x1b.B:");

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
    MainWindow *f = w->Form1.get();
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
        f->AfComPort1->PortOpen(peer->slavePath());
        f->setComChecked(true);
    }
    // Selects rows a..b as a click on a and a shift-click on b would: the
    // focus item ends on b.
    void selectBlock(int a, int b)
    {
        QItemSelectionModel *sel = f->ListBox1->selectionModel();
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
        const bool ended = pump.runUntil([this] { return !f->Running; });
        m_stuck = ended ? QByteArray()
                        : "the run did not end; the wire so far: " + wire().toPercentEncoding("?;,");
        return ended;
    }
    const char *stuck() const { return m_stuck.constData(); }

private:
    QByteArray m_stuck;
};

} // namespace veldor::test
