#pragma once
// T-SQL compatibility for the embedded SQLite engine.
//
// The programs write their statements in SQL Server's dialect. translate() parses such a
// statement (tokens, expressions with precedence, statement clauses) and writes the SQLite
// statement with the same meaning; registerFunctions() installs the functions, the
// collation and the LIKE that the translated text relies on. A construct the parser does
// not know is reported in Translation::error, naming it; nothing is passed through blindly.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct sqlite3;

namespace db::tsql {

// What the translator needs to know about the database: declared column types (so that
// date columns get their literals normalised and names resolve whatever their letter case
// or character width).
struct SchemaInfo {
    virtual ~SchemaInfo();
    // Declared type of table.column as written in the DDL (e.g. "DATETIME", "INT",
    // "NVARCHAR(20)"), or nullopt when the table has no such column.
    virtual std::optional<QString> columnType(const QString& table,
                                              const QString& column) const = 0;
    // Column names of a table in their declared spelling and order; empty when unknown.
    virtual QStringList columns(const QString& table) const = 0;
    virtual bool hasTable(const QString& table) const = 0;
};

struct Translation {
    QString sql;    // SQLite text; "?" markers keep their order
    QString error;  // empty on success; otherwise names the construct that is not supported
    bool ok() const { return error.isEmpty(); }
};

Translation translate(const QString& tsql, const SchemaInfo& schema);

// Installs on a connection the functions (tsql_plus, GETDATE, DATEADD, DATEDIFF, CONVERT...),
// the "TSQL_CI" collation and the T-SQL LIKE. Call once per opened connection.
void registerFunctions(sqlite3* db);

// Source of GETDATE(); an empty function restores the system clock. Tests set it.
void setClock(std::function<QDateTime()> clock);

}  // namespace db::tsql
