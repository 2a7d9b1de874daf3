// The slowest single lines we know of, each timed on a bare image after the
// state that makes it worst. No line may take more than 50 ms: past that a
// run visibly stalls. Prints each time and the verdict.
#include "interpreter/testhost.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

namespace {

struct Case {
    const char *setup;
    const char *line;
};

const Case kCases[] = {
    {"PA0,0;", "CI2147483647;"},
    {"PA0,0;", "CI-2147483648,1;"},
    {"PA4000,3000;", "WG2000000000,0,90;"},
    {"PA4000,3000;", "EW-2000000000,45,-400;"},
    {"PA4000,3000;PT9.99;", "EW2000000000,0,359;"},
    {"FT3,1,45;PA0,0;", "RA2147483647,2147483647;"},
    {"FT4,1,45;PA-2147483648,-2147483648;", "RA2147483647,2147483647;"},
    {"PA0,0;", "AA2147483647,2147483647,359;"},
    {"PA2000,2000;PT9.99;LT2;", "AA-2147483648,0,-359;"},
    {"SC0,1,0,1;", "PD2147483647,-2147483648,-2147483648,2147483647;"},
    {"SC0,1,0,1;SC0,1,0,1;SC0,1,0,1;", "PA100,100;"},
    {"PT9.99;LT4;", "PD-2147483648,-2147483648,2147483647,2147483647;"},
    {"TL2147483647,2147483647;PA4000,3000;", "XT;"},
    {"TL2147483647,2147483647;PA4000,3000;", "YT;"},
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    double worst = 0;
    const char *worstLine = "";
    for (const Case &c : kCases) {
        Rig r;
        r.host.zoom = 999; // the largest figures the size box allows
        r.in.setCanvasTrace(nullptr); // time the drawing, not the record
        for (const QByteArray &s : QByteArray(c.setup).split(';'))
            if (!s.isEmpty())
                r.run(s + ';');
        QElapsedTimer t;
        t.start();
        r.run(QByteArray(c.line));
        const double ms = t.nsecsElapsed() / 1e6;
        std::printf("limits %-40s after %-36s %8.3f ms\n", c.line, c.setup, ms);
        if (ms > worst) {
            worst = ms;
            worstLine = c.line;
        }
    }
    std::printf("limits slowest line %s: %.3f ms (limit 50 ms: %s)\n", worstLine, worst, worst <= 50 ? "ok" : "EXCEEDED");
    return worst <= 50 ? 0 : 1;
}
