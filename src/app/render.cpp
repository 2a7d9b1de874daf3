/*
 * Draws a plot file into a PNG without opening a window. parseRenderArguments turns the argument
 * list into options, and PlotRenderer::run loads the file, splits it into lines, executes them in
 * order and saves the image. The interpreter reads its settings and caption through the host. The
 * exit status tells a line that raised an error, which still leaves an image, from a file that
 * could not be read or written.
 */
#include "app/render.h"

#include "common/errors.h"
#include "document/cp1250.h"
#include "document/plotfile.h"
#include "interpreter/previewreport.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTextStream>

namespace veldor {

namespace {

constexpr char kTitle[] = "VELDOR - 7341 - 1.0";

} // namespace

std::optional<RenderOptions> parseRenderArguments(const QStringList &args, QString *error)
{
    RenderOptions o;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == u"--trace") {
            o.trace = true;
        } else if (a == u"--fit") {
            o.fit = true;
        } else if (a == u"--zoom") {
            bool ok = false;
            // When --zoom is the last argument, ok stays false, so it gets the same message as
            // "--zoom abc" or "--zoom 0".
            const int zoom = i + 1 < args.size() ? args.at(i + 1).toInt(&ok) : 0;
            if (!ok || zoom < 1 || zoom > 999) {
                *error = QStringLiteral("--zoom needs a size percentage from 1 to 999");
                return std::nullopt;
            }
            o.zoom = zoom;
            // Steps over the value just read; otherwise it would be counted as a file name.
            ++i;
        } else if (a.startsWith(u"--")) {
            *error = QStringLiteral("unknown option %1").arg(a);
            return std::nullopt;
        } else {
            files << a;
        }
    }
    if (files.size() != 2) {
        *error = QStringLiteral("usage: veldor --render FILE OUT.png [--zoom P] [--fit] [--trace]");
        return std::nullopt;
    }
    o.input = files.at(0);
    o.output = files.at(1);
    return o;
}

QByteArray RenderHost::line(int index) const
{
    // starts needs one entry more than there are lines, because the end of line i is starts[i +
    // 1], for the last line too.
    if (index < 0 || index >= lines.count())
        throwListIndexError(index);
    return lines.data.mid(static_cast<qsizetype>(lines.starts[index]),
                          static_cast<qsizetype>(lines.starts[index + 1] - lines.starts[index]));
}

PlotRenderer::PlotRenderer(const RenderOptions &options) : m_options(options)
{
    host.zoom = options.zoom;
    host.caption = QString::fromLatin1(kTitle);
}

int PlotRenderer::run(QTextStream &out, QTextStream &err)
{
    try {
        QByteArray bytes = readPlotFile(m_options.input);
        cleanPlotText(bytes);
        host.lines = splitCommandLines(std::move(bytes));
    } catch (const Error &e) {
        err << e.message() << Qt::endl;
        return 2;
    }

    // The image starts in the window colour, as the window's does.
    interpreter.FormCreate(QGuiApplication::palette().color(QPalette::Button));
    // The fit is set before the first line runs, so the whole drawing shares one view.
    if (m_options.fit)
        interpreter.setViewFit(fitDrawingToImage(host));
    int status = 0;
    for (int i = 0; i < host.lineCount(); ++i) {
        try {
            interpreter.CurrentIndex = i;
            interpreter.CurrentLine = host.line(i);
            executeLine(interpreter);
        } catch (const std::exception &e) {
            const QString message = dynamic_cast<const Error *>(&e) ? static_cast<const Error &>(e).message()
                                                                     : QString::fromUtf8(e.what());
            err << "line " << (i + 1) << ": " << message << Qt::endl;
            status = 1;
            break;
        }
        if (m_options.trace)
            out << (i + 1) << '\t' << decodeCp1250(host.line(i)) << '\t' << host.caption << '\n';
    }
    out.flush();
    // After an error the message says what matters.
    if (status == 0)
        for (const QString &note : previewNotes(interpreter, canvas, QStringLiteral("--fit")))
            err << note << Qt::endl;
    // The image is saved even when a line failed; if saving fails as well, 2 replaces the 1.
    if (!canvas.image().save(m_options.output, "PNG")) {
        err << "Cannot create file " << m_options.output << Qt::endl;
        return 2;
    }
    return status;
}

} // namespace veldor
