/*
 * Converts between SQLite's stored values and ADO's typed values. typeFromDeclared maps a declared
 * column type to an ADO type and size, and typeFromValue infers one from a value when no type is
 * declared. readValue and storeValue read a column in that type, into a QVariant or straight into
 * a RowStore, while readNatural and storeNatural keep SQLite's own storage class. Narrowing to
 * small integers goes through wholeNumber, which throws a server-style overflow error, and every
 * date read goes through parseStoredDate, so text that is no date stays text. storageText writes
 * bound dates in the form parseStoredDate reads back.
 */
#include "platform/db/sqlite/sqlite_types.h"

#include <sqlite3.h>

#include <QDateTime>

#include "platform/db/engine.h"

namespace db::sqlite {

// The name is upper-cased and trimmed, any parenthesised suffix becomes size or max, a leading
// "UNSIGNED " is dropped, and the bare name is then matched exactly. Example: "nvarchar(20)" gives
// inner "20", d "NVARCHAR" and {adVarWChar, 20}; "VARCHAR(MAX)" gives {adLongVarChar, 2147483647}.
// An empty or unknown name yields nullopt.
std::optional<TypeInfo> typeFromDeclared(const QString& declared) {
    QString d = declared.trimmed().toUpper();
    if (d.isEmpty()) return std::nullopt;
    int32_t size = -1;
    bool max = false;
    const int paren = d.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        const QString inner =
            d.mid(paren + 1, d.indexOf(QLatin1Char(')'), paren) - paren - 1).trimmed();
        if (inner == QLatin1String("MAX"))
            max = true;
        else
            size = inner.section(QLatin1Char(','), 0, 0).trimmed().toInt();
        d = d.left(paren).trimmed();
    }
    // This is stripped after the parentheses, so "UNSIGNED INT(10)" still reaches the INT match.
    if (d.startsWith(QLatin1String("UNSIGNED "))) d = d.mid(9);
    // Sized types: n from "(n)" (1 without it); "(MAX)" makes them the long kind.
    const auto sized = [&](DataType type, DataType longType, int32_t longSize) -> TypeInfo {
        if (max) return {longType, longSize};
        return {type, size > 0 ? size : 1};
    };
    if (d == QLatin1String("BIT") || d == QLatin1String("BOOLEAN")) return TypeInfo{adBoolean, 2};
    if (d == QLatin1String("TINYINT")) return TypeInfo{adUnsignedTinyInt, 1};
    if (d == QLatin1String("SMALLINT")) return TypeInfo{adSmallInt, 2};
    if (d == QLatin1String("INT") || d == QLatin1String("INTEGER")) return TypeInfo{adInteger, 4};
    if (d == QLatin1String("BIGINT")) return TypeInfo{adBigInt, 8};
    if (d == QLatin1String("FLOAT") || d == QLatin1String("REAL") || d == QLatin1String("DOUBLE") ||
        d == QLatin1String("DOUBLE PRECISION"))
        return TypeInfo{adDouble, 8};
    if (d == QLatin1String("MONEY") || d == QLatin1String("SMALLMONEY"))
        return TypeInfo{adCurrency, 8};
    if (d == QLatin1String("DECIMAL") || d == QLatin1String("NUMERIC"))
        return TypeInfo{adNumeric, 19};
    if (d == QLatin1String("DATETIME") || d == QLatin1String("SMALLDATETIME") ||
        d == QLatin1String("DATETIME2"))
        return TypeInfo{adDBTimeStamp, 16};
    if (d == QLatin1String("DATE")) return TypeInfo{adDBDate, 6};
    if (d == QLatin1String("CHAR") || d == QLatin1String("CHARACTER"))
        return sized(adChar, adLongVarChar, 2147483647);
    if (d == QLatin1String("NCHAR")) return sized(adWChar, adLongVarWChar, 1073741823);
    if (d == QLatin1String("VARCHAR")) return sized(adVarChar, adLongVarChar, 2147483647);
    if (d == QLatin1String("NVARCHAR")) return sized(adVarWChar, adLongVarWChar, 1073741823);
    if (d == QLatin1String("TEXT")) return TypeInfo{adLongVarChar, 2147483647};
    if (d == QLatin1String("NTEXT")) return TypeInfo{adLongVarWChar, 1073741823};
    if (d == QLatin1String("BINARY")) return sized(adBinary, adLongVarBinary, 2147483647);
    if (d == QLatin1String("VARBINARY")) return sized(adVarBinary, adLongVarBinary, 2147483647);
    if (d == QLatin1String("IMAGE") || d == QLatin1String("BLOB"))
        return TypeInfo{adLongVarBinary, 2147483647};
    if (d == QLatin1String("UNIQUEIDENTIFIER")) return TypeInfo{adGUID, 16};
    return std::nullopt;
}

