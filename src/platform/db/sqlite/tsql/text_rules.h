#pragma once
// The server's text rules, shared by the writer and the SQLite functions: the Japanese
// case-insensitive collation, and the date spellings it accepts.

#include <QDateTime>
#include <QString>
#include <optional>

namespace db::tsql::detail {

// Folds one character as the server's Japanese case-insensitive collation compares it:
// full-width ASCII to half-width, letter case, katakana to hiragana.
char16_t foldChar(char16_t c);
// Folds a whole text; half-width katakana are first composed to full width (so that
// "ｶﾞ" equals "ガ"). The result may be shorter than the input.
QString foldText(const QString& s);
// Composes half-width katakana (with their sound marks) to full width; nothing else changes.
QString composeHalfWidthKana(const QString& s);
// Three-way comparison under that collation; trailing blanks are ignored.
int collate(const QString& a, const QString& b);

// A date or date-and-time in any spelling the server accepts for the forms the system
// uses: yyyy/M/d, yyyy-M-d, yyyy.M.d, yyyyMMdd, each optionally followed by a time.
std::optional<QDateTime> parseDateTime(const QString& s);
// A text converted to a date-time as the server converts it: an empty (or blank) text is
// 1900/01/01 00:00:00, any other text as parseDateTime reads it. ISDATE('') stays 0: it asks
// parseDateTime.
std::optional<QDateTime> convertToDateTime(const QString& s);
QString formatDate(const QDate& d);           // yyyy/MM/dd
QString formatDateTime(const QDateTime& dt);  // yyyy/MM/dd hh:mm:ss

// Date part names (year, yy, yyyy, month, mm, m, ...) to their canonical name, or empty.
QString canonicalDatePart(const QString& part);

}  // namespace db::tsql::detail
