// The SQLite side of the T-SQL layer: the functions, the collation and the LIKE that
// translated statements call. Each one gives the server's answer for the values the
// system stores (dates as 'yyyy/MM/dd[ hh:mm:ss]' text, numbers as integers or reals).

#include <sqlite3.h>

#include <QMutex>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/sqlite/tsql/internal.h"
#include "platform/db/sqlite/tsql/tsql.h"

namespace db::tsql {

// Defaulted, but defined in this translation unit rather than inline.
SchemaInfo::~SchemaInfo() = default;

namespace {

// Guards clockSource: setClock writes the clock and now() reads it, possibly from different
// threads running statements.
QMutex clockMutex;
// Function-local static holding the injected clock. It stays empty until setClock installs one.
std::function<QDateTime()>& clockSource() {
    static std::function<QDateTime()> clock;
    return clock;
}

// Uses the injected clock when one is set, otherwise the system clock in local time. The lock
// stays held while the clock runs, so a clock that called setClock or now() would block on this
// non-recursive mutex.
QDateTime now() {
    QMutexLocker lock(&clockMutex);
    if (clockSource()) return clockSource()();
    return QDateTime::currentDateTime();
}

// sqlite3_value_text runs before sqlite3_value_bytes, so the byte count describes the text form
// that was just produced. Integers and reals come back in SQLite's own text spelling, and a NULL
// reads as empty text.
QString text(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is destroyed on return.
void setText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Passes the byte length explicitly, so the message does not rely on a terminating zero.
void error(sqlite3_context* ctx, const QString& message) {
    const QByteArray u = message.toUtf8();
    sqlite3_result_error(ctx, u.constData(), int(u.size()));
}

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// numberOf passes "int" by default, and fnNumeric passes "numeric".
QString conversionFailed(const QString& value, const char* type) {
    return QStringLiteral(
               "Conversion failed when converting the varchar value '%1' to data type %2.")
        .arg(value, QLatin1String(type));
}

const QString kDateConversion =
    QStringLiteral("Conversion failed when converting date and/or time from character string.");

// A number from text as the server converts it: blanks around it ignored, an empty text
// is 0; integer text stays integer.
struct Number {
    // ok is false when the text was not a number. When isInt is set, i holds the value and d its
    // double; otherwise only d is meaningful.
    bool ok = false;
    bool isInt = false;
    qint64 i = 0;
    double d = 0;
};

// Tries an integer first, so "42" stays an int64, while "4.5", "1e3" or text beyond the int64
// range is parsed as a double. Blank text gives ok with the integer 0.
Number parseNumber(const QString& raw) {
    Number n;
    const QString s = raw.trimmed();
    if (s.isEmpty()) {
        n.ok = n.isInt = true;
        return n;
    }
    bool ok = false;
    const qint64 i = s.toLongLong(&ok);
    if (ok) {
        n.ok = n.isInt = true;
        n.i = i;
        n.d = double(i);
        return n;
    }
    const double d = s.toDouble(&ok);
    if (ok && std::isfinite(d)) {
        n.ok = true;
        n.d = d;
    }
    return n;
}

// Reads a numeric value (integers, reals, numeric text). Returns false after setting an error.
bool numberOf(sqlite3_context* ctx, sqlite3_value* v, Number& out, const char* type = "int") {
    // Stored integers and reals are taken as they are; only text and blobs go through parseNumber.
    // On a failure it sets the conversion error and returns false, so callers simply return.
    // Callers test for NULL beforehand.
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
                error(ctx, conversionFailed(text(v), type));
                return false;
            }
            return true;
    }
}

// Keeps an integer result an integer, so 2 + 3 stays 5 rather than 5.0.
void setNumber(sqlite3_context* ctx, const Number& n) {
    if (n.isInt)
        sqlite3_result_int64(ctx, n.i);
    else
        sqlite3_result_double(ctx, n.d);
}

// Date value of an argument: text in any accepted spelling, or a number of days since
// 1900-01-01 as the server reads an integer given for a datetime.
std::optional<QDateTime> dateOf(sqlite3_value* v) {
    // The fraction of the number is the time of day. For example, 1.5 gives floor 1, so the date
    // is 1900-01-02, and 0.5 × 86400000 ms is 12:00. Because floor rounds down, -0.25 gives
    // 1899-12-31 18:00.
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        const double days = sqlite3_value_double(v);
        const double whole = std::floor(days);
        QDateTime dt(QDate(1900, 1, 1).addDays(qint64(whole)), QTime(0, 0));
        return dt.addMSecs(qint64(std::llround((days - whole) * 86400000.0)));
    }
    // Any other type is read as text and parsed by detail::parseDateTime, and an unrecognised
    // spelling gives nullopt.
    return detail::parseDateTime(text(v));
}

