/*
 * Reads the program's arguments and checks them against two tables, kModes and kOptions. The same
 * tables feed the Qt parser, the checks and the help, so a new row takes effect in all three.
 * parseCommandLine answers help and version first, then picks the mode, then has checkOptions
 * verify the options and store them. The result is either a command line to run or an exit code
 * with the text to print.
 */
#include "cli/commandline.h"

#include "common/constants.h"

#include <QCommandLineParser>

#include <optional>

namespace veldor {

namespace {

// Which modes an option belongs to.
enum ModeMask { kInWindow = 1, kInRender = 2, kInPlot = 4 };

// Turns a mode into its single bit, to be tested against OptionRow::modes. The switch has no
// default, so a compiler that checks enum switches can point out a mode added without a bit.
int maskOf(RunMode mode)
{
    switch (mode) {
    case RunMode::Render:
        return kInRender;
    case RunMode::Plot:
        return kInPlot;
    case RunMode::Window:
        break;
    }
    return kInWindow;
}

// The modes: the window, and those chosen by a switch of their own.
struct ModeRow {
    RunMode mode;
    const char *option; // nullptr for the window
    const char *files;  // the file arguments, as the help names them
    int fileCount;      // exactly this many; the window takes 0 or 1
    const char *description;
};

// The window must stay the first row, because modeRow falls back on kModes[0]. Its null option
// keeps it out of the loops over mode switches: it is what remains when no switch is given.
const ModeRow kModes[] = {
    {RunMode::Window, nullptr, "[SOUBOR]", 1, "otevře okno; SOUBOR v něm načte jako tlačítko Load"},
    {RunMode::Render, "render", "SOUBOR OBRÁZEK.png", 2,
     "nakreslí SOUBOR bez okna, jako by ho prošel Plotter bez Com, a obrázek 809 × 704 uloží jako PNG"},
    {RunMode::Plot, "plot", "SOUBOR", 1,
     "načte SOUBOR, otevře ZAŘÍZENÍ, zaškrtne Com a pošle celý seznam jako tlačítko Plotter; "
     "průběh vypisuje na standardní chybový výstup"},
};

// The options of the modes. A number option has min <= max; its value is
// checked against that range before any mode runs.
struct OptionRow {
    const char *name;
    const char *valueName; // nullptr for a switch
    // ModeMask bits, joined with | when an option belongs to several modes.
    int modes;
    // Asked for only in the option's own modes. Such an option must not belong to the window,
    // since the error message names the mode's switch and the window has none.
    bool required;
    int min;
    int max;
    const char *description;
};

// As max beside a min of 0 it makes an empty range, which isNumber takes to mean that the option
// has no number.
constexpr int kNoNumber = -1;

// The ranges and defaults in the descriptions are plain text, so they have to be changed together
// with the numbers and constants they quote. The order of the rows is the order in the help and
// also the order of checking.
const OptionRow kOptions[] = {
    {"zoom", "P", kInRender, false, 1, 999, "velikost kresby v procentech, 1 až 999 (výchozí 100)"},
    {"fit", nullptr, kInRender, false, 0, kNoNumber,
     "velikost a posun zvolí tak, aby celý výkres s malým okrajem vyplnil obrázek (jako „Celý výkres“ v okně)"},
    {"trace", nullptr, kInRender, false, 0, kNoNumber,
     "za každý provedený řádek vypíše jeho číslo, tabulátor, řádek, tabulátor a titulek okna po něm"},
    {"port", "ZAŘÍZENÍ", kInPlot, true, 0, kNoNumber,
     "sériový port plotteru, nebo cesta, kterou vypíše veldor-plotter"},
    {"threshold", "N", kInPlot, false, kThresholdMin, kThresholdMax,
     "volné místo v bufferu plotteru, na které se před každým řádkem čeká, 50 až 1024 (výchozí 960)"},
    {"stream", nullptr, kInPlot, false, 0, kNoNumber,
     "plynulé odesílání: buffer plotteru se drží plný, bez čekání a pauzy před každým řádkem"},
    {"wait-limit", "SEKUNDY", kInPlot, false, 1, 86400,
     "nejdelší čekání na místo v bufferu plotteru, potom konec s chybou, 1 až 86400 (výchozí 120)"},
};

constexpr char kProgram[] = "veldor";

QString text(const char *utf8) { return QString::fromUtf8(utf8); }
QString dashed(const char *name) { return QStringLiteral("--") + text(name); }

bool isNumber(const OptionRow &o) { return o.min <= o.max; }

const ModeRow &modeRow(RunMode mode)
{
    for (const ModeRow &m : kModes)
        if (m.mode == mode)
            return m;
    return kModes[0];
}

// Brackets mark what may be left out: "[--zoom P]" and "[--fit]", but "--port ZAŘÍZENÍ" without
// them.
QString optionSyntax(const OptionRow &o)
{
    QString s = dashed(o.name);
    if (o.valueName)
        s += QLatin1Char(' ') + text(o.valueName);
    return o.required ? s : QLatin1Char('[') + s + QLatin1Char(']');
}

// For the render row this gives "veldor --render SOUBOR OBRÁZEK.png [--zoom P] [--fit] [--trace]".
QString usageLine(const ModeRow &m)
{
    QString s = text(kProgram);
    if (m.option)
        s += QLatin1Char(' ') + dashed(m.option);
    s += QLatin1Char(' ') + text(m.files);
    for (const OptionRow &o : kOptions)
        if (o.modes & maskOf(m.mode))
            s += QLatin1Char(' ') + optionSyntax(o);
    return s;
}

// The head, then the words of the text in lines of up to kHelpWidth
// characters, each following line indented under the first word.
constexpr qsizetype kHelpWidth = 79;

// The parameter text hides the function of the same name in this body.
QString wrapped(const QString &head, const QString &text)
{
    QString out = head;
    qsizetype column = head.size();
    const QString indent(head.size(), QLatin1Char(' '));
    bool first = true;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the space before the word: at column 74 a word of 4 characters still fits into
        // 79, one of 5 moves to the next line. The first word of a line skips the test, so an
        // overlong word is left whole instead of causing endless breaks.
        if (!first && column + 1 + word.size() > kHelpWidth) {
            out += QLatin1Char('\n') + indent;
            column = indent.size();
            // Keeps the space from being added after the indent.
            first = true;
        }
        if (!first) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    return out + QLatin1Char('\n');
}

// Collects all names and descriptions first, because the column of the descriptions depends on the
// longest name. The two lists must stay the same length, as they are read by one index.
QString helpText()
{
    QStringList names;
    QStringList descriptions;
    for (const ModeRow &m : kModes) {
        names << (m.option ? dashed(m.option) + QLatin1Char(' ') + text(m.files) : text(m.files));
        descriptions << text(m.description);
    }
    // Index of the first option in the lists; the heading of the options is printed there.
    const qsizetype modeCount = names.size();
    for (const OptionRow &o : kOptions) {
        names << optionSyntax(o).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        descriptions << text(o.description);
    }
    names << QStringLiteral("-h, --help") << QStringLiteral("-v, --version");
    descriptions << QStringLiteral("vypíše tuto nápovědu") << QStringLiteral("vypíše verzi programu");
    qsizetype width = 0;
    for (const QString &n : names)
        width = qMax(width, n.size());

    QString out = QStringLiteral("Použití:\n");
    for (const ModeRow &m : kModes)
        out += QStringLiteral("  ") + usageLine(m) + QLatin1Char('\n');
    out += QStringLiteral("\nNáhled souborů HP-GL a jejich odesílání na perový plotter po sériové lince.\n\nRežimy:\n");
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i == modeCount)
            out += QStringLiteral("\nVolby:\n");
        // Two spaces, the name padded to the longest, and two more: every description starts at
        // column width + 4, and wrapped lines are indented to match.
        out += wrapped(QStringLiteral("  ") + names.at(i).leftJustified(width + 2), descriptions.at(i));
    }
    out += QLatin1Char('\n')
           + wrapped(QString(), QStringLiteral("Návratový kód: 0 hotovo; 1 chyba na některém řádku (--render obrázek "
                                               "přesto uloží) nebo při odesílání; 2 chybný příkazový řádek, nebo u "
                                               "--render soubor nejde přečíst či obrázek zapsat."));
    return out;
}

