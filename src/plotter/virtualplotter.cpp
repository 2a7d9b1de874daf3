/*
 * Emulates a plotter on a pseudo terminal, so that a program can open devicePath() like a serial
 * port. One worker thread reads bytes at the speed of the configured line, separates ESC. control
 * instructions from plot data, stores the data in a buffer of limited size and empties it at a
 * fixed rate or by the estimated drawing time. Answers are queued with a delay and written back to
 * the same terminal. The public methods share the log, buffer, error and switches with the thread
 * through one mutex; start() and stop() own the thread, the terminal and the log file.
 */
#include "plotter/virtualplotter.h"

#include "common/errors.h"
#include "plotter/linkmessages.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace veldor {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kEsc = 27;
// One plotter unit is 0.025 mm.
constexpr double kUnitsPerCm = 400.0;
// Parameters of ESC.@, ESC.H and the like are skipped up to their ':'; a
// lost ':' must not swallow the rest of the plot.
constexpr int kMaxParamBytes = 64;
// After an idle spell the wire still carries no more than a few ms worth.
constexpr double kMaxWireBurstSeconds = 0.004;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The pen's path length in plotter units for one instruction, from pos.
double travelOf(const QByteArray &instruction, double &x, double &y)
{
    const QByteArray text = instruction.trimmed();
    if (text.size() < 2)
        return 0;
    const QByteArray mnemonic = text.left(2).toUpper();
    QByteArray params = text.mid(2);
    if (params.endsWith(';'))
        params.chop(1);
    QList<double> values;
    for (const QByteArray &part : params.split(',')) {
        bool ok = false;
        const double v = part.trimmed().toDouble(&ok);
        // Parts that are not numbers are skipped, so "PD;" has no values and costs no travel.
        if (ok)
            values.append(v);
    }
    double travel = 0;
    if (mnemonic == "PA" || mnemonic == "PD" || mnemonic == "PU" || mnemonic == "PR") {
        const bool relative = mnemonic == "PR";
        // A last value without a partner is ignored. From (100,100), "PR300,400;" moves to
        // (400,500) and adds 500 units.
        for (qsizetype i = 0; i + 1 < values.size(); i += 2) {
            const double nx = relative ? x + values[i] : values[i];
            const double ny = relative ? y + values[i + 1] : values[i + 1];
            travel += std::hypot(nx - x, ny - y);
            x = nx;
            y = ny;
        }
    } else if (mnemonic == "CI" && !values.isEmpty()) {
        // Only the circumference counts; the pen ends where it began, so x and y stay as they are.
        travel = 2 * M_PI * std::abs(values[0]);
    } else if (mnemonic == "IN") {
        // The pen is taken back to the origin, and the way there counts as travel.
        travel = std::hypot(x, y);
        x = y = 0;
    }
    return travel;
}

} // namespace

// The descriptors, the path and the log file are set before the thread starts and released after
// it is joined, so they need no lock.
struct VirtualPlotter::Impl {
    Options options;
    int master = -1;
    int slave = -1;
    QString path;
    std::thread thread;
    // Atomic because stop() sets it while run() reads it without the lock.
    std::atomic<bool> stopping{false};
    QFile logFile;

    mutable std::mutex lock;
    // Everything below is guarded by lock.
    QByteArray log;
    std::deque<char> buffer;
    int error = 0;
    bool view = false;
    bool lever = false;
    // Idle time: the buffer empty and the pen still, from the first
    // instruction byte to the end of the last work. A trailing idle stretch
    // counts only once more data proves it was a gap.
    bool started = false;
    double idleSeconds = 0;
    double pendingIdleSeconds = 0;
    double workSpanSeconds = 0;

    // Thread-only state.
    enum class Parse { Data, Esc, EscDot, AfterQuery, Params };
    Parse parse = Parse::Data;
    int paramBytes = 0;
    // Bytes that may be read from the wire now; fractions are kept, so a slow line still gets its
    // exact rate over many short turns.
    double wireCredit = 0;
    double drainCredit = 0;
    bool busy = false;
    qsizetype busyBytes = 0;
    Clock::time_point busyUntil;
    double penX = 0, penY = 0;
    // The mnemonic of an instruction drawn in parts, as its pairs came.
    QByteArray partialMnemonic;
    struct Reply { Clock::time_point due; QByteArray bytes; };
    std::deque<Reply> replies;

    void run();
    void receive(const char *bytes, qsizetype count, Clock::time_point now);
    void take(char byte, Clock::time_point now);
    void data(char byte);
    void control(char letter, Clock::time_point now);
    void answer(int value, Clock::time_point now);
    void drain(Clock::time_point now, double dt);
    void sendDueReplies(Clock::time_point now);
    // For callers that already hold the lock, which is not recursive. data() refuses bytes once
    // the buffer is full, so the result is not negative.
    int freeLocked() const { return options.bufferBytes - static_cast<int>(buffer.size()); }
    // An empty buffer with the lever raised gives 8 | 32 = 40.
    int statusLocked() const { return (buffer.empty() ? 8 : 0) | (view ? 16 : 0) | (lever ? 32 : 0); }
};