// The storage class of the current row's value decides, so another row of the same column may give
// another type. Integers within 32 bits are adInteger and larger ones such as 3000000000 adBigInt.
// Blobs take their byte length as size, and text falls to adVarWChar of 4000.
TypeInfo typeFromValue(sqlite3_stmt* st, int column) {
    switch (sqlite3_column_type(st, column)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(st, column);
            if (v >= INT32_MIN && v <= INT32_MAX) return {adInteger, 4};
            return {adBigInt, 8};
        }
        case SQLITE_FLOAT:
            return {adDouble, 8};
        case SQLITE_BLOB:
            return {adVarBinary, sqlite3_column_bytes(st, column)};
        default:
            return {adVarWChar, 4000};
    }
}

namespace {

// The value of an int, smallint or tinyint column. A value that another program stored
// outside the range is never a wrapped number: beyond 32 bits, and for a tinyint outside 0 to
// 255, it is the server's overflow error; a smallint value within 32 bits reaches the program
// as it is stored, where its conversion to the 16-bit property is the run-time's overflow
// (the read failing there with the records before it kept).
int wholeNumber(sqlite3_stmt* st, int column, DataType type) {
    // The full 64-bit value is read first, so the range check sees it before any narrowing.
    // Tinyints allow 0 to 255 and every other type the 32-bit range. Example: -1 in a tinyint
    // column throws.
    const sqlite3_int64 v = sqlite3_column_int64(st, column);
    const bool tiny = type == adUnsignedTinyInt || type == adTinyInt;
    const sqlite3_int64 low = tiny ? 0 : INT32_MIN;
    const sqlite3_int64 high = tiny ? UINT8_MAX : INT32_MAX;
    if (v < low || v > high) {
        ProviderError e;
        e.number = adoerr::SyntaxError;  // as a server's error reaches the program
        e.description =
            QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
                .arg(QLatin1String(type == adSmallInt  ? "smallint"
                                   : type == adInteger ? "int"
                                                       : "tinyint"));
        e.sqlState = QStringLiteral("22003");
        e.nativeError = 8115;
        // The source names the version of the SQLite library linked at run time.
        e.source = QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion());
        throw EngineError(e);
    }
    // After the check v fits 32 bits, so the cast loses nothing.
    return static_cast<int>(v);
}

QString columnText(sqlite3_stmt* st, int column) {
    // The byte count is taken after sqlite3_column_text, so it measures the UTF-8 text just
    // produced; a null pointer gives a null QString.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st, column)) : QString();
}

}  // namespace

