#include "document/plotfile.h"

#include "common/errors.h"
#include "document/messages.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstring>

namespace veldor {

namespace {

// Work is reported in slices of this many bytes.
constexpr qint64 kProgressSliceBytes = 1 << 20;

constexpr std::array<bool, 256> makeKeptTable()
{
    std::array<bool, 256> t{};
    for (int b : {32, 43, 44, 45, 46, 59, 224})
        t[b] = true;
    for (int b = '0'; b <= '9'; ++b)
        t[b] = true;
    for (int b = 65; b <= 122; ++b)
        t[b] = true;
    return t;
}
constexpr std::array<bool, 256> kKept = makeKeptTable();

} // namespace

bool isKeptByte(unsigned char byte) { return kKept[byte]; }

void cleanPlotText(QByteArray &text, const Progress &progress)
{
    const qint64 total = text.size();
    char *d = text.data();
    qint64 out = 0;
    qint64 pos = 0;
    if (progress)
        progress(0, total);
    while (pos < total) {
        const qint64 sliceEnd = std::min(total, pos + kProgressSliceBytes);
        for (; pos < sliceEnd; ++pos) {
            const char c = d[pos];
            d[out] = c;
            out += kKept[static_cast<unsigned char>(c)];
        }
        if (progress)
            progress(pos, total);
    }
    text.truncate(static_cast<qsizetype>(out));
}

PackedLines splitCommandLines(QByteArray text, const Progress &progress)
{
    const qint64 total = text.size();
    char *d = text.data();
    const char *const end = d + total;

    PackedLines::checkSize(total);
    PackedLines lines;
    lines.starts.clear();
    lines.starts.reserve(static_cast<size_t>(std::count(d, d + total, ';')) + 2);
    lines.starts.push_back(0);

    if (progress)
        progress(0, total);
    const char *p = d;
    char *w = d; // items are moved down over the bytes dropped before them
    qint64 nextReport = kProgressSliceBytes;
    while (p < end) {
        while (p < end && *p == ' ')
            ++p;
        if (p == end)
            break;
        if (*p == ';') { // an empty instruction
            ++p;
            continue;
        }
        const char *semi = static_cast<const char *>(std::memchr(p, ';', static_cast<size_t>(end - p)));
        const char *itemEnd = semi ? semi + 1 : end;
        const auto len = static_cast<size_t>(itemEnd - p);
        if (w != p)
            std::memmove(w, p, len);
        w += len;
        lines.starts.push_back(static_cast<PackedLines::Offset>(w - d));
        p = itemEnd;
        if (progress && p - d >= nextReport) {
            progress(p - d, total);
            nextReport = (p - d) + kProgressSliceBytes;
        }
    }
    text.truncate(static_cast<qsizetype>(w - d));
    text.squeeze();
    lines.data = std::move(text);
    if (progress)
        progress(total, total);
    return lines;
}

PackedLines splitTextLines(QByteArrayView text)
{
    PackedLines lines;
    lines.data.reserve(text.size());
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        const char *q = p;
        while (q < end && *q != '\r' && *q != '\n')
            ++q;
        lines.append(QByteArrayView(p, q - p));
        if (q < end && *q == '\r' && q + 1 < end && q[1] == '\n')
            ++q;
        p = q < end ? q + 1 : end;
    }
    return lines;
}

QByteArray readPlotFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file %1").arg(fileName));
    // Loading takes about twice the file's size; past this a file is not a
    // plot anyone meant to preview, and reading it could take the machine down.
    if (f.size() > kMaxPlotFileBytes)
        throw Error(fileTooLargeMessage(fileName, f.size() >> 20, kMaxPlotFileBytes >> 20));
    PackedLines::checkSize(f.size());
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot open file %1").arg(fileName));
    return bytes;
}

void writePlotFile(const QString &fileName, QByteArrayView bytes)
{
    QSaveFile f(fileName);
    // A short write (a full disk, a size limit) can pass unreported through
    // the buffered flush, so the bytes on disk are counted before the
    // temporary file replaces the old one.
    const bool written = f.open(QIODevice::WriteOnly) && f.write(bytes.data(), bytes.size()) == bytes.size()
                         && f.flush() && f.error() == QFileDevice::NoError && f.size() == bytes.size();
    if (!written) {
        f.cancelWriting();
        throw Error(QStringLiteral("Cannot create file %1").arg(fileName));
    }
    if (!f.commit())
        throw Error(QStringLiteral("Cannot create file %1").arg(fileName));
}

} // namespace veldor
