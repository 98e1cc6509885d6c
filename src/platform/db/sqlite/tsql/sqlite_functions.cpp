// The SQLite side of the T-SQL layer: the functions, the collation and the LIKE that
// translated statements call. Each one gives the server's answer for the values the
// system stores (dates as 'yyyy/MM/dd[ hh:mm:ss]' text, numbers as integers or reals).

#include "platform/db/sqlite/tsql/sqlite_functions.h"

#include <sqlite3.h>

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/sqlite/tsql/text_rules.h"
#include "platform/db/sqlite/tsql/types.h"
#include "platform/sys/clock.h"
#include "platform/text/ansi.h"
#include "platform/vb/strings.h"

namespace db::tsql::detail::sqlfn {

// Reads any value through SQLite's text form, so an integer or a real arrives as its digits. The
// byte count is asked for after the text, so it is the length of that UTF-8 form and the text is
// not cut at a zero byte.
static QString text(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes before the local UTF-8 buffer is destroyed when
// this returns.
static void setText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Fails the calling statement with this message; each caller returns straight after, so no other
// result is set for the row.
static void error(sqlite3_context* ctx, const QString& message) {
    const QByteArray u = message.toUtf8();
    sqlite3_result_error(ctx, u.constData(), int(u.size()));
}

// Most functions below return Null when a value argument is Null, as the server does, and check it
// before reading anything else.
static bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// One message for every date argument that cannot be read, whatever its spelling.
const QString kDateConversion =
    QStringLiteral("Conversion failed when converting date and/or time from character string.");

// A number from text as the server converts it: blanks around it ignored, an empty text
// is 0; integer text stays integer.
struct Number {
    // ok is false only for text that is no number. When isInt is set, i holds the value and d
    // mirrors it, so a caller that mixes an integer with a real can use d for both.
    bool ok = false;
    bool isInt = false;
    qint64 i = 0;
    double d = 0;
};

// Tries a 64-bit integer first, then a real. For example, "  42 " becomes the integer 42, "1.5"
// the real 1.5, and "abc" stays not ok.
static Number parseNumber(const QString& raw) {
    Number n;
    const QString s = raw.trimmed();
    // Blank text counts as the integer 0; both fields keep their zero defaults.
    if (s.isEmpty()) {
        n.ok = n.isInt = true;
        return n;
    }
    bool ok = false;
    // Integer text beyond 64 bits fails here and falls through to the real branch, so
    // "9223372036854775808" becomes a real.
    const qint64 i = s.toLongLong(&ok);
    if (ok) {
        n.ok = n.isInt = true;
        n.i = i;
        n.d = double(i);
        return n;
    }
    const double d = s.toDouble(&ok);
    // A real that is not finite leaves ok false, so the caller reports a conversion error instead
    // of carrying an infinity along.
    if (ok && std::isfinite(d)) {
        n.ok = true;
        n.d = d;
    }
    return n;
}

// Reads a numeric value (integers, reals, numeric text). Returns false after setting an error.
static bool numberOf(sqlite3_context* ctx, sqlite3_value* v, Number& out,
                     const char* type = "int") {
    // The storage class decides: integers and reals are taken as stored, and everything else
    // (text, blob) is parsed as text. `type` only names the target type in the error message.
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            out.ok = out.isInt = true;
            out.i = sqlite3_value_int64(v);
            out.d = double(out.i);
            return true;
        case SQLITE_FLOAT:
            out.ok = true;
            out.isInt = false;
            out.d = sqlite3_value_double(v);
            return true;
        default:
            out = parseNumber(text(v));
            if (!out.ok) {
                error(ctx, conversionFailed(text(v), QLatin1String(type)));
                return false;
            }
            return true;
    }
}

// Date value of an argument: text in any accepted spelling (an empty text is 1900-01-01),
// or a number of days since 1900-01-01 as the server reads an integer given for a datetime.
static std::optional<QDateTime> dateOf(sqlite3_value* v) {
    // A number is a count of days since 1900-01-01, and its fraction is the time of day. For
    // example, 1.5 gives 1900-01-02 12:00, and -0.25 floors to -1 (1899-12-31) with 0.75 of a day
    // left, giving 18:00.
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        const double days = sqlite3_value_double(v);
        const double whole = std::floor(days);
        // Built in UTC so that adding the milliseconds of the fraction never meets a
        // daylight-saving jump.
        QDateTime dt(QDate(1900, 1, 1).addDays(qint64(whole)), QTime(0, 0), Qt::UTC);
        return dt.addMSecs(qint64(std::llround((days - whole) * 86400000.0)));
    }
    // Text in any spelling convertToDateTime accepts; nullopt when it accepts none.
    return convertToDateTime(text(v));
}

// Sets the date conversion error and returns false on unreadable input, so callers can stop with a
// plain return.
static bool dateArg(sqlite3_context* ctx, sqlite3_value* v, QDateTime& out) {
    const auto dt = dateOf(v);
    if (!dt) {
        error(ctx, kDateConversion);
        return false;
    }
    out = *dt;
    return true;
}

// tsql_plus(a, b): the server's "+": text joined to text, numbers added otherwise.
void plus(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Null on either side makes the whole sum Null.
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    // A blob counts as text here, so blob + text concatenates.
    const bool textA = ta == SQLITE_TEXT || ta == SQLITE_BLOB;
    const bool textB = tb == SQLITE_TEXT || tb == SQLITE_BLOB;
    // Two texts are joined, not added: '1' + '2' gives '12'.
    if (textA && textB) return setText(ctx, text(argv[0]) + text(argv[1]));
    Number a, b;
    // Any other pair is added as numbers: '1' + 2 gives 3, while 'a' + 1 fails with the conversion
    // error naming int.
    if (!numberOf(ctx, argv[0], a) || !numberOf(ctx, argv[1], b)) return;
    // Two integers add in 64 bits. One real on either side makes the sum a real.
    if (a.isInt && b.isInt) return sqlite3_result_int64(ctx, a.i + b.i);
    sqlite3_result_double(ctx, a.d + b.d);
}

// CAST/CONVERT to an integer type: reals are truncated, text must be an integer.

// CAST/CONVERT to NUMERIC(p, s) / DECIMAL: rounded half away from zero to s places.

static QString numberText(sqlite3_value* v) {
    // Reals are written with six places and then lose trailing zeros and a bare point: 2.5 is
    // "2.500000" and then "2.5", and 3.0 becomes "3". Every other value goes through text().
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        QString s = QString::number(sqlite3_value_double(v), 'f', 6);
        while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.'))) s.chop(1);
        return s;
    }
    return text(v);
}

