#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace veldor {

// Windows-1250, the code page of the interface and of the plot files'
// texts. Qt 6 has no codec for it, so it is a table of our own. The five
// bytes the code page leaves unassigned map to the C1 control characters
// of the same value, so that every byte survives a round trip through a
// widget.
QString decodeCp1250(QByteArrayView bytes);
// Decodes into out, which has room for bytes.size() characters.
void decodeCp1250Into(QByteArrayView bytes, QChar *out);
// Characters outside the code page become "?".
QByteArray encodeCp1250(QStringView text);

} // namespace veldor
