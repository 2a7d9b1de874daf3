#include "document/plotfile.h"

#include "common/errors.h"
#include "document/messages.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veldor {

namespace {

// Work is reported in slices of this many bytes.
constexpr qint64 kProgressSliceBytes = 1 << 20;

// What a byte is to the clean-up and the split, as bit flags.
enum ByteFlag : unsigned char {
    kKept = 1,
    kLetter = 2,         // two in a row make a mnemonic
    kEndsSpecial = 4,    // the second letter of LB, BL, WD, DT, CO and PE
    kEscape = 8,
};

constexpr std::array<unsigned char, 256> makeFlagTable()
{
    std::array<unsigned char, 256> t{};
    for (int b : {32, 43, 44, 45, 46, 59, 224})
        t[b] = kKept;
    for (int b = '0'; b <= '9'; ++b)
        t[b] = kKept;
    for (int b = 65; b <= 122; ++b)
        t[b] = kKept;
    for (int b = 'A'; b <= 'Z'; ++b)
        t[b] = t[b + 32] = kKept | kLetter;
    for (int b : {'B', 'b', 'L', 'l', 'D', 'd', 'T', 't', 'O', 'o', 'E', 'e'})
        t[b] |= kEndsSpecial;
    t[0x1b] = kEscape;
    return t;
}
constexpr std::array<unsigned char, 256> kFlags = makeFlagTable();

unsigned char flagsOf(char c) { return kFlags[static_cast<unsigned char>(c)]; }
bool isLetter(char c) { return flagsOf(c) & kLetter; }

// A mnemonic as one number, upper case (plotters take either case).
constexpr unsigned mnemonicCode(char a, char b)
{
    return (unsigned(static_cast<unsigned char>(a) & 0xDF) << 8) | unsigned(static_cast<unsigned char>(b) & 0xDF);
}
constexpr unsigned kLabel = mnemonicCode('L', 'B');
// Buffer label and write to display take their text as LB does.
constexpr unsigned kBufferLabel = mnemonicCode('B', 'L');
constexpr unsigned kWriteToDisplay = mnemonicCode('W', 'D');
bool takesLabelText(unsigned mnemonic)
{
    return mnemonic == kLabel || mnemonic == kBufferLabel || mnemonic == kWriteToDisplay;
}
constexpr unsigned kDefineTerminator = mnemonicCode('D', 'T');
constexpr unsigned kComment = mnemonicCode('C', 'O');
constexpr unsigned kEncodedPolyline = mnemonicCode('P', 'E');

// The label terminator until a DT sets another.
constexpr char kDefaultTerminator = '\x03';

// DT takes the byte right after it as the new terminator, except these,
// which cannot be one (a line break is the file's layout, not a choice):
// then the terminator is the default again.
bool endsDefineTerminator(char c) { return c == ';' || c == '\0' || c == '\n' || c == '\r' || c == '\x1b'; }

// Skips bytes that are neither a letter nor ";" nor NUL, many at a time;
// returns at or before the first that is one (bytes above 127 are left to
// the byte-wise look). Most parameters end within one step.
const char *skipParameterBytes(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i a = _mm_set1_epi8('a');
    const __m128i lettersAfterA = _mm_set1_epi8('z' - 'a');
    const __m128i semicolon = _mm_set1_epi8(';');
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i fromA = _mm_sub_epi8(_mm_or_si128(v, caseBit), a);
        const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(fromA, lettersAfterA), fromA);
        const __m128i stops = _mm_or_si128(_mm_or_si128(letter, _mm_cmpeq_epi8(v, semicolon)),
                                           _mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmplt_epi8(v, zero)));
        const int mask = _mm_movemask_epi8(stops);
        if (mask)
            return p + std::countr_zero(unsigned(mask));
        p += 16;
    }
#endif
    return p;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where the escape sequence whose ESC is at pos ends. Device control
// (ESC . x, with parameters up to ":" for some x) and PCL sequences
// (ESC E, ESC % 0 B, ESC % -12345 X, ESC & l 0 O) are for the device, not
// the drawing; left in, their letters would pair up with the mnemonics
// around them.
qint64 escapeSequenceEnd(const char *d, qint64 pos, qint64 total)
{
    qint64 i = pos + 1;
    if (i >= total)
        return i;
    const auto c = static_cast<unsigned char>(d[i]);
    if (c == '.') {
        if (++i >= total)
            return i;
        const char command = d[i++];
        if (command == '@' || command == 'H' || command == 'I' || command == 'M' || command == 'N' || command == 'T') {
            while (i < total && (isDigit(d[i]) || d[i] == ';'))
                ++i;
            if (i < total && d[i] == ':')
                ++i;
        }
        return i;
    }
    if (c >= 0x21 && c <= 0x2F) { // a parameterised PCL sequence
        ++i;
        if (i < total && static_cast<unsigned char>(d[i]) >= 0x60 && static_cast<unsigned char>(d[i]) <= 0x7E)
            ++i; // its group character
        while (i < total) {
            while (i < total && (isDigit(d[i]) || d[i] == '+' || d[i] == '-' || d[i] == '.'))
                ++i;
            if (i >= total)
                return i;
            if (d[i] >= 'a' && d[i] <= 'z') { // another parameter follows
                ++i;
                continue;
            }
            if (d[i] >= '@' && d[i] <= '^')
                ++i;
            return i;
        }
        return i;
    }
    if (c >= 0x30 && c <= 0x7E)
        return i + 1; // a two-character sequence such as ESC E
    return i;
}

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

