#pragma once
// Test support for the run loop: a pump whose sleeps cost no real time,
// and the far end of a pseudo-terminal that answers as a test wants.

#include "common/pump.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QThread>
#include <functional>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace veldor::test {

// The plotter's end of a pseudo-terminal pair. The program opens slavePath().
class PtyPeer {
public:
    PtyPeer()
    {
        char name[256] = {};
        termios raw {};
        cfmakeraw(&raw);
        if (openpty(&m_master, &m_slave, name, &raw, nullptr) == 0)
            m_path = QString::fromLocal8Bit(name);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPeer()
    {
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }
    bool isValid() const { return !m_path.isEmpty(); }
    QString slavePath() const { return m_path; }

    // What the program has sent since the last call; also kept in log().
    QByteArray readSent()
    {
        QByteArray out;
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, n);
        }
        m_log += out;
        return out;
    }
    const QByteArray &log() const { return m_log; }
    void clearLog() { m_log.clear(); }

    void write(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0)
                done += n;
        }
    }
    // Bytes the peer wrote that the program has not read yet.
    int pendingForProgram() const
    {
        int n = 0;
        ioctl(m_slave, FIONREAD, &n);
        return n;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    QByteArray m_log;
};

// Sleeps advance a simulated clock. A pass of the queue first lets the
// test act (onPass), then delivers what the peer wrote before returning.
class FakePump : public Pump {
public:
    std::function<void()> onPass;
    PtyPeer *peer = nullptr;
    qint64 clockMs = 0;
    QList<int> sleeps;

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
};

} // namespace veldor::test
