#include "platform/vb/convert.h"

#include <QDate>
#include <QDateTime>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/vb/currency.h"
#include "platform/vb/number_text.h"
#include "platform/vb/runtime_error.h"

namespace vb {
namespace detail {
namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Hex letters of either case are read for any radix, and the final test drops digits not below it:
// '8' and 'a' both give -1 in radix 8.
int digitValue(QChar c, int radix) {
    int v = -1;
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    return v >= 0 && v < radix ? v : -1;
}

}  // namespace

// Accumulates unsigned and gives up once past 32 bits; checking after each digit keeps value below
// 2^36 before the next multiply, so it cannot wrap.
std::optional<int64_t> radixLiteral(const QString& digits, int radix) {
    uint64_t value = 0;
    for (const QChar c : digits) {
        const int d = digitValue(c, radix);
        if (d < 0) return std::nullopt;
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    // Up to 0xFFFF the bits are read as a 16-bit integer, above that as a 32-bit one: "FFFF" gives
    // -1, "8000" gives -32768, "10000" gives 65536, "FFFFFFFF" gives -1.
    if (value <= 0xFFFF)
        return static_cast<int64_t>(static_cast<int16_t>(static_cast<uint16_t>(value)));
    return static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

// Only spaces and tabs are trimmed. Example "-1,234.5E2": negative, digits "12345", exponent -1
// from the fraction plus 2, which is 12345e1 = 123450.
std::optional<NumberText> parseNumberText(const QString& text) {
    int b = 0;
    int e = static_cast<int>(text.size());
    while (b < e && isBlank(text.at(b))) ++b;
    while (e > b && isBlank(text.at(e - 1))) --e;
    if (b == e) return std::nullopt;
    const QString s = text.mid(b, e - b);
    NumberText n;
    int i = 0;
    const int len = static_cast<int>(s.size());

    // A literal must fill the whole text, with no sign before it; "&H" alone is too short and
    // rejected.
    if (s.at(0) == QLatin1Char('&')) {
        if (len < 3) return std::nullopt;
        const QChar kind = s.at(1).toUpper();
        const int radix = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (!radix) return std::nullopt;
        const auto v = radixLiteral(s.mid(2), radix);
        if (!v) return std::nullopt;
        n.literal = *v;
        n.digits = "0";
        return n;
    }

    // Blanks may follow the sign, so "- 5" reads as -5.
    if (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')) {
        n.negative = s.at(i) == QLatin1Char('-');
        ++i;
        while (i < len && isBlank(s.at(i))) ++i;
    }
    bool anyDigit = false;
    // Integer part; a thousands separator is allowed only between digits.
    while (i < len) {
        const QChar c = s.at(i);
        if (isDigit(c)) {
            n.digits += static_cast<char>(c.unicode());
            anyDigit = true;
            ++i;
        } else if (c == QLatin1Char(',') && anyDigit && i + 1 < len && isDigit(s.at(i + 1))) {
            ++i;
        } else {
            break;
        }
    }
    // Fraction digits join the same digit string, each lowering the exponent by one: "12.50" gives
    // digits "1250", exponent -2. "5." and ".5" are both accepted.
    if (i < len && s.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < len && isDigit(s.at(i))) {
            n.digits += static_cast<char>(s.at(i).unicode());
            --n.exponent;
            anyDigit = true;
            ++i;
        }
    }
    // A sign or a point with no digit ("+", ".") is not a number.
    if (!anyDigit) return std::nullopt;
    if (i < len) {
        const QChar c = s.at(i).toUpper();
        if (c != QLatin1Char('E') && c != QLatin1Char('D')) return std::nullopt;
        ++i;
        bool expNegative = false;
        if (i < len && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
            expNegative = s.at(i) == QLatin1Char('-');
            ++i;
        }
        // An exponent letter with nothing after it, or only a sign ("1E", "1E+"), is rejected.
        if (i >= len) return std::nullopt;
        int64_t exp = 0;
        while (i < len && isDigit(s.at(i))) {
            // Digits past 100000 are consumed but no longer added, which keeps the value within an
            // int; such an exponent then fails in from_chars as out of range.
            if (exp < 100000) exp = exp * 10 + (s.at(i).unicode() - u'0');
            ++i;
        }
        // Anything after the exponent digits, or a letter with no digits ("1E+x"), makes the text
        // no number.
        if (i < len) return std::nullopt;
        n.exponent += static_cast<int>(expNegative ? -exp : exp);
    }
    return n;
}

// Builds the text "digits e exponent" and lets from_chars convert it with correct rounding: digits
// "00125", exponent -2 become "125e-2", which is 1.25.
double toDouble(const NumberText& n) {
    if (n.literal) return static_cast<double>(*n.literal);
    // Leading zeros would only lengthen the text; a mantissa of zeros is zero whatever
    // its exponent.
    const auto first = n.digits.find_first_not_of('0');
    // All-zero digits give a zero of the text's sign, so "-0" becomes -0.0.
    if (first == std::string::npos) return n.negative ? -0.0 : 0.0;
    const std::string text = n.digits.substr(first) + "e" + std::to_string(n.exponent);
    double value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small is zero; too large is an overflow.
        const long magnitude = static_cast<long>(text.size()) + n.exponent;
        if (magnitude < 0) return 0.0;
        raise(err::Overflow);
    }
    if (r.ec != std::errc() || !std::isfinite(value)) raise(err::Overflow);
    return n.negative ? -value : value;
}

}  // namespace detail

