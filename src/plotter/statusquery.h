#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace veldor {

// The device-control instructions the program asks the plotter.
inline constexpr char kQueryFreeBuffer[] = "\x1b.B:";
inline constexpr char kQueryError[] = "\x1b.E:";
inline constexpr char kQueryStatus[] = "\x1b.O:";
inline constexpr char kQueryBufferSize[] = "\x1b.L:";

// A reply line as a whole number: leading blanks, an optional sign, decimal
// digits or a hexadecimal number after "$", "x" or "0x", 32-bit range.
// Anything else raises "'%s' is not a valid integer value".
int replyToInt(const QString &text);

// Decodes the replies of the status query into the nine lines of the query
// window, in order, calling setLabel(n, text) for Label n (1..9). The
// replies are taken by position: error, status, buffer size, free space.
// A first or second reply that is not a number raises the conversion
// error after the lines before it were set.
void decodeQueryReplies(const QStringList &replies, const std::function<void(int, const QString &)> &setLabel);

} // namespace veldor
