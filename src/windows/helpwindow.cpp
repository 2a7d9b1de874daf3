/*
 * Composes the help as one plain text and shows it in a window sized to fit its table. The text is
 * a heading, a table built from kCommands, a guide in paragraphs and a short reference for two
 * instructions. The constructor calls helpText() twice, once to show it and once to measure the
 * table rows, so the position of those rows in the text is shared knowledge between the two
 * methods.
 */
#include "windows/helpwindow.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace veldor {

namespace {

// One table row. The strings are UTF-8, since they hold Czech letters, dashes and ellipses, and
// must be read with fromUtf8.
struct CommandRow {
    const char *mnemonic;
    const char *params;
    const char *english;
    const char *czech;
};

// The commands the screen simulator draws, in the order of the help.
const CommandRow kCommands[] = {
    {"PA", "[x(i/sd),y(i/sd), [ ,….. ]]", "Plot absolute", "Úsečka absolutně"},
    {"SP", "[n(i)]", "Select pen", "Výběr pisátka"},
    {"AA", "[x(i/sd),y(i/sd),arc angle(i), [ ,chord angle(i)]]", "Arc absolute", "Oblouk absolutně"},
    {"PD", "[x(i/sd),y(i/sd), [ ,….. ]]", "Pen down", "Pero dolu"},
    {"PU", "[x(i/sd),y(i/sd), [ ,….. ]]", "Pen up", "Pero nahoru"},
    {"CI", "radius(i/sd) [ ,chord angle(i)]", "Circle", "Kružnice"},
    {"EA", "[x(i/sd),y(i/sd)]", "Edge rectangle absolute", "Obrys obd. absolutně"},
    {"EW", "[radius(i/sd),start angle(i),sweep angle(i) [ ,chord angle(i)]]", "Edge wedge", "Obrys kruh. výseče"},
    {"WG", "[radius(i/sd),start angle(i),sweep angle(i) [ ,chord angle(i)]]", "Shade wedge", "Výplň kruh. výseče"},
    {"RA", "[x(i/sd),y(i/sd)]", "Shade rectangle absolute", "Výplň obd. absolutně"},
    {"FT", "[type(i) [,spacing(i/sd) [,angle(i)]]]", "Fill type", "Typ výplně"},
    {"LT", "[t(i) [,l(d)]]", "Line type", "Typ čáry"},
    {"TL", "[tp(d) [,tn(d)]]", "Tick length", "Délka značky"},
    {"XT", "—", "X - axis tick", "Značka na ose X"},
    {"YT", "—", "Y - axis tick", "Značka na ose Y"},
    {"VS", "[v(d)]", "Velocity select", "Volba rychlosti"},
    {"SC", "[Xmi(i),Xma(i),Ymi(i),Yma(i)]", "Scale", "Uživatelské měřítko"},
    {"PT", "[thickness(d)]", "Pen thickness", "Tloušťka čáry"},
    {"IP", "[p1x(i),p1y(i) [,p2x(i),p2y(i)]]", "Input P1 and P2 (for labels)", "Body P1 a P2 (pro popisky)"},
    {"LB", "text ETX", "Label", "Popisek"},
    {"BL", "text ETX", "Buffer label", "Popisek do zásoby"},
    {"PB", "—", "Print buffered label", "Vykreslení popisku ze zásoby"},
    {"DT", "[t [,mode(i)]]", "Define label terminator", "Ukončovací znak popisku"},
    {"SI", "[width(d),height(d)]", "Absolute character size", "Absolutní velikost písma"},
    {"SR", "[width(d),height(d)]", "Relative character size", "Relativní velikost písma"},
    {"DI", "[run(d),rise(d)]", "Absolute direction", "Absolutní směr popisku"},
    {"DR", "[run(d),rise(d)]", "Relative direction", "Relativní směr popisku"},
    {"SL", "[tan(d)]", "Absolute character slant", "Sklon písma"},
    {"CP", "[spaces(d) [,lines(d)]]", "Character plot", "Posun o znaky a řádky"},
    {"LO", "[n(i)]", "Label origin", "Počátek popisku"},
    {"ES", "[spaces(d) [,lines(d)]]", "Extra space", "Mezery mezi znaky a řádky"},
};


} // namespace

