#pragma once
// The one quoting helper for values that enter a statement assembled as text. Prefer
// command parameters ("?" markers); use these where a statement is built as text.

#include <QString>
#include <QVariant>
#include <vector>

namespace db {

// 'text' with embedded quotes doubled; N'text' when the text holds non-ASCII characters,
// so that SQL Server keeps them as Unicode.
QString quote(const QString& text);

// The body of a partial-match LIKE pattern: '%', '_' and '[' are escaped as [%], [_] and
// [[] so that they match themselves. The result is not quoted; callers write
// "LIKE " + quote("%" + likeContains(text) + "%").
QString likeContains(const QString& text);

// The statement as it ran, for error texts: each "?" marker (outside quoted texts, bracketed
// or double-quoted names and comments) replaced by its value as SQL Server would read it:
// numbers as decimal text, texts quoted by quote(), dates as 'yyyy/MM/dd' or
// 'yyyy/MM/dd hh:mm:ss', Booleans as 1 or 0, bytes as 0x…, Null as NULL. A marker without
// a value stays "?". Values that go to a column or a comparison whose name speaks of a
// password ("…pass…", "…pwd…") are written as '****', and connection-string passwords in
// the text are masked as maskPasswords() does.
QString statementWithValues(const QString& sql, const std::vector<QVariant>& values);

}  // namespace db
