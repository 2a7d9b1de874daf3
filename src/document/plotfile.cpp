#include "document/plotfile.h"

#include "common/errors.h"
#include "document/messages.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Inside an encoded polyline (PE) every byte is data: digits run from 63 to
// 126 and from 191 to 254, the flags are ":", "<", ">", "=" and "7" with or
// without the eighth bit. Only what PE itself ignores goes: control bytes,
// DEL, 128 to 160 and 255.
constexpr std::array<bool, 256> makeEncodedKeptTable()
{
    std::array<bool, 256> t{};
    for (int b = 32; b <= 126; ++b)
        t[b] = true;
    for (int b = 161; b <= 254; ++b)
        t[b] = true;
    return t;
}
constexpr std::array<bool, 256> kEncodedKept = makeEncodedKeptTable();

// The kept text d[0, out) ends in "PE" at the start of an instruction.
bool endsInEncodedPolylineMnemonic(const char *d, qint64 out)
{
    if (out < 2 || d[out - 1] != 'E' || d[out - 2] != 'P')
        return false;
    qint64 k = out - 3;
    while (k >= 0 && d[k] == ' ')
        --k;
    return k < 0 || d[k] == ';';
}

} // namespace

bool isKeptByte(unsigned char byte) { return kKept[byte]; }

void cleanPlotText(QByteArray &text, const Progress &progress)
{
    const qint64 total = text.size();
    char *d = text.data();
    qint64 out = 0;
    qint64 pos = 0;
    bool encoded = false; // inside a PE instruction, up to its ";"
    if (progress)
        progress(0, total);
    while (pos < total) {
        const qint64 sliceEnd = std::min(total, pos + kProgressSliceBytes);
        for (; pos < sliceEnd; ++pos) {
            const char c = d[pos];
            d[out] = c;
            if (encoded) {
                out += kEncodedKept[static_cast<unsigned char>(c)];
                encoded = c != ';';
                continue;
            }
            out += kKept[static_cast<unsigned char>(c)];
            if (c == 'E')
                encoded = endsInEncodedPolylineMnemonic(d, out);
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

namespace {

[[noreturn]] void throwTooLarge(const QString &fileName, qint64 size)
{
    throw Error(fileTooLargeMessage(fileName, size >> 20, kMaxPlotFileBytes >> 20));
}

[[noreturn]] void throwNotRegular(const QString &fileName)
{
    throw Error(notRegularFileMessage(fileName));
}

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

QByteArray readPlotFile(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    // A FIFO without a writer would block the open, a device would never
    // end: only regular files are read. The check before the open names a
    // socket too (which cannot be opened); the one after it covers a file
    // replaced in between. O_NONBLOCK keeps that open from waiting.
    struct stat st {};
    if (::stat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        throwNotRegular(fileName);
    FileDescriptor file;
    file.fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd < 0)
        throw Error(QStringLiteral("Cannot open file %1").arg(fileName));
    if (::fstat(file.fd, &st) != 0)
        throw Error(QStringLiteral("Cannot open file %1").arg(fileName));
    if (!S_ISREG(st.st_mode))
        throwNotRegular(fileName);
    // Loading takes about twice the file's size; past this a file is not a
    // plot anyone meant to preview, and reading it could take the machine down.
    if (st.st_size > kMaxPlotFileBytes)
        throwTooLarge(fileName, st.st_size);
    PackedLines::checkSize(st.st_size);

    // The read stops one byte past the limit, so a file that grows while
    // it is read cannot take more memory than that.
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(st.st_size) + 1);
    qint64 got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > kMaxPlotFileBytes)
                throwTooLarge(fileName, got);
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(kMaxPlotFileBytes + 1, got * 2 + 4096)));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Error(QStringLiteral("Cannot open file %1").arg(fileName));
        if (n == 0)
            break;
        got += n;
    }
    if (got > kMaxPlotFileBytes)
        throwTooLarge(fileName, got);
    bytes.truncate(static_cast<qsizetype>(got));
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
