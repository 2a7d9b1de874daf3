#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace veldor {

class CommandList;
class Interpreter;
class PlotterLink;

// Runs a range of the command list against the plotter link and the screen
// interpreter, without widgets. Nothing here sleeps or runs a nested event
// loop: each step is started by the link's signals or by a timer of the time
// seam (common/pump.h), so the window stays live and Stop, Clear or the
// status query can come between any two steps.
//
// Careful mode, for each line: ask the free buffer space (ESC.B:), wait
// 30 ms and then for the whole reply up to CR (at most the reply timeout),
// ask again until the space reaches the threshold, send the line, draw it,
// pause (common/constants.h: 175 ms with the link, 3 ms without).
//
// Streaming mode keeps the plotter's buffer full: after ESC.L: (its size)
// and each ESC.B:, it sends as many whole lines as fit in the reported room
// minus what went out since that query was written, minus a small reserve,
// and asks again as soon as the next line does not fit. A line longer than
// the whole buffer goes in pieces cut after a comma, each when it fits.
// A new batch starts only once a quarter of the buffer is free, so that a
// plotter drawing slowly is not asked after every line.
class RunEngine : public QObject {
    Q_OBJECT
public:
    enum class Mode { Careful, Streaming };
    enum class End { Done, Stopped, Failed, LinkLost };

    static constexpr int kQueryReplyWaitMs = 30;
    // Room kept free in streaming mode, for a plotter that counts its buffer
    // a little differently (a quarter of a tiny buffer at most).
    static constexpr int kStreamReserveBytes = 16;
    // A full buffer is asked again after this pause, doubled while it
    // stays full up to the longest, not in a tight loop.
    static constexpr int kStreamRecheckMs = 20;
    static constexpr int kStreamRecheckLongestMs = 160;
    // The port's own output buffer is full: look again after this.
    static constexpr int kOutputWaitMs = 5;

    // What the run reads afresh whenever it needs it.
    struct Controls {
        std::function<bool()> linkOn = [] { return false; };
        std::function<int()> threshold = [] { return 960; };
        std::function<int()> replyTimeoutMs = [] { return 1000; };
    };

    RunEngine(Interpreter &interpreter, const CommandList &list, PlotterLink &link, Controls controls,
              QObject *parent = nullptr);

    void setMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }
    // A wait for room that lasts longer than this ends the run with an error
    // naming the numbers and hint; 0 waits until Stop.
    void setWaitLimit(qint64 ms, const QString &hint)
    {
        m_waitLimitMs = ms;
        m_waitLimitHint = hint;
    }

    // Runs count lines from first and returns at once; finished() tells the
    // end. An error of the first step (a bad first index, a failed first
    // send) is raised here, after finished(Failed).
    void start(int first, int count);
    // One line at once: sent without a wait while the link is on, then drawn.
    void step(int index);
    // Ends the run at the next line or piece boundary, or while it waits.
    void stop();
    // Stop from the user: as stop(), and the run then ends at `line`, the
    // one the user saw highlighted, rather than at the line it was on.
    void stopAt(int line);
    bool isRunning() const { return m_running; }
    // The line the run is at; after the run one past its last line, or the
    // line it stopped at.
    int currentIndex() const { return m_currentIndex; }
    // The pause after each line: long enough with the link on for the
    // plotter to take the line, a breath for the window without it.
    int stepDelayMs() const;
    // The reply log was emptied by someone else (Clear, the status query):
    // a reply being waited for may be gone, so the run asks again.
    void replyLogCleared();

Q_SIGNALS:
    // A line is about to be handled (sent or waited for).
    void lineStarting(int index);
    // A line was sent and drawn: done of total lines; index is the current
    // line, which Stop may have moved to the line highlighted before.
    void lineDone(int index, int done, int total);
    // The run is about to write a query; the reply log starts empty.
    void aboutToQuery();
    // The plotter reported too little room: free bytes, what the run needs,
    // and how long it has waited for this line.
    void waitingForRoom(int freeBytes, int needed, qint64 waitedMs);
    void finished(veldor::RunEngine::End end);

private:
    void nextLine();
    void executeLine();
    void finishLine();
    // A line is through: counted and reported, and the run moves to the
    // next one. False when the run ends here (stopped, or ended by a
    // handler of the report).
    bool countLineDone();
    void end(End how);
    // Calls fn after ms unless the run moved on (token) or ended; errors
    // raised by fn end the run and are reported.
    void later(int ms, std::function<void()> fn);
    void guarded(const std::function<void()> &fn);

    void ask(const char *query, int pauseMs, std::function<void(int)> onValue);
    void writeQuery();
    void onReceived(const QByteArray &bytes);
    void checkReply();
    void noteWait(int freeBytes, int needed);

    void carefulAsk();
    void streamAskFree();
    void streamSend();
    int streamRoom() const;
    // The next piece of the current line that fits in room, empty if none.
    QByteArray nextPiece(int room, bool *lastPiece) const;

    Interpreter &m_in;
    const CommandList &m_list;
    PlotterLink &m_link;
    Controls m_controls;
    Mode m_mode = Mode::Careful;
    qint64 m_waitLimitMs = 0;
    QString m_waitLimitHint;

    bool m_running = false;
    bool m_stop = false;
    bool m_lost = false;
    bool m_streaming = false;
    int m_total = 0;
    int m_done = 0;
    int m_currentIndex = 0;
    QByteArray m_currentLine;
    // The line stopAt named, -1 if none: reported in place of the current
    // one, which is still the line that is sent and drawn.
    int m_stopLine = -1;
    int reportedIndex() const { return m_stopLine >= 0 ? m_stopLine : m_currentIndex; }
    // Bumped whenever the run moves on; timers of an earlier step see it.
    quint64 m_token = 0;

    // The reply being waited for.
    const char *m_query = nullptr;
    int m_pauseMs = 0;
    bool m_awaiting = false;
    bool m_pauseOver = false;
    bool m_replyCleared = false;
    QByteArray m_reply;
    std::function<void(int)> m_onValue;
    qint64 m_waitStartMs = -1;

    // Streaming.
    int m_plotterBufferBytes = 0;
    int m_reserveBytes = kStreamReserveBytes;
    int m_lastFree = 0;
    qint64 m_sentAtQuery = 0;
    bool m_sentSinceReply = false;
    int m_recheckMs = kStreamRecheckMs;
    // How fast the plotter empties its buffer, from two answers in a row:
    // a full buffer is asked again when the room should be there.
    double m_drainBytesPerMs = 0;
    qint64 m_lastAnswerQueryMs = -1;
    qint64 m_lastAnswerSent = 0;
    int m_lastAnswerFree = 0;
    qint64 m_queryWrittenMs = 0;
    qsizetype m_lineOffset = 0; // bytes of the current line already sent
    bool m_lineStarted = false;
    // Stop waits for the end of a long line already partly sent, so that the
    // plotter never holds half an instruction for the next run's first line.
    bool stopsNow() const { return m_stop && (m_lost || !(m_lineStarted && m_lineOffset > 0)); }
};

// Where a wait for room stands, for the user.
QString waitingForRoomMessage(int freeBytes, int needed);
// The pen box's send for the pen going down or up.
QByteArray penBoxCommand(bool down);
// How many bytes the pen box may send after this line is drawn (its PD,
// PU or IN may move the box).
int penBoxBytesAfter(const QByteArray &line);

} // namespace veldor