// Maps a CONVERT style number to its format. Styles 1, 2, 11 and 12 give two-digit years, and
// styles 101, 102, 111 and 112 give the same layouts with four.
static QString dateStyle(const QDateTime& dt, int style, bool dateOnly) {
    const QDate d = dt.date();
    switch (style) {
        case 1:
            return d.toString(QStringLiteral("MM/dd/yy"));
        case 101:
            return d.toString(QStringLiteral("MM/dd/yyyy"));
        case 2:
            return d.toString(QStringLiteral("yy.MM.dd"));
        case 102:
            return d.toString(QStringLiteral("yyyy.MM.dd"));
        case 11:
            return d.toString(QStringLiteral("yy/MM/dd"));
        case 111:
            return d.toString(QStringLiteral("yyyy/MM/dd"));
        case 12:
            return d.toString(QStringLiteral("yyMMdd"));
        case 112:
            return d.toString(QStringLiteral("yyyyMMdd"));
        case 8:
        case 108:
            // Styles 8 and 108 give only the time of day, even for a date value.
            return dt.time().toString(QStringLiteral("HH:mm:ss"));
        case 23:
            return d.toString(QStringLiteral("yyyy-MM-dd"));
        case 20:
        case 120:
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case 21:
        case 121:
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        case 126:
            return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        default:
            break;
    }
    // An unlisted style gives the ISO date for a date value. A datetime falls through to the style
    // 0/100 layout below.
    if (dateOnly) return d.toString(QStringLiteral("yyyy-MM-dd"));
    // Style 0/100: "Apr  1 2024 12:00AM".
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Hours 0 and 12 both show as 12, with AM before noon. The day and the hour are padded to two
    // places with blanks and the minutes with zeros, so 2024-04-01 00:05 gives "Apr  1 2024
    // 12:05AM".
    const int h = dt.time().hour();
    return QStringLiteral("%1 %2 %3 %4:%5%6")
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.day(), 2)
        .arg(d.year())
        .arg(h % 12 == 0 ? 12 : h % 12, 2)
        .arg(dt.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(h < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

// tsql_convert(x, style, length, kind): CONVERT/CAST to a text type. kind 'D' and 'T'
// mark a date and a datetime value (formatted by the style); anything else is converted
// as it is, the style ignored, as the server does for text.
void convertText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The arguments after x are style, length and kind, read as an integer, an integer and a text.
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const int style = sqlite3_value_int(argv[1]);
    const int length = sqlite3_value_int(argv[2]);
    const QString kind = text(argv[3]);
    QString out;
    // A kind of 'D' or 'T' needs a readable date. Unreadable input stops here with the date
    // conversion error.
    if (kind == u"D" || kind == u"T") {
        QDateTime dt;
        if (!dateArg(ctx, argv[0], dt)) return;
        out = dateStyle(dt, style, kind == u"D");
    } else {
        // Other values keep their own text, except that reals get numberText's short form.
        out = numberText(argv[0]);
    }
    // A positive length cuts the result, so style 23 with length 4 gives "2024". A length of 0 or
    // below leaves it whole.
    if (length > 0 && out.size() > length) out.truncate(length);
    setText(ctx, out);
}

// Normalises a date value to formatDate's stored spelling; Null stays Null.
void toDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    QDateTime dt;
    if (dateArg(ctx, argv[0], dt)) setText(ctx, formatDate(dt.date()));
}

// The datetime counterpart of toDate, written with formatDateTime.
void toDateTime(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    QDateTime dt;
    if (dateArg(ctx, argv[0], dt)) setText(ctx, formatDateTime(dt));
}

// The clock time with its milliseconds dropped, by rebuilding the time from hour, minute and
// second only.
void getDate(sqlite3_context* ctx, int, sqlite3_value**) {
    QDateTime t = sys::now();
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    setText(ctx, formatDateTime(t));
}

// tsql_dateadd(part, n, d, kind): kind 'D' gives a date, otherwise a datetime.
void dateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Only the count and the date are checked for Null; the part name is read as text regardless.
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const QString part = text(argv[0]);
    Number n;
    if (!numberOf(ctx, argv[1], n)) return;
    // A real count is truncated toward zero: 1.9 adds 1 and -1.9 adds -1.
    const qint64 k = n.isInt ? n.i : qint64(std::trunc(n.d));
    QDateTime dt;
    if (!dateArg(ctx, argv[2], dt)) return;
    // The part name must match one of these spellings exactly. dayofyear and weekday add days like
    // day, and week adds seven days per unit.
    if (part == u"year")
        dt = dt.addYears(int(k));
    else if (part == u"quarter")
        dt = dt.addMonths(int(k * 3));
    else if (part == u"month")
        dt = dt.addMonths(int(k));
    else if (part == u"day" || part == u"dayofyear" || part == u"weekday")
        dt = dt.addDays(k);
    else if (part == u"week")
        dt = dt.addDays(k * 7);
    else if (part == u"hour")
        dt = dt.addSecs(k * 3600);
    else if (part == u"minute")
        dt = dt.addSecs(k * 60);
    else if (part == u"second")
        dt = dt.addSecs(k);
    else if (part == u"millisecond")
        dt = dt.addMSecs(k);
    else
        return error(ctx, QStringLiteral("DATEADD: unknown date part ") + part);
    // The fourth argument picks the result's form: 'D' writes a date, anything else a datetime.
    setText(ctx, text(argv[3]) == u"D" ? formatDate(dt.date()) : formatDateTime(dt));
}

// DATEDIFF counts the boundaries of the part crossed between the two values.
void dateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Counts the boundaries crossed between the two values, not elapsed units: for year,
    // 2023-12-31 to 2024-01-01 gives 1.
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const QString part = text(argv[0]);
    QDateTime a, b;
    if (!dateArg(ctx, argv[1], a) || !dateArg(ctx, argv[2], b)) return;
    // Julian day numbers make the day difference independent of the time of day and of month
    // lengths.
    const qint64 dayA = a.date().toJulianDay(), dayB = b.date().toJulianDay();
    // Whole seconds from an absolute day count; milliseconds are dropped, so the second part also
    // counts boundaries.
    const auto secs = [](const QDateTime& t, qint64 day) {
        return day * 86400 + t.time().msecsSinceStartOfDay() / 1000;
    };
    qint64 r = 0;
    // Each branch subtracts a running count of the part. For quarter it is year*4 plus the quarter
    // index, so 2023-12-31 to 2024-01-01 also gives 1.
    if (part == u"year")
        r = b.date().year() - a.date().year();
    else if (part == u"quarter")
        r = (b.date().year() * 4 + (b.date().month() - 1) / 3) -
            (a.date().year() * 4 + (a.date().month() - 1) / 3);
    else if (part == u"month")
        r = (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
    else if (part == u"day" || part == u"dayofyear" || part == u"weekday")
        r = dayB - dayA;
    else if (part == u"week") {
        // Weeks start on Sunday (Julian day 0 is a Monday; +1 shifts Sunday to a multiple of 7).
        const auto week = [](qint64 jd) {
            // For dates before Julian day -1 the negative branch divides rounding down, which C++
            // division would round toward zero instead.
            return (jd + 1) >= 0 ? (jd + 1) / 7 : -((-(jd + 1) + 6) / 7);
        };
        // For example, a Saturday to the Sunday after it gives 1, and a Sunday to the Saturday
        // after it gives 0.
        r = week(dayB) - week(dayA);
    } else if (part == u"hour")
        r = (dayB * 24 + b.time().hour()) - (dayA * 24 + a.time().hour());
    else if (part == u"minute")
        r = (dayB * 1440 + b.time().hour() * 60 + b.time().minute()) -
            (dayA * 1440 + a.time().hour() * 60 + a.time().minute());
    else if (part == u"second")
        r = secs(b, dayB) - secs(a, dayA);
    else if (part == u"millisecond")
        r = a.msecsTo(b);
    else
        return error(ctx, QStringLiteral("DATEDIFF: unknown date part ") + part);
    // The count is returned as a 64-bit integer, whichever part was asked for.
    sqlite3_result_int64(ctx, r);
}