// On failure it sets the server's date conversion error, so callers only return.
bool dateArg(sqlite3_context* ctx, sqlite3_value* v, QDateTime& out) {
    const auto dt = dateOf(v);
    if (!dt) {
        error(ctx, kDateConversion);
        return false;
    }
    out = *dt;
    return true;
}

// tsql_plus(a, b): the server's "+": text joined to text, numbers added otherwise.
void fnPlus(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NULL on either side gives NULL. Only text or blob on both sides joins them; a mix of text
    // and number adds, so '1' + 2 is 3 and 'a' + 2 is a conversion error.
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    const int ta = sqlite3_value_type(argv[0]);
    const int tb = sqlite3_value_type(argv[1]);
    const bool textA = ta == SQLITE_TEXT || ta == SQLITE_BLOB;
    const bool textB = tb == SQLITE_TEXT || tb == SQLITE_BLOB;
    if (textA && textB) return setText(ctx, text(argv[0]) + text(argv[1]));
    Number a, b;
    if (!numberOf(ctx, argv[0], a) || !numberOf(ctx, argv[1], b)) return;
    // Both sides integers give an integer sum; any real makes the result a double.
    if (a.isInt && b.isInt) return sqlite3_result_int64(ctx, a.i + b.i);
    sqlite3_result_double(ctx, a.d + b.d);
}

// Turns numeric text into an integer or real by numberOf's rules and leaves stored numbers
// unchanged.
void fnNum(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    Number n;
    if (numberOf(ctx, argv[0], n)) setNumber(ctx, n);
}

// CAST/CONVERT to an integer type: reals are truncated, text must be an integer.
void fnInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Reals are truncated toward zero: 2.9 gives 2 and -2.9 gives -2. Text must be integer text,
    // so '2.5' is refused while the real 2.5 is accepted, and blank text gives 0.
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_INTEGER) return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    if (t == SQLITE_FLOAT)
        return sqlite3_result_int64(ctx, qint64(std::trunc(sqlite3_value_double(argv[0]))));
    const Number n = parseNumber(text(argv[0]));
    if (!n.ok || !n.isInt) return error(ctx, conversionFailed(text(argv[0]), "int"));
    sqlite3_result_int64(ctx, n.i);
}

// CAST/CONVERT to NUMERIC(p, s) / DECIMAL: rounded half away from zero to s places.
void fnNumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // argv[1] is the scale. Integers pass through whatever the scale is. A real is multiplied by
    // 10^scale, rounded and scaled back: 1.25 at scale 1 gives 12.5, which rounds to 13, giving
    // 1.3, and -1.25 gives -1.3.
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    Number n;
    if (!numberOf(ctx, argv[0], n, "numeric")) return;
    const int scale = sqlite3_value_int(argv[1]);
    if (n.isInt) return sqlite3_result_int64(ctx, n.i);
    const double f = std::pow(10.0, scale);
    const double r = std::round(n.d * f) / f;
    // At scale 0 the rounded value is returned as an integer, so 2.5 gives 3.
    if (scale == 0) return sqlite3_result_int64(ctx, qint64(r));
    sqlite3_result_double(ctx, r);
}

