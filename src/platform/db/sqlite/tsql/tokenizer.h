#pragma once
// First stage of the T-SQL layer: statement text to tokens. Comments are dropped (block
// comments nest, as the server reads them), N'…' is an ordinary text literal, [names] and
// "names" are quoted names, and each "?" marker gets its 1-based number.

#include <QString>
#include <vector>

namespace db::tsql::detail {

enum class TokenType { Ident, Quoted, Number, String, Binary, Param, Op, Variable, End };

struct Token {
    TokenType type;
    QString text;           // the literal's value, the name, the operator, the hex digits
    int param = 0;          // 1-based number of a "?" marker
    bool reserved = false;  // an Ident that is a reserved word (never a name unless quoted)
    bool national = false;  // a String written N'…'
    int literal = -1;       // a String, Number or Binary: its 0-based number among the literals
};

// The tokens of `s`, ending with one End token. Throws Failure on an unclosed literal,
// name or comment, or a character the language does not use.
std::vector<Token> tokenize(const QString& s);

}  // namespace db::tsql::detail
