#pragma once
// Fourth stage of the T-SQL layer, second half: names to the database's tables and columns.
// A statement's sources are registered left to right as the server binds them; a column
// name is folded once (text::foldName) and looked up in a per-table index that is built
// once per statement, so a statement naming 256 columns costs 256 look-ups, not 256².

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/db/sqlite/tsql/syntax_tree.h"
#include "platform/db/sqlite/tsql/tsql.h"
#include "platform/db/sqlite/tsql/types.h"

namespace db::tsql::detail {

// The columns of one table (or derived table) as a statement sees them. The folded index
// of a table is shared by the statements that name it (see Resolver::columnsOf).
struct ColumnIndex {
    QStringList names;          // declared spelling and order
    QHash<QString, int> index;  // folded name -> position
    // The kinds of the declared types, kept with the types they came from (guarded by the
    // resolver's lock): a whole-row write classifies each type once, not once per statement.
    mutable QStringList types;
    mutable std::vector<Kind> kinds;
};
struct Columns {
    QString lookup;  // name to ask the schema with; empty for a derived table
    std::shared_ptr<const ColumnIndex> columns;
    std::vector<Kind> kinds;  // by position, read on first use
    std::vector<char> kindKnown;
    int kindLookups = 0;
    const QStringList& names() const { return columns->names; }
};
using ColumnsP = std::shared_ptr<Columns>;

// A name's comparison key: text::foldName, with ASCII names (nearly all of them) lower-cased
// directly, which is the same result without the normalisation pass.
QString nameKey(const QString& name);

struct Source {
    QString qualifier;  // how the SQLite text names it: the alias, or the stored table name
    QString key;        // folded alias, or folded table name when there is no alias
    QString table;      // schema look-up name (empty for a derived table)
    QString text;       // the table as SQLite text ("Db"."T"), empty for a derived table
    ColumnsP columns;
    bool used = false;
};

struct Scope {
    std::vector<Source> sources;
    Scope* parent = nullptr;
    // Select-list aliases visible to ORDER BY, by folded name.
    QHash<QString, std::pair<QString, Kind>> aliases;
};

class Resolver {
public:
    explicit Resolver(const SchemaInfo& schema) : schema_(schema) {}

    struct TableName {
        QString text;    // as SQLite text: "Db"."T" or "T"
        QString lookup;  // the name to ask the schema with: Db.T or T
        QString stored;  // the table's stored spelling
    };
    TableName tableName(const QStringList& parts);
    Source tableSource(const QStringList& parts, const QString& alias);
    Source derivedSource(const QString& alias,
                         const std::vector<std::pair<QString, Kind>>& columns);

    // A column reference bound as the server binds it: a qualifier names an alias, or a
    // table that has none; an unqualified name belongs to the innermost scope that has it
    // and must not be found in two of that scope's sources.
    Value column(const Expr& e, Scope& scope);
    // The source a qualifier ("q" of q.*) names, or nullptr.
    Source* qualified(const QString& qualifier, Scope& scope);
    // Position of a column in a source (folded name), or -1.
    int find(const Source& s, const QString& folded) const;
    Kind kindAt(const Source& s, int i);
    // The kind and whole-number range of a column as a write's target.
    Target targetAt(const Source& s, int i);
    // Column i of source s as a value: its text, kind and whole-number range.
    Value bound(const Source& s, int i);

private:
    ColumnsP columnsOf(const QString& lookup);

    const SchemaInfo& schema_;
    QHash<QString, ColumnsP> tables_;  // per statement, by look-up name
};

}  // namespace db::tsql::detail
