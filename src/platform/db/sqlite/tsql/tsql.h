#pragma once
// T-SQL compatibility for the embedded SQLite engine.
//
// The programs write their statements in SQL Server's dialect. translate() parses such a
// statement and writes the SQLite statement with the same meaning; registerFunctions()
// installs the functions, the collation and the LIKE that the translated text relies on.
// A construct the parser does not know is reported in Translation::error, naming it;
// nothing is passed through blindly.
//
// The stages, one file each: tokenizer → parser (syntax_tree.h) → resolver and types
// (names and kinds) → writer; function_table.cpp is the one list of functions that the
// writer translates and registerFunctions() installs.

#include <QString>
#include <QStringList>
#include <optional>

struct sqlite3;

namespace db::tsql {

// What the translator needs to know about the database: declared column types (so that
// date columns get their literals normalised and names resolve whatever their letter case
// or character width). Names are compared through text::foldName.
struct SchemaInfo {
    virtual ~SchemaInfo();
    // Declared type of table.column as written in the DDL (e.g. "DATETIME", "INT",
    // "NVARCHAR(20)"), or nullopt when the table has no such column.
    virtual std::optional<QString> columnType(const QString& table,
                                              const QString& column) const = 0;
    // Column names of a table in their declared spelling and order; empty when unknown.
    virtual QStringList columns(const QString& table) const = 0;
    virtual bool hasTable(const QString& table) const = 0;
    // Declared types of columns(table), in the same order. The default asks columnType()
    // column by column; a schema that holds the list should return it at once.
    virtual QStringList columnTypes(const QString& table) const;
    // The stored spelling of a table named in any letter case or width ("Db.T" names a
    // table of another database; the result is the table's own name, without "Db."), or
    // empty when there is no such table. The default gives the NFKC form of the name,
    // which SQLite matches whatever its ASCII letter case.
    virtual QString storedName(const QString& table) const;
};

struct Translation {
    QString sql;    // SQLite text; "?N" markers keep their numbers
    QString error;  // empty on success; otherwise what is not supported or the server's error
    bool ok() const { return error.isEmpty(); }
};

Translation translate(const QString& tsql, const SchemaInfo& schema);

// Installs on a connection the functions (tsql_plus, GETDATE, DATEADD, DATEDIFF, CONVERT...),
// the "TSQL_CI" collation and the T-SQL LIKE. Call once per opened connection. GETDATE()
// reads the program's clock, sys::now().
void registerFunctions(sqlite3* db);

}  // namespace db::tsql
