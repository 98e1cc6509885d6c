/*
 * Implements the runtime's text functions. Val reads the leading number of a text and hands its
 * digits to the shared number reader for conversion. Str writes numbers with a sign position. The
 * trim and substring functions use 1-based positions and raise error 5 on a bad argument.
 */
#include "platform/vb/strings.h"

#include <cmath>
#include <utility>

#include "platform/vb/currency.h"
#include "platform/vb/number_text.h"
#include "platform/vb/runtime_error.h"

namespace vb {
namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The runtime writes a number below 1 without its leading zero (" .5", "-.25").
QString dropLeadingZero(QString s) {
    // Only a leading "0." is touched, so "0.5" becomes ".5" while "10.5" and "0" stay as they are.
    if (s.startsWith(QLatin1String("0."))) s.remove(0, 1);
    return s;
}

// The caller passes the magnitude without its sign: 0.25 with negative set gives "-.25", and 3
// without it gives " 3".
QString withSignPosition(const QString& magnitude, bool negative) {
    return (negative ? QLatin1Char('-') : QLatin1Char(' ')) + dropLeadingZero(magnitude);
}

}  // namespace

double Val(const QString& text) {
    // Blanks, tabs and line feeds do not count anywhere in the text.
    QString s;
    s.reserve(text.size());
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) s += c;
    }
    const int len = static_cast<int>(s.size());
    // After an &, H selects radix 16 and O or any other character selects radix 8. In that last
    // case the digits start right after the &, so "&17" is read as octal 17, which is 15.
    if (len >= 2 && s.at(0) == QLatin1Char('&')) {
        int i = 1;
        int radix = 8;
        const QChar kind = s.at(1).toUpper();
        if (kind == QLatin1Char('H')) {
            radix = 16;
            ++i;
        } else if (kind == QLatin1Char('O')) {
            ++i;
        }
        int j = i;
        while (j < len) {
            const QChar c = s.at(j).toUpper();
            const bool ok = radix == 16
                                ? (isDigit(c) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))
                                : (c >= QLatin1Char('0') && c <= QLatin1Char('7'));
            if (!ok) break;
            ++j;
        }
        // No valid digit after the prefix, as in "&HZ", gives 0 rather than an error.
        if (j == i) return 0;
        const auto v = detail::radixLiteral(s.mid(i, j - i), radix);
        if (!v) raise(err::Overflow);
        return static_cast<double>(*v);
    }

    // The longest leading part that reads as a decimal number.
    detail::NumberText n;
    int i = 0;
    if (i < len && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        n.negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    while (i < len && isDigit(s.at(i))) n.digits += static_cast<char>(s.at(i++).unicode());
    if (i < len && s.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < len && isDigit(s.at(i))) {
            n.digits += static_cast<char>(s.at(i++).unicode());
            // Each fractional digit lowers the exponent by one, so "2.5" becomes digits "25" with
            // exponent -1.
            --n.exponent;
        }
    }
    // A lone sign, a bare point or a text that starts with a letter has no digits and gives 0.
    if (n.digits.empty()) return 0;
    if (i < len &&
        (s.at(i).toUpper() == QLatin1Char('E') || s.at(i).toUpper() == QLatin1Char('D'))) {
        int j = i + 1;
        bool expNegative = false;
        if (j < len && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-'))) {
            expNegative = s.at(j) == QLatin1Char('-');
            ++j;
        }
        int exp = 0;
        bool anyExpDigit = false;
        while (j < len && isDigit(s.at(j))) {
            // Accumulation stops once the value passes 100000, which keeps the int from
            // overflowing while still lying far beyond any double's exponent range.
            if (exp < 100000) exp = exp * 10 + (s.at(j).unicode() - u'0');
            anyExpDigit = true;
            ++j;
        }
        // An E or D with no digits after it, as in "1E", leaves the exponent unchanged, so the
        // result is 1.
        if (anyExpDigit) n.exponent += expNegative ? -exp : exp;
    }
    return detail::toDouble(n);
}

QString Str(double value) {
    if (value == 0) return QStringLiteral(" 0");
    // Fifteen significant digits, exponent form outside 1E-5 .. 1E15, as the runtime
    // prints a double.
    QString s = QString::number(std::fabs(value), 'g', 15).toUpper();
    // Qt writes "1E+20"; the runtime keeps at least two exponent digits, as Qt does.
    return withSignPosition(s, value < 0);
}

QString Str(int64_t value) {
    // The sign is cut from Qt's text instead of negating the value, because negating the smallest
    // int64_t would overflow.
    if (value < 0) return QLatin1Char('-') + QString::number(value).mid(1);
    return QLatin1Char(' ') + QString::number(value);
}

QString Str(const Currency& value) {
    const QString s = value.toString();
    if (s.startsWith(QLatin1Char('-'))) return withSignPosition(s.mid(1), true);
    return withSignPosition(s, false);
}

QString LTrim(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' ')) ++i;
    return s.mid(i);
}

QString RTrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
    return s.left(n);
}

QString RTrim(QString&& s) {
    // A text with nothing to trim is moved out untouched. Otherwise the const overload does the
    // work, and as_const keeps this call from choosing the rvalue overload again.
    if (s.isEmpty() || s.back() != QLatin1Char(' ')) return std::move(s);
    return RTrim(std::as_const(s));
}

QString Trim(const QString& s) { return LTrim(RTrim(s)); }

QString Mid(const QString& s, int start) {
    if (start < 1) raise(err::InvalidCall);
    // A start past the end gives an empty but non-null text.
    if (start > s.size()) return QString(QLatin1String(""));
    return s.mid(start - 1);
}

QString Mid(const QString& s, int start, int length) {
    if (start < 1 || length < 0) raise(err::InvalidCall);
    if (start > s.size()) return QString(QLatin1String(""));
    return s.mid(start - 1, length);
}

QString Left(const QString& s, int length) {
    if (length < 0) raise(err::InvalidCall);
    return s.left(length);
}

QString Right(const QString& s, int length) {
    if (length < 0) raise(err::InvalidCall);
    return length >= s.size() ? s : s.right(length);
}

}  // namespace vb