CommandLineOutcome failure(const QString &message)
{
    CommandLineOutcome r;
    r.exitCode = kBadCommandLineExit;
    // The hint follows the message directly, so the message must be a whole sentence with its full
    // stop. Both values go in with one arg call, so a "%1" inside the message is left alone.
    r.standardError = QStringLiteral("%1: %2 Nápovědu vypíše %1 --help.\n").arg(text(kProgram), message);
    return r;
}

// The first fault of the options given for the mode, if any.
std::optional<QString> checkOptions(const QCommandLineParser &parser, CommandLine &cl)
{
    const ModeRow &mode = modeRow(cl.mode);
    // With several faults the one reported is the first in table order, whatever the order of the
    // arguments.
    for (const OptionRow &o : kOptions) {
        const QString name = text(o.name);
        if (!parser.isSet(name)) {
            if (o.required && (o.modes & maskOf(cl.mode)))
                return QStringLiteral("%1 potřebuje %2.").arg(dashed(mode.option), optionSyntax(o));
            continue;
        }
        // An option of another mode is refused instead of ignored: --zoom with --plot is answered
        // with the switch it belongs to, --render.
        if (!(o.modes & maskOf(cl.mode))) {
            QStringList owners;
            for (const ModeRow &m : kModes)
                if (m.option && (o.modes & maskOf(m.mode)))
                    owners << dashed(m.option);
            return QStringLiteral("Volba %1 patří jen k %2.").arg(dashed(o.name), owners.join(QStringLiteral(", ")));
        }
        // If an option is repeated, Qt's parser returns its last value.
        const QString value = o.valueName ? parser.value(name) : QString();
        // Catches an explicitly empty value such as "--port=", which the parser itself lets
        // through.
        if (o.valueName && value.isEmpty())
            return QStringLiteral("Volba %1 potřebuje hodnotu %2.").arg(dashed(o.name), text(o.valueName));
        if (isNumber(o)) {
            bool ok = false;
            // toInt also fails on "12.5" and on numbers too large for an int, so these get the
            // range message too.
            const int n = value.toInt(&ok);
            if (!ok || n < o.min || n > o.max)
                return QStringLiteral("Hodnota „%1“ volby %2 není celé číslo od %3 do %4.")
                    .arg(value, dashed(o.name))
                    .arg(o.min)
                    .arg(o.max);
        }
        // Stored only after passing the checks, which is why CommandLine::number does not check
        // the range again.
        cl.given.insert(name, value);
    }
    const qsizetype files = cl.files.size();
    // The window may start without a file, so its count is an upper limit; the other modes need
    // exactly fileCount.
    if (cl.mode == RunMode::Window) {
        if (files > 1)
            return QStringLiteral("Okno načte jen jeden soubor (zadáno: %1).").arg(files);
    } else if (files != mode.fileCount) {
        return QStringLiteral("%1 potřebuje %2 (zadáno souborů: %3).").arg(dashed(mode.option), text(mode.files)).arg(files);
    }
    return std::nullopt;
}

} // namespace