VirtualPlotter::VirtualPlotter() : VirtualPlotter(Options{}) {}

VirtualPlotter::VirtualPlotter(const Options &options) : d(std::make_unique<Impl>())
{
    d->options = options;
    // With a size of zero data() would refuse every byte.
    if (d->options.bufferBytes < 1)
        d->options.bufferBytes = 1;
}

VirtualPlotter::~VirtualPlotter() { stop(); }

void VirtualPlotter::start()
{
    // Assigning a new thread over one that is still joinable would terminate the program.
    if (isRunning())
        return;
    if (!d->options.logFile.isEmpty()) {
        d->logFile.setFileName(d->options.logFile);
        if (!d->logFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Error(logFileFailureMessage(d->options.logFile, d->logFile.errorString()));
    }
    char name[256] = {};
    // Raw mode turns off echo and the translation of CR and LF, so bytes pass both ways unchanged.
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&d->master, &d->slave, name, &raw, nullptr) != 0)
        throw Error(pseudoTerminalFailureMessage(QString::fromLocal8Bit(std::strerror(errno))));
    fcntl(d->master, F_SETFD, FD_CLOEXEC);
    fcntl(d->slave, F_SETFD, FD_CLOEXEC);
    // A read with nothing waiting returns at once instead of blocking the thread.
    fcntl(d->master, F_SETFL, fcntl(d->master, F_GETFL) | O_NONBLOCK);
    // The slave stays open here too, so the master never reads EIO while the
    // program has the port closed.
    d->path = QString::fromLocal8Bit(name);
    d->stopping = false;
    d->thread = std::thread([this] { d->run(); });
}

void VirtualPlotter::stop()
{
    // The thread uses the terminal and the log file without the lock, so it must be joined before
    // they are closed. A second call finds nothing to join and both descriptors at -1, so it does
    // nothing.
    if (d->thread.joinable()) {
        d->stopping = true;
        d->thread.join();
    }
    if (d->master >= 0)
        ::close(d->master);
    if (d->slave >= 0)
        ::close(d->slave);
    d->master = d->slave = -1;
    if (d->logFile.isOpen())
        d->logFile.close();
}

bool VirtualPlotter::isRunning() const { return d->thread.joinable(); }
QString VirtualPlotter::devicePath() const { return d->path; }
VirtualPlotter::Options VirtualPlotter::options() const { return d->options; }

QByteArray VirtualPlotter::receivedLog() const
{
    std::lock_guard g(d->lock);
    return d->log;
}

void VirtualPlotter::clearLog()
{
    std::lock_guard g(d->lock);
    d->log.clear();
}

int VirtualPlotter::freeBytes() const
{
    std::lock_guard g(d->lock);
    return d->freeLocked();
}

VirtualPlotter::Timing VirtualPlotter::timing() const
{
    std::lock_guard g(d->lock);
    // The span leaves out idle time after the last work, which is still pending and may turn out
    // to be the end of the plot.
    return {d->workSpanSeconds, d->idleSeconds};
}

int VirtualPlotter::errorCode() const
{
    std::lock_guard g(d->lock);
    return d->error;
}

void VirtualPlotter::setViewPressed(bool on)
{
    std::lock_guard g(d->lock);
    d->view = on;
}

void VirtualPlotter::setPaperLeverRaised(bool on)
{
    std::lock_guard g(d->lock);
    d->lever = on;
}