// A real is printed with six decimals, then trailing zeros and the point are cut: 2.5 becomes
// "2.500000" and then "2.5", and 3.0 becomes "3". The contains('.') test keeps the zeros of "100"
// before any point from being cut. Every other type uses SQLite's text form.
QString numberText(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        QString s = QString::number(sqlite3_value_double(v), 'f', 6);
        while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.'))) s.chop(1);
        return s;
    }
    return text(v);
}

// Styles 1 to 12 give two-digit years and 101 to 112 four-digit years. Styles 8 and 108 give only
// the time, and 20/120, 21/121 and 126 give the date with the time.
QString dateStyle(const QDateTime& dt, int style, bool dateOnly) {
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
    // An unlisted style on a date value gives yyyy-MM-dd. On a datetime value it falls through to
    // the default style below.
    if (dateOnly) return d.toString(QStringLiteral("yyyy-MM-dd"));
    // Style 0/100: "Apr  1 2024 12:00AM".
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Hours 0 and 12 both print as 12 because h % 12 == 0, and 13 prints as " 1" with PM. The day
    // and the hour are padded with spaces to two characters, and the minutes are padded with
    // zeros.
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
void fnConvertText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A length above 0 cuts the result. For example, a date in style 111 gives "2024/01/02", and a
    // length of 4 keeps "2024". A length of 0 or below leaves the text whole.
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    const int style = sqlite3_value_int(argv[1]);
    const int length = sqlite3_value_int(argv[2]);
    const QString kind = text(argv[3]);
    QString out;
    if (kind == u"D" || kind == u"T") {
        QDateTime dt;
        // A value that does not parse as a date gives the date conversion error, even though the
        // target type is text.
        if (!dateArg(ctx, argv[0], dt)) return;
        out = dateStyle(dt, style, kind == u"D");
    } else {
        // Values that are not dates go through numberText, so a real loses its trailing zeros, for
        // example 2.50 becomes "2.5".
        out = numberText(argv[0]);
    }
    if (length > 0 && out.size() > length) out.truncate(length);
    setText(ctx, out);
}

// Normalises any accepted date spelling or day number to formatDate's text and drops the time.
void fnDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    QDateTime dt;
    if (dateArg(ctx, argv[0], dt)) setText(ctx, detail::formatDate(dt.date()));
}

// Like fnDate, but keeps the time through formatDateTime.
void fnDateTime(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    QDateTime dt;
    if (dateArg(ctx, argv[0], dt)) setText(ctx, detail::formatDateTime(dt));
}

// Cuts the milliseconds, so the text carries whole seconds. This registration is
// non-deterministic, so each evaluation calls now().
void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**) {
    QDateTime t = now();
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    setText(ctx, detail::formatDateTime(t));
}

// tsql_dateadd(part, n, d, kind): kind 'D' gives a date, otherwise a datetime.
void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL count or date gives NULL. The part in argv[0] is compared exactly against lower-case
    // names. The year and month steps use Qt's clamping, so 2024-01-31 plus one month is
    // 2024-02-29.
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const QString part = text(argv[0]);
    Number n;
    if (!numberOf(ctx, argv[1], n)) return;
    // A fractional count is truncated toward zero, so adding 1.9 days adds 1.
    const qint64 k = n.isInt ? n.i : qint64(std::trunc(n.d));
    QDateTime dt;
    if (!dateArg(ctx, argv[2], dt)) return;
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
    // The fourth argument 'D' gives a date without time; anything else gives a datetime.
    setText(ctx,
            text(argv[3]) == u"D" ? detail::formatDate(dt.date()) : detail::formatDateTime(dt));
}

