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
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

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
    // A query's result columns as the server types them: a declared type ("DATETIME",
    // "DATE", "INT", "SMALLINT", "TINYINT") where the layer knows it, empty where the value
    // is to decide. The engine reads an expression column (no declared type of its own) in
    // this type.
    QStringList columnTypes;
    bool ok() const { return error.isEmpty(); }
};

Translation translate(const QString& tsql, const SchemaInfo& schema);

// ---- simple parameterisation --------------------------------------------------------------
// What the server does for simple statements with literal values (one table, no join,
// subquery, UNION, GROUP BY, DISTINCT or TOP): the literals are taken out of the statement,
// the translation (and the prepared statement) is kept by the statement's shape, and the
// literal values are bound. A literal whose value decides the translation
// (CONVERT's style, a date part, TOP, an ORDER BY position, a divisor, a type's length, a
// text a number is read from, anything in a select-list item that names the column) stays
// part of the shape: it is "pinned", and statements that differ in it are translated apart.

// One literal of a statement as written.
struct Literal {
    // The literal's kind, which decides the translation: a text ('…' or N'…'), a number
    // that is an int or one that is numeric, bytes (0x…).
    enum Kind : char { Text = 't', NationalText = 'n', Int = 'i', Number = 'd', Binary = 'b' };
    Kind kind = Text;
    QString text;  // the value: the text, the digits as written, the hex digits
};

struct Shape {
    QString key;                         // the tokens, each literal by its kind only
    std::vector<Literal> literals;       // in the order written
    int parameters = 0;                  // the statement's own "?" markers
    std::shared_ptr<const void> tokens;  // the tokens, for translateShape()
};
// The shape of a statement; nullopt when its text does not tokenize (translate() names the
// fault).
std::optional<Shape> shapeOf(const QString& tsql);

struct ShapedTranslation {
    // How a slot's value is made from its literal: as written, or converted as the server
    // converts the text where it meets a date or an int.
    enum Conversion : char { AsWritten, ToDate, ToDateTime, ToInt };
    struct Slot {
        int literal = 0;
        Conversion conversion = AsWritten;
    };
    QString sql;  // markers ?1…?parameters are the statement's own, then one per slot
    QString error;
    int parameters = 0;
    std::vector<Slot> bindings;  // marker ?(parameters + 1 + i) takes bindings[i]
    std::vector<int> pinned;     // the literals whose values are part of the shape
    QStringList columnTypes;     // as Translation::columnTypes
    // A statement the server does not parameterise (joins, subqueries, UNION, GROUP BY,
    // DISTINCT, TOP, INSERT … SELECT): translated as it is written, no text here.
    bool asWritten = false;
    bool ok() const { return error.isEmpty(); }
};
// The translation of a shape, literals as markers where their values do not matter to it.
ShapedTranslation translateShape(const Shape& shape, const SchemaInfo& schema);
// The key of a translation of `shape`: the shape and the values of its pinned literals.
QString variantKey(const Shape& shape, const std::vector<int>& pinned);
// The values the slots of `t` bind for a statement of `t`'s shape, in marker order; false
// when a literal does not convert (a text that is no date): the caller then translates the
// statement as it is written, which gives the server's error as it always has.
bool slotValues(const ShapedTranslation& t, const Shape& shape, std::vector<QVariant>& values);

// Installs on a connection the functions (tsql_plus, GETDATE, DATEADD, DATEDIFF, CONVERT...),
// the "TSQL_CI" collation and the T-SQL LIKE. Call once per opened connection. GETDATE()
// reads the program's clock, sys::now().
void registerFunctions(sqlite3* db);

}  // namespace db::tsql
