#pragma once

// Test helpers for the serial link over real pseudo-terminals.
//
// PtyPeer: an openpty pair whose master end plays the plotter. The program
// under test opens slavePath() like any serial device; the test reads what
// the program sent and writes replies.
//
// DeviceClient: a plain raw descriptor on a device path, for driving a
// device (the virtual plotter) from a test without the port layer.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace veldor::test {

// Reads from a non-blocking descriptor until done(data) holds or the time
// is up. When pumpEvents is set the Qt event loop runs between reads, so a
// port on the same thread can deliver and send.
inline QByteArray readUntil(int fd, const std::function<bool(const QByteArray &)> &done, int timeoutMs,
                            bool pumpEvents = true)
{
    QByteArray got;
    QDeadlineTimer deadline(timeoutMs);
    char buf[4096];
    // At least one look, so a zero timeout still takes what is waiting.
    do {
        if (pumpEvents)
            QCoreApplication::processEvents();
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs > 0 ? 2 : 0) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
        }
    } while (!done(got) && !deadline.hasExpired());
    return got;
}

inline bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EAGAIN) {
            QThread::msleep(1);
            continue;
        }
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

class PtyPeer {
public:
    PtyPeer()
    {
        char name[256] = {};
        termios raw{};
        cfmakeraw(&raw);
        if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
            m_master = m_slave = -1;
            return;
        }
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
        ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
        m_path = QString::fromLocal8Bit(name);
    }
    ~PtyPeer() { vanish(); }
    PtyPeer(const PtyPeer &) = delete;
    PtyPeer &operator=(const PtyPeer &) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_path; }
    int masterFd() const { return m_master; }
    int slaveFd() const { return m_slave; }

    // What the program sent; returns as soon as `count` bytes are there or
    // the time is up.
    QByteArray read(qsizetype count, int timeoutMs = 1000, bool pumpEvents = true)
    {
        return readUntil(m_master, [count](const QByteArray &b) { return b.size() >= count; }, timeoutMs,
                         pumpEvents);
    }
    // Whatever arrives within the time.
    QByteArray readFor(int ms, bool pumpEvents = true)
    {
        return readUntil(m_master, [](const QByteArray &) { return false; }, ms, pumpEvents);
    }
    // Bytes waiting right now, without running the event loop.
    QByteArray readNow() { return readUntil(m_master, [](const QByteArray &) { return false; }, 0, false); }

    bool write(const QByteArray &bytes) { return writeAll(m_master, bytes); }

    // The plotter end goes away (cable pulled, plotter stopped).
    void vanish()
    {
        if (m_master >= 0)
            ::close(m_master);
        // The slave is kept open until now so the master never reads EIO
        // while the program has not opened its end yet.
        if (m_slave >= 0)
            ::close(m_slave);
        m_master = m_slave = -1;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

class DeviceClient {
public:
    explicit DeviceClient(const QString &path)
    {
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0) {
            termios t{};
            if (::tcgetattr(m_fd, &t) == 0) {
                cfmakeraw(&t);
                ::tcsetattr(m_fd, TCSANOW, &t);
            }
        }
    }
    ~DeviceClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    DeviceClient(const DeviceClient &) = delete;
    DeviceClient &operator=(const DeviceClient &) = delete;

    bool isValid() const { return m_fd >= 0; }
    bool write(const QByteArray &bytes) { return writeAll(m_fd, bytes); }
    // One reply: everything up to and including its CR.
    QByteArray readReply(int timeoutMs = 1000)
    {
        QByteArray got = m_pending;
        const qsizetype cr = got.indexOf('\r');
        if (cr < 0) {
            got += readUntil(m_fd, [this](const QByteArray &b) { return (m_pending + b).contains('\r'); },
                             timeoutMs, false);
        }
        const qsizetype end = got.indexOf('\r');
        if (end < 0) {
            m_pending.clear();
            return got;
        }
        m_pending = got.mid(end + 1);
        return got.left(end + 1);
    }
    // Sends the query and returns its answer as a number (-1 when none came).
    int ask(const QByteArray &query, int timeoutMs = 1000)
    {
        if (!write(query))
            return -1;
        const QByteArray r = readReply(timeoutMs);
        if (!r.endsWith('\r'))
            return -1;
        bool ok = false;
        const int v = r.chopped(1).toInt(&ok);
        return ok ? v : -1;
    }

private:
    int m_fd = -1;
    QByteArray m_pending;
};

inline QByteArray escQuery(char letter) { return QByteArray("\x1b.") + letter + ':'; }

} // namespace veldor::test