// A Null date gives Null. An unreadable date or an unknown part name gives the server's error.
void datePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1])) return sqlite3_result_null(ctx);
    const QString part = text(argv[0]);
    QDateTime dt;
    if (!dateArg(ctx, argv[1], dt)) return;
    const QDate d = dt.date();
    int r = 0;
    // weekday maps Qt's Monday-is-1 to Sunday-is-1. week counts weeks that start on Sunday, with
    // week 1 holding January 1: when January 1 is a Saturday, it is week 1 and January 2 is week
    // 2.
    if (part == u"year")
        r = d.year();
    else if (part == u"quarter")
        r = (d.month() - 1) / 3 + 1;
    else if (part == u"month")
        r = d.month();
    else if (part == u"day")
        r = d.day();
    else if (part == u"dayofyear")
        r = d.dayOfYear();
    else if (part == u"weekday")
        r = d.dayOfWeek() % 7 + 1;  // Sunday = 1
    else if (part == u"week")
        r = (d.dayOfYear() + QDate(d.year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1;
    else if (part == u"hour")
        r = dt.time().hour();
    else if (part == u"minute")
        r = dt.time().minute();
    else if (part == u"second")
        r = dt.time().second();
    else if (part == u"millisecond")
        r = dt.time().msec();
    else
        return error(ctx, QStringLiteral("DATEPART: unknown date part ") + part);
    // Every part yields a plain integer result.
    sqlite3_result_int(ctx, r);
}

// Trailing blanks are not counted but leading ones are, and a real is measured in numberText's
// form, so 2.50 has length 3.
void len(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, vb::RTrim(numberText(argv[0])).size());
}

// Reads a whole number for a count or position argument. Reals are truncated toward zero and
// unreadable text sets the conversion error.
static bool intArg(sqlite3_context* ctx, sqlite3_value* v, qint64& out) {
    Number n;
    if (!numberOf(ctx, v, n)) return false;
    out = n.isInt ? n.i : qint64(std::trunc(n.d));
    return true;
}

// A negative count is the server's error. A count beyond the text returns the whole text.
void left(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    qint64 n;
    if (!intArg(ctx, argv[1], n)) return;
    if (n < 0)
        return error(ctx, QStringLiteral("Invalid length parameter passed to the left function."));
    setText(ctx, numberText(argv[0]).left(n));
}

// Mirrors left: negative counts fail, and counts beyond the text return all of it.
void right(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    qint64 n;
    if (!intArg(ctx, argv[1], n)) return;
    if (n < 0)
        return error(ctx, QStringLiteral("Invalid length parameter passed to the right function."));
    setText(ctx, numberText(argv[0]).right(n));
}

// SUBSTRING(x, start, length): positions from 1; a start below 1 eats into the length.
void substring(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    qint64 start, length;
    if (!intArg(ctx, argv[1], start) || !intArg(ctx, argv[2], length)) return;
    if (length < 0)
        return error(ctx,
                     QStringLiteral("Invalid length parameter passed to the substring function."));
    const QString s = numberText(argv[0]);
    // Works on 0-based half-open bounds and clamps them to the text. SUBSTRING('abcdef', 0, 3)
    // gives from -1 and to 2, clamped to 0..2, so "ab". A start beyond the end gives empty text.
    qint64 from = start - 1;
    qint64 to = from + length;
    from = std::max<qint64>(from, 0);
    to = std::min<qint64>(to, s.size());
    setText(ctx, to > from ? s.mid(from, to - from) : QString());
}

// Position of needle in hay from `from` under the collation (case, width, kana), or -1.
static qsizetype findFolded(const QString& hay, const QString& needle, qsizetype from) {
    // An empty needle is never found, and a negative start searches from 0. Each UTF-16 unit is
    // compared after foldChar on both sides.
    if (needle.isEmpty()) return -1;
    for (qsizetype i = std::max<qsizetype>(from, 0); i + needle.size() <= hay.size(); ++i) {
        bool match = true;
        for (qsizetype j = 0; j < needle.size() && match; ++j) {
            match = foldChar(hay[i + j].unicode()) == foldChar(needle[j].unicode());
        }
        if (match) return i;
    }
    return -1;
}

// True when no byte has the high bit set, that is, the UTF-8 text is pure ASCII.
static bool isAscii(const unsigned char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] >= 0x80) return false;
    return true;
}

// Lower-cases A to Z only and leaves every other byte as it is.
static unsigned char asciiLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// REPLACE on texts that are plain ASCII on both sides, where the collation comes down to
// letter case: done on the stored bytes (the successor join of the form tables runs it for
// every patient row). False when the values need the full folding.
static bool replaceAscii(sqlite3_context* ctx, sqlite3_value** argv) {
    // Reals are left to the general path, because SQLite's text for a real (3.0 as "3.0") differs
    // from numberText's form ("3").
    for (int i = 0; i < 3; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_FLOAT) return false;
    const auto* s = sqlite3_value_text(argv[0]);
    const int ns = sqlite3_value_bytes(argv[0]);
    const auto* what = sqlite3_value_text(argv[1]);
    const int nw = sqlite3_value_bytes(argv[1]);
    // An empty search text, or non-ASCII text in the value or the search, returns false and leaves
    // the work to the folded path.
    if (!s || !what || nw == 0 || !isAscii(s, ns) || !isAscii(what, nw)) return false;
    const auto* with = sqlite3_value_text(argv[2]);
    const int nwith = sqlite3_value_bytes(argv[2]);
    std::string out;
    out.reserve(static_cast<size_t>(ns));
    int pos = 0;
    // Scans from left to right and never overlaps matches: REPLACE('aAa', 'aa', 'x') matches at 0,
    // copies "x", resumes at 2 and keeps the last "a", giving "xa".
    for (int i = 0; i + nw <= ns;) {
        int j = 0;
        while (j < nw && asciiLower(s[i + j]) == asciiLower(what[j])) ++j;
        if (j == nw) {
            // Copies the unmatched run since the last match, then the replacement bytes.
            out.append(reinterpret_cast<const char*>(s + pos), static_cast<size_t>(i - pos));
            if (with) out.append(reinterpret_cast<const char*>(with), static_cast<size_t>(nwith));
            i += nw;
            pos = i;
        } else {
            ++i;
        }
    }
    // The tail after the last match, or the whole value when nothing matched.
    out.append(reinterpret_cast<const char*>(s + pos), static_cast<size_t>(ns - pos));
    sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
    return true;
}

