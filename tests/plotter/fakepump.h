#pragma once
// The simulated clock of the run's tests, and the far end of a
// pseudo-terminal that keeps a log of what the program sent.

#include "common/pump.h"
#include "ptypeer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QThread>
#include <algorithm>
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

} // namespace veldor::test
