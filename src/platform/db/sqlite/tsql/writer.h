#pragma once
// Last stage of the T-SQL layer: the syntax tree written out as SQLite text with SQL
// Server's meaning. Names are bound through the Resolver; text compares under the
// server's collation (TSQL_CI); dates are normalised where they meet a date column; "+"
// is decided on the operands' kinds; functions come from the function table. Parameters
// are written "?N" so that a marker keeps its number when a condition is repeated.

#include <QString>
#include <optional>
#include <vector>

#include "platform/db/sqlite/tsql/resolver.h"
#include "platform/db/sqlite/tsql/syntax_tree.h"
#include "platform/db/sqlite/tsql/tsql.h"
#include "platform/db/sqlite/tsql/types.h"

namespace db::tsql::detail {

using ResultColumns = std::vector<std::pair<QString, Kind>>;

// Simple parameterisation: which literals the writer wrote as markers, and which ones it
// wrote in or whose values it read (pinned).
struct Parameterising {
    int firstMarker = 0;  // the statement's own "?" markers come first
    std::vector<ShapedTranslation::Slot> bindings;
    std::vector<char> written;  // by literal: written as a marker
    std::vector<char> pinned;   // by literal: its value is in the text or decided it
    int keep = 0;               // > 0: literals are written in
};

class Writer {
public:
    explicit Writer(const SchemaInfo& schema, Parameterising* shaping = nullptr)
        : names(schema), shaping_(shaping) {}

    QString statement(const Statement& st);
    // The types of the result columns of the statement written last (a query's), by
    // resultType(): what the engine reads an expression column as.
    QStringList resultTypes;

    // -- expressions (writer.cpp)
    Value expr(const ExprP& e, Scope& scope);
    // Makes `v` a value of kind `target` (date forms and numbers) as the server converts
    // it on assignment or comparison.
    Value coerce(const Value& v, Kind target);
    // A value assigned to a column (INSERT, UPDATE): converted to the column's kind, and a
    // whole number kept within the column's range.
    Value assign(const Value& v, const Target& target);
    QString compare(Value l, const QString& op, Value r);
    Value arithmetic(const Expr& e, Scope& scope);
    Value caseExpr(const Expr& e, Scope& scope);
    // Values of which the result is one (CASE's branches, COALESCE's arguments): converts
    // each to the kind of highest precedence among them, as the server does, and returns
    // that kind (with the whole-number type of highest precedence) and no text.
    Value unify(std::vector<Value*> values);
    Value cast(const Expr& e, Scope& scope);
    // Arguments written and joined with ", ", from argument `from` on.
    QString args(const Expr& e, Scope& scope, size_t from = 0);
    // The canonical date part named by a function's first argument, quoted.
    QString datePart(const Expr& arg, const QString& fn);
    static void arity(const Expr& e, size_t lo, size_t hi);

    // -- functions (writer_functions.cpp): through the function table
    Value function(const Expr& e, Scope& scope);

    // -- SELECT (writer_select.cpp). `columns` receives the result's names and kinds;
    // `targets`, when given, are the columns an INSERT fills; `types`, when given, receives
    // each result column's type as the server gives it (resultType(), empty where unknown).
    QString select(const Select& s, Scope* outer, ResultColumns* columns = nullptr,
                   const std::vector<Target>* targets = nullptr, QStringList* types = nullptr);
    QString fromClause(const std::vector<TableRefP>& from, Scope& scope);

    Resolver names;

    // -- simple parameterisation
    // The literal `e` as a new marker whose value is made by `c`; nullopt where literals are
    // written in (no parameterising, or inside a part that keeps them).
    std::optional<QString> marker(const Expr& e, ShapedTranslation::Conversion c);
    // The value of literal `e` decides the text: statements that differ in it differ in shape.
    void pin(const Expr& e);
    // While one lives, the writer writes literals in (and pins them): parts whose text
    // SQLite reads as more than a value (select-list names, ORDER BY and GROUP BY
    // positions, TOP).
    struct KeepLiterals {
        explicit KeepLiterals(Writer& w, bool keep = true) : p(keep ? w.shaping_ : nullptr) {
            if (p) ++p->keep;
        }
        ~KeepLiterals() {
            if (p) --p->keep;
        }
        KeepLiterals(const KeepLiterals&) = delete;
        KeepLiterals& operator=(const KeepLiterals&) = delete;
        Parameterising* p;
    };

private:
    Parameterising* shaping_;
    QString core(const SelectCore& c, Scope& scope, bool dedupe, ResultColumns* cols,
                 const std::vector<Target>* targets, QStringList* types);
    QString tableRef(const TableRefP& t, Scope& scope);
    Value orderTerm(const ExprP& e, Scope& scope);

    // -- statements (writer_statements.cpp)
    QString insert(const InsertStatement& s);
    QString update(const UpdateStatement& s);
    QString remove(const DeleteStatement& s);

    QStringList lastItems_;  // the written select list of the SELECT written last
};

}  // namespace db::tsql::detail
