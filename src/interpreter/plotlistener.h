#pragma once

namespace veldor {

class Interpreter;

// What the interpreter tells whoever shows its state (a presenter, a test).
// The interpreter keeps the plot state; a listener reads what it shows from
// the interpreter passed in, at the moment it is told.
class PlotListener {
public:
    // Which values a change leaves worth showing.
    enum class Change {
        // A figure or a move ended: the pen position, radius and angles.
        Figure,
        // CI without a radius: both ends of the pen's last move as well.
        DefaultCircle,
    };

    virtual ~PlotListener() = default;

    virtual void plotChanged(const Interpreter &plot, Change change) = 0;
    // VS was given: Velocity and VelocityText hold what it set.
    virtual void velocitySet(const Interpreter &plot) = 0;
    // IN put the velocity back to the plotter's own.
    virtual void velocityReset() = 0;
    // SP chose pen 1..8, or put the pen away (0).
    virtual void penSelected(int pen) = 0;
};

} // namespace veldor
