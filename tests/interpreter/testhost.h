#pragma once

#include "common/errors.h"
#include "interpreter/canvas.h"
#include "interpreter/interpreter.h"
#include "interpreter/interpreterhost.h"
#include "interpreter/plotpresenter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// The status caption the interpreter writes after a figure or a move.
inline QString statusCaption(qint64 x2, qint64 y2, qint64 radius, qint64 angleA, qint64 angle1)
{
    return QStringLiteral("VELDOR - 7341                     Pozice pisátka:       X2: %1,   Y2: %2"
                          "           poloměr: %3        úhelA:= %4        úhel1:= %5")
        .arg(x2)
        .arg(y2)
        .arg(radius)
        .arg(angleA)
        .arg(angle1);
}

// The window as the interpreter sees it, over plain fields; the caption,
// velocity label and selected pen as a presenter bound to it shows them.
class TestHost : public veldor::InterpreterHost {
public:
    bool pen = true;
    int zoom = 100;
    QList<QByteArray> lines;
    QString caption = QStringLiteral("VELDOR - 7341 - 1.0");
    QStringList captions;
    QString velocityLabel = QStringLiteral("VS: 22");
    int selectedPen = -1;
    // Every change of the Pen box, as its click handler would see it.
    QList<bool> penClicks;
    // Makes the click handler fail, as a failed send does.
    bool failPenClick = false;

    bool penDown() const override { return pen; }
    void setPenDown(bool down) override
    {
        if (pen == down)
            return;
        pen = down;
        penClicks.append(down);
        if (failPenClick)
            throw veldor::Error(QStringLiteral("write failed"));
    }
    int zoomPercent() const override { return zoom; }
    int lineCount() const override { return int(lines.size()); }
    QByteArray line(int index) const override { return lines.at(index); }

    void bind(veldor::PlotPresenter &presenter)
    {
        QObject::connect(&presenter, &veldor::PlotPresenter::captionChanged, &presenter, [this](const QString &c) {
            caption = c;
            captions.append(c);
        });
        QObject::connect(&presenter, &veldor::PlotPresenter::velocityLabelChanged, &presenter,
                         [this](const QString &text) { velocityLabel = text; });
        QObject::connect(&presenter, &veldor::PlotPresenter::selectedPenChanged, &presenter,
                         [this](int p) { selectedPen = p; });
    }
};

// An interpreter on a bare image with the window's start-up done, and the
// canvas calls recorded.
struct Rig {
    TestHost host;
    veldor::Canvas canvas;
    veldor::Interpreter in{host, canvas};
    veldor::PlotPresenter presenter{in};
    std::vector<veldor::CanvasCall> calls;

    Rig()
    {
        host.bind(presenter);
        in.startAfresh(Qt::white);
        in.setCanvasTrace(&calls);
    }

    // Executes one line; returns the error message, empty on success.
    QString run(const QByteArray &line)
    {
        host.lines = {line};
        try {
            in.ExecuteCommandLine(0);
        } catch (const veldor::Error &e) {
            return e.message();
        }
        return {};
    }

    // Executes the lines in turn and fails on the first error.
    bool runAll(std::initializer_list<const char *> lines)
    {
        for (const char *l : lines)
            if (!run(l).isEmpty())
                return false;
        return true;
    }

    bool runAll(const QList<QByteArray> &lines)
    {
        for (const QByteArray &l : lines)
            if (!run(l).isEmpty())
                return false;
        return true;
    }

    QRgb pixel(int column, int row) const { return canvas.image().pixel(column, row) & 0xFFFFFF; }
};
