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
// The same for showing a command line: control bytes (a label's
// terminator, ETX by default) appear as their symbols, U+2400 to U+241F
// and U+2421 for DEL, instead of vanishing.
QString decodeCp1250Visible(QByteArrayView bytes);
void decodeCp1250VisibleInto(QByteArrayView bytes, QChar *out);
// Characters outside the code page become "?"; the symbols of control
// bytes become those bytes again, so an edited line keeps its terminator.
QByteArray encodeCp1250(QStringView text);

} // namespace veldor
