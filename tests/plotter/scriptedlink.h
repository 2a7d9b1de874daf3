#pragma once
// A link for tests of the run on the simulated clock: what a pseudo-terminal
// cannot do on cue. It keeps every write with its time, answers the device
// queries as a model plotter with a draining buffer would (or as a test
// script says, at exact times), can hold the wire so that the 2048-byte
// output buffer fills, and can be unplugged (the serial port's
// ResourceError).

#include "common/pump.h"
#include "plotter/plotterlink.h"

#include <QByteArray>
#include <QList>
#include <cmath>
#include <functional>

namespace veldor::test {

class ScriptedLink : public PlotterLink {
public:
    struct Write {
        qint64 atMs;
        QByteArray bytes;
    };
    struct Reply {
        int afterMs;
        QByteArray bytes;
    };

    // The model plotter: its input buffer drains at a fixed pace unless held
    // (VIEW pressed); device-control queries never enter it.
    int bufferBytes = 1024;
    double drainBytesPerMs = 0.4;
    bool held = false;
    int replyDelayMs = 0;
    // Milliseconds a byte takes on the wire (1.04 at 9600 baud); 0 for none.
    // Bytes then reach the plotter one after the other, queries too.
    double wireByteMs = 0;
    // Replaces the model's answer to ESC.<letter>: each reply after its
    // delay; an empty list answers nothing.
    std::function<QList<Reply>(char letter, int freeBytes)> script;

    QList<Write> writes;
    QByteArray data;         // what entered the plotter's buffer, in order
    int peakHeld = 0;        // the fullest the buffer ever was
    bool overflowed = false; // data arrived with the buffer full
    bool wireStalled = false;

    ScriptedLink() { m_device = QStringLiteral("/dev/scripted"); }

    bool isOpen() const override { return m_open; }
    int outputFree() const override { return m_open ? kOutputBufferBytes - m_outputHeld : 0; }
    bool PortLineState(ModemLine) const override { return false; }
    double byteTimeMs() const override { return wireByteMs; }

    // The wire moves again: what waited in the output buffer reaches the plotter.
    void releaseWire()
    {
        wireStalled = false;
        const QByteArray waiting = m_stalled;
        m_stalled.clear();
        m_outputHeld = 0;
        arrive(waiting);
    }
    // The USB adapter is pulled out.
    void unplug() { deviceError(QSerialPort::ResourceError, QStringLiteral("No such device")); }
    void plugIn()
    {
        m_open = true;
        linkOpened();
    }
    // Free bytes in the plotter's buffer now.
    int freeNow()
    {
        drainToNow();
        return bufferBytes - static_cast<int>(std::ceil(m_held));
    }
    // When the plotter will have drawn everything it holds.
    qint64 drawnByMs()
    {
        drainToNow();
        return m_lastMs + static_cast<qint64>(std::ceil(m_held / drainBytesPerMs));
    }
    QByteArray wire() const
    {
        QByteArray all;
        for (const Write &w : writes)
            all += w.bytes;
        return all;
    }
    // The wire with ESC.B: shown as "?" and ESC.L: as "L".
    QByteArray readableWire() const { return wire().replace("\x1b.B:", "?").replace("\x1b.L:", "L"); }

protected:
    void writeToDevice(const QByteArray &text) override
    {
        writes.append({Pump::instance().nowMs(), text});
        if (wireStalled) {
            m_stalled += text;
            m_outputHeld += static_cast<int>(text.size());
            return;
        }
        if (wireByteMs <= 0) {
            arrive(text);
            return;
        }
        const double now = double(Pump::instance().nowMs());
        m_wireFreeAtMs = qMax(m_wireFreeAtMs, now) + double(text.size()) * wireByteMs;
        m_outputHeld += static_cast<int>(text.size());
        callLater(int(std::ceil(m_wireFreeAtMs - now)), this, [this, text] {
            m_outputHeld -= static_cast<int>(text.size());
            arrive(text);
        });
    }
    void closeDevice() override { m_open = false; }

private:
    void drainToNow()
    {
        const qint64 now = Pump::instance().nowMs();
        if (!held)
            m_held = qMax(0.0, m_held - double(now - m_lastMs) * drainBytesPerMs);
        m_lastMs = now;
    }
    void arrive(const QByteArray &text)
    {
        drainToNow();
        // The run writes each query on its own.
        if (text.size() >= 3 && text.startsWith("\x1b.")) {
            const char letter = text.at(2);
            const int freeBytes = bufferBytes - static_cast<int>(std::ceil(m_held));
            QList<Reply> replies;
            if (script)
                replies = script(letter, freeBytes);
            else
                replies = {{replyDelayMs, QByteArray::number(letter == 'L' ? bufferBytes : freeBytes) + '\r'}};
            for (const Reply &r : replies)
                callLater(r.afterMs, this, [this, bytes = r.bytes] {
                    if (m_open)
                        Q_EMIT received(bytes);
                });
            return;
        }
        data += text;
        m_held += double(text.size());
        if (m_held > bufferBytes + 1e-9) {
            overflowed = true;
            m_held = bufferBytes;
        }
        peakHeld = qMax(peakHeld, static_cast<int>(std::ceil(m_held)));
    }

    bool m_open = true;
    double m_held = 0;
    qint64 m_lastMs = 0;
    int m_outputHeld = 0;
    QByteArray m_stalled;
    double m_wireFreeAtMs = 0;
};

} // namespace veldor::test