constexpr std::array<bool, 256> makeKeptBytesTable()
{
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = kFlags[b] & kKept;
    return t;
}
constexpr std::array<bool, 256> kKeptBytes = makeKeptBytesTable();

} // namespace

bool isKeptByte(unsigned char byte) { return kFlags[byte] & kKept; }

void cleanPlotText(QByteArray &text, const Progress &progress)
{
    const qint64 total = text.size();
    char *d = text.data();
    qint64 out = 0;
    qint64 pos = 0;
    enum class State { Instructions, DefineTerminator, SemicolonAfterDt, LabelText, ToSemicolon };
    State state = State::Instructions;
    const std::array<bool, 256> *keptToSemicolon = &kKeptBytes;
    char terminator = kDefaultTerminator;
    // Letters pair up from the first of a run, so the "B" of LB (and the
    // second letter of the others that take text) ends that mnemonic only
    // after an odd number of letters. The run is counted back over the cleaned bytes, from the
    // last such letter on, so every byte is looked at about twice, whatever
    // the file.
    qint64 runFloor = 0; // a run cannot reach back past a label or a terminator
    qint64 lastCounted = -1;
    unsigned oddAtLastCounted = 0;
    if (progress)
        progress(0, total);
    while (pos < total) {
        const qint64 sliceEnd = std::min(total, pos + kProgressSliceBytes);
        while (pos < sliceEnd) {
            switch (state) {
            case State::Instructions:
                for (; pos < sliceEnd; ++pos) {
                    const char c = d[pos];
                    const unsigned f = flagsOf(c);
                    if (Q_UNLIKELY(f & (kEscape | kEndsSpecial))) {
                        if (f & kEscape) {
                            pos = escapeSequenceEnd(d, pos, total) - 1;
                            // A blank where it was keeps the letters on
                            // either side from making a mnemonic.
                            if (out > runFloor && isLetter(d[out - 1]))
                                d[out++] = ' ';
                            continue;
                        }
                        qint64 j = out - 1;
                        unsigned letters = 0;
                        while (j >= runFloor && j > lastCounted && isLetter(d[j])) {
                            ++letters;
                            --j;
                        }
                        if (j >= runFloor && j == lastCounted)
                            letters += oddAtLastCounted;
                        const unsigned odd = letters & 1;
                        const unsigned mnemonic = odd ? mnemonicCode(d[out - 1], c) : 0;
                        lastCounted = out;
                        oddAtLastCounted = odd ^ 1;
                        if (takesLabelText(mnemonic) || mnemonic == kDefineTerminator || mnemonic == kComment
                            || mnemonic == kEncodedPolyline) {
                            state = takesLabelText(mnemonic)        ? State::LabelText
                                    : mnemonic == kDefineTerminator ? State::DefineTerminator
                                                                    : State::ToSemicolon;
                            keptToSemicolon = mnemonic == kComment ? &kKeptBytes : &kEncodedKept;
                            d[out++] = c;
                            runFloor = out;
                            ++pos;
                            break;
                        }
                    }
                    d[out] = c;
                    out += f & kKept;
                }
                break;
            case State::DefineTerminator: {
                const char c = d[pos];
                if (endsDefineTerminator(c)) {
                    terminator = kDefaultTerminator;
                    if (c == ';') {
                        d[out++] = ';';
                        ++pos;
                        state = State::Instructions;
                    } else {
                        pos += c != '\x1b';
                        state = State::SemicolonAfterDt;
                    }
                } else {
                    terminator = c;
                    d[out++] = c;
                    ++pos;
                    state = State::Instructions;
                }
                runFloor = out;
                break;
            }
            case State::SemicolonAfterDt: {
                // A DT before a line break has no terminator; the ";" put
                // in (where the break was) keeps the split from taking the
                // next kept byte for one. A DT at the end stays as it is.
                const char c = d[pos];
                if (c == '\x1b') {
                    pos = escapeSequenceEnd(d, pos, total);
                } else if (flagsOf(c) & kKept) {
                    if (c != ';')
                        d[out++] = ';';
                    runFloor = out;
                    state = State::Instructions;
                } else {
                    ++pos;
                }
                break;
            }
            case State::ToSemicolon:
                // A comment (CO) or an encoded polyline (PE) runs to its ";",
                // whatever letters it holds.
                for (; pos < sliceEnd; ++pos) {
                    const char c = d[pos];
                    d[out] = c;
                    out += (*keptToSemicolon)[static_cast<unsigned char>(c)];
                    if (c == ';') {
                        ++pos;
                        state = State::Instructions;
                        break;
                    }
                }
                break;
            case State::LabelText:
                // The text is drawn as it stands, line breaks (a plotter's
                // new line), punctuation and accented letters included, up
                // to and with its terminator, whatever byte that is. Only
                // NUL goes.
                for (; pos < sliceEnd; ++pos) {
                    const char c = d[pos];
                    d[out] = c;
                    if (c == terminator) {
                        ++out;
                        ++pos;
                        state = State::Instructions;
                        runFloor = out;
                        break;
                    }
                    out += c != '\0';
                }
                break;
            }
        }
        if (progress)
            progress(pos, total);
    }
    // A label that the file never ends would take the line break that a
    // save puts after every line, again at every save and load.
    if (state == State::LabelText)
        while (out > runFloor && (d[out - 1] == '\r' || d[out - 1] == '\n'))
            --out;
    text.truncate(static_cast<qsizetype>(out));
}

