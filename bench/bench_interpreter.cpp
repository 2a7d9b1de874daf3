// Lines per second of the screen interpreter on a bare canvas, for a
// generated plot file. Usage: bench_interpreter [lines] [--write FILE]
// (--write also saves the generated file, one instruction per line, so that
// other tools can be timed on the same input).
#include "common/errors.h"
#include "interpreter/canvas.h"
#include "interpreter/interpreter.h"
#include "interpreter/interpreterhost.h"
#include "interpreter/plotpresenter.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRandomGenerator>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

class BareHost : public veldor::InterpreterHost {
public:
    QList<QByteArray> lines;
    bool pen = true;

    bool penDown() const override { return pen; }
    void setPenDown(bool down) override { pen = down; }
    int zoomPercent() const override { return 100; }
    int lineCount() const override { return int(lines.size()); }
    QByteArray line(int index) const override { return lines.at(index); }
};

QByteArray point(QRandomGenerator &g)
{
    return QByteArray::number(g.bounded(7800)) + ',' + QByteArray::number(g.bounded(9000));
}

// Mostly short pen-down polylines and pen-up moves, as plot files are, with
// figures and attribute changes mixed in.
QList<QByteArray> generate(int count, bool linesOnly)
{
    QRandomGenerator g(7341);
    QList<QByteArray> out;
    out.reserve(count);
    out.append("IN;");
    while (out.size() < count) {
        const int kind = linesOnly ? int(g.bounded(10)) : int(g.bounded(100));
        if (kind < 5) {
            QByteArray l = "PD";
            const int pairs = 1 + int(g.bounded(6));
            for (int i = 0; i < pairs; ++i)
                l += (i ? "," : "") + point(g);
            out.append(l + ';');
        } else if (kind < 8 || linesOnly) {
            out.append("PU" + point(g) + ';');
        } else if (kind < 70) {
            out.append("PA" + point(g) + ';');
        } else if (kind < 76) {
            out.append("CI" + QByteArray::number(10 + g.bounded(800)) + ';');
        } else if (kind < 81) {
            out.append("EA" + point(g) + ';');
        } else if (kind < 86) {
            out.append("RA" + point(g) + ';');
        } else if (kind < 92) {
            out.append("AA" + point(g) + ',' + QByteArray::number(int(g.bounded(720)) - 360) + ';');
        } else if (kind < 96) {
            out.append("LT" + QByteArray::number(g.bounded(8)) + ';');
        } else {
            out.append("FT" + QByteArray::number(1 + g.bounded(4)) + ",10," + QByteArray::number(45 * g.bounded(8)) +
                       ';');
        }
    }
    return out;
}

// Labels of 20 characters at random places, as instrument dumps write
// their scales and read-outs.
QList<QByteArray> generateLabels(int count)
{
    QRandomGenerator g(7341);
    QList<QByteArray> out;
    out.reserve(count);
    out.append("IN;");
    while (out.size() < count) {
        if (out.size() % 2)
            out.append("PA" + point(g) + ';');
        else
            out.append("LBCH" + QByteArray::number(g.bounded(10)) + " = " +
                       QByteArray::number(g.bounded(100000) / 100.0, 'f', 2).rightJustified(7) + " mV/div\x03");
    }
    return out;
}

void run(const char *name, QList<QByteArray> lines, const char *writeTo)
{
    BareHost host;
    host.lines = std::move(lines);
    const int count = int(host.lines.size());
    if (writeTo) {
        QFile f(QString::fromLocal8Bit(writeTo));
        if (f.open(QIODevice::WriteOnly)) {
            for (const QByteArray &l : host.lines)
                f.write(l + "\r\n");
        }
    }
    veldor::Canvas canvas;
    veldor::Interpreter in(host, canvas);
    // The window's presenter formats a caption after each figure; that is
    // part of a line's cost.
    veldor::PlotPresenter presenter(in);
    [[maybe_unused]] qint64 captionChars = 0;
    QObject::connect(&presenter, &veldor::PlotPresenter::captionChanged, &presenter,
                     [&captionChars](const QString &caption) { captionChars += caption.size(); });
    in.startAfresh(Qt::white);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < host.lineCount(); ++i) {
        in.ExecuteCommandLine(i);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("interpreter %-7s %9d lines  %7.3f s  %12.0f lines/s  %7.3f us/line\n", name, count, seconds,
                count / seconds, seconds * 1e6 / count);
}

} // namespace

int main(int argc, char **argv)
{
    int count = 4000000;
    const char *writeTo = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc)
            writeTo = argv[++i];
        else
            count = std::max(1, std::atoi(argv[i]));
    }
    try {
        run("mixed", generate(count, false), writeTo);
        run("lines", generate(count, true), nullptr);
        run("labels", generateLabels(std::max(2, count / 4)), nullptr);
    } catch (const veldor::Error &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