// DATEDIFF counts the boundaries of the part crossed between the two values.
void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The result is b minus a, negative when b is earlier. year compares only the years, so
    // 2023-12-31 to 2024-01-01 gives 1. month counts year*12+month. hour and minute are built on
    // the Julian day, so they count across dates. millisecond is the real elapsed time.
    if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    const QString part = text(argv[0]);
    QDateTime a, b;
    if (!dateArg(ctx, argv[1], a) || !dateArg(ctx, argv[2], b)) return;
    const qint64 dayA = a.date().toJulianDay(), dayB = b.date().toJulianDay();
    // Whole seconds from the Julian day and the time of day, with milliseconds dropped, so
    // 10:00:00.900 to 10:00:01.100 counts 1 second.
    const auto secs = [](const QDateTime& t, qint64 day) {
        return day * 86400 + t.time().msecsSinceStartOfDay() / 1000;
    };
    qint64 r = 0;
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
            // Floor division of jd+1 by 7 that also rounds negative values down, so weeks stay
            // aligned before the Julian epoch: jd+1 = -1 gives -1, not 0.
            return (jd + 1) >= 0 ? (jd + 1) / 7 : -((-(jd + 1) + 6) / 7);
        };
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
    sqlite3_result_int64(ctx, r);
}

// Only a NULL date gives NULL. weekday maps Qt's Monday=1…Sunday=7 to Sunday=1…Saturday=7, since 7
// % 7 + 1 = 1. week counts Sunday-started weeks with week 1 holding 1 January: if 1 January is a
// Saturday (dayOfWeek 6), then 2 January gives (2+6-1)/7+1 = 2.
void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[1])) return sqlite3_result_null(ctx);
    const QString part = text(argv[0]);
    QDateTime dt;
    if (!dateArg(ctx, argv[1], dt)) return;
    const QDate d = dt.date();
    int r = 0;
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
    sqlite3_result_int(ctx, r);
}

// Removes only trailing spaces; tabs and other blanks stay.
QString rtrimBlanks(QString s) {
    while (!s.isEmpty() && s.back() == u' ') s.chop(1);
    return s;
}

// Counts UTF-16 units after the trailing spaces are cut, so 'ab  ' gives 2 while leading blanks
// count. A real is measured in numberText form, so 2.5 gives 3.
void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, rtrimBlanks(numberText(argv[0])).size());
}

// Truncates reals toward zero and reads text by numberOf's rules. On a conversion failure the
// error is already set.
bool intArg(sqlite3_context* ctx, sqlite3_value* v, qint64& out) {
    Number n;
    if (!numberOf(ctx, v, n)) return false;
    out = n.isInt ? n.i : qint64(std::trunc(n.d));
    return true;
}

// A NULL text or count gives NULL, and a count beyond the length returns the whole text.
void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    qint64 n;
    if (!intArg(ctx, argv[1], n)) return;
    if (n < 0)
        return error(ctx, QStringLiteral("Invalid length parameter passed to the left function."));
    setText(ctx, numberText(argv[0]).left(n));
}

// Mirror of fnLeft, counting from the end.
void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(ctx);
    qint64 n;
    if (!intArg(ctx, argv[1], n)) return;
    if (n < 0)
        return error(ctx, QStringLiteral("Invalid length parameter passed to the right function."));
    setText(ctx, numberText(argv[0]).right(n));
}

// SUBSTRING(x, start, length): positions from 1; a start below 1 eats into the length.
void fnSubstring(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // SUBSTRING('abcdef', 0, 3) gives from = -1 and to = 2, then from is raised to 0, giving 'ab'.
    // A window that ends before position 1 or starts past the end gives ''.
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    qint64 start, length;
    if (!intArg(ctx, argv[1], start) || !intArg(ctx, argv[2], length)) return;
    if (length < 0)
        return error(ctx,
                     QStringLiteral("Invalid length parameter passed to the substring function."));
    const QString s = numberText(argv[0]);
    qint64 from = start - 1;
    qint64 to = from + length;
    from = std::max<qint64>(from, 0);
    to = std::min<qint64>(to, s.size());
    setText(ctx, to > from ? s.mid(from, to - from) : QString());
}

// Position of needle in hay from `from` under the collation (case, width, kana), or -1.
qsizetype findFolded(const QString& hay, const QString& needle, qsizetype from) {
    // An empty needle never matches. The comparison goes unit by unit after foldChar, so a hit
    // always spans needle.size() units of hay. A negative from starts the search at 0.
    if (needle.isEmpty()) return -1;
    for (qsizetype i = std::max<qsizetype>(from, 0); i + needle.size() <= hay.size(); ++i) {
        bool match = true;
        for (qsizetype j = 0; j < needle.size() && match; ++j) {
            match = detail::foldChar(hay[i + j].unicode()) == detail::foldChar(needle[j].unicode());
        }
        if (match) return i;
    }
    return -1;
}

