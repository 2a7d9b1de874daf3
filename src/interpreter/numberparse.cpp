/*
 * Converts the text of a command parameter to a double, and doubles to bounded integers.
 * parseNumber strips blanks, sign and hexadecimal prefix, tries the rest as an integer through
 * parseMagnitude, and for base ten falls back to parseDecimalFraction. The output is written only
 * on success, so a value the caller preset survives a failure. toBoundedInt clamps what
 * roundHalfEven returns before converting it.
 */
#include "interpreter/numberparse.h"

#include <cmath>
#include <limits>

namespace veldor {

namespace {

constexpr qint64 kIntMax = std::numeric_limits<qint32>::max();

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits [i, end) as an integer magnitude; false when a character is not a
// digit, there is none, or the magnitude passes `limit`.
bool parseMagnitude(std::string_view s, size_t i, int base, qint64 limit, qint64 &out)
{
    // Catches a prefix with nothing after it, such as "$" or "0x".
    if (i >= s.size())
        return false;
    qint64 m = 0;
    for (; i < s.size(); ++i) {
        const int d = base == 16 ? hexDigit(s[i]) : (isDigit(s[i]) ? s[i] - '0' : -1);
        if (d < 0)
            return false;
        // Cannot overflow: m is at most limit here, no more than 2^31, so even m * 16 + 15 fits
        // easily in 64 bits.
        m = m * base + d;
        if (m > limit)
            return false;
    }
    out = m;
    return true;
}

bool parseDecimalFraction(std::string_view s, size_t i, bool negative, double &value)
{
    const size_t point = s.find('.', i);
    // Exactly one point is required, so an integer that parseMagnitude refused for its range, such
    // as "2147483648", is refused here too.
    if (point == std::string_view::npos || s.find('.', point + 1) != std::string_view::npos)
        return false;
    bool anyDigit = false;
    for (size_t k = i; k < s.size(); ++k) {
        if (k == point)
            continue;
        if (!isDigit(s[k]))
            return false;
        anyDigit = true;
    }
    if (!anyDigit)
        return false;
    // Integer part exactly; a long integer part is out of range anyway.
    double whole = 0;
    for (size_t k = i; k < point; ++k) {
        whole = whole * 10 + (s[k] - '0');
        if (whole > 2.0 * kIntMax)
            return false;
    }
    double frac = 0;
    double scale = 1;
    // Stops long before scale could become infinite; the digits dropped are far too small to
    // change the sum.
    for (size_t k = point + 1; k < s.size() && scale < 1e300; ++k) {
        scale *= 10;
        frac += (s[k] - '0') / scale;
    }
    const double v = negative ? -(whole + frac) : whole + frac;
    // The range covers the fraction as well: "2147483647.5" fails although its integer part fits.
    if (v > double(kIntMax) || v < -double(kIntMax) - 1)
        return false;
    value = v;
    return true;
}

} // namespace

bool parseNumber(std::string_view s, double &value)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i >= s.size())
        return false;
    // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
    const qint64 limit = negative ? kIntMax + 1 : kIntMax;
    int base = 10;
    if (s[i] == '$' || s[i] == 'x' || s[i] == 'X') {
        base = 16;
        ++i;
    } else if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    qint64 m = 0;
    if (parseMagnitude(s, i, base, limit, m)) {
        value = double(negative ? -m : m);
        return true;
    }
    return base == 10 && parseDecimalFraction(s, i, negative, value);
}

double roundHalfEven(double v)
{
    // The default floating-point environment rounds to nearest, halves to
    // even; nothing in the program changes it.
    return std::nearbyint(v);
}

qint64 toBoundedInt(double v, qint64 limit)
{
    // NaN compares false with both bounds below and would otherwise reach the cast, which is
    // undefined for it.
    if (std::isnan(v))
        return 0;
    const double r = roundHalfEven(v);
    if (r >= double(limit))
        return limit;
    if (r <= -double(limit))
        return -limit;
    return qint64(r);
}

} // namespace veldor
