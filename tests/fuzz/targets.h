#pragma once
// The bodies of the fuzz targets. The fuzzers in fuzz/ call them with
// generated inputs; tests/fuzz/tst_corpus.cpp replays the kept inputs in CI.
#include "common/errors.h"
#include "plotter/statusquery.h"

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

} // namespace veldor::fuzz