// Each turn measures the time since the last one, reads what the wire allows, advances the drawing
// by that time, books it as work or idle, and sends the replies that are due. The poll timeout and
// the short sleeps keep turns close together, so drawing and replies go on even when no data
// arrives.
void VirtualPlotter::Impl::run()
{
    const double bytesPerSecond = options.baudRate > 0 ? options.baudRate / 10.0 : 0; // 8N1: ten bits a byte
    // At least one byte must fit, or a slow line could never read: 2400 baud allows only 0.96
    // bytes in 4 ms. At 9600 baud the limit is 3.84.
    const double maxCredit = std::max(1.0, bytesPerSecond * kMaxWireBurstSeconds);
    Clock::time_point last = Clock::now();
    char chunk[4096];
    while (!stopping) {
        pollfd p{master, POLLIN, 0};
        const bool wireReady = bytesPerSecond <= 0 || wireCredit >= 1;
        if (wireReady) {
            ::poll(&p, 1, 1);
        } else {
            // Wait for the next byte time rather than spinning on a full pty.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        const Clock::time_point now = Clock::now();
        const double dt = seconds(now - last);
        last = now;
        if (bytesPerSecond > 0)
            wireCredit = std::min(maxCredit, wireCredit + dt * bytesPerSecond);

        if (wireReady && (p.revents & POLLIN)) {
            // The cast drops the fraction, which stays in the credit for a later turn. The credit
            // is at least 1 here, so the read never asks for zero bytes.
            const size_t room = bytesPerSecond > 0 ? static_cast<size_t>(wireCredit) : sizeof chunk;
            const ssize_t n = ::read(master, chunk, std::min(room, sizeof chunk));
            if (n > 0) {
                if (bytesPerSecond > 0)
                    wireCredit -= static_cast<double>(n);
                receive(chunk, n, now);
            }
        } else if (p.revents & (POLLHUP | POLLERR)) {
            // poll returns at once in this state, so without a sleep the loop would spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        {
            std::lock_guard g(lock);
            drain(now, dt);
            if (started) {
                // Idle time is first held back and joins the totals when work resumes. With 2 s of
                // work, a 1 s gap and 3 s of work, the span is 6 s and the idle time 1 s; a pause
                // after that stays pending.
                if (buffer.empty() && !busy) {
                    pendingIdleSeconds += dt;
                } else {
                    idleSeconds += pendingIdleSeconds;
                    workSpanSeconds += pendingIdleSeconds + dt;
                    pendingIdleSeconds = 0;
                }
            }
        }
        // Called after the lock is released, because it takes the lock itself.
        sendDueReplies(now);
    }
}

void VirtualPlotter::Impl::receive(const char *bytes, qsizetype count, Clock::time_point now)
{
    if (logFile.isOpen()) {
        logFile.write(bytes, count);
        // Flushed after each read, so the file can be followed while the plotter runs.
        logFile.flush();
    }
    // Held for the whole chunk; take, data, control and answer rely on it and do not lock.
    std::lock_guard g(lock);
    log.append(bytes, count);
    for (qsizetype i = 0; i < count; ++i)
        take(bytes[i], now);
}

void VirtualPlotter::Impl::take(char byte, Clock::time_point now)
{
    // The state survives between calls, so an instruction split over two reads is still
    // recognised.
    switch (parse) {
    case Parse::Data:
        if (byte == kEsc)
            parse = Parse::Esc;
        else
            data(byte);
        return;
    case Parse::Esc:
        if (byte == '.') {
            parse = Parse::EscDot;
            return;
        }
        // An ESC without a dot is ordinary data. The byte after it is then taken again from the
        // Data state, so that in ESC ESC . B the second ESC still opens a control instruction.
        data(kEsc);
        parse = Parse::Data;
        take(byte, now);
        return;
    case Parse::EscDot:
        // Set before the call because control() chooses the next state itself; set afterwards it
        // would overwrite that choice.
        parse = Parse::Data;
        control(byte, now);
        return;
    case Parse::AfterQuery:
        parse = Parse::Data;
        // The colon after these instructions is optional: any other byte is handled as the start
        // of what follows.
        if (byte != ':')
            take(byte, now);
        return;
    case Parse::Params:
        // The byte that ends the skipping is dropped as well, whether it is the colon or the 65th
        // without one.
        if (byte == ':' || ++paramBytes > kMaxParamBytes)
            parse = Parse::Data;
        return;
    }
}

void VirtualPlotter::Impl::data(char byte)
{
    if (static_cast<int>(buffer.size()) >= options.bufferBytes) {
        error = 16; // input buffer overflow: the byte is lost
        return;
    }
    buffer.push_back(byte);
    // Only a stored byte starts the timing, so queries sent before the plot do not count as idle
    // time.
    started = true;
}

void VirtualPlotter::Impl::control(char letter, Clock::time_point now)
{
    switch (letter) {
    case 'B':
        // The free space is that of the moment the query is read, not of the later moment the
        // reply leaves, so bytes that arrive in between are not reflected in it.
        answer(freeLocked(), now);
        break;
    case 'E':
        answer(error, now);
        // Reading the error clears it, so each error is reported once.
        error = 0;
        break;
    case 'O':
        answer(statusLocked(), now);
        break;
    case 'L':
        answer(options.bufferBytes, now);
        break;
    case 'K': // discard the buffer
        buffer.clear();
        // The instruction being drawn is dropped too; otherwise its end would remove bytes that
        // arrived after the discard.
        busy = false;
        break;
    case 'J': // abort a pending reply
        replies.clear();
        break;
    case 'R': // reset the handshake settings
    case '(': // plotter on
    case ')': // plotter off
    case 'Y':
    case 'Z':
        break;
    case '@':
    case 'H':
    case 'I':
    case 'M':
    case 'N':
        // Handshake and terminator settings: accepted, not emulated.
        paramBytes = 0;
        parse = Parse::Params;
        return;
    default:
        // An unknown letter: the ESC. pair is ignored and the letter is data.
        error = 11;
        data(letter);
        // Returns rather than breaks, because after an unknown letter no closing colon is
        // expected.
        return;
    }
    parse = Parse::AfterQuery;
}

void VirtualPlotter::Impl::answer(int value, Clock::time_point now)
{
    // The delay is the same for each reply, so due times follow the order of the queue and
    // checking its front is enough.
    replies.push_back({now + std::chrono::milliseconds(options.replyDelayMs), QByteArray::number(value) + '\r'});
}

void VirtualPlotter::Impl::sendDueReplies(Clock::time_point now)
{
    // Replies are collected under the lock but written without it, so a slow reader of the
    // terminal does not block the public methods.
    QByteArray out;
    {
        std::lock_guard g(lock);
        while (!replies.empty() && replies.front().due <= now) {
            out += replies.front().bytes;
            replies.pop_front();
        }
    }
    qsizetype done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(master, out.constData() + done, static_cast<size_t>(out.size() - done));
        if (n <= 0) {
            if (n < 0 && errno == EAGAIN) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            return;
        }
        // A write may take only part of the bytes; the loop goes on from there.
        done += n;
    }
}

