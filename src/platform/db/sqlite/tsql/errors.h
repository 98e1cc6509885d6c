#pragma once
// How the stages of the T-SQL layer report a statement they cannot translate. Each stage
// throws Failure; translate() turns it into Translation::error.

#include <QString>
#include <stdexcept>

namespace db::tsql::detail {

struct Failure : std::runtime_error {
    QString message;
    explicit Failure(QString m) : std::runtime_error("tsql"), message(std::move(m)) {}
};

// Deepest nesting of expressions, subqueries and joins the parser accepts. The writer and
// SQLite recurse over the tree, so a bound keeps any input from exhausting the stack;
// SQLite's own expression depth limit is 1000 and the translation adds a level here and
// there, so the bound stays well below it.
constexpr int kMaxNesting = 256;
// Tables one SELECT may join: SQLite plans a join with a 64-bit mask of its tables.
constexpr int kMaxJoinedTables = 64;

// "T-SQL の構文に対応していません: <what>"
[[noreturn]] void unsupported(const QString& what);
// "T-SQL の構文エラー: <what>"
[[noreturn]] void syntaxError(const QString& what);
// An error the server itself raises for the statement, with the server's text.
[[noreturn]] void serverError(const QString& text);

}  // namespace db::tsql::detail
