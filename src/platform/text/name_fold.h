#pragma once
// The one folding of table and column names. The server's collation treats names that
// differ in letter case or character width (full-width ＲＩＹＯＵＳＨＡ, half-width katakana)
// as the same name; the embedded engine, the recordset's field look-up and the T-SQL layer
// all compare names through this function so that they agree.

#include <QString>

namespace text {

// NFKC, then Unicode case folding.
QString foldName(const QString& name);

}  // namespace text
