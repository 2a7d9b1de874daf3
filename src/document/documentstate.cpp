#include "document/documentstate.h"

namespace veldor {

void DocumentState::loaded(const QString &fileName)
{
    m_fileName = fileName;
    m_edited = false;
}

void DocumentState::setLineAction(LineAction action)
{
    if (action == m_lineAction)
        return;
    m_lineAction = action;
    Q_EMIT lineActionChanged(action);
}

} // namespace veldor
