/*
 * Keeps Currency arithmetic exact in integers: each operation widens the scaled values to 128 bits
 * and checked brings the result back to 64 bits, raising 6 on overflow. Text and doubles go
 * through parseNumberText and scaledFrom, which builds the scaled value digit by digit and rounds
 * at the fourth decimal, a half to even; a double is first written out with 15 significant digits.
 * Products and the conversion to 32-bit integers divide with divideHalfEven.
 */
#include "platform/vb/currency.h"

#include <cmath>
#include <limits>

#include "platform/vb/convert.h"
#include "platform/vb/number_text.h"
#include "platform/vb/runtime_error.h"

namespace vb {
namespace {

// The 128-bit type holds the product of two scaled 64-bit values without wrapping.
__extension__ typedef __int128 Wide;

constexpr Wide kMax = std::numeric_limits<int64_t>::max();
constexpr Wide kMin = std::numeric_limits<int64_t>::min();

int64_t checked(Wide v) {
    if (v > kMax || v < kMin) raise(err::Overflow);
    return static_cast<int64_t>(v);
}

// n / d rounded to the nearest integer, a half to even (d > 0).
Wide divideHalfEven(Wide n, Wide d) {
    // Division truncates toward zero; twice the remainder against d picks the rounding, which
    // moves q away from zero. n=25000, d=10000 give q=2, a half, q even, so 2; n=-35000 gives
    // q=-3, odd, so -4.
    Wide q = n / d;
    Wide r = n % d;
    if (r < 0) r = -r;
    const Wide twice = 2 * r;
    if (twice > d || (twice == d && (q % 2 != 0))) q += (n < 0) ? -1 : 1;
    return q;
}

// Scaled value (× 10000) of a decimal number, rounded a half to even.
int64_t scaledFrom(const detail::NumberText& n) {
    // A literal is a whole number, so it scales exactly.
    if (n.literal) return checked(static_cast<Wide>(*n.literal) * Currency::Scale);
    std::string digits = n.digits;
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    digits.erase(0, first);
    // shift is the power of ten the digits need to reach the scaled value: "1.5" has digits "15",
    // exponent -1, so shift 3 and 15000.
    const long shift = static_cast<long>(n.exponent) + 4;  // power of ten of the scaled value
    Wide value = 0;
    if (shift >= 0) {
        // int64 has at most 19 digits, so longer values are refused before building; checked
        // catches 20-digit values above the range.
        if (static_cast<long>(digits.size()) + shift > 20) raise(err::Overflow);
        for (const char c : digits) value = value * 10 + (c - '0');
        for (long k = 0; k < shift; ++k) value *= 10;
    } else {
        // Keeps the leading digits and rounds on the rest: "1.23455" (digits "123455", exponent
        // -5) keeps 12345, drops a lone 5 onto an odd value and gives 12346.
        const long drop = -shift;
        const long keep = static_cast<long>(digits.size()) - drop;
        if (keep > 20) raise(err::Overflow);
        for (long k = 0; k < keep; ++k) value = value * 10 + (digits[static_cast<size_t>(k)] - '0');
        // Round on the dropped digits: above half, half, or below.
        int firstDropped = 0;
        bool restNonZero = false;
        for (long k = std::max(keep, 0L); k < static_cast<long>(digits.size()); ++k) {
            const int d = digits[static_cast<size_t>(k)] - '0';
            if (k == keep)
                firstDropped = d;
            else if (d != 0)
                restNonZero = true;
        }
        // "0.000001" gives keep -1: the value stays 0 and rounds down. With keep 0, "0.00005"
        // drops a bare 5 onto an even 0 and stays 0.
        if (keep < 0) {
            // Every digit lies below the first dropped position: less than half.
            firstDropped = 0;
            restNonZero = true;
        }
        if (firstDropped > 5 || (firstDropped == 5 && (restNonZero || value % 2 != 0))) ++value;
    }
    // The sign is applied after rounding, so a negative half rounds like a positive one.
    return checked(n.negative ? -value : value);
}

}  // namespace

Currency Currency::fromInt(int64_t whole) {
    return fromScaled(checked(static_cast<Wide>(whole) * Scale));
}

Currency Currency::fromDouble(double value) {
    if (!std::isfinite(value)) raise(err::Overflow);
    // Judge the half on the number as it is written with 15 digits, so that 0.00015
    // (stored a little below) still counts as a half.
    const auto n = detail::parseNumberText(QString::number(value, 'g', 15));
    if (!n) raise(err::Overflow);
    return fromScaled(scaledFrom(*n));
}

Currency Currency::fromString(const QString& text) {
    const auto n = detail::parseNumberText(text);
    if (!n) raise(err::TypeMismatch);
    return fromScaled(scaledFrom(*n));
}

Currency Currency::fromVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull()) raise(err::InvalidUseOfNull);
    // Integer types scale exactly through fromInt; ULongLong, doubles, dates and other types go
    // through CDbl and fromDouble, so a type that is no number raises 13.
    if (value.metaType() == QMetaType::fromType<Currency>()) return value.value<Currency>();
    switch (value.typeId()) {
        case QMetaType::QString:
        case QMetaType::QChar:
        case QMetaType::QByteArray:
            return fromString(value.toString());
        case QMetaType::Bool:
            return fromInt(value.toBool() ? -1 : 0);
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::UChar:
        case QMetaType::SChar:
        case QMetaType::Char:
            return fromInt(value.toLongLong());
        default:
            return fromDouble(CDbl(value));
    }
}

