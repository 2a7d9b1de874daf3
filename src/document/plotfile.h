#pragma once

#include "document/commandlist.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace veldor {

// Called now and then during a long pass with the bytes done so far and
// the total; rarely enough that a progress bar can be painted each time.
using Progress = std::function<void(qint64 done, qint64 total)>;

// Bytes taken over from a plot file: the blank, "+", ",", "-", ".", the
// digits, ";", 65 to 122 and 224. Everything else, line breaks and NUL
// included, is noise to the screen and to the plotter.
bool isKeptByte(unsigned char byte);

// Removes every byte outside the kept set, in place. A label keeps its
// text whole (but NUL) up to and with its terminator (ETX, or the byte a
// DT set), and the DT keeps the terminator it sets; a DT right before a
// line break becomes "DT;". The data of an encoded polyline (PE up to its
// ";") keeps every byte PE reads. Escape sequences for the device
// (ESC . x, PCL) go whole.
void cleanPlotText(QByteArray &text, const Progress &progress = {});

// Cuts cleaned text into command lines. An instruction ends at its ";"
// or where the next begins: at two letters in a row (a mnemonic, either
// case) after a parameter or another mnemonic; such an item gets a ";"
// and loses the blanks before the cut. A label (LB, and BL and WD) runs to
// its terminator and takes it along, ";" and letters included; a comment (CO)
// and an encoded polyline (PE) run to their ";". Blanks
// before an instruction go, bare ";" give no line, and a last
// instruction without ";" is kept as it stands. Works in the buffer it is
// given, so a big file is not held twice. Linear in the text's length.
PackedLines splitCommandLines(QByteArray text, const Progress &progress = {});

// The lines of a text as separated by CR, LF or CR LF; a break at the very
// end adds no empty line.
PackedLines splitTextLines(QByteArrayView text);

// The largest plot file that is opened.
inline constexpr qint64 kMaxPlotFileBytes = qint64(1) << 30;

// Reads a whole regular file; raises "Cannot open file %s", "%s není běžný
// soubor" for a FIFO, device, socket or folder, or a plain message for a
// file above kMaxPlotFileBytes (also one that grows past it while read).
QByteArray readPlotFile(const QString &fileName);
// Writes through a temporary file renamed over the target, so a failed
// write leaves an existing file as it was; raises "Cannot create file %s".
void writePlotFile(const QString &fileName, QByteArrayView bytes);

} // namespace veldor