namespace {

// The stored date forms: "yyyy/MM/dd" (also '-' or '.'), optionally followed by blanks or
// 'T' and "hh:mm", ":ss", ".fff" (further fraction digits ignored); blanks around. Fills
// the day and the milliseconds of the day; false when the text is no such date.
template <typename Char>
bool parseStoredDate(const Char* p, qsizetype n, QDate& date, int& msecs) {
    // This works alike on UTF-8 bytes and UTF-16 units. i is the one cursor that digits and the
    // checks below advance, and success requires the whole text up to n to be consumed.
    qsizetype i = 0;
    const auto isBlank = [](Char c) { return QChar::isSpace(char32_t(c)); };
    // This reads at most maxCount digits and fails under minCount. The year needs exactly four
    // digits: a fifth digit stays at i and then fails the separator test.
    const auto digits = [&](int minCount, int maxCount, int& value) {
        int count = 0;
        value = 0;
        while (i < n && count < maxCount && p[i] >= Char('0') && p[i] <= Char('9')) {
            value = value * 10 + int(p[i] - Char('0'));
            ++i;
            ++count;
        }
        return count >= minCount;
    };
    const auto isDateSep = [](Char c) {
        return c == Char('/') || c == Char('-') || c == Char('.');
    };
    while (i < n && isBlank(p[i])) ++i;
    int y = 0, mo = 0, d = 0;
    if (!digits(4, 4, y) || i >= n || !isDateSep(p[i])) return false;
    ++i;
    if (!digits(1, 2, mo) || i >= n || !isDateSep(p[i])) return false;
    ++i;
    if (!digits(1, 2, d)) return false;
    int h = 0, mi = 0, sec = 0, ms = 0;
    // afterDate lets a space or 'T' be taken back when no "h:" follows it. Then only trailing
    // blanks may follow, so a date followed by " 12" or by a lone "T" is rejected.
    qsizetype afterDate = i;
    bool time = false;
    if (i < n && (p[i] == Char(' ') || p[i] == Char('T'))) {
        while (i < n && (p[i] == Char(' ') || p[i] == Char('T'))) ++i;
        if (digits(1, 2, h) && i < n && p[i] == Char(':')) {
            ++i;
            if (!digits(1, 2, mi)) return false;
            time = true;
            if (i < n && p[i] == Char(':')) {
                ++i;
                if (!digits(1, 2, sec)) return false;
                if (i < n && p[i] == Char('.')) {
                    ++i;
                    const qsizetype start = i;
                    // Up to three fraction digits are scaled to milliseconds. ".5" reads 5, which
                    // is multiplied twice by 10 to give 500; ".1234" reads 123 and skips the 4.
                    if (!digits(1, 3, ms)) return false;
                    for (qsizetype k = i - start; k < 3; ++k) ms *= 10;
                    while (i < n && p[i] >= Char('0') && p[i] <= Char('9')) ++i;
                }
            }
        } else {
            i = afterDate;  // blanks after the date only
        }
    }
    while (i < n && isBlank(p[i])) ++i;
    // Any leftover text, such as a zone suffix, makes the whole text no date.
    if (i != n) return false;
    date = QDate(y, mo, d);
    // Calendar checks come after the syntax, so month 13, or day 31 of a 30-day month, yields an
    // invalid QDate and fails.
    if (!date.isValid()) return false;
    msecs = 0;
    if (time) {
        const QTime t(h, mi, sec, ms);
        // QTime rejects hours over 23 and minutes or seconds over 59, e.g. "25:00".
        if (!t.isValid()) return false;
        msecs = t.msecsSinceStartOfDay();
    }
    return true;
}

}  // namespace

// Returns an invalid QDateTime when parsing fails; readValue relies on this to fall back to the
// raw text.
QDateTime parseDateTime(const QString& text) {
    QDate date;
    int msecs = 0;
    if (!parseStoredDate(text.utf16(), text.size(), date, msecs)) return QDateTime();
    return storedDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs));
}

// A SQL NULL is an invalid QVariant whatever the type asked for. Otherwise the requested type
// picks the SQLite accessor, which converts the stored value as needed, e.g. text in a money
// column read as a double. Character types, GUID and unlisted types come back as text.
QVariant readValue(sqlite3_stmt* st, int column, DataType type) {
    const int stored = sqlite3_column_type(st, column);
    if (stored == SQLITE_NULL) return QVariant();
    switch (type) {
        case adBoolean:
            // Text is true when it equals "true" in any case after trimming, or when it parses
            // wholly as a nonzero integer: " TRUE " and "2" are true, while "yes" and "" are
            // false.
            if (stored == SQLITE_TEXT) {
                const QString t = columnText(st, column).trimmed();
                return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                       t.toLongLong() != 0;
            }
            return sqlite3_column_int64(st, column) != 0;
        case adUnsignedTinyInt:
        case adTinyInt:
        case adSmallInt:
        case adInteger:
            return wholeNumber(st, column, type);
        case adBigInt:
            return static_cast<qlonglong>(sqlite3_column_int64(st, column));
        case adDouble:
        case adSingle:
        case adCurrency:
        case adNumeric:
        case adDecimal:
            return sqlite3_column_double(st, column);
        case adDBTimeStamp:
        case adDate: {
            const QString t = columnText(st, column);
            const QDateTime dt = parseDateTime(t);
            // Text that is no date is returned unchanged as a string rather than failing the read.
            return dt.isValid() ? QVariant(dt) : QVariant(t);
        }
        case adDBDate: {
            const QString t = columnText(st, column);
            const QDateTime dt = parseDateTime(t);
            // Only the day is kept; any time in the text is dropped.
            return dt.isValid() ? QVariant(dt.date()) : QVariant(t);
        }
        case adBinary:
        case adVarBinary:
        case adLongVarBinary: {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(st, column));
            return QByteArray(p, sqlite3_column_bytes(st, column));
        }
        default:
            break;
    }
    return columnText(st, column);
}