// When the ASCII path declines, the search uses findFolded, so width and kana variants match as
// well as letter case.
void replace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    if (replaceAscii(ctx, argv)) return;
    const QString s = numberText(argv[0]);
    const QString what = numberText(argv[1]);
    const QString with = numberText(argv[2]);
    // An empty search text returns the value unchanged.
    if (what.isEmpty()) return setText(ctx, s);
    QString out;
    qsizetype pos = 0;
    // Each search starts just after the previous hit, so the replacement text is never searched
    // again.
    for (qsizetype hit; (hit = findFolded(s, what, pos)) >= 0; pos = hit + what.size()) {
        out += s.mid(pos, hit - pos);
        out += with;
    }
    out += s.mid(pos);
    setText(ctx, out);
}

// CHARINDEX takes the text to find first and the text searched second. A Null in any argument
// given makes the result Null.
void charIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2])))
        return sqlite3_result_null(ctx);
    qint64 start = 1;
    if (argc > 2 && !intArg(ctx, argv[2], start)) return;
    // A start of 1 or below searches from the beginning. A miss (-1) becomes 0 after the +1, and a
    // hit at index 0 becomes position 1.
    const qsizetype hit = findFolded(numberText(argv[1]), numberText(argv[0]), start - 1);
    sqlite3_result_int64(ctx, hit + 1);
}

void upper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    // Qt's Unicode case mapping, applied after numberText, so a real keeps its short form.
    setText(ctx, numberText(argv[0]).toUpper());
}

void lower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    setText(ctx, numberText(argv[0]).toLower());
}

// A SQLite collation callback that returns -1, 0 or 1. When both sides are ASCII it is compared
// byte by byte here; otherwise collate() decides on the decoded text.
int collateCi(void*, int na, const void* a, int nb, const void* b) {
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    bool ascii = true;
    for (int i = 0; i < na && ascii; ++i) ascii = pa[i] < 0x80;
    for (int i = 0; i < nb && ascii; ++i) ascii = pb[i] < 0x80;
    if (ascii) {
        while (na > 0 && pa[na - 1] == ' ') --na;
        while (nb > 0 && pb[nb - 1] == ' ') --nb;
        const int n = std::min(na, nb);
        for (int i = 0; i < n; ++i) {
            int ca = pa[i], cb = pb[i];
            if (ca >= 'A' && ca <= 'Z') ca += 32;
            if (cb >= 'A' && cb <= 'Z') cb += 32;
            if (ca != cb) return ca < cb ? -1 : 1;
        }
        // After an equal common part, the shorter text sorts first.
        return na == nb ? 0 : (na < nb ? -1 : 1);
    }
    return collate(QString::fromUtf8(static_cast<const char*>(a), na),
                   QString::fromUtf8(static_cast<const char*>(b), nb));
}

// The rowid of the latest successful insert on the connection that is running this function.
void lastIdentity(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int64(ctx, sqlite3_last_insert_rowid(sqlite3_context_db_handle(ctx)));
}

// --- LIKE ------------------------------------------------------------------------------

struct PatternItem {
    // Literal matches one folded character, One any single character, Any a run of zero or more,
    // and Set one character inside (or, when negated, outside) its ranges.
    enum Kind { Literal, One, Any, Set } kind;
    char16_t ch = 0;
    bool negate = false;
    std::vector<std::pair<char16_t, char16_t>> ranges;
};
using Pattern = std::vector<PatternItem>;

// The pattern is composed first and each character then folded with foldChar, so it compares
// against the folded value that like and patIndex pass in.
static Pattern compilePattern(const QString& raw, int escape) {
    const QString p = composeHalfWidthKana(raw);
    Pattern out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char16_t c = p[i].unicode();
        // The escape character makes the next character literal, wildcards included. An escape at
        // the very end is read as an ordinary character.
        if (escape >= 0 && c == escape && i + 1 < p.size()) {
            ++i;
            out.push_back({PatternItem::Literal, foldChar(p[i].unicode()), false, {}});
        } else if (c == u'%') {
            // Runs of % collapse into one Any item; they match the same texts.
            if (out.empty() || out.back().kind != PatternItem::Any)
                out.push_back({PatternItem::Any, 0, false, {}});
        } else if (c == u'_') {
            out.push_back({PatternItem::One, 0, false, {}});
        } else if (c == u'[' && p.indexOf(u']', i + 2) > i) {
            const qsizetype close = p.indexOf(u']', i + 2);
            PatternItem set{PatternItem::Set, 0, false, {}};
            qsizetype j = i + 1;
            // '^' negates only when something follows it before the ']'. "[^]" is a set that holds
            // '^' itself.
            if (p[j] == u'^' && j + 1 < close) {
                set.negate = true;
                ++j;
            }
            for (; j < close; ++j) {
                const char16_t lo = foldChar(p[j].unicode());
                // A dash between two characters makes a range, as in "[a-z]". A dash at the end,
                // as in "[a-]", is a literal member.
                if (j + 2 < close && p[j + 1] == u'-') {
                    set.ranges.emplace_back(lo, foldChar(p[j + 2].unicode()));
                    j += 2;
                } else {
                    set.ranges.emplace_back(lo, lo);
                }
            }
            out.push_back(std::move(set));
            // Continues after the set's closing bracket.
            i = close;
        } else {
            out.push_back({PatternItem::Literal, foldChar(c), false, {}});
        }
    }
    return out;
}

// Any is never matched here; matchPattern handles it by moving its start point.
static bool itemMatches(const PatternItem& item, char16_t c) {
    switch (item.kind) {
        case PatternItem::Literal:
            return item.ch == c;
        case PatternItem::One:
            return true;
        case PatternItem::Set: {
            bool in = false;
            // The character is tested against every range, and negate flips the answer.
            for (const auto& [lo, hi] : item.ranges) in = in || (c >= lo && c <= hi);
            return in != item.negate;
        }
        case PatternItem::Any:
            break;
    }
    return false;
}

