/*
 * Converts between Windows-1250 bytes and UTF-16, one byte to one character unit each way, so the
 * output is sized before the conversion starts. Decoding indexes kHigh directly; encoding uses a
 * reverse table built from kHigh at compile time, with a scan for the higher characters. The
 * visible form is a second pass over the decoded text, and encodeOne undoes its symbols.
 */
#include "document/cp1250.h"

#include <array>

namespace veldor {

namespace {

// Bytes 0x80..0xFF; 0x00..0x7F are ASCII.
constexpr char16_t kHigh[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

// Reverse lookup for the characters below U+0180 (most of the table);
// the rest are found by a scan of the 128 entries.
struct Reverse {
    std::array<unsigned char, 0x180> low{};
    constexpr Reverse()
    {
        for (int c = 0; c < 0x80; ++c)
            low[c] = static_cast<unsigned char>(c);
        // Entry 0x1A of kHigh is U+0161, so low[0x161] becomes 0x9A, the byte that decodes to it.
        for (int i = 0; i < 128; ++i)
            if (kHigh[i] < 0x180)
                low[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
    }
};
constexpr Reverse kReverse;

constexpr char16_t kControlSymbols = 0x2400;
constexpr char16_t kDeleteSymbol = 0x2421;

char encodeOne(char16_t c)
{
    // These symbols are not in kHigh, so without this step they would end as question marks.
    // U+2403 gives byte 0x03 again.
    if (c >= kControlSymbols && c < kControlSymbols + 0x20)
        return static_cast<char>(c - kControlSymbols);
    if (c == kDeleteSymbol)
        return '\x7f';
    if (c < 0x180) {
        const unsigned char b = kReverse.low[c];
        // 0 in the table means "not in the code page", except for NUL itself.
        if (b != 0 || c == 0)
            return static_cast<char>(b);
        // U+00A1, for example, is below 0x180 but has no entry in kHigh, so its slot stayed 0.
        return '?';
    }
    // Reached by characters from U+0180 up, such as U+20AC, which matches at i = 0 and gives 0x80.
    for (int i = 0; i < 128; ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

void decodeCp1250Into(QByteArrayView bytes, QChar *out)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b < 0x80 ? char16_t(b) : kHigh[b - 0x80]);
    }
}

QString decodeCp1250(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    decodeCp1250Into(bytes, out.data());
    return out;
}

void decodeCp1250VisibleInto(QByteArrayView bytes, QChar *out)
{
    decodeCp1250Into(bytes, out);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char16_t c = out[i].unicode();
        // Byte 0x03 becomes U+2403. A byte such as 0x81, decoded to U+0081, matches neither test
        // and stays as it is.
        if (c < 0x20)
            out[i] = QChar(char16_t(kControlSymbols + c));
        else if (c == 0x7F)
            out[i] = QChar(kDeleteSymbol);
    }
}

QString decodeCp1250Visible(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    decodeCp1250VisibleInto(bytes, out.data());
    return out;
}

QByteArray encodeCp1250(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *d = out.data();
    // Works by UTF-16 unit: a character above U+FFFF takes two units and becomes two question
    // marks.
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = encodeOne(text[i].unicode());
    return out;
}

} // namespace veldor