bool isAscii(const unsigned char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] >= 0x80) return false;
    return true;
}

// Lowers only A to Z; every other byte is unchanged.
unsigned char asciiLower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

// REPLACE on texts that are plain ASCII on both sides, where the collation comes down to
// letter case: done on the stored bytes (the successor join of the form tables runs it for
// every patient row). False when the values need the full folding.
bool replaceAscii(sqlite3_context* ctx, sqlite3_value** argv) {
    // Reals take the general path, where numberText gives their text; here the bytes would be
    // SQLite's own spelling.
    for (int i = 0; i < 3; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_FLOAT) return false;
    const auto* s = sqlite3_value_text(argv[0]);
    const int ns = sqlite3_value_bytes(argv[0]);
    const auto* what = sqlite3_value_text(argv[1]);
    const int nw = sqlite3_value_bytes(argv[1]);
    // Only the source and the searched text must be ASCII; the replacement is copied byte for
    // byte. An empty search text also falls back, and the general path then returns the source
    // unchanged.
    if (!s || !what || nw == 0 || !isAscii(s, ns) || !isAscii(what, nw)) return false;
    const auto* with = sqlite3_value_text(argv[2]);
    const int nwith = sqlite3_value_bytes(argv[2]);
    std::string out;
    out.reserve(static_cast<size_t>(ns));
    int pos = 0;
    // Scans left to right and resumes after each hit, so hits never overlap: replacing 'aa' with
    // 'b' in 'aaa' gives 'ba'.
    for (int i = 0; i + nw <= ns;) {
        int j = 0;
        while (j < nw && asciiLower(s[i + j]) == asciiLower(what[j])) ++j;
        if (j == nw) {
            out.append(reinterpret_cast<const char*>(s + pos), static_cast<size_t>(i - pos));
            if (with) out.append(reinterpret_cast<const char*>(with), static_cast<size_t>(nwith));
            i += nw;
            pos = i;
        } else {
            ++i;
        }
    }
    out.append(reinterpret_cast<const char*>(s + pos), static_cast<size_t>(ns - pos));
    // SQLITE_TRANSIENT copies out, which is destroyed on return.
    sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
    return true;
}

// NULL in any argument gives NULL. Matching ignores case through folding, while the replacement
// and the untouched parts keep their own case.
void fnReplace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(ctx);
    if (replaceAscii(ctx, argv)) return;
    const QString s = numberText(argv[0]);
    const QString what = numberText(argv[1]);
    const QString with = numberText(argv[2]);
    if (what.isEmpty()) return setText(ctx, s);
    QString out;
    qsizetype pos = 0;
    // Each search starts after the previous hit, so replacements never overlap, and the tail after
    // the last hit is added below.
    for (qsizetype hit; (hit = findFolded(s, what, pos)) >= 0; pos = hit + what.size()) {
        out += s.mid(pos, hit - pos);
        out += with;
    }
    out += s.mid(pos);
    setText(ctx, out);
}

// argv[0] is what is searched for and argv[1] the text searched. The result counts from 1, and no
// hit gives -1 + 1 = 0. CHARINDEX('b', 'abcb', 3) searches from index 2 and returns 4. A start
// below 1 searches from the beginning.
void fnCharIndex(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2])))
        return sqlite3_result_null(ctx);
    qint64 start = 1;
    if (argc > 2 && !intArg(ctx, argv[2], start)) return;
    const qsizetype hit = findFolded(numberText(argv[1]), numberText(argv[0]), start - 1);
    sqlite3_result_int64(ctx, hit + 1);
}

// Uses Qt's full Unicode case mapping, unlike the ASCII-only lowering in replaceAscii and
// collateCi.
void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    setText(ctx, numberText(argv[0]).toUpper());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNull(argv[0])) return sqlite3_result_null(ctx);
    setText(ctx, numberText(argv[0]).toLower());
}