// An exact half is rounded as value/2 and doubled: 2.5 gives round(1.25)*2 = 2, 3.5 gives
// round(1.75)*2 = 4, -2.5 gives -2. Infinities and NaN pass through unchanged.
double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const double r = std::round(value);  // halves away from zero
    if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
    return r;
}

namespace {

// NaN is raised up front because every comparison with it is false and it would pass the range
// test. The range is checked after rounding: 32767.4 fits a 16-bit integer, 32767.5 rounds to
// 32768 and raises 6, -32768.5 rounds to -32768 and fits.
template <typename T>
T toIntegral(double value) {
    if (std::isnan(value)) raise(err::Overflow);
    const double r = roundHalfEven(value);
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        raise(err::Overflow);
    return static_cast<T>(r);
}

template <typename T>
T fromInteger(int64_t value) {
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        raise(err::Overflow);
    return static_cast<T>(value);
}

// Days since 1899-12-30, the runtime's date serial.
double dateSerial(const QDateTime& dt) {
    // Before the epoch the time is subtracted, so the fraction grows away from zero: 1899-12-29
    // 06:00 is days -1, time 0.25, serial -1.25.
    static const QDate epoch(1899, 12, 30);
    const double days = static_cast<double>(epoch.daysTo(dt.date()));
    const double time = dt.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? days + time : days - time;
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

enum class VariantKind { Integer, Floating, Text, CurrencyValue, Other };

// Booleans count as integers and dates as floating numbers; Currency has no fixed type id, so it
// is matched by its meta type after the switch.
VariantKind kindOf(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return VariantKind::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return VariantKind::Floating;
        case QMetaType::QString:
        case QMetaType::QChar:
        case QMetaType::QByteArray:
            return VariantKind::Text;
        default:
            break;
    }
    if (v.metaType() == QMetaType::fromType<Currency>()) return VariantKind::CurrencyValue;
    return VariantKind::Other;
}

int64_t integerOf(const QVariant& v) {
    // True is -1. A ULongLong above the int64 range raises 6 instead of wrapping.
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1 : 0;
    if (v.typeId() == QMetaType::ULongLong) {
        const auto u = v.toULongLong();
        if (u > static_cast<qulonglong>(std::numeric_limits<int64_t>::max())) raise(err::Overflow);
        return static_cast<int64_t>(u);
    }
    return v.toLongLong();
}

double floatingOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return dateSerial(v.toDate().startOfDay());
    if (v.typeId() == QMetaType::QDateTime) return dateSerial(v.toDateTime());
    return v.toDouble();
}

// Text goes through CDbl, so "12.5" rounds to 12; a Currency is first rounded to 32 bits by CLng,
// which raises 6 itself beyond that range, then narrowed. Other kinds end in 13.
template <typename T>
T variantToIntegral(const QVariant& v) {
    if (isNull(v)) raise(err::InvalidUseOfNull);
    switch (kindOf(v)) {
        case VariantKind::Integer:
            return fromInteger<T>(integerOf(v));
        case VariantKind::Floating:
            return toIntegral<T>(floatingOf(v));
        case VariantKind::Text:
            return toIntegral<T>(CDbl(v.toString()));
        case VariantKind::CurrencyValue: {
            const int32_t l = CLng(v.value<Currency>());
            return fromInteger<T>(l);
        }
        case VariantKind::Other:
            break;
    }
    raise(err::TypeMismatch);
}

}  // namespace

int16_t CInt(double value) { return toIntegral<int16_t>(value); }
// The text is parsed to a double, then rounded: CInt("2.5") gives 2, CInt("&HFFFF") gives -1.
int16_t CInt(const QString& value) { return toIntegral<int16_t>(CDbl(value)); }
int16_t CInt(const QVariant& value) { return variantToIntegral<int16_t>(value); }

int32_t CLng(double value) { return toIntegral<int32_t>(value); }
int32_t CLng(const QString& value) { return toIntegral<int32_t>(CDbl(value)); }
int32_t CLng(const QVariant& value) { return variantToIntegral<int32_t>(value); }

double CDbl(const QString& value) {
    const auto n = detail::parseNumberText(value);
    if (!n) raise(err::TypeMismatch);
    return detail::toDouble(*n);
}

double CDbl(const QVariant& value) {
    if (isNull(value)) raise(err::InvalidUseOfNull);
    switch (kindOf(value)) {
        case VariantKind::Integer:
            return static_cast<double>(integerOf(value));
        case VariantKind::Floating:
            // A date becomes its day serial, so the day after 1899-12-30 gives 1.0.
            return floatingOf(value);
        case VariantKind::Text:
            return CDbl(value.toString());
        case VariantKind::CurrencyValue:
            return value.value<Currency>().toDouble();
        case VariantKind::Other:
            break;
    }
    raise(err::TypeMismatch);
}

// The same parser as CDbl, so this is false exactly where CDbl raises 13; "1E999" is numeric yet
// CDbl raises 6 on it.
bool IsNumeric(const QString& value) { return detail::parseNumberText(value).has_value(); }

bool IsNumeric(const QVariant& value) {
    if (isNull(value)) return false;
    switch (kindOf(value)) {
        case VariantKind::Integer:
        case VariantKind::CurrencyValue:
            return true;
        case VariantKind::Floating:
            // Dates sort as floating but are not numeric; only Double and Float answer true.
            return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
        case VariantKind::Text:
            return IsNumeric(value.toString());
        case VariantKind::Other:
            break;
    }
    return false;
}

}  // namespace vb
