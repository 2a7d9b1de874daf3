#pragma once

#include <QByteArray>
#include <QList>

namespace veldor::test {

// What the plotter must have received for the lines: each line after its
// query (none when query is empty), followed by the pen box's send where the
// line changes the box; the pen starts down.
inline QByteArray expectedWire(const QList<QByteArray> &lines, const QByteArray &query = "\x1b.B:")
{
    QByteArray wire;
    bool penDown = true;
    for (const QByteArray &line : lines) {
        wire += query + line;
        const QByteArray mnemonic = line.trimmed().left(2).toUpper();
        if (mnemonic == "PD" && !penDown) {
            wire += "PD;";
            penDown = true;
        } else if ((mnemonic == "PU" || mnemonic == "IN") && penDown) {
            wire += "PU;";
            penDown = false;
        }
    }
    return wire;
}

} // namespace veldor::test