// Matches the whole text, with backtracking to the latest Any only. On a mismatch the match
// restarts one character further on from that Any. Keeping a single point is enough, because an
// earlier Any could absorb anything a later one could.
static bool matchPattern(const Pattern& p, const QString& s) {
    size_t pi = 0;
    qsizetype si = 0;
    size_t starP = SIZE_MAX;
    qsizetype starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi].kind == PatternItem::Any) {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && itemMatches(p[pi], s[si].unicode())) {
            ++pi;
            ++si;
        } else if (starP != SIZE_MAX) {
            // Example: 'a%c' on "abcx" fails at 'x' after the first 'c', retries Any from the next
            // character, and runs out of text with the 'c' unmatched, so it returns false.
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi].kind == PatternItem::Any) ++pi;
    return pi == p.size();
}

// tsql_like(value, pattern[, escape]): LIKE with T-SQL's pattern language ([abc], [a-z],
// [^a]) under the collation. Trailing blanks count, as they do for the server's LIKE.
void like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The escape argument is optional. A Null value, pattern or escape makes the result Null.
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2])))
        return sqlite3_result_null(ctx);
    // Auxdata slot 1 belongs to the pattern argument: SQLite keeps the compiled pattern across
    // rows while that argument stays the same constant.
    auto* pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 1));
    if (!pattern) {
        int escape = -1;
        if (argc > 2) {
            const QString e = text(argv[2]);
            // The escape must be exactly one UTF-16 unit; anything else is the server's error.
            if (e.size() != 1)
                return error(
                    ctx,
                    QStringLiteral(
                        "The invalid escape character \"%1\" was specified in a LIKE predicate.")
                        .arg(e));
            escape = e[0].unicode();
        }
        pattern = new Pattern(compilePattern(numberText(argv[1]), escape));
        // After this call SQLite owns the pattern and frees it with the lambda, possibly at once,
        // so the pointer is read back instead of kept.
        sqlite3_set_auxdata(ctx, 1, pattern, [](void* p) { delete static_cast<Pattern*>(p); });
        pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 1));
        if (!pattern) {  // SQLite dropped the cache at once (not a constant): compile for this row
            // The escape text was already checked to be one character long, so taking its first
            // unit is within bounds.
            Pattern local =
                compilePattern(numberText(argv[1]), argc > 2 ? text(argv[2])[0].unicode() : -1);
            return sqlite3_result_int(ctx, matchPattern(local, foldText(numberText(argv[0]))));
        }
    }
    // The value is folded with foldText so it compares with the folded pattern characters.
    sqlite3_result_int(ctx, matchPattern(*pattern, foldText(numberText(argv[0]))));
}

// ---- conversions and operators with the server's errors --------------------------------

static const QString kOverflowInt =
    QStringLiteral("Arithmetic overflow error converting expression to data type int.");
// Shared by divide and modulo for a zero divisor of either kind.
static const QString kDivideByZero = QStringLiteral("Divide by zero error encountered.");

// Only text is checked. Integers and reals pass through unchanged, and text must be an integer
// within 32 bits: '123' gives 123, and '1.5' or '3000000000' give the conversion error.
void asInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (t != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
    const QString s = text(argv[0]);
    const auto i = intText(s);
    if (!i || *i < INT32_MIN || *i > INT32_MAX)
        return error(ctx, conversionFailed(s, QStringLiteral("int")));
    sqlite3_result_int64(ctx, *i);
}

// Non-blank text that intText reads stays an integer. Other text goes to numericText, and text it
// rejects is the numeric conversion error.
void num(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (t != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
    const QString s = text(argv[0]);
    if (const auto i = intText(s); i && !s.trimmed().isEmpty())
        return sqlite3_result_int64(ctx, *i);
    const auto d = numericText(s);
    if (!d) return error(ctx, numericConversionFailed());
    sqlite3_result_double(ctx, *d);
}

// Numbers come back as reals, so 3 becomes 3.0. Blobs and text that numericText rejects give Null
// instead of an error.
void tryNum(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
        return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    if (t != SQLITE_TEXT) return sqlite3_result_null(ctx);
    const auto d = numericText(text(argv[0]));
    if (!d) return sqlite3_result_null(ctx);
    sqlite3_result_double(ctx, *d);
}

// Only stored integers outside 32 bits fail; every other value, text included, passes through
// unchanged.
void int32(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER) {
        const qint64 v = sqlite3_value_int64(argv[0]);
        if (v < INT32_MIN || v > INT32_MAX) return error(ctx, kOverflowInt);
    }
    sqlite3_result_value(ctx, argv[0]);
}

// Reads both operands as numbers and rejects a divisor of 0 or 0.0 with the server's error.
// Callers have already returned Null for a Null operand.
static bool divisionOperands(sqlite3_context* ctx, sqlite3_value** argv, Number& a, Number& b) {
    if (!numberOf(ctx, argv[0], a) || !numberOf(ctx, argv[1], b)) return false;
    if ((b.isInt && b.i == 0) || (!b.isInt && b.d == 0)) {
        error(ctx, kDivideByZero);
        return false;
    }
    return true;
}

void divide(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    Number a, b;
    if (!divisionOperands(ctx, argv, a, b)) return;
    // Integer division truncates toward zero: 7/2 gives 3 and -7/2 gives -3. The one quotient that
    // does not fit in 64 bits reports the int overflow.
    if (a.isInt && b.isInt) {
        if (a.i == INT64_MIN && b.i == -1) return error(ctx, kOverflowInt);
        return sqlite3_result_int64(ctx, a.i / b.i);
    }
    sqlite3_result_double(ctx, a.d / b.d);
}

void modulo(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    Number a, b;
    if (!divisionOperands(ctx, argv, a, b)) return;
    // The sign of the remainder follows the dividend, so -7 % 3 gives -1. A divisor of -1 answers
    // 0 without dividing, and reals use fmod with the same sign rule.
    if (a.isInt && b.isInt) return sqlite3_result_int64(ctx, b.i == -1 ? 0 : a.i % b.i);
    sqlite3_result_double(ctx, std::fmod(a.d, b.d));
}

