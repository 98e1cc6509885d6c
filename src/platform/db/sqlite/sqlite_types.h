#pragma once
// Field types and values of the embedded engine: ADO's type for a declared column type,
// the value read from SQLite in that type, and the stored form of a bound value.
//
// Dates are stored as text: DATETIME-declared columns 'yyyy/MM/dd hh:mm:ss', DATE-declared
// ones 'yyyy/MM/dd'. They read back as QDateTime / QDate.

#include <QString>
#include <QVariant>
#include <optional>

#include "platform/db/ado.h"
#include "platform/db/row_store.h"

struct sqlite3_stmt;

namespace db::sqlite {

struct TypeInfo {
    DataType type = adVarWChar;
    int32_t definedSize = 0;
};

// ADO's type for a declared type ("NVARCHAR(20)", "SMALLINT", "datetime"); nullopt when the
// column has no declared type (an expression) or one the engine does not know.
std::optional<TypeInfo> typeFromDeclared(const QString& declared);
// The type of an expression column, from its (non-Null) value.
TypeInfo typeFromValue(sqlite3_stmt* st, int column);
// The value of column `column` of the current row, converted for `type`.
QVariant readValue(sqlite3_stmt* st, int column, DataType type);

// The same values written straight into a row store (no QVariant on the way).
void storeValue(sqlite3_stmt* st, int column, DataType type, RowStore& rows);
void storeNatural(sqlite3_stmt* st, int column, RowStore& rows);

// The value of an expression column (no declared type), in its own type: integer, double,
// text or bytes.
QVariant readNatural(sqlite3_stmt* st, int column);

// The stored text of a bound value: dates and times in the storage form, other values as text.
QString storageText(const QVariant& v);

// Parses the stored forms (also ISO spellings and one-digit months/days); invalid when the
// text is no date.
QDateTime parseDateTime(const QString& text);

}  // namespace db::sqlite
