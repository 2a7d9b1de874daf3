/*
 * Sets the load, edit and line-button state of a document, and picks which of its two forms
 * supplies the bytes for a save.
 */
#include "document/documentstate.h"

#include "document/commandlist.h"
#include "document/textdocument.h"

namespace veldor {

void DocumentState::loaded(const QString &fileName)
{
    m_fileName = fileName;
    m_edited = false;
}

void DocumentState::setLineAction(LineAction action)
{
    // Setting the same action again emits no signal.
    if (action == m_lineAction)
        return;
    m_lineAction = action;
    Q_EMIT lineActionChanged(action);
}

QByteArray DocumentState::bytesToSave(const CommandList &list, const TextDocument &text) const
{
    return m_view == View::Text ? text.bytes() : list.text();
}

} // namespace veldor
