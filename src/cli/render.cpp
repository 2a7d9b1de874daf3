/*
 * Carries out the render mode: draws a plot file with no window and saves the canvas as a PNG.
 * RenderOptions::from copies the settings from a checked command line, and run loads the file,
 * executes its lines in order and stops at the first that throws. The presenter's caption changes
 * are written to the host, where the trace picks them up.
 */
#include "cli/render.h"

#include "cli/commandline.h"
#include "common/constants.h"
#include "common/errors.h"
#include "document/cp1250.h"
#include "document/plotfile.h"
#include "interpreter/previewreport.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTextStream>

namespace veldor {

namespace {


} // namespace

RenderOptions RenderOptions::from(const CommandLine &cl)
{
    RenderOptions o;
    o.input = cl.files.value(0);
    o.output = cl.files.value(1);
    // Without --zoom the default of the struct, 100, stays.
    o.zoom = cl.number(QStringLiteral("zoom"), o.zoom);
    o.trace = cl.isSet(QStringLiteral("trace"));
    o.fit = cl.isSet(QStringLiteral("fit"));
    return o;
}

QByteArray RenderHost::line(int index) const
{
    if (index < 0 || index >= lines.count())
        throwListIndexError(index);
    return lines.data.mid(static_cast<qsizetype>(lines.starts[index]),
                          static_cast<qsizetype>(lines.starts[index + 1] - lines.starts[index]));
}

PlotRenderer::PlotRenderer(const RenderOptions &options) : m_options(options)
{
    host.zoom = options.zoom;
    host.caption = QString::fromLatin1(kWindowTitle);
    // The presenter is a member of the renderer, so the connection cannot outlive the captured
    // this.
    QObject::connect(&presenter, &PlotPresenter::captionChanged, &presenter,
                     [this](const QString &caption) { host.caption = caption; });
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
    interpreter.startAfresh(QGuiApplication::palette().color(QPalette::Button));
    if (m_options.fit)
        interpreter.setViewFit(fitDrawingToImage(host));
    int status = 0;
    for (int i = 0; i < host.lineCount(); ++i) {
        try {
            executeLine(interpreter, i);
        } catch (const std::exception &e) {
            // Error brings its own QString message; other exceptions have only what(), read here
            // as UTF-8.
            const QString message = dynamic_cast<const Error *>(&e) ? static_cast<const Error &>(e).message()
                                                                     : QString::fromUtf8(e.what());
            err << "řádek " << (i + 1) << ": " << message << Qt::endl;
            status = 1;
            break;
        }
        // Printed after the line has run, so the caption is the one it left; a line that throws
        // gets no trace.
        if (m_options.trace)
            out << (i + 1) << '\t' << decodeCp1250Visible(host.line(i)) << '\t' << host.caption << '\n';
    }
    out.flush();
    // After an error the message says what matters.
    if (status == 0)
        for (const QString &note : previewNotes(interpreter, canvas, QStringLiteral("--fit")))
            err << note << Qt::endl;
    if (!canvas.image().save(m_options.output, "PNG")) {
        err << "Cannot create file " << m_options.output << Qt::endl;
        return 2;
    }
    return status;
}

} // namespace veldor