int CommandLine::number(const QString &name, int fallback) const
{
    // An option that was not given has an empty value, which toInt rejects, so the fallback covers
    // it without a separate test.
    bool ok = false;
    const int n = given.value(name).toInt(&ok);
    return ok ? n : fallback;
}

CommandLineOutcome parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    parser.addOption(help);
    parser.addOption(version);
    for (const ModeRow &m : kModes)
        if (m.option)
            parser.addOption(QCommandLineOption(text(m.option), QString()));
    for (const OptionRow &o : kOptions)
        parser.addOption(o.valueName ? QCommandLineOption(text(o.name), QString(), text(o.valueName))
                                     : QCommandLineOption(text(o.name), QString()));

    // The parser skips its first entry as the program name, so one is put in front. parse hands
    // errors back, where process would print them and exit.
    if (!parser.parse(QStringList{text(kProgram)} + arguments))
        return failure(parser.errorText());
    // Answered before the mode is checked, so "--plot --help" works without a port or a file. An
    // unknown option is still reported first.
    if (parser.isSet(help)) {
        CommandLineOutcome r;
        r.standardOutput = helpText();
        return r;
    }
    if (parser.isSet(version)) {
        CommandLineOutcome r;
        r.standardOutput = text(kVersionLine);
        return r;
    }

    CommandLine cl;
    const ModeRow *chosen = nullptr;
    for (const ModeRow &m : kModes) {
        if (!m.option || !parser.isSet(text(m.option)))
            continue;
        // Remembering the first switch found lets the message name both, as with "--render
        // --plot".
        if (chosen)
            return failure(QStringLiteral("Volby %1 a %2 nejdou použít spolu.").arg(dashed(chosen->option), dashed(m.option)));
        chosen = &m;
    }
    if (chosen)
        cl.mode = chosen->mode;
    cl.files = parser.positionalArguments();
    if (const std::optional<QString> fault = checkOptions(parser, cl))
        return failure(*fault);
    CommandLineOutcome r;
    r.run = true;
    r.commandLine = std::move(cl);
    return r;
}

} // namespace veldor
