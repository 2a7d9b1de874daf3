/*
 * Turns the plotter's text replies to the status query into numbers, and those numbers into Czech
 * lines for numbered labels. decodeQueryReplies drives it: it takes the replies by position,
 * parses the first two with replyToInt and looks each value up in its own table through decode,
 * while the last two are shown as received. No state is kept between calls, and a conversion error
 * passes straight through to the caller.
 */
#include "plotter/statusquery.h"

#include "common/errors.h"

#include <limits>

namespace veldor {

namespace {

struct DecodedCode {
    int code;
    const char *first;
    const char *second; // nullptr: the line stays empty
};

// Looked up by exact value, so a code without a row here produces no explanation, only the line
// that shows the number.
const DecodedCode kErrorTable[] = {
    {0, "(Technická chyba nenastala)", nullptr},
    {9, "(Neúspěšná výměna pisátka:)", " Všechny zásobníky obsazeny (všechny další instrukce SP ignorovány), nebo mechanická havárie při výměně (program zastaven až do resetování přístroje)."},
    {10, "-- Během vysílání přijata další výstupní instrukce:", " Původní vysílání dokončeno, výstupní instrukce ignorována."},
    {11, "-- Neznámá řídící instrukce(nesprávný znak za instrukcí ESC.):", " Dvojice ESC. ignorována."},
    {12, "-- Nepřípustný znak v parametru řídící instrukce:", " Příslušný parametr i všechny následující nahrazeny standartními hodnotami."},
    {13, "-- Nepřípustný rozsah parametru:", " Parametr i všechny následující nahraženy standardními hodnotami."},
    {14, "-- Nesprávný počet parametrů:", " Nadbytečné parametry ignorovány."},
    {15, "-- Přenosová chyba(parity error, framing error nebo overrun.", " Přenášená data zkomolena, nebo ztracena."},
    {16, "-- Přetečení vstupního bufferu:", " Nadbytečné znaky ztraceny, takže důsledkem je pravděpodobně i programová chyba."},
};

// The codes are sums of the bits 8, 16 and 32, with a row for each combination except none: 40 is
// 8 + 32, an empty buffer with the lever raised. A value with any other bit set matches no row.
const DecodedCode kStatusTable[] = {
    {8, " Vstupní buffer prázdný.", nullptr},
    {16, " Kreslící list založen a stisknuto tlačítko VIEW", "(Zpracování grafických instrukcí potlačeno)."},
    {24, " Vstupní buffer prázdný. Kreslící list založen a stisknuto tlačítko VIEW (Zpracování grafických instrukcí potlačeno).", nullptr},
    {32, " Zakládací páka v klidové poloze (kladky zvednuty).", nullptr},
    {40, " Vstupní buffer prázdný. Zakládací páka v klidové poloze", "(kladky zvednuty)."},
    {48, " Kreslící list založen a stisknuto tlačítko VIEW(Zpracování grafických instrukcí potlačeno).", " Zakládací páka v klidové poloze (kladky zvednuty)."},
    {56, " Vstupní buffer prázdný. Kreslící list založen a stisknuto tlačítko VIEW (Zpracování grafických instrukcí potlačeno).", " Zakládací páka v klidové poloze (kladky zvednuty)."},
};

// Texts go to firstLabel and, if the row has a second part, to the label after it. With no
// matching row setLabel is not called at all, so both labels keep what they had.
template <std::size_t N>
void decode(const DecodedCode (&table)[N], int value, int firstLabel,
            const std::function<void(int, const QString &)> &setLabel)
{
    for (const DecodedCode &row : table) {
        if (row.code != value)
            continue;
        setLabel(firstLabel, QString::fromUtf8(row.first));
        if (row.second)
            setLabel(firstLabel + 1, QString::fromUtf8(row.second));
        return;
    }
}

} // namespace

int replyToInt(const QString &text)
{
    auto digitValue = [](QChar c) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return int(u - u'0');
        if (u >= u'a' && u <= u'f')
            return int(u - u'a' + 10);
        if (u >= u'A' && u <= u'F')
            return int(u - u'A' + 10);
        return -1;
    };
    const int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    // The sign comes before the base prefix, so "-$1F" gives -31.
    int base = 10;
    if (i < n && (text.at(i) == u'$' || text.at(i) == u'x' || text.at(i) == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    // Catches an empty reply, blanks only, a lone sign and a bare prefix such as "0x".
    if (i >= n)
        throwConversionError(text);
    qint64 value = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(text.at(i));
        // In base 10 the letter "a" counts as 10 and is refused here; so is a trailing blank,
        // since only leading ones are skipped.
        if (digit < 0 || digit >= base)
            throwConversionError(text);
        value = value * base + digit;
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        // One more than the largest int is let through because "-2147483648" needs it; the check
        // after the sign is applied refuses the same digits without a minus.
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            throwConversionError(text);
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        throwConversionError(text);
    return static_cast<int>(value);
}

void decodeQueryReplies(const QStringList &replies, const std::function<void(int, const QString &)> &setLabel)
{
    // A missing reply reads as empty text: for the first two that ends in a conversion error, for
    // the sizes in a line without a number.
    auto reply = [&](int n) { return n < replies.size() ? replies.at(n) : QString(); };
    setLabel(1, QStringLiteral("    PLOTTER PŘIPOJEN:      "));
    setLabel(2, QStringLiteral("Kód technické chyby je ") + reply(0) + QLatin1Char(':'));
    decode(kErrorTable, replyToInt(reply(0)), 3, setLabel);
    setLabel(5, QStringLiteral("Kód aktuálního technického stavu zapisovače je ") + reply(1) + QLatin1Char(':'));
    decode(kStatusTable, replyToInt(reply(1)), 6, setLabel);
    setLabel(8, QStringLiteral(" Velikost pracovního bufferu: ") + reply(2));
    setLabel(9, QStringLiteral(" Volné místo ve vstupním bufferu: ") + reply(3));
}

} // namespace veldor