// --- LIKE ------------------------------------------------------------------------------

struct PatternItem {
    // Literal matches one folded character, One matches any single character, and Any matches a
    // run of characters, including none. Set holds ranges, with a single character stored as lo ==
    // hi, and negate marks [^…].
    enum Kind { Literal, One, Any, Set } kind;
    char16_t ch = 0;
    bool negate = false;
    std::vector<std::pair<char16_t, char16_t>> ranges;
};
using Pattern = std::vector<PatternItem>;

// Characters are folded with foldChar when compiled, as fnLike folds the value, so matching is
// plain equality. Runs of % collapse into one Any. The escape character makes the next character
// literal even if it is %, _ or [; an escape at the very end goes through the normal rules.
Pattern compilePattern(const QString& raw, int escape) {
    const QString p = detail::composeHalfWidthKana(raw);
    Pattern out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char16_t c = p[i].unicode();
        if (escape >= 0 && c == escape && i + 1 < p.size()) {
            ++i;
            out.push_back({PatternItem::Literal, detail::foldChar(p[i].unicode()), false, {}});
        } else if (c == u'%') {
            if (out.empty() || out.back().kind != PatternItem::Any)
                out.push_back({PatternItem::Any, 0, false, {}});
        } else if (c == u'_') {
            out.push_back({PatternItem::One, 0, false, {}});
        } else if (c == u'[' && p.indexOf(u']', i + 2) > i) {
            const qsizetype close = p.indexOf(u']', i + 2);
            PatternItem set{PatternItem::Set, 0, false, {}};
            qsizetype j = i + 1;
            // ^ negates only when something follows it before the ], so '[^]' is a set holding
            // '^'.
            if (p[j] == u'^' && j + 1 < close) {
                set.negate = true;
                ++j;
            }
            for (; j < close; ++j) {
                const char16_t lo = detail::foldChar(p[j].unicode());
                // A dash forms a range only with a character on each side before the ], so '[a-]'
                // holds 'a' and '-'.
                if (j + 2 < close && p[j + 1] == u'-') {
                    set.ranges.emplace_back(lo, detail::foldChar(p[j + 2].unicode()));
                    j += 2;
                } else {
                    set.ranges.emplace_back(lo, lo);
                }
            }
            out.push_back(std::move(set));
            i = close;
        } else {
            out.push_back({PatternItem::Literal, detail::foldChar(c), false, {}});
        }
    }
    return out;
}

// Any is handled in matchPattern itself, so it never matches here.
bool itemMatches(const PatternItem& item, char16_t c) {
    switch (item.kind) {
        case PatternItem::Literal:
            return item.ch == c;
        case PatternItem::One:
            return true;
        case PatternItem::Set: {
            bool in = false;
            for (const auto& [lo, hi] : item.ranges) in = in || (c >= lo && c <= hi);
            return in != item.negate;
        }
        case PatternItem::Any:
            break;
    }
    return false;
}

// On a mismatch it goes back to the latest % and lets it take one more character; only that % is
// retried. The worst case is O(n·m) steps with constant extra memory. Trailing % items match the
// empty rest of the text.
bool matchPattern(const Pattern& p, const QString& s) {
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
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The compiled pattern is cached as auxdata on argument 1, so a constant pattern is compiled
    // once per statement rather than once per row. SQLite frees the cache through the lambda. An
    // escape that is not exactly one character is refused.
    if (isNull(argv[0]) || isNull(argv[1]) || (argc > 2 && isNull(argv[2])))
        return sqlite3_result_null(ctx);
    auto* pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 1));
    if (!pattern) {
        int escape = -1;
        if (argc > 2) {
            const QString e = text(argv[2]);
            if (e.size() != 1)
                return error(
                    ctx,
                    QStringLiteral(
                        "The invalid escape character \"%1\" was specified in a LIKE predicate.")
                        .arg(e));
            escape = e[0].unicode();
        }
        pattern = new Pattern(compilePattern(numberText(argv[1]), escape));
        sqlite3_set_auxdata(ctx, 1, pattern, [](void* p) { delete static_cast<Pattern*>(p); });
        // sqlite3_set_auxdata may run the destructor at once, so the pointer from new must not be
        // used again; only the re-read value counts.
        pattern = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 1));
        if (!pattern) {  // SQLite dropped the cache at once (not a constant): compile for this row
            Pattern local =
                compilePattern(numberText(argv[1]), argc > 2 ? text(argv[2])[0].unicode() : -1);
            return sqlite3_result_int(ctx,
                                      matchPattern(local, detail::foldText(numberText(argv[0]))));
        }
    }
    // The value is folded with foldText to compare against the pattern's folded characters, and
    // its trailing blanks are kept.
    sqlite3_result_int(ctx, matchPattern(*pattern, detail::foldText(numberText(argv[0]))));
}

