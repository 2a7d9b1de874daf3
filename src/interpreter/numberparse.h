#pragma once

#include <QtGlobal>

#include <string_view>

namespace veldor {

// The text-to-number conversion of command parameters: leading blanks, an
// optional sign, then decimal digits or a hexadecimal number after "$",
// "x", "X", "0x" or "0X", in the signed 32-bit range; or a decimal number
// (digits, one ".", digits, at least one digit in all). Anything else,
// a trailing blank included, fails.
bool parseNumber(std::string_view token, double &value);

// Nearest integer, halves to the even neighbour.
double roundHalfEven(double v);

// roundHalfEven made safe for any double: NaN gives 0 and the result is
// clamped to +-limit, so the conversion to an integer is always defined.
qint64 toBoundedInt(double v, qint64 limit);

} // namespace veldor
