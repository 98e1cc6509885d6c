#pragma once
// Second stage of the T-SQL layer: the syntax tree the parser builds and the writer reads.
// It holds the statement as written (names unresolved, types unknown).

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace db::tsql::detail {

struct Select;
struct Expr;
using ExprP = std::shared_ptr<Expr>;
using SelectP = std::shared_ptr<Select>;

struct TypeName {
    QString name;  // upper case
    int length = -1, scale = 0;
};

struct Expr {
    enum Kind {
        NumberLiteral,  // s: the digits as written
        TextLiteral,    // s: the value
        BinaryLiteral,  // s: hex digits of 0x…
        NullLiteral,
        Parameter,     // param: number of the "?" marker
        ColumnRef,     // parts: [qualifier…,] column
        Star,          // parts: qualifier of q.*, empty for *
        FunctionCall,  // s: name in upper case; a: arguments
        Negation,      // s: "-" or "+"; a: operand
        Arithmetic,    // s: "+", "-", "*", "/", "%"; a: left, right
        Comparison,    // s: "=", "<>", "<", ">", "<=", ">="; a: left, right
        And,
        Or,
        Not,
        IsNull,          // negated: IS NOT NULL
        Between,         // a: value, low, high
        InList,          // a: value, items…
        InSelect,        // a: value; sub
        Exists,          // sub
        Like,            // a: value, pattern[, escape]
        Case,            // a: [base,] when, then, … [, else]
        ScalarSubquery,  // sub
        Cast,            // a: value; type
        Convert,         // a: value[, style]; type
        TryConvert,      // a: value[, style]; type
        LastIdentity     // @@IDENTITY
    } kind;
    QString s;
    QStringList parts;
    std::vector<ExprP> a;
    SelectP sub;
    bool negated = false;
    bool national = false;  // N'…'
    bool distinct = false;  // COUNT(DISTINCT x)
    bool hasElse = false, simpleCase = false;
    TypeName type;
    int param = 0;
    int literal = -1;  // NumberLiteral, TextLiteral, BinaryLiteral: the token's literal number
    int depth = 1;     // height of the subtree, bounded by kMaxNesting
};

struct TableRef;
using TableRefP = std::shared_ptr<TableRef>;
struct TableRef {
    enum Kind { Table, Derived, Join, Paren } kind;
    QStringList parts;  // table name parts
    QString alias;
    SelectP sub;
    QString joinType;  // "JOIN", "LEFT JOIN", ...
    TableRefP left, right;
    ExprP on;
};

struct SelectItem {
    ExprP e;
    QString alias;
};
struct OrderItem {
    ExprP e;
    bool desc = false;
};
// One SELECT of a (possibly compound) statement.
struct SelectCore {
    bool distinct = false;
    ExprP top;
    std::vector<SelectItem> items;
    std::vector<TableRefP> from;  // comma-separated sources
    ExprP where;
    std::vector<ExprP> groupBy;
    ExprP having;
};
struct Select {
    std::vector<SelectCore> cores;
    std::vector<QString> ops;  // between cores: "UNION", "UNION ALL"
    std::vector<OrderItem> order;
};

struct Assignment {
    QStringList target;
    ExprP value;
};

struct InsertStatement {
    QStringList table;
    QStringList columns;                   // as written; empty: every column
    std::vector<std::vector<ExprP>> rows;  // VALUES (…), (…)
    SelectP select;                        // INSERT … SELECT
};
struct UpdateStatement {
    QStringList target;
    std::vector<Assignment> sets;
    std::vector<TableRefP> from;
    ExprP where;
};
struct DeleteStatement {
    QStringList target;
    QString alias;
    std::vector<TableRefP> from;
    ExprP where;
};

struct Statement {
    enum Kind { Query, Insert, Update, Delete } kind = Query;
    SelectP select;
    InsertStatement insert;
    UpdateStatement update;
    DeleteStatement remove;
};

}  // namespace db::tsql::detail
