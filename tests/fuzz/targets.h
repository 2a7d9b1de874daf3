#pragma once
// The bodies of the fuzz targets. The fuzzers in fuzz/ call them with
// generated inputs; tests/fuzz/tst_corpus.cpp replays the kept inputs in CI.
#include "common/errors.h"
#include "document/plotfile.h"
#include "interpreter/testhost.h"
#include "plotter/statusquery.h"

#include <QElapsedTimer>

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace veldor::fuzz {

// Reply parsing of the run loop and the status query: any bytes from the
// line may come back, and only our own conversion error may result.
inline void replies(const uint8_t *data, size_t size)
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = text.split(QLatin1Char('\r'));
    for (const QString &line : lines) {
        try {
            (void)replyToInt(line);
        } catch (const Error &) {
        }
    }
    try {
        decodeQueryReplies(lines, [](int n, const QString &) {
            if (n < 1 || n > 9)
                __builtin_trap();
        });
    } catch (const Error &) {
    }
}

// The screen interpreter on the real canvas: the input is a list of lines
// (separated by LF) run in turn, so every line meets whatever state the
// lines before it left (SC ranges, huge or negative values, any mnemonic).
// Only our own errors may come out, and no line may take long: a line that
// takes more than 50 ms on a plain build is a hang to the user; the limit
// here leaves room for the sanitizers' slowdown.
inline constexpr qint64 kLineLimitMs = 250;

inline void interpreter(const uint8_t *data, size_t size)
{
    static Rig *rig = nullptr; // one image for all inputs; state is reset below
    if (!rig)
        rig = new Rig;
    rig->in.ClearScreen(Qt::white);
    rig->in.setCanvasTrace(nullptr);
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    int n = 0;
    for (const QByteArray &line : input.split('\n')) {
        if (++n > 64)
            break;
        QElapsedTimer t;
        t.start();
        rig->run(line);
        if (t.elapsed() > kLineLimitMs)
            __builtin_trap();
    }
    // A line index that does not exist is our own error too.
    try {
        rig->in.ExecuteCommandLine(-1);
    } catch (const Error &) {
    }
}

// Clean-up and splitting of raw file bytes: a byte outside the kept set
// is left only in a label's text, a DT item (its terminator) or the data
// of an encoded polyline, no NUL is left, every line but
// the last ends with ";", no line is empty, the split loses or adds no
// byte but blanks and ";", and a saved list loads again as it was.
inline QByteArray withoutBlanksAndSemicolons(QByteArray text)
{
    text.removeIf([](char c) { return c == ' ' || c == ';'; });
    return text;
}

inline QList<QByteArray> cleanAndSplit(QByteArray text)
{
    cleanPlotText(text);
    const PackedLines lines = splitCommandLines(std::move(text));
    QList<QByteArray> items;
    for (int i = 0; i < lines.count(); ++i)
        items << lines.data.mid(lines.starts[size_t(i)], lines.starts[size_t(i) + 1] - lines.starts[size_t(i)]);
    return items;
}

inline void cleanup(const uint8_t *data, size_t size)
{
    QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    cleanPlotText(text);
    QByteArray again = text;
    cleanPlotText(again);
    if (again != text)
        __builtin_trap();
    const QList<QByteArray> items = cleanAndSplit(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (withoutBlanksAndSemicolons(items.join()) != withoutBlanksAndSemicolons(text))
        __builtin_trap();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QByteArray &item = items.at(i);
        if (item.isEmpty() || (i + 1 < items.size() && !item.endsWith(';')))
            __builtin_trap();
        int dropped = 0;
        for (char c : item)
            dropped += !isKeptByte(static_cast<unsigned char>(c));
        const QByteArray mnemonic = item.left(2).toUpper();
        const bool text = mnemonic == "PE" || mnemonic == "LB" || mnemonic == "BL" || mnemonic == "WD";
        if (!text && (dropped > 1 || (dropped == 1 && mnemonic != "DT")))
            __builtin_trap();
        if (item.contains('\0'))
            __builtin_trap();
    }
    if (cleanAndSplit(items.join("\r\n") + "\r\n") != items)
        __builtin_trap();
}

} // namespace veldor::fuzz