// When both sides are ASCII, trailing spaces are ignored and A to Z are lowered, so 'Abc ' equals
// 'abc', and 'ab' sorts before 'abc' because it is shorter. Anything with a byte of 0x80 or above
// is decoded and compared by detail::collate.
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
        return na == nb ? 0 : (na < nb ? -1 : 1);
    }
    return detail::collate(QString::fromUtf8(static_cast<const char*>(a), na),
                           QString::fromUtf8(static_cast<const char*>(b), nb));
}

// Gives the rowid of the most recent successful INSERT on the connection that runs the statement.
void fnLastIdentity(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int64(ctx, sqlite3_last_insert_rowid(sqlite3_context_db_handle(ctx)));
}

}  // namespace

// The clock now() uses for GETDATE; an empty function returns to the system clock. It takes the
// same mutex as now().
void setClock(std::function<QDateTime()> clock) {
    QMutexLocker lock(&clockMutex);
    clockSource() = std::move(clock);
}

// Each entry is registered with a fixed argument count, so SQLite itself rejects other counts.
// tsql_charindex and tsql_like appear twice because SQLite keys functions by name and argument
// count. No user data is passed.
void registerFunctions(sqlite3* db) {
    // One registration: a SQLite name, an exact argument count, a determinism flag and the
    // implementation.
    struct Fn {
        const char* name;
        int args;
        bool deterministic;
        void (*f)(sqlite3_context*, int, sqlite3_value**);
    };
    static const Fn fns[] = {
        {"tsql_plus", 2, true, fnPlus},
        {"tsql_num", 1, true, fnNum},
        {"tsql_int", 1, true, fnInt},
        {"tsql_numeric", 2, true, fnNumeric},
        {"tsql_convert", 4, true, fnConvertText},
        {"tsql_date", 1, true, fnDate},
        {"tsql_datetime", 1, true, fnDateTime},
        {"tsql_getdate", 0, false, fnGetDate},
        {"tsql_dateadd", 4, true, fnDateAdd},
        {"tsql_datediff", 3, true, fnDateDiff},
        {"tsql_datepart", 2, true, fnDatePart},
        {"tsql_len", 1, true, fnLen},
        {"tsql_left", 2, true, fnLeft},
        {"tsql_right", 2, true, fnRight},
        {"tsql_substring", 3, true, fnSubstring},
        {"tsql_replace", 3, true, fnReplace},
        {"tsql_charindex", 2, true, fnCharIndex},
        {"tsql_charindex", 3, true, fnCharIndex},
        {"tsql_upper", 1, true, fnUpper},
        {"tsql_lower", 1, true, fnLower},
        {"tsql_like", 2, true, fnLike},
        {"tsql_like", 3, true, fnLike},
        {"tsql_identity", 0, false, fnLastIdentity},
    };
    for (const Fn& fn : fns) {
        sqlite3_create_function_v2(db, fn.name, fn.args,
                                   SQLITE_UTF8 | (fn.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, fn.f, nullptr, nullptr, nullptr);
    }
    // Same collation as the table-driven registration, under the name TSQL_CI.
    sqlite3_create_collation_v2(db, "TSQL_CI", SQLITE_UTF8, nullptr, collateCi, nullptr);
}

}  // namespace db::tsql
