#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace veldor {

// An emulated HP-GL pen plotter on a pseudo-terminal pair, run on a thread
// of its own. The program opens devicePath() like any serial device.
//
// It behaves as a small desk plotter does: device-control instructions
// (ESC . letter ... ':') are acted on at once and never enter the input
// buffer; everything else goes into the buffer, which drains at the pace of
// the pen. Data that arrives while the buffer is full is lost (error 16).
// Input is read no faster than the configured baud rate would carry it.
class VirtualPlotter {
public:
    struct Options {
        int bufferBytes = 1024;
        // When above 0 the buffer drains at this many bytes per second;
        // otherwise at the pace of the pen (travel plus a cost per instruction).
        int drainBytesPerSecond = 0;
        double penSpeedCmPerSecond = 38.0;
        int instructionCostMs = 8;
        // Delay before each device-control answer.
        int replyDelayMs = 0;
        // A pseudo-terminal ignores the line speed, so the plotter paces its
        // own reading; 0 reads as fast as the bytes come.
        int baudRate = 9600;
        // Every byte received is appended to this file when set.
        QString logFile;
    };

    VirtualPlotter();
    explicit VirtualPlotter(const Options &options);
    ~VirtualPlotter();
    VirtualPlotter(const VirtualPlotter &) = delete;
    VirtualPlotter &operator=(const VirtualPlotter &) = delete;

    // Creates the pseudo-terminal pair and starts the plotter's thread.
    // Raises Error when the pair cannot be made or the log cannot be opened.
    void start();
    // Stops the thread and closes the pair; the program's end then sees the
    // device vanish.
    void stop();
    bool isRunning() const;

    // The slave side, e.g. /dev/pts/4; empty until started.
    QString devicePath() const;
    Options options() const;

    // Every byte received, in arrival order, device control included.
    QByteArray receivedLog() const;
    void clearLog();

    int freeBytes() const;
    int errorCode() const;
    // From the first instruction byte to the end of the last work: how long
    // that took, and how much of it the buffer stood empty with the pen
    // still (time the host could have kept the plotter busy).
    struct Timing {
        double workSeconds = 0;
        double idleSeconds = 0;
    };
    Timing timing() const;
    // VIEW pressed or the paper lever raised hold plotting back.
    void setViewPressed(bool on);
    void setPaperLeverRaised(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace veldor
