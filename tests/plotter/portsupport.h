#pragma once

// What a send through the port raised, for comparing with the messages.
#include "common/errors.h"
#include "plotter/afcomport.h"

#include <QString>

namespace veldor::test {

inline QString sendError(AfComPort &port, const QByteArray &text)
{
    try {
        port.PortSend(text);
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

inline QString writeError(int requested, int free)
{
    return QStringLiteral("AfComPort1 - Write data error [requested: %1, free: %2]").arg(requested).arg(free);
}

} // namespace veldor::test