QString HelpWindow::helpText()
{
    QStringList lines;
    lines << QStringLiteral("   V současné době podporuje simulátor V-341 tyto příkazy:") << QString();
    // The descriptions start in one column, two blanks after the longest
    // parameter list; the window shows the table in a fixed-pitch font.
    QStringList heads;
    // Ends as the longest head plus two. The EW and WG heads are longest: 4 characters of blanks
    // and mnemonic plus 63 of parameters make 67, so the column is 69.
    qsizetype column = 0;
    // The first pass only builds the heads, because the column is not known until the last one has
    // been measured.
    for (const CommandRow &c : kCommands) {
        heads << QLatin1Char(' ') + QString::fromUtf8(c.mnemonic) + QLatin1Char(' ') + QString::fromUtf8(c.params);
        column = qMax(column, heads.constLast().size() + 2);
    }
    // heads has one entry per row of kCommands in the same order, so one index serves both. The XT
    // head is 5 characters long and gets 64 blanks to reach column 69.
    for (qsizetype i = 0; i < heads.size(); ++i) {
        const CommandRow &c = kCommands[i];
        lines << heads.at(i).leftJustified(column) + QString::fromUtf8(c.english) + QStringLiteral(" (") +
                     QString::fromUtf8(c.czech) + QLatin1Char(')');
    }
    lines << QString() << QString();
    // The adjacent literals join into a single line without breaks, so the editor wraps the
    // paragraph to whatever width the window has.
    lines << QStringLiteral(
        "Po načtení souboru program nejprve odstraní všechny znaky, které do něj nepatří, a každou "
        "instrukci umístí na samostatný řádek; výsledek se hned zobrazí v seznamu. Posílat do plotteru "
        "můžete po jednotlivých instrukcích, výběrem několika instrukcí, nebo celý soubor najednou. "
        "Plotter vykoná každou instrukci, kterou zná, kdežto obrazovka ukazuje jen ty, které tento "
        "program umí zpracovat. Dvojklikem na seznam otevřete okno pro úpravy, ze kterého nelze nic "
        "posílat; dalším dvojklikem se vrátíte zpět do seznamu. Plotteru se můžete zeptat na kód chyby, "
        "která rozsvítila jeho kontrolku chyby. Když něco nefunguje, přesvědčte se, že je zaškrtnuto "
        "„com“; bez zaškrtnutí je naopak kreslení na obrazovce mnohem rychlejší. Tlačítko „Clear“ má na "
        "simulaci na obrazovce stejný účinek jako instrukce IN, kterou zároveň posílá plotteru, na plotter. "
        "Program ještě obsahuje chyby; budu vděčný, když mi je nahlásíte.");
    lines << QString() << QString();
    lines << QStringLiteral("AA x,y, arc angle");
    lines << QStringLiteral(
        "Činnost: Z aktuální polohy pisátka opíše, a při spuštěném peru aktuálním typem čáry nakreslí, "
        "kruhový oblouk se zadaným středem a středovým úhlem.");
    lines << QStringLiteral(
        "Parametry: x, y – absolutní souřadnice středu v celých jednotkách plotteru; arc angle – středový "
        "úhel se znaménkem v celých stupních, kladný pro kratší otočení od kladné poloosy x ke kladné "
        "poloose y, záporný pro opačný smysl.");
    lines << QString();
    lines << QStringLiteral("PA x,y");
    lines << QStringLiteral(
        "Činnost: Z aktuální polohy se pisátko přesune, a při spuštěném peru aktuálním typem čáry nakreslí "
        "úsečku, do bodu zadaného dvojicí absolutních souřadnic.");
    lines << QStringLiteral(
        "Parametry: x, y – absolutní souřadnice cílového bodu v celých jednotkách plotteru, pokud není "
        "použito uživatelské měřítko.");
    lines << QString();
    // The last entry is empty, so the text ends with a line break.
    return lines.join(QLatin1Char('\n'));
}

// A dialog-type window: the window manager keeps it in front of the main
// window that owns it (an ordinary window would fall behind).
HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Příkazy HPLG"));
    resize(605, 502);
    commandsText = new QPlainTextEdit(this);
    commandsText->setObjectName(QStringLiteral("commandsText"));
    // A bar that is always present takes a constant width, which the size computed below counts
    // on.
    commandsText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fixedPitch = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed-pitch font may have another size, so it takes the window's own.
    fixedPitch.setPointSize(font().pointSize());
    commandsText->setFont(fixedPitch);
    commandsText->setPlainText(helpText());
    auto *layout = new QVBoxLayout(this);
    // Without margins the editor fills the window, and the width below needs to allow only for the
    // editor's own parts.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(commandsText);
    // Wide enough that no line of the table wraps (the guide's paragraphs
    // wrap at the window's edge).
    const QFontMetrics metrics(fixedPitch);
    int widest = 0;
    // Takes as many lines as kCommands has rows, starting after the heading and the blank line;
    // the table grows with kCommands without a change here. It relies on each row being exactly
    // one line. The long guide paragraphs are left out, as they would make the window far too
    // wide.
    for (const QString &line : helpText().split(QLatin1Char('\n')).mid(2, std::size(kCommands)))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // What the editor needs beside the text: its frame and the document margin on both sides, the
    // scroll bar, and 4 pixels to spare.
    const int frame = 2 * commandsText->frameWidth() + 2 * static_cast<int>(commandsText->document()->documentMargin()) +
                      commandsText->verticalScrollBar()->sizeHint().width() + 4;
    // Replaces the size set at the start, which was chosen before the font could be measured. 605
    // remains the least starting width: a table needing 560 pixels in all still gives 605, one
    // needing 700 gives 700.
    resize(qMax(605, widest + frame), 502);
}

} // namespace veldor
