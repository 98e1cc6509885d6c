#pragma once
// The one quoting helper for values that enter a statement assembled as text. Prefer
// command parameters ("?" markers); use these where a statement is built as text.

#include <QString>

namespace db {

// 'text' with embedded quotes doubled; N'text' when the text holds non-ASCII characters,
// so that SQL Server keeps them as Unicode.
QString quote(const QString& text);

// The body of a partial-match LIKE pattern: '%', '_' and '[' are escaped as [%], [_] and
// [[] so that they match themselves. The result is not quoted; callers write
// "LIKE " + quote("%" + likeContains(text) + "%").
QString likeContains(const QString& text);

}  // namespace db
