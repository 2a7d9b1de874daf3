#pragma once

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

} // namespace veldor