// tsql_int(x, type[, try]): CAST/CONVERT to an integer type. Reals are truncated; text
// must be an integer; a value outside the type overflows. With `try`, Null instead of
// the error (TRY_CONVERT).
void castInt(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The range follows the type name: int's 32 bits unless the name is smallint, tinyint or
    // bigint. A third argument that is non-zero turns each failure into Null.
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QString type = text(argv[1]);
    const bool tryIt = argc > 2 && sqlite3_value_int(argv[2]) != 0;
    qint64 lo = INT32_MIN, hi = INT32_MAX;
    if (type == u"smallint") lo = -32768, hi = 32767;
    if (type == u"tinyint") lo = 0, hi = 255;
    if (type == u"bigint") lo = INT64_MIN, hi = INT64_MAX;
    qint64 v = 0;
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER) {
        v = sqlite3_value_int64(argv[0]);
    } else if (t == SQLITE_FLOAT) {
        // Reals are truncated toward zero. Beyond about ±9.2e18 they cannot become a 64-bit
        // integer and report the int overflow whatever the target type.
        const double d = std::trunc(sqlite3_value_double(argv[0]));
        if (!(d >= -9.2e18 && d <= 9.2e18))
            return tryIt ? sqlite3_result_null(ctx) : error(ctx, kOverflowInt);
        v = qint64(d);
    } else {
        const QString s = text(argv[0]);
        const auto i = intText(s);
        // Text has to be an integer as intText reads it; otherwise the conversion error names the
        // target type.
        if (!i) return tryIt ? sqlite3_result_null(ctx) : error(ctx, conversionFailed(s, type));
        v = *i;
    }
    // bit skips the range check: any non-zero value, such as 5 or -1, becomes 1.
    if (type == u"bit") return sqlite3_result_int(ctx, v != 0);
    // For example, 256 to tinyint fails with "...to data type tinyint.", or gives Null under TRY.
    if (v < lo || v > hi)
        return tryIt ? sqlite3_result_null(ctx)
                     : error(ctx, QStringLiteral("Arithmetic overflow error converting "
                                                 "expression to data type %1.")
                                      .arg(type));
    sqlite3_result_int64(ctx, v);
}

// tsql_fit(x, type): a value written into an int, smallint or tinyint column, unchanged when
// it is within the type's range (a number, or a text that is a whole number); outside it,
// the server's overflow error.
void fitInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Checks without converting: the value is returned as given, a real keeps its fraction. Any
    // type name other than smallint or tinyint gets the 32-bit range.
    const QString type = text(argv[1]);
    qint64 lo = INT32_MIN, hi = INT32_MAX;
    if (type == u"smallint") lo = -32768, hi = 32767;
    if (type == u"tinyint") lo = 0, hi = 255;
    bool outside = false;
    switch (sqlite3_value_type(argv[0])) {
        case SQLITE_INTEGER: {
            const qint64 v = sqlite3_value_int64(argv[0]);
            outside = v < lo || v > hi;
            break;
        }
        case SQLITE_FLOAT: {
            const double d = std::trunc(sqlite3_value_double(argv[0]));
            outside = !(d >= double(lo) && d <= double(hi));
            break;
        }
        // Text is checked only when numericText reads it, truncated first: '300.7' into tinyint is
        // 300 and overflows. Text that is no number, blobs and Null pass through unchanged.
        case SQLITE_TEXT:
            if (const auto d = numericText(text(argv[0])))
                outside = !(std::trunc(*d) >= double(lo) && std::trunc(*d) <= double(hi));
            break;
        default:
            break;
    }
    if (outside)
        return error(ctx, QStringLiteral("Arithmetic overflow error converting expression to "
                                         "data type %1.")
                              .arg(type));
    sqlite3_result_value(ctx, argv[0]);
}

// tsql_numeric(x, precision, scale[, try]): CAST/CONVERT to NUMERIC(p, s) / DECIMAL,
// rounded half away from zero to s places; text that is no number (also the empty text)
// and values with more than p - s integer digits are the server's errors.
void castNumeric(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // Precision is clamped to 1..38 and scale to 0..precision before any use.
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const int precision = std::clamp(sqlite3_value_int(argv[1]), 1, 38);
    const int scale = std::clamp(sqlite3_value_int(argv[2]), 0, precision);
    const bool tryIt = argc > 3 && sqlite3_value_int(argv[3]) != 0;
    const int t = sqlite3_value_type(argv[0]);
    bool isInt = t == SQLITE_INTEGER;
    qint64 i = isInt ? sqlite3_value_int64(argv[0]) : 0;
    // Read for every storage class; the text branch below replaces it with the parsed value.
    double d = sqlite3_value_double(argv[0]);
    if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) {
        const QString s = text(argv[0]);
        const auto n = numericText(s);
        if (!n) return tryIt ? sqlite3_result_null(ctx) : error(ctx, numericConversionFailed());
        d = *n;
        // Text that is also a whole number is handled as an integer, so '12' keeps its exact
        // value.
        const auto asInt = intText(s);
        isInt = asInt.has_value();
        if (isInt) i = *asInt;
    }
    // Values must stay below 10^(p - s) in magnitude: NUMERIC(5, 2) allows up to 999.99, and 1000
    // overflows.
    const double limit = std::pow(10.0, precision - scale);
    // The message names the source type, with every non-number input reported as varchar.
    const QString overflow =
        QStringLiteral("Arithmetic overflow error converting %1 to data type numeric.")
            .arg(t == SQLITE_INTEGER ? QStringLiteral("int")
                 : t == SQLITE_FLOAT ? QStringLiteral("float")
                                     : QStringLiteral("varchar"));
    if (isInt) {
        // Integers are range-checked without rounding and returned as integers.
        if (std::fabs(double(i)) >= limit)
            return tryIt ? sqlite3_result_null(ctx) : error(ctx, overflow);
        return sqlite3_result_int64(ctx, i);
    }
    const double f = std::pow(10.0, scale);
    // std::round rounds halves away from zero: 1.25 with scale 1 gives 12.5, rounded to 13, so
    // 1.3; -2.5 with scale 0 gives -3.
    const double r = std::round(d * f) / f;
    if (!std::isfinite(r) || std::fabs(r) >= limit)
        return tryIt ? sqlite3_result_null(ctx) : error(ctx, overflow);
    // A scale of 0 gives an integer result, and any other scale a real.
    if (scale == 0) return sqlite3_result_int64(ctx, qint64(r));
    sqlite3_result_double(ctx, r);
}

// tsql_try_date(x, kind): TRY_CONVERT to a date ('D') or datetime; Null when x is none.
void tryDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The same reading as the other date functions, with Null in place of the conversion error.
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const auto dt = dateOf(argv[0]);
    if (!dt) return sqlite3_result_null(ctx);
    setText(ctx, text(argv[1]) == u"D" ? formatDate(dt->date()) : formatDateTime(*dt));
}

// ---- the functions a stored condition or an export may use -----------------------------

