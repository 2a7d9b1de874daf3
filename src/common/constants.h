#pragma once

#include <QColor>

namespace veldor {

// Facts the program states in one place, so that the windows, the run and
// the command-line modes cannot drift apart.

// The free-buffer threshold: the run waits before the next line while the
// plotter reports less free buffer than this many bytes.
inline constexpr int kThresholdMin = 50;
inline constexpr int kThresholdMax = 1024;
inline constexpr int kThresholdStart = 960;
// What a value typed outside the range becomes when the Buffer window loses
// activation (not the start value).
inline constexpr int kThresholdAfterBadValue = 1000;
// How long the run waits for the plotter's reply at start.
inline constexpr int kReplyTimeoutStartMs = 1000;

// The program's name, as the error box and the task bar show it.
inline constexpr char kProgramName[] = "VELDOR 7341";
// The main window's title before the first line is drawn.
inline constexpr char kWindowTitle[] = "VELDOR - 7341 - 1.0";
// What --version prints.
inline constexpr char kVersionLine[] = "VELDOR 7341 1.0\n";

// The pause after each line of a run: long enough for the plotter to answer
// while the port is on, barely any while only the screen draws.
inline constexpr int kStepDelayComOnMs = 175;
inline constexpr int kStepDelayComOffMs = 3;
constexpr int stepDelayMs(bool comOn) { return comOn ? kStepDelayComOnMs : kStepDelayComOffMs; }

// The eight pens' colours on the screen, by pen number; 0, the pen put
// away, draws black.
inline constexpr int kPenCount = 8;
inline QColor penColour(int pen)
{
    static const QColor colours[kPenCount + 1] = {
        QColor(0, 0, 0),     QColor(0, 0, 0),     QColor(255, 0, 0),   QColor(0, 0, 255),  QColor(0, 255, 0),
        QColor(255, 255, 0), QColor(0, 255, 255), QColor(255, 0, 255), QColor(0, 0, 128),
    };
    return colours[pen];
}

// The velocity read-out after start-up and after IN.
inline constexpr char kVelocityAtStart[] = "VS: 22";

} // namespace veldor
