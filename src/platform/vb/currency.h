#pragma once
// The runtime's Currency: a fixed-point amount with four decimals, held as a 64-bit
// integer scaled by 10000. Conversions into it round at the fourth decimal, a half to the
// even neighbour; results that do not fit raise run-time error 6.

#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>

namespace vb {

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    // A whole amount (12 -> 12.0000).
    static Currency fromInt(int64_t whole);
    // The raw scaled value (125000 -> 12.5).
    static constexpr Currency fromScaled(int64_t scaled) {
        Currency c;
        c.scaled_ = scaled;
        return c;
    }
    // From a double, rounded at the fourth decimal (a half to even, judged on the
    // number's 15-digit decimal form). Raises 6 when out of range.
    static Currency fromDouble(double value);
    // From text read as CDbl reads it, but exactly in decimal (no binary rounding):
    // "1.23455" -> 1.2346, "1.23445" -> 1.2344.
    // Raises 13 when the text is no number, 6 when out of range.
    static Currency fromString(const QString& text);
    // From a variant: numbers, Booleans, text, a Currency. Raises 94 for Null.
    static Currency fromVariant(const QVariant& value);

    constexpr int64_t scaled() const { return scaled_; }
    double toDouble() const;
    // The runtime's text form: no sign position, no trailing zeros ("12.5", "-0.25", "3").
    QString toString() const;

    Currency operator-() const;
    Currency& operator+=(const Currency& o);
    Currency& operator-=(const Currency& o);
    Currency& operator*=(const Currency& o);
    friend Currency operator+(Currency a, const Currency& b) { return a += b; }
    friend Currency operator-(Currency a, const Currency& b) { return a -= b; }
    // Product rounded at the fourth decimal, a half to even.
    friend Currency operator*(Currency a, const Currency& b) { return a *= b; }
    friend Currency operator*(const Currency& a, int64_t b);
    // The product as a double, then rounded at the fourth decimal.
    friend Currency operator*(const Currency& a, double b);
    // Division gives a floating result, as the runtime's "/" does. Raises 11 on zero.
    friend double operator/(const Currency& a, const Currency& b);

    friend constexpr bool operator==(const Currency&, const Currency&) = default;
    friend constexpr auto operator<=>(const Currency&, const Currency&) = default;

private:
    int64_t scaled_ = 0;
};

// Rounds to an integer (a half to even) with the runtime's overflow checks.
int16_t CInt(const Currency& value);
int32_t CLng(const Currency& value);
// CCur: a variant, number or text to Currency.
Currency CCur(double value);
Currency CCur(const QString& value);
Currency CCur(const QVariant& value);
inline Currency CCur(const char* value) { return CCur(QString::fromUtf8(value)); }

}  // namespace vb

Q_DECLARE_METATYPE(vb::Currency)