// Texts the server returns for DATENAME under the Japanese language of the installation.
void dateName(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // month gives the month as two digits ("04"), and weekday one of the seven names, indexed
    // Monday first by dayOfWeek.
    if (isNull(argv[1])) return sqlite3_result_null(ctx);
    const QString part = text(argv[0]);
    QDateTime dt;
    if (!dateArg(ctx, argv[1], dt)) return;
    if (part == u"month")
        return setText(ctx, QStringLiteral("%1").arg(dt.date().month(), 2, 10, QLatin1Char('0')));
    if (part == u"weekday") {
        static const char16_t* days[] = {u"月曜日", u"火曜日", u"水曜日", u"木曜日",
                                         u"金曜日", u"土曜日", u"日曜日"};
        return setText(ctx, QString::fromUtf16(days[dt.date().dayOfWeek() - 1]));
    }
    // Every other part is its number as text.
    sqlite3_value* args[2] = {argv[0], argv[1]};
    // The other parts are passed on with the same two arguments; datePart sets the result or the
    // unknown-part error.
    datePart(ctx, 2, args);
}

// tsql_eomonth(d[, months]): the last day of d's month, months later.
void endOfMonth(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // An optional month offset, truncated toward zero; a Null date or Null offset makes the result
    // Null.
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(ctx);
    QDateTime dt;
    if (!dateArg(ctx, argv[0], dt)) return;
    qint64 months = 0;
    if (argc > 1 && !intArg(ctx, argv[1], months)) return;
    // ±120000 months is 10000 years, which keeps the offset within int before addMonths.
    if (months < -120000 || months > 120000)
        return error(ctx, QStringLiteral("Adding a value to a 'date' column caused an overflow."));
    // Counting from the first of the month avoids day clamping: 2024-01-31 with 1 goes from
    // 2024-01-01 to 2024-02-01, then to 2024-02-29.
    QDate d = QDate(dt.date().year(), dt.date().month(), 1).addMonths(int(months));
    d = QDate(d.year(), d.month(), d.daysInMonth());
    // Results outside years 1 to 9999 are the server's date overflow error.
    if (d.year() < 1 || d.year() > 9999)
        return error(ctx, QStringLiteral("Adding a value to a 'date' column caused an overflow."));
    setText(ctx, formatDate(d));
}

// Only text can be a date here: numbers and Null give 0. The text must read with parseDateTime and
// fall in year 1753 or later.
void isDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_int(ctx, 0);
    const auto dt = parseDateTime(text(argv[0]));
    sqlite3_result_int(ctx, dt && dt->date().year() >= 1753 ? 1 : 0);
}

// Position (from 1) of the first match of a LIKE pattern, 0 when none.
void patIndex(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The pattern comes first and the text second. The text is folded once and compared against
    // the folded pattern.
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    QString p = numberText(argv[0]);
    const QString s = foldText(numberText(argv[1]));
    // A leading % is taken off and the rest tried at each start position; the first that matches
    // to the end gives the position. Without it, only position 1 is tried.
    const bool anywhere = p.startsWith(u'%');
    if (anywhere) p.remove(0, 1);
    const Pattern pattern = compilePattern(p, -1);
    // The loop runs up to s.size() so that an empty tail can match too. For example, '%b%' in
    // "abc" tries "b%" on "abc", then on "bc", giving 2.
    for (qsizetype i = 0; i <= (anywhere ? s.size() : 0); ++i) {
        if (matchPattern(pattern, s.mid(i))) return sqlite3_result_int64(ctx, i + 1);
    }
    sqlite3_result_int(ctx, 0);
}

// The longest text the server's non-max types hold; longer results are cut there, as the
// server does, so that no input builds a text of gigabytes.
constexpr qint64 kMaxText = 8000;

// Null arguments are skipped, as if they were empty, so all-Null arguments give empty text rather
// than Null. Reals use numberText's short form.
void concat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    QString out;
    for (int i = 0; i < argc; ++i)
        if (!isNull(argv[i])) out += numberText(argv[i]);
    setText(ctx, out);
}

// A negative count gives Null, and counts above kMaxText are capped: SPACE(10000) gives 8000
// blanks.
void space(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    qint64 n;
    if (!intArg(ctx, argv[0], n)) return;
    if (n < 0) return sqlite3_result_null(ctx);
    setText(ctx, QString(qsizetype(std::min(n, kMaxText)), u' '));
}

// The copy count is capped just past kMaxText before repeating. A 3-character text gets at most
// 8000/3 + 1 = 2667 copies, 8001 characters, which are then cut to 8000.
void replicate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    qint64 n;
    if (!intArg(ctx, argv[1], n)) return;
    if (n < 0) return sqlite3_result_null(ctx);
    const QString s = numberText(argv[0]);
    // An empty text repeats to empty text whatever the count.
    if (s.isEmpty()) return setText(ctx, s);
    n = std::min(n, kMaxText / s.size() + 1);
    setText(ctx, s.repeated(qsizetype(n)).left(qsizetype(kMaxText)));
}

// The start must lie inside the text and the length must not be negative; otherwise the result is
// Null.
void stuff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    qint64 start, length;
    if (!intArg(ctx, argv[1], start) || !intArg(ctx, argv[2], length)) return;
    const QString s = numberText(argv[0]);
    if (start < 1 || start > s.size() || length < 0) return sqlite3_result_null(ctx);
    const QString with = isNull(argv[3]) ? QString() : numberText(argv[3]);
    // The deleted span is clamped to the end of the text: STUFF('abcdef', 2, 3, 'XY') keeps "a",
    // inserts "XY" and resumes at "ef", giving "aXYef". A Null insert only deletes.
    const qint64 from = start - 1;
    const qint64 to = std::min<qint64>(s.size(), from + length);
    setText(ctx, s.left(qsizetype(from)) + with + s.mid(qsizetype(to)));
}

// tsql_datalength(x, mode): bytes of a value: mode 2 Unicode text (2 per character),
// 1 text in the system code page, 0 binary.
void dataLength(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Mode 0 or a blob gives SQLite's byte count of the value. Mode 2 counts two bytes per UTF-16
    // unit, and mode 1 uses text::ansiLength.
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const int mode = sqlite3_value_int(argv[1]);
    if (mode == 0 || sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        return sqlite3_result_int(ctx, sqlite3_value_bytes(argv[0]));
    const QString s = numberText(argv[0]);
    sqlite3_result_int64(ctx, mode == 2 ? qint64(s.size()) * 2 : text::ansiLength(s));
}

// CHAR(n): the character of a code of the system code page's single-byte range.
void charOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    qint64 n;
    if (!intArg(ctx, argv[0], n)) return;
    // Codes below 0x80 map to the same character. Codes 0xA1 to 0xDF map from U+FF61 onward (0xA1
    // to U+FF61, 0xDF to U+FF9F). Every other code gives Null.
    if (n >= 0 && n < 0x80) return setText(ctx, QString(QChar(char16_t(n))));
    if (n >= 0xA1 && n <= 0xDF) return setText(ctx, QString(QChar(char16_t(0xFF61 + n - 0xA1))));
    sqlite3_result_null(ctx);
}

