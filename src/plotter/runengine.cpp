#include "plotter/runengine.h"

#include "common/constants.h"
#include "common/errors.h"
#include "common/pump.h"
#include "document/commandlist.h"
#include "interpreter/interpreter.h"
#include "plotter/plotterlink.h"
#include "plotter/statusquery.h"

namespace veldor {

namespace {

// A plotter that babbles without a line break must not fill the memory.
constexpr qsizetype kMaxReplyBytes = 64 * 1024;

QString badFreeReply(int value)
{
    return QStringLiteral("Neplatná odpověď plotteru: volné místo v bufferu %1").arg(value);
}

} // namespace

QString waitingForRoomMessage(int freeBytes, int needed)
{
    return QStringLiteral("čekám na místo v bufferu plotteru: volných %1 bajtů, práh %2").arg(freeBytes).arg(needed);
}

QByteArray penBoxCommand(bool down) { return down ? QByteArrayLiteral("PD;") : QByteArrayLiteral("PU;"); }

int penBoxBytesAfter(const QByteArray &line)
{
    const QByteArray mnemonic = line.trimmed().left(2).toUpper();
    return (mnemonic == "PD" || mnemonic == "PU" || mnemonic == "IN") ? 3 : 0;
}

RunEngine::RunEngine(Interpreter &interpreter, const CommandList &list, PlotterLink &link, Controls controls,
                     QObject *parent)
    : QObject(parent), m_in(interpreter), m_list(list), m_link(link), m_controls(std::move(controls))
{
    connect(&m_link, &PlotterLink::received, this, [this](const QByteArray &bytes) { onReceived(bytes); });
    // A lost link has been told once by its owner; the run ends at the next
    // boundary rather than failing on the next send with a second message.
    connect(&m_link, &PlotterLink::linkFailed, this, [this] {
        if (!m_running)
            return;
        m_lost = true;
        m_stop = true;
        if (m_awaiting)
            later(0, [this] { checkReply(); });
    });
}

void RunEngine::start(int first, int count)
{
    if (m_running)
        return;
    m_running = true;
    m_stop = false;
    m_lost = false;
    m_stopLine = -1;
    m_total = count;
    m_done = 0;
    m_awaiting = false;
    m_waitStartMs = -1;
    m_lineStarted = false;
    m_drainBytesPerMs = 0;
    m_lastAnswerQueryMs = -1;
    m_recheckMs = kStreamRecheckMs;
    m_sentAtQuery = m_link.bytesSent();
    m_streaming = m_mode == Mode::Streaming && m_controls.linkOn();
    ++m_token;
    if (count > 0)
        m_currentIndex = first;
    try {
        if (m_streaming && count > 0) {
            // The buffer's size bounds the pieces of a long line.
            ask(kQueryBufferSize, 0, [this](int size) {
                if (size <= 0)
                    throw Error(QStringLiteral("Neplatná odpověď plotteru: velikost bufferu %1").arg(size));
                m_plotterBufferBytes = size;
                m_reserveBytes = qMin(kStreamReserveBytes, size / 4);
                streamAskFree();
            });
        } else {
            nextLine();
        }
    } catch (...) {
        end(End::Failed);
        throw;
    }
}

void RunEngine::step(int index)
{
    m_currentIndex = index;
    m_currentLine = m_list.at(index);
    Q_EMIT lineStarting(index);
    if (m_controls.linkOn())
        m_link.PortSend(m_currentLine);
    m_in.ExecuteCommandLine(index);
}

int RunEngine::stepDelayMs() const { return veldor::stepDelayMs(m_controls.linkOn()); }

void RunEngine::stop()
{
    if (!m_running)
        return;
    m_stop = true;
    if (m_awaiting)
        later(0, [this] { checkReply(); });
}

void RunEngine::stopAt(int line)
{
    if (!m_running)
        return;
    m_stopLine = line;
    stop();
}

void RunEngine::replyLogCleared()
{
    if (!m_awaiting)
        return;
    m_reply.clear();
    m_replyCleared = true;
    later(0, [this] { checkReply(); });
}

void RunEngine::end(End how)
{
    if (!m_running)
        return;
    m_running = false;
    m_awaiting = false;
    m_onValue = nullptr;
    ++m_token;
    if (how == End::Stopped && m_lost)
        how = End::LinkLost;
    m_currentIndex = reportedIndex();
    Q_EMIT finished(how);
}

void RunEngine::guarded(const std::function<void()> &fn)
{
    ErrorBoundary::run([&] {
        try {
            fn();
        } catch (...) {
            end(End::Failed);
            throw;
        }
    });
}

void RunEngine::later(int ms, std::function<void()> fn)
{
    const quint64 token = m_token;
    callLater(ms, this, [this, token, fn = std::move(fn)] {
        if (m_running && token == m_token)
            guarded(fn);
    });
}

// --- Lines

void RunEngine::nextLine()
{
    if (m_done >= m_total) {
        end(End::Done);
        return;
    }
    Q_EMIT lineStarting(m_currentIndex);
    m_currentLine = m_list.at(m_currentIndex);
    // Com is looked at for every line: unticked mid-run, the rest is drawn
    // on the screen only.
    if (m_controls.linkOn())
        carefulAsk();
    else
        executeLine();
}

void RunEngine::executeLine()
{
    ++m_token;
    m_in.ExecuteCommandLine(m_currentIndex);
    // Read after the line: Com may have changed while it was drawn.
    later(stepDelayMs(), [this] { finishLine(); });
}

void RunEngine::finishLine()
{
    if (countLineDone())
        nextLine();
}

bool RunEngine::countLineDone()
{
    ++m_done;
    Q_EMIT lineDone(reportedIndex(), m_done, m_total);
    if (!m_running)
        return false;
    if (m_stop) {
        end(End::Stopped);
        return false;
    }
    ++m_currentIndex;
    return true;
}

void RunEngine::noteWait(int freeBytes, int needed)
{
    const qint64 now = Pump::instance().nowMs();
    if (m_waitStartMs < 0)
        m_waitStartMs = now;
    const qint64 waited = now - m_waitStartMs;
    Q_EMIT waitingForRoom(freeBytes, needed, waited);
    if (m_waitLimitMs > 0 && waited >= m_waitLimitMs)
        throw Error(QStringLiteral("Plotter ani po %1 s neuvolnil v bufferu dost místa: volných %2 bajtů, práh %3. %4")
                        .arg(waited / 1000)
                        .arg(freeBytes)
                        .arg(needed)
                        .arg(m_waitLimitHint)
                        .trimmed());
}

// --- Queries

void RunEngine::ask(const char *query, int pauseMs, std::function<void(int)> onValue)
{
    m_query = query;
    m_pauseMs = pauseMs;
    m_onValue = std::move(onValue);
    writeQuery();
}

void RunEngine::writeQuery()
{
    ++m_token;
    m_reply.clear();
    m_replyCleared = false;
    m_awaiting = true;
    m_pauseOver = m_pauseMs == 0;
    Q_EMIT aboutToQuery();
    const qint64 sentBefore = m_sentAtQuery;
    m_link.PortSend(QByteArray(m_query));
    m_sentAtQuery = m_link.bytesSent();
    m_queryWrittenMs = Pump::instance().nowMs();
    // A stream puts up to a buffer's worth on the wire ahead of its query,
    // which the plotter answers only once that has arrived: a second of it
    // at 9600 baud. The reply timeout counts from then.
    const int wireMs = m_streaming ? int(double(m_sentAtQuery - sentBefore) * m_link.byteTimeMs()) : 0;
    if (!m_pauseOver)
        later(m_pauseMs, [this] {
            m_pauseOver = true;
            checkReply();
        });
    later(m_pauseMs + wireMs + m_controls.replyTimeoutMs(), [this] {
        if (stopsNow()) {
            end(End::Stopped);
            return;
        }
        throw Error(QStringLiteral("Plotter neodpovídá"));
    });
}

void RunEngine::onReceived(const QByteArray &bytes)
{
    if (!m_running || !m_awaiting)
        return;
    m_reply += bytes;
    if (m_reply.size() > kMaxReplyBytes)
        m_reply = m_reply.right(kMaxReplyBytes / 2);
    guarded([this] { checkReply(); });
}

void RunEngine::checkReply()
{
    if (!m_awaiting || !m_pauseOver)
        return;
    if (stopsNow()) {
        end(End::Stopped);
        return;
    }
    // Clear or the status query emptied the replies meanwhile: ask again.
    if (m_replyCleared) {
        writeQuery();
        return;
    }
    // Only a whole reply counts: "9" of "960" would hold the line back.
    qsizetype eol = m_reply.indexOf('\r');
    const qsizetype lf = m_reply.indexOf('\n');
    if (eol < 0 || (lf >= 0 && lf < eol))
        eol = lf;
    if (eol < 0)
        return;
    m_awaiting = false;
    ++m_token;
    const int value = replyToInt(QString::fromLatin1(m_reply.left(eol)));
    // Negative room would hold every line back for ever, in either mode.
    if (m_query == kQueryFreeBuffer && value < 0)
        throw Error(badFreeReply(value));
    const std::function<void(int)> onValue = std::move(m_onValue);
    onValue(value);
}

// --- Careful mode

void RunEngine::carefulAsk()
{
    ask(kQueryFreeBuffer, kQueryReplyWaitMs, [this](int freeBytes) {
        const int threshold = m_controls.threshold();
        if (freeBytes < threshold) {
            noteWait(freeBytes, threshold);
            if (m_running)
                carefulAsk();
            return;
        }
        m_waitStartMs = -1;
        m_link.PortSend(m_currentLine);
        executeLine();
    });
}

// --- Streaming mode

void RunEngine::streamAskFree()
{
    ask(kQueryFreeBuffer, 0, [this](int freeBytes) {
        // What left the buffer between the last two queries: the rise of the
        // room, plus what was sent between them.
        if (m_lastAnswerQueryMs >= 0 && m_queryWrittenMs > m_lastAnswerQueryMs) {
            const qint64 drained = freeBytes - m_lastAnswerFree + (m_sentAtQuery - m_lastAnswerSent);
            if (drained > 0)
                m_drainBytesPerMs = double(drained) / double(m_queryWrittenMs - m_lastAnswerQueryMs);
        }
        m_lastAnswerQueryMs = m_queryWrittenMs;
        m_lastAnswerSent = m_sentAtQuery;
        m_lastAnswerFree = freeBytes;
        m_lastFree = freeBytes;
        m_sentSinceReply = false;
        streamSend();
    });
}

int RunEngine::streamRoom() const
{
    // The reply counts everything written before its query; what went out
    // since (lines, the pen box, a pen button) takes room too.
    return m_lastFree - static_cast<int>(m_link.bytesSent() - m_sentAtQuery) - m_reserveBytes;
}

QByteArray RunEngine::nextPiece(int room, bool *lastPiece) const
{
    const QByteArray &line = m_currentLine;
    const int penBox = penBoxBytesAfter(line);
    const int maxPiece = m_plotterBufferBytes - m_reserveBytes;
    *lastPiece = true;
    // A line that fits the buffer goes whole, once it fits.
    if (line.size() + penBox <= maxPiece)
        return line.size() + penBox <= room ? line : QByteArray();
    // Longer than the whole buffer: the rest when it fits, else the longest
    // part that fits, cut after a comma so that no number is split.
    const qsizetype left = line.size() - m_lineOffset;
    if (left + penBox <= qMin(room, maxPiece))
        return line.mid(m_lineOffset);
    *lastPiece = false;
    const int limit = qMin(room, maxPiece);
    if (limit <= 0)
        return {};
    const qsizetype comma = line.lastIndexOf(',', m_lineOffset + limit - 1);
    if (comma >= m_lineOffset)
        return line.mid(m_lineOffset, comma + 1 - m_lineOffset);
    // No comma within a whole buffer's worth: cut there once it is empty.
    return room >= maxPiece ? line.mid(m_lineOffset, maxPiece) : QByteArray();
}

void RunEngine::streamSend()
{
    for (;;) {
        if (stopsNow()) {
            end(End::Stopped);
            return;
        }
        if (m_done >= m_total) {
            end(End::Done);
            return;
        }
        if (!m_controls.linkOn()) {
            m_streaming = false;
            m_lineStarted = false;
            nextLine();
            return;
        }
        if (!m_lineStarted) {
            Q_EMIT lineStarting(m_currentIndex);
            m_currentLine = m_list.at(m_currentIndex);
            m_lineOffset = 0;
            m_lineStarted = true;
        }
        bool lastPiece = false;
        const int room = streamRoom();
        const bool batchMayStart = m_sentSinceReply || room >= m_plotterBufferBytes / 4;
        const QByteArray piece = batchMayStart ? nextPiece(room, &lastPiece) : QByteArray();
        if (piece.isEmpty()) {
            if (m_sentSinceReply) {
                streamAskFree();
            } else {
                // What the next batch waits for: its line, or a quarter of
                // the buffer, and the reserve.
                const int needed = qMin(qMax(static_cast<int>(m_currentLine.size() - m_lineOffset)
                                                 + penBoxBytesAfter(m_currentLine),
                                             m_plotterBufferBytes / 4)
                                            + m_reserveBytes,
                                        m_plotterBufferBytes);
                noteWait(m_lastFree, needed);
                ++m_token;
                // When the plotter's pace is known, ask again once the room
                // for a batch should be there; else back off step by step.
                int pause = m_recheckMs;
                m_recheckMs = qMin(2 * m_recheckMs, kStreamRecheckLongestMs);
                if (m_drainBytesPerMs > 0) {
                    const int missing = needed - m_lastFree;
                    pause = qBound(kStreamRecheckMs, int(missing / m_drainBytesPerMs), kStreamRecheckLongestMs * 4);
                }
                later(pause, [this] {
                    if (stopsNow())
                        end(End::Stopped);
                    else
                        streamAskFree();
                });
            }
            return;
        }
        // A closed link fails the send below with the write error.
        if (m_link.isOpen() && m_link.outputFree() < piece.size()) {
            ++m_token;
            later(kOutputWaitMs, [this] { streamSend(); });
            return;
        }
        m_waitStartMs = -1;
        m_recheckMs = kStreamRecheckMs;
        m_link.PortSend(piece);
        m_sentSinceReply = true;
        m_lineOffset += piece.size();
        if (!lastPiece)
            continue;
        // Drawn as it is sent; the pen box's sends follow the line.
        m_in.ExecuteCommandLine(m_currentIndex);
        m_lineStarted = false;
        if (!countLineDone())
            return;
    }
}

} // namespace veldor
