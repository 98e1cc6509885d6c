#pragma once
// The runtime's reading of a number written as text, shared by CDbl, CInt, CLng and CCur
// so that they agree on what a number is. Internal to platform/vb.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace vb::detail {

// A decimal number as digits × 10^exponent, or an &H / &O literal already evaluated.
struct NumberText {
    bool negative = false;
    std::string digits;  // decimal digits of the mantissa, at least one
    int exponent = 0;
    std::optional<int64_t> literal;  // set for &H / &O
};

// Reads the whole text as a number: blanks and tabs around it, sign, digits with
// thousands separators between them, decimal point, exponent (E or D), or &H / &O.
// nullopt when the text is anything else.
std::optional<NumberText> parseNumberText(const QString& text);

// The value as a double. Raises 6 when it is beyond the range of a double.
double toDouble(const NumberText& n);

// The value of an &H / &O literal's digits: 16-bit when it fits in 16 bits, 32-bit when
// it fits in 32 bits (both signed, as the runtime reads them). nullopt when it is longer.
std::optional<int64_t> radixLiteral(const QString& digits, int radix);

}  // namespace vb::detail