void VirtualPlotter::Impl::drain(Clock::time_point now, double dt)
{
    if (view || lever) {
        // Cleared so that the time spent paused does not turn into a burst of removed bytes
        // afterwards.
        drainCredit = 0;
        return;
    }
    if (options.drainBytesPerSecond > 0) {
        // At 1000 bytes per second a turn of 1.5 ms earns 1.5: one byte leaves and 0.5 is carried
        // over. Once the buffer is empty the credit is dropped, so idle time is not saved up.
        // Instructions are not looked at in this mode.
        drainCredit += dt * options.drainBytesPerSecond;
        const auto n = std::min(buffer.size(), static_cast<size_t>(drainCredit));
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        drainCredit = buffer.empty() ? 0 : drainCredit - static_cast<double>(n);
        return;
    }
    if (busy) {
        // Until the time is up the bytes stay in the buffer, so the free space rises only when an
        // instruction is finished.
        if (now < busyUntil)
            return;
        const auto n = std::min(buffer.size(), static_cast<size_t>(busyBytes));
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        busy = false;
    }
    if (buffer.empty())
        return;
    // The next instruction runs once it is complete (up to its ';'). One
    // longer than half the buffer is drawn pair by pair as it comes, as a
    // plotter does with a long polyline sent in pieces; a full buffer
    // without either is taken whole, so the plotter never stalls on it.
    auto end = std::find(buffer.begin(), buffer.end(), ';');
    bool partial = false;
    if (end == buffer.end()) {
        if (static_cast<int>(buffer.size()) * 2 >= options.bufferBytes) {
            // After the last comma that closes a coordinate pair.
            int commas = 0;
            // The last match wins: "PD10,20,30,40,5" is cut after "40,", and the unfinished "5"
            // waits for the rest of its number.
            for (auto it = buffer.begin(); it != buffer.end(); ++it)
                if (*it == ',' && ++commas % 2 == 0) {
                    end = it + 1;
                    partial = true;
                }
        }
        // Nothing complete and still room: wait for more bytes.
        if (!partial && static_cast<int>(buffer.size()) < options.bufferBytes)
            return;
    } else {
        // The semicolon belongs to the instruction and leaves the buffer with it.
        ++end;
    }
    QByteArray instruction;
    for (auto it = buffer.begin(); it != end; ++it)
        instruction.append(*it);
    const bool continues = !instruction.isEmpty() && !std::isalpha(static_cast<unsigned char>(instruction.at(0)));
    if (continues)
        instruction.prepend(partialMnemonic);
    // Remembered from the first part of a split instruction, since later parts begin with bare
    // numbers and would otherwise have no travel. The part that ends it forgets it again.
    if (partial && !continues)
        partialMnemonic = instruction.trimmed().left(2);
    else if (!partial)
        partialMnemonic.clear();
    const double travel = travelOf(instruction, penX, penY);
    // The lower limit keeps a pen speed of zero from dividing by zero.
    const double speedUnitsPerSecond = std::max(1.0, options.penSpeedCmPerSecond * kUnitsPerCm);
    // At 10 cm/s the pen covers 4000 units a second, so a line of 400 units takes 0.1 s on top of
    // the fixed cost per instruction.
    const double cost = options.instructionCostMs / 1000.0 + travel / speedUnitsPerSecond;
    busy = true;
    busyBytes = instruction.size();
    busyUntil = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(cost));
}

} // namespace veldor
