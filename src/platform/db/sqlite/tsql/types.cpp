/*
 * Holds the type rules the writer relies on. It maps a declared column type to a value kind and an
 * integer range, names result types for Translation::columnTypes, and quotes names and texts for
 * SQLite. It also reads numbers from text under the server's rules and builds the conversion error
 * messages.
 */
#include "platform/db/sqlite/tsql/types.h"

#include <cmath>

namespace db::tsql::detail {

Kind kindOfType(const QString& declared) {
    const QString t = declared.toUpper();
    // The order of checks matters: DATETIME is tested before startsWith DATE, so "DATETIME" is
    // never classed as Date.
    if (t.contains(u"DATETIME") || t.contains(u"SMALLDATETIME")) return Kind::DateTime;
    if (t.startsWith(u"DATE")) return Kind::Date;
    // Any type containing INT counts, so BIGINT, SMALLINT and INTEGER all give Int.
    if (t.contains(u"INT") || t == u"BIT") return Kind::Int;
    if (t.startsWith(u"NUMERIC") || t.startsWith(u"DECIMAL") || t.startsWith(u"FLOAT") ||
        t.startsWith(u"REAL") || t.contains(u"MONEY") || t.startsWith(u"DOUBLE"))
        return Kind::Num;
    // For example, "NVARCHAR(20)" contains CHAR and gives Text.
    if (t.contains(u"CHAR") || t.contains(u"TEXT") || t.contains(u"CLOB")) return Kind::Text;
    if (t.contains(u"BINARY") || t.contains(u"IMAGE") || t.contains(u"BLOB")) return Kind::Bin;
    return Kind::Unknown;
}

IntRange intRangeOfType(const QString& declared) {
    QString t = declared.trimmed().toUpper();
    const qsizetype paren = t.indexOf(u'(');
    // Any length in parentheses is dropped, so "INT(11)" is compared as "INT". BIGINT gives None.
    if (paren >= 0) t = t.left(paren).trimmed();
    if (t == u"INT" || t == u"INTEGER") return IntRange::Int;
    if (t == u"SMALLINT") return IntRange::SmallInt;
    if (t == u"TINYINT") return IntRange::TinyInt;
    return IntRange::None;
}

const char* intRangeName(IntRange r) {
    switch (r) {
        case IntRange::SmallInt:
            return "smallint";
        case IntRange::TinyInt:
            return "tinyint";
        default:
            // Both Int and None are named "int".
            return "int";
    }
}

IntRange widerRange(IntRange a, IntRange b) {
    // None outranks everything, and otherwise the wider range wins: SmallInt with TinyInt gives
    // SmallInt.
    if (a == IntRange::None || b == IntRange::None) return IntRange::None;
    if (a == IntRange::Int || b == IntRange::Int) return IntRange::Int;
    if (a == IntRange::SmallInt || b == IntRange::SmallInt) return IntRange::SmallInt;
    return IntRange::TinyInt;
}

QString resultType(const Value& v) {
    switch (v.kind) {
        case Kind::Date:
            return QStringLiteral("DATE");
        case Kind::DateTime:
            return QStringLiteral("DATETIME");
        case Kind::Int:
            // An Int with no known range gives an empty type, which leaves the value to decide.
            if (v.range == IntRange::None) return QString();
            return QString::fromLatin1(intRangeName(v.range)).toUpper();
        default:
            return QString();
    }
}

QString quoteId(const QString& s) {
    QString q = s;
    // Double quotes are doubled, so a"b becomes "a""b".
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString quoteText(const QString& s) {
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    if (!q.contains(QChar(0))) return u'\'' + q + u'\'';
    // SQLite reads a statement's text only up to a NUL, where the server takes the value
    // whole: each NUL is joined in as char(0).
    q.replace(QChar(0), QStringLiteral("'||char(0)||'"));
    // For example, a NUL between 'a' and 'b' becomes ('a'||char(0)||'b').
    return QStringLiteral("('") + q + QStringLiteral("')");
}

namespace {
// The server trims ASCII blanks, tabs and line ends around a number it reads from text.
QString trimmedNumber(const QString& text) { return text.trimmed(); }
bool asciiDigits(const QString& s, qsizetype from) {
    if (from >= s.size()) return false;
    for (qsizetype i = from; i < s.size(); ++i)
        if (s[i].unicode() < '0' || s[i].unicode() > '9') return false;
    return true;
}
}  // namespace

std::optional<qint64> intText(const QString& text) {
    const QString t = trimmedNumber(text);
    // Empty or all-blank text reads as 0.
    if (t.isEmpty()) return 0;
    const qsizetype from = (t[0] == u'-' || t[0] == u'+') ? 1 : 0;
    // Only an optional sign followed by ASCII digits passes, so "1.0" and "1e3" are rejected.
    // Overflow is caught by toLongLong through ok.
    if (!asciiDigits(t, from)) return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

std::optional<double> numericText(const QString& text) {
    const QString t = trimmedNumber(text);
    // Unlike intText, empty text gives no number.
    if (t.isEmpty()) return std::nullopt;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || u == '.' || u == '-' || u == '+' || u == 'e' || u == 'E'))
            return std::nullopt;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

QString conversionFailed(const QString& value, const QString& type) {
    return QStringLiteral(
               "Conversion failed when converting the varchar value '%1' to data type %2.")
        .arg(value, type);
}

QString numericConversionFailed() {
    return QStringLiteral("Error converting data type varchar to numeric.");
}

}  // namespace db::tsql::detail