// ASCII(s): the code of the first byte of the first character in the system code page.
void asciiOf(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const QString s = numberText(argv[0]);
    if (s.isEmpty()) return sqlite3_result_null(ctx);
    // A surrogate pair is converted whole. When the conversion yields no bytes, 63 is returned.
    const QByteArray b = text::toAnsi(s.left(s[0].isHighSurrogate() ? 2 : 1));
    sqlite3_result_int(ctx, b.isEmpty() ? 63 : int(static_cast<unsigned char>(b[0])));
}

// ISNUMERIC: 1 when the text converts to any numeric type (int, decimal, float, money:
// a currency sign, thousands commas and an exponent allowed).
void isNumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Stored numbers give 1, and blobs and Null give 0. Text is trimmed and then scanned for an
    // optional currency sign, an optional sign, digits with commas, and at most one point.
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return sqlite3_result_int(ctx, 1);
    if (t != SQLITE_TEXT) return sqlite3_result_int(ctx, 0);
    const QString s = text(argv[0]).trimmed();
    qsizetype i = 0;
    auto at = [&](qsizetype k) { return k < s.size() ? s[k].unicode() : char16_t(0); };
    if (at(i) == u'$' || at(i) == u'\\' || at(i) == u'¥') ++i;
    if (at(i) == u'+' || at(i) == u'-') ++i;
    if (i == 0 && (at(i) == u'$' || at(i) == u'¥')) ++i;
    bool digits = false, point = false, comma = false;
    // Commas count only before the point and can appear anywhere among the digits, so "1,2,3" is
    // accepted.
    for (; i < s.size(); ++i) {
        const char16_t c = at(i);
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u',' && !point)
            comma = true;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
    }
    // An exponent marker (e or d) needs digits before it and no comma, then an optional sign and
    // at least one digit: "1e5" gives 1, "1,000e2" and "1e" give 0.
    if (i < s.size() && (at(i) == u'e' || at(i) == u'E' || at(i) == u'd' || at(i) == u'D')) {
        if (!digits || comma) return sqlite3_result_int(ctx, 0);
        ++i;
        if (at(i) == u'+' || at(i) == u'-') ++i;
        const qsizetype from = i;
        while (at(i) >= u'0' && at(i) <= u'9') ++i;
        if (i == from) return sqlite3_result_int(ctx, 0);
    }
    // A lone sign, point or currency sign converts to money: the server says 1.
    sqlite3_result_int(ctx, i == s.size() && !s.isEmpty() && (digits || s.size() == 1) ? 1 : 0);
}

// Integers pass through unchanged. A real is rounded by f and returned as an integer when it fits
// in about ±9.2e18, otherwise as a real.
static void rounding(sqlite3_context* ctx, sqlite3_value* v, double (*f)(double)) {
    if (isNull(v)) return sqlite3_result_null(ctx);
    Number n;
    if (!numberOf(ctx, v, n, "float")) return;
    if (n.isInt) return sqlite3_result_int64(ctx, n.i);
    const double r = f(n.d);
    if (r >= -9.2e18 && r <= 9.2e18) return sqlite3_result_int64(ctx, qint64(r));
    sqlite3_result_double(ctx, r);
}

void floor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // FLOOR(-1.5) gives -2 and FLOOR(7) gives 7, as an integer in both cases.
    rounding(ctx, argv[0], [](double d) { return std::floor(d); });
}

void ceiling(sqlite3_context* ctx, int, sqlite3_value** argv) {
    rounding(ctx, argv[0], [](double d) { return std::ceil(d); });
}

// POWER(x, y) has x's type: an int result is truncated and overflows at 32 bits.
void power(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    Number x, y;
    if (!numberOf(ctx, argv[0], x, "float") || !numberOf(ctx, argv[1], y, "float")) return;
    // Computed in doubles for both kinds. A result that is not finite, such as POWER(0, -1), is
    // the server's floating point error.
    const double r = std::pow(x.d, y.d);
    if (!std::isfinite(r))
        return error(ctx, QStringLiteral("An invalid floating point operation occurred."));
    // An integer base gives a truncated 32-bit result: POWER(2, -1) gives 0 and POWER(2, 31)
    // overflows.
    if (x.isInt) {
        const double t = std::trunc(r);
        if (t < INT32_MIN || t > INT32_MAX) return error(ctx, kOverflowInt);
        return sqlite3_result_int64(ctx, qint64(t));
    }
    sqlite3_result_double(ctx, r);
}

void sign(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    Number n;
    if (!numberOf(ctx, argv[0], n, "float")) return;
    // The sign keeps the argument's kind: an integer for an integer, 1.0, -1.0 or 0.0 for a real.
    if (n.isInt) return sqlite3_result_int(ctx, n.i > 0 ? 1 : n.i < 0 ? -1 : 0);
    sqlite3_result_double(ctx, n.d > 0 ? 1.0 : n.d < 0 ? -1.0 : 0.0);
}

// STR(x[, length[, decimals]]): right-aligned in `length` (10), `decimals` places (0);
// asterisks when the integer part does not fit.
void str(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A Null in any argument given makes the result Null.
    for (int i = 0; i < argc; ++i)
        if (isNull(argv[i])) return sqlite3_result_null(ctx);
    Number n;
    if (!numberOf(ctx, argv[0], n, "float")) return;
    qint64 length = 10, decimals = 0;
    if (argc > 1 && !intArg(ctx, argv[1], length)) return;
    if (argc > 2 && !intArg(ctx, argv[2], decimals)) return;
    // A length outside 1..8000 or negative decimals give Null. Decimals are then capped at 16.
    if (length <= 0 || length > 8000 || decimals < 0) return sqlite3_result_null(ctx);
    decimals = std::min<qint64>(decimals, 16);
    const double d = n.d;
    const auto format = [&](qint64 places) {
        const double f = std::pow(10.0, double(places));
        const double r = std::round(d * f) / f;  // halves away from zero
        return QString::number(r, 'f', int(places));
    };
    QString out = format(decimals);
    while (out.size() > length && decimals > 0) out = format(--decimals);
    // If even no decimals do not fit, the result is `length` asterisks: STR(12345, 3) gives "***".
    if (out.size() > length) return setText(ctx, QString(qsizetype(length), u'*'));
    // Padded on the left to the full length: STR(1.5) rounds to 2 and gives nine blanks followed
    // by "2".
    setText(ctx, out.rightJustified(qsizetype(length), u' '));
}

}  // namespace db::tsql::detail::sqlfn
