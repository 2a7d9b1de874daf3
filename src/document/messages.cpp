/*
 * Builds the Czech texts of errors about files and memory.
 */
#include "document/messages.h"

namespace veldor {

QString fileTooLargeMessage(const QString &fileName, qint64 sizeMb, qint64 limitMb)
{
    // Each arg() fills the lowest-numbered place left, so their order matters.
    return QStringLiteral("Soubor %1 je příliš velký (%2 MB); otevřít lze nejvýše %3 MB").arg(fileName).arg(sizeMb).arg(limitMb);
}

QString notRegularFileMessage(const QString &fileName) { return QStringLiteral("%1 není běžný soubor").arg(fileName); }

QString outOfMemoryMessage() { return QStringLiteral("Nedostatek paměti"); }

} // namespace veldor