double Currency::toDouble() const { return static_cast<double>(scaled_) / Scale; }

QString Currency::toString() const {
    const bool negative = scaled_ < 0;
    // Widening before negating keeps the magnitude of the most negative value in range. Scaled
    // -2500 gives whole 0 and fraction "2500", trimmed to "25", so "-0.25"; scaled 30 gives
    // "0030", trimmed to "003".
    const Wide magnitude = negative ? -static_cast<Wide>(scaled_) : static_cast<Wide>(scaled_);
    const auto whole = static_cast<uint64_t>(magnitude / Scale);
    auto frac = static_cast<int>(magnitude % Scale);
    QString s = QString::number(whole);
    if (frac) {
        QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
        s += QLatin1Char('.') + f;
    }
    return negative ? QLatin1Char('-') + s : s;
}

// Negating the most negative scaled value raises 6.
Currency Currency::operator-() const { return fromScaled(checked(-static_cast<Wide>(scaled_))); }

Currency& Currency::operator+=(const Currency& o) {
    scaled_ = checked(static_cast<Wide>(scaled_) + o.scaled_);
    return *this;
}

Currency& Currency::operator-=(const Currency& o) {
    scaled_ = checked(static_cast<Wide>(scaled_) - o.scaled_);
    return *this;
}

Currency& Currency::operator*=(const Currency& o) {
    // The raw product carries the scale twice; one is divided out with half-even rounding: 1.5 ×
    // 1.5 is 15000 × 15000 / 10000 = 22500, so 2.25.
    scaled_ = checked(divideHalfEven(static_cast<Wide>(scaled_) * o.scaled_, Scale));
    return *this;
}

Currency operator*(const Currency& a, int64_t b) {
    return Currency::fromScaled(checked(static_cast<Wide>(a.scaled()) * b));
}

Currency operator*(const Currency& a, double b) { return Currency::fromDouble(a.toDouble() * b); }

double operator/(const Currency& a, const Currency& b) {
    if (b.scaled() == 0) raise(err::DivisionByZero);
    // The ratio of scaled values equals the ratio of the amounts; a zero divisor raises 11.
    return static_cast<double>(a.scaled()) / static_cast<double>(b.scaled());
}

int16_t CInt(const Currency& value) {
    // Rounds through CLng, so an amount beyond 32 bits raises there first.
    const int32_t l = CLng(value);
    if (l < std::numeric_limits<int16_t>::min() || l > std::numeric_limits<int16_t>::max())
        raise(err::Overflow);
    return static_cast<int16_t>(l);
}

int32_t CLng(const Currency& value) {
    // Rounds the scaled value at the units, a half to even: 25000 gives 2, 35000 gives 4.
    const Wide r = divideHalfEven(value.scaled(), Currency::Scale);
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max())
        raise(err::Overflow);
    return static_cast<int32_t>(r);
}

Currency CCur(double value) { return Currency::fromDouble(value); }
Currency CCur(const QString& value) { return Currency::fromString(value); }
Currency CCur(const QVariant& value) { return Currency::fromVariant(value); }

}  // namespace vb