// The storage class stands in for a declared type: integers within 32 bits become int and larger
// ones qlonglong, floats become double, blobs bytes, and text a QString.
QVariant readNatural(sqlite3_stmt* st, int column) {
    switch (sqlite3_column_type(st, column)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(st, column);
            if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
            return static_cast<qlonglong>(v);
        }
        case SQLITE_FLOAT:
            return sqlite3_column_double(st, column);
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(st, column));
            return QByteArray(p, sqlite3_column_bytes(st, column));
        }
        default:
            return columnText(st, column);
    }
}

// This mirrors readValue but writes into rows without a QVariant; only text booleans go through
// readValue. Each path that does not throw writes one value, which keeps the store aligned with
// the columns.
void storeValue(sqlite3_stmt* st, int column, DataType type, RowStore& rows) {
    const int stored = sqlite3_column_type(st, column);
    if (stored == SQLITE_NULL) return rows.putNull();
    switch (type) {
        case adBoolean:
            if (stored == SQLITE_TEXT) return rows.put(readValue(st, column, type));
            return rows.putBool(sqlite3_column_int64(st, column) != 0);
        case adUnsignedTinyInt:
        case adTinyInt:
        case adSmallInt:
        case adInteger:
            return rows.putInt(wholeNumber(st, column, type));
        case adBigInt:
            return rows.putLong(sqlite3_column_int64(st, column));
        case adDouble:
        case adSingle:
        case adCurrency:
        case adNumeric:
        case adDecimal:
            return rows.putDouble(sqlite3_column_double(st, column));
        case adDBTimeStamp:
        case adDate:
        case adDBDate: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
            const int size = sqlite3_column_bytes(st, column);
            QDate date;
            int msecs = 0;
            // The first attempt parses the UTF-8 bytes as they are, with no conversion. Only when
            // that fails is the text decoded and parsed again.
            bool ok = p && parseStoredDate(p, size, date, msecs);
            if (!ok && p) {  // blanks beyond ASCII around the date
                const QString t = QString::fromUtf8(p, size);
                ok = parseStoredDate(t.utf16(), t.size(), date, msecs);
            }
            if (ok) {
                // Dates are passed as Julian day numbers, and date-times as a Julian day plus
                // milliseconds into the day.
                if (type == adDBDate) return rows.putDate(date.toJulianDay());
                return rows.putDateTime(date.toJulianDay(), msecs);
            }
            // Unparseable text is stored as its original UTF-8 bytes.
            return rows.putTextUtf8(p ? p : "", size);
        }
        case adBinary:
        case adVarBinary:
        case adLongVarBinary: {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(st, column));
            return rows.putBytes(p, sqlite3_column_bytes(st, column));
        }
        default:
            break;
    }
    // Character and unlisted types arrive here; the length is read after sqlite3_column_text, as
    // in columnText.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    rows.putTextUtf8(p ? p : "", sqlite3_column_bytes(st, column));
}

void storeNatural(sqlite3_stmt* st, int column, RowStore& rows) {
    switch (sqlite3_column_type(st, column)) {
        case SQLITE_NULL:
            return rows.putNull();
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(st, column);
            if (v >= INT32_MIN && v <= INT32_MAX) return rows.putInt(static_cast<int>(v));
            return rows.putLong(v);
        }
        case SQLITE_FLOAT:
            return rows.putDouble(sqlite3_column_double(st, column));
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(st, column));
            return rows.putBytes(p, sqlite3_column_bytes(st, column));
        }
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
            rows.putTextUtf8(p ? p : "", sqlite3_column_bytes(st, column));
        }
    }
}

// Dates use the slash form that parseStoredDate reads back. A QDateTime is written to whole
// seconds, so its milliseconds are not kept; other values use QVariant's own text conversion.
QString storageText(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("hh:mm:ss"));
        default:
            return v.toString();
    }
}

}  // namespace db::sqlite