PackedLines splitCommandLines(QByteArray text, const Progress &progress)
{
    const qint64 total = text.size();
    PackedLines::checkSize(total);
    PackedLines lines;
    lines.starts.clear();
    lines.starts.reserve(static_cast<size_t>(std::count(text.cbegin(), text.cend(), ';')) + 2);
    lines.starts.push_back(0);

    // Items are written over the bytes they came from, moved down over what
    // was dropped before them. Items cut at a mnemonic get a ";" that was
    // not there; should the items catch up with the unread rest, that rest
    // moves to a buffer of its own and the items grow freely behind it.
    QByteArray rest;
    char *out = text.data();
    const char *in = out;
    const char *end = in + total;
    qint64 restOffset = 0; // the position of rest's first byte in text as given
    qint64 w = 0;
    char terminator = kDefaultTerminator;

    if (progress)
        progress(0, total);
    const char *p = in;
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
        const char *q = p;
        // The blanks before a cut go with it, but not into a label or a
        // terminator.
        const char *keepTo = p;
        if (end - q >= 2 && isLetter(q[0]) && isLetter(q[1])) {
            const unsigned mnemonic = flagsOf(q[1]) & kEndsSpecial ? mnemonicCode(q[0], q[1]) : 0;
            q += 2;
            if (takesLabelText(mnemonic)) {
                const auto *t = static_cast<const char *>(std::memchr(q, terminator, size_t(end - q)));
                q = t ? t + 1 : end;
            } else if (mnemonic == kDefineTerminator) {
                terminator = q < end && !endsDefineTerminator(*q) ? *q++ : kDefaultTerminator;
            } else if (mnemonic == kComment || mnemonic == kEncodedPolyline) {
                const auto *semicolon = static_cast<const char *>(std::memchr(q, ';', size_t(end - q)));
                q = semicolon ? semicolon : end;
            }
            keepTo = q;
        }
        bool cut = false;
        for (;; ++q) {
            q = skipParameterBytes(q, end);
            const char c = *q; // the NUL that ends every QByteArray at the end
            if (c == ';') {
                ++q;
                break;
            }
            if (q >= end)
                break;
            if (isLetter(c) && q + 1 < end && isLetter(q[1])) {
                cut = true;
                break;
            }
        }
        const char *itemEnd = q;
        if (cut)
            while (itemEnd > keepTo && itemEnd[-1] == ' ')
                --itemEnd;
        const qint64 len = itemEnd - p;
        const qint64 needed = len + (cut ? 1 : 0);
        if (rest.isNull() && w + needed > q - in) {
            const qint64 itemOffset = p - in;
            rest = QByteArray(q, end - q);
            restOffset = q - in;
            // Every byte left yields at most itself and one ";".
            const qint64 room = w + needed + 2 * rest.size();
            PackedLines::checkSize(room);
            text.resize(static_cast<qsizetype>(room));
            out = text.data();
            std::memmove(out + w, out + itemOffset, size_t(len));
            in = rest.constData();
            end = in + rest.size();
            q = in;
        } else {
            std::memmove(out + w, p, size_t(len));
        }
        w += len;
        if (cut)
            out[w++] = ';';
        lines.starts.push_back(static_cast<PackedLines::Offset>(w));
        p = q;
        const qint64 done = restOffset + (p - in);
        if (progress && done >= nextReport) {
            progress(done, total);
            nextReport = done + kProgressSliceBytes;
        }
    }
    PackedLines::checkSize(w);
    text.truncate(static_cast<qsizetype>(w));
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
