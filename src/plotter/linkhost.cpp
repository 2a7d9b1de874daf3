#include "plotter/linkhost.h"

#include "document/commandlist.h"
#include "plotter/plotterlink.h"
#include "plotter/runengine.h"

namespace veldor {

void LinkHost::setPenDown(bool down)
{
    if (pen == down)
        return;
    pen = down;
    // As the box's click handler: the flag has changed before the send.
    if (linkOn)
        m_link.PortSend(penBoxCommand(down));
}

int LinkHost::lineCount() const { return m_list.count(); }
QByteArray LinkHost::line(int index) const { return m_list.at(index); }

} // namespace veldor
