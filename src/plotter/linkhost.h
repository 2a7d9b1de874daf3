#pragma once

#include "common/constants.h"
#include "interpreter/interpreterhost.h"

namespace veldor {

class CommandList;
class PlotterLink;

// The window as the interpreter sees it when a run goes to the plotter
// without a window: the lines of a command list, the Pen box as a flag
// whose changes send "PD;" or "PU;" while the link is on, no caption.
class LinkHost : public InterpreterHost {
public:
    LinkHost(const CommandList &list, PlotterLink &link) : m_list(list), m_link(link) {}

    bool linkOn = true;
    bool pen = true;

    bool penDown() const override { return pen; }
    void setPenDown(bool down) override;
    int zoomPercent() const override { return 100; }
    int lineCount() const override;
    QByteArray line(int index) const override;

private:
    const CommandList &m_list;
    PlotterLink &m_link;
};

} // namespace veldor
