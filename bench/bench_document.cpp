// Loading big plot files: read, clean-up and split, in the core alone and
// through the window (list view, progress bar).
//   bench_document generate FILE MB   writes an HP-GL file of about MB megabytes
//   bench_document core FILE          read + clean + split into the command list
//   bench_document window FILE        the same through MainWindow::LoadFile, and
//                                     one list edit of each kind
// (The text view is measured by bench_textview.)
// Prints one line of figures: seconds, MB/s, peak resident memory.
#include "rss.h"

#include "document/commandlist.h"
#include "document/plotfile.h"
#include "windows/mainwindow.h"
#include "windows/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>

using namespace veldor;

namespace {

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

int generate(const char *path, double megabytes)
{
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    const qint64 target = qint64(megabytes * 1024 * 1024);
    QByteArray chunk;
    quint32 seed = 7341;
    qint64 written = 0;
    int n = 0;
    while (written < target) {
        seed = seed * 1103515245u + 12345u;
        const int x = int(seed >> 8) % 10000;
        const int y = int(seed >> 4) % 7000;
        switch (n++ % 16) {
        case 0: chunk += "PU;"; break;
        case 1: chunk += "PD;"; break;
        case 7: chunk += "SP" + QByteArray::number(n % 8 + 1) + ";"; break;
        case 11: chunk += "CI" + QByteArray::number(x % 500) + ".5;"; break;
        default: chunk += "PA" + QByteArray::number(x) + "," + QByteArray::number(y) + ";";
        }
        if (n % 4 == 0)
            chunk += "\r\n";
        if (chunk.size() > (1 << 20) || written + chunk.size() >= target) {
            f.write(chunk);
            written += chunk.size();
            chunk.clear();
        }
    }
    return 0;
}

void report(const char *what, const QString &path, double seconds, int lines, double baseMb)
{
    const double mb = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
    const double peak = peakRssMb();
    std::printf("%-6s %7.1f MB  %9d lines  %6.3f s  %7.1f MB/s  peak RSS %7.1f MB (%.2f x file; %.2f x above start)\n",
                what, mb, lines, seconds, mb / seconds, peak, peak / mb, (peak - baseMb) / mb);
}

int core(const QString &path)
{
    const double base = currentRssMb();
    QElapsedTimer t;
    t.start();
    QByteArray bytes = readPlotFile(path);
    const qint64 tRead = t.nsecsElapsed();
    cleanPlotText(bytes);
    const qint64 tClean = t.nsecsElapsed();
    CommandList list;
    list.setPacked(splitCommandLines(std::move(bytes)));
    const qint64 tSplit = t.nsecsElapsed();
    std::printf("       read %.3f s, clean-up %.3f s, split %.3f s\n", tRead / 1e9, (tClean - tRead) / 1e9,
                (tSplit - tClean) / 1e9);
    report("core", path, tSplit / 1e9, list.count(), base);
    const int mid = list.count() / 2;
    QElapsedTimer e;
    e.start();
    list.insert(mid, "PA1,1;");
    const qint64 tInsert = e.nsecsElapsed();
    list.replace(mid, "PA2,2;");
    const qint64 tReplace = e.nsecsElapsed();
    list.remove(mid);
    std::printf("       insert %.4f s, replace %.4f s, delete %.4f s (list alone)\n", tInsert / 1e9,
                (tReplace - tInsert) / 1e9, (e.nsecsElapsed() - tReplace) / 1e9);
    return 0;
}

int window(int argc, char **argv, const QString &path)
{
    QApplication app(argc, argv);
    auto windows = createWindows();
    windows->mainWindow->show();
    QApplication::processEvents();
    const double base = currentRssMb();
    QElapsedTimer t;
    t.start();
    windows->mainWindow->LoadFile(path);
    QApplication::processEvents(); // the list view lays out and paints
    report("window", path, t.nsecsElapsed() / 1e9, windows->mainWindow->commandList().count(), base);
    // One edit of each kind in the middle of the list, as Nahradit and
    // Enter in lineEdit make them; the view lays itself out again each time.
    {
        CommandList &list = windows->mainWindow->commandList();
        const int mid = list.count() / 2;
        QElapsedTimer e;
        e.start();
        list.insert(mid, "PA1,1;");
        QApplication::processEvents();
        const qint64 tInsert = e.nsecsElapsed();
        list.replace(mid, "PA2,2;");
        QApplication::processEvents();
        const qint64 tReplace = e.nsecsElapsed();
        list.remove(mid);
        QApplication::processEvents();
        std::printf("       insert %.3f s, replace %.3f s, delete %.3f s\n", tInsert / 1e9,
                    (tReplace - tInsert) / 1e9, (e.nsecsElapsed() - tReplace) / 1e9);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "generate") == 0)
        return generate(argv[2], std::atof(argv[3]));
    if (argc == 3 && std::strcmp(argv[1], "core") == 0)
        return core(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "window") == 0)
        return window(argc, argv, QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "usage: bench_document generate FILE MB | core FILE | window FILE\n");
    return 2;
}
