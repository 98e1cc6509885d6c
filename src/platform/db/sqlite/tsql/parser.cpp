// Recursive descent over the tokens. Precedence, loosest first: OR, AND, NOT, the
// predicates (comparison, IS NULL, LIKE, BETWEEN, IN), + and -, * / and %, unary sign.

#include "platform/db/sqlite/tsql/parser.h"

#include <algorithm>

#include "platform/db/sqlite/tsql/errors.h"

namespace db::tsql::detail {
namespace {

// Turns one statement's tokens into a syntax tree by recursive descent, reading through the cursor
// p_, which moves forward except for one step back in dottedName. statement() chooses select(),
// insert(), update() or remove() from the first keyword. SELECT cores, joins and expressions call
// into each other, and expr() is entered again from parentheses, subqueries, argument lists and
// CASE arms. Two counters are shared across the recursion: nesting_, raised by a Nesting guard at
// each re-entry point, and tables_, saved and reset around each SELECT core. node() and add() also
// cap each expression tree's depth, and problems are reported through syntaxError or unsupported.
class Parser {
public:
    explicit Parser(std::vector<Token> t) : t_(std::move(t)) {}

    // Counts the levels of recursion the parser is in; past kMaxNesting the statement is
    // refused before the stack or the tree can grow any further.
    struct Nesting {
        explicit Nesting(Parser& p) : p_(p) {
            // The counter is raised before the check, so the guard that would be the
            // (kMaxNesting+1)th one alive refuses: with a limit of 3, the fourth nested guard
            // raises the error.
            if (++p_.nesting_ > kMaxNesting) tooDeep();
        }
        // Leaving a scope gives the level back, so only recursion that is live at the same time
        // counts; sibling subexpressions parsed one after another never add up.
        ~Nesting() { --p_.nesting_; }
        // Copying is deleted so that each guard decrements exactly once for its own increment.
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        Parser& p_;
    };
    // Static so that node() and add(), which are static too, can report the same limit.
    [[noreturn]] static void tooDeep() {
        syntaxError(QStringLiteral("入れ子が深すぎます (上限 %1 段)").arg(kMaxNesting));
    }

    // Lookahead past the end is clamped to the last token, so a test such as isKw("JOIN", 1) at
    // the final token reads that token again instead of going out of range; t_ must not be empty.
    const Token& peek(int k = 0) const { return t_[std::min<size_t>(p_ + k, t_.size() - 1)]; }
    bool isKw(const char* kw, int k = 0) const {
        const Token& tk = peek(k);
        // Keywords are only Ident tokens compared without case, so a quoted [SELECT] never counts
        // as a keyword.
        return tk.type == TokenType::Ident &&
               tk.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool isOp(const char* op, int k = 0) const {
        // Operators compare the whole token text with case, so "<" does not match a "<=" token.
        return peek(k).type == TokenType::Op && peek(k).text == QLatin1String(op);
    }
    bool acceptKw(const char* kw) {
        if (!isKw(kw)) return false;
        ++p_;
        return true;
    }
    bool acceptOp(const char* op) {
        if (!isOp(op)) return false;
        ++p_;
        return true;
    }
    [[noreturn]] void fail() const {
        const Token& tk = peek();
        // Running out of tokens gets its own message; any other token is named by its text.
        if (tk.type == TokenType::End) syntaxError(QStringLiteral("文が途中で終わっています"));
        syntaxError(QStringLiteral("'%1' 付近").arg(tk.text));
    }
    void expectKw(const char* kw) {
        if (!acceptKw(kw)) fail();
    }
    void expectOp(const char* op) {
        if (!acceptOp(op)) fail();
    }
    bool atEnd() {
        // Any run of semicolons is consumed, so "SELECT 1;;" ends cleanly; since it consumes them,
        // statement() calls it once, at the end.
        while (acceptOp(";")) {
        }
        return peek().type == TokenType::End;
    }
    static bool isReserved(const Token& tk) { return tk.type == TokenType::Ident && tk.reserved; }
    QString name() {
        const Token& tk = peek();
        // Quoted identifiers are accepted even when they spell a reserved word; a bare identifier
        // must not be reserved.
        if (tk.type == TokenType::Quoted || (tk.type == TokenType::Ident && !isReserved(tk))) {
            ++p_;
            return tk.text;
        }
        fail();
    }
    // a.b.c, with empty parts for "db..table"
    QStringList dottedName() {
        QStringList parts{name()};
        while (isOp(".")) {
            ++p_;
            if (isOp(".")) {
                parts << QString();
                continue;
            }
            if (isOp("*")) {
                --p_;
                break;
            }
            parts << name();
        }
        return parts;
    }

    // -- expressions: OR < AND < NOT < predicates < + - < * / % < unary
    ExprP expr() {
        // Every full expression passes here, so each parenthesised group, argument, list item and
        // CASE arm counts one level.
        Nesting guard(*this);
        return orExpr();
    }
    ExprP orExpr() {
        ExprP l = andExpr();
        while (acceptKw("OR")) l = node(Expr::Or, {l, andExpr()});
        return l;
    }
    ExprP andExpr() {
        ExprP l = notExpr();
        while (acceptKw("AND")) l = node(Expr::And, {l, notExpr()});
        return l;
    }
    ExprP notExpr() {
        if (acceptKw("NOT")) {
            // Each NOT in a chain takes its own guard, so "NOT NOT NOT …" reaches the nesting
            // limit rather than exhausting the stack.
            Nesting guard(*this);
            return node(Expr::Not, {notExpr()});
        }
        return predicate();
    }
    ExprP predicate() {
        // EXISTS has no left operand; its subquery goes in sub, not in the children.
        if (acceptKw("EXISTS")) {
            expectOp("(");
            auto e = node(Expr::Exists, {});
            e->sub = select();
            expectOp(")");
            return e;
        }
        ExprP l = additive();
        // The loop lets predicates chain left to right, so "a = b = c" becomes
        // Comparison(Comparison(a, b), c).
        for (;;) {
            static const char* cmps[] = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
            bool done = true;
            for (const char* op : cmps) {
                if (isOp(op)) {
                    ++p_;
                    QString o = QLatin1String(op);
                    // Rewrites the three non-standard spellings ("!<" means "not less than", so it
                    // becomes ">="), leaving later stages only the six usual operators.
                    if (o == u"!=") o = QStringLiteral("<>");
                    if (o == u"!<") o = QStringLiteral(">=");
                    if (o == u"!>") o = QStringLiteral("<=");
                    // Quantified comparisons such as "= ALL (SELECT …)" are refused right after
                    // the operator.
                    if (isKw("ALL") || isKw("ANY") || isKw("SOME"))
                        unsupported(peek().text.toUpper());
                    // The right operand is an additive expression, so "a = b + 1" reads as a = (b
                    // + 1), and AND or OR ends the predicate.
                    auto e = node(Expr::Comparison, {l, additive()});
                    e->s = o;
                    l = e;
                    done = false;
                    break;
                }
            }
            if (!done) continue;
            if (isKw("IS")) {
                ++p_;
                auto e = node(Expr::IsNull, {l});
                e->negated = acceptKw("NOT");
                // Only IS NULL and IS NOT NULL exist here; "IS" followed by anything else fails.
                expectKw("NULL");
                l = e;
                continue;
            }
            const bool neg =
                isKw("NOT") && (isKw("LIKE", 1) || isKw("IN", 1) || isKw("BETWEEN", 1));
            if (neg) ++p_;
            if (acceptKw("LIKE")) {
                auto e = node(Expr::Like, {l, additive()});
                // An ESCAPE operand is added as a third child after the pattern.
                if (acceptKw("ESCAPE")) add(e, additive());
                e->negated = neg;
                l = e;
            } else if (acceptKw("BETWEEN")) {
                // Both bounds are additive expressions, so the AND after the lower bound belongs
                // to BETWEEN: "a BETWEEN 1 AND 2 AND b" becomes And(Between(a, 1, 2), b).
                ExprP lo = additive();
                expectKw("AND");
                auto e = node(Expr::Between, {l, lo, additive()});
                e->negated = neg;
                l = e;
            } else if (acceptKw("IN")) {
                expectOp("(");
                ExprP e;
                // A subquery goes in sub, and a value list becomes the children after the tested
                // operand; each list item is a full expression.
                if (isKw("SELECT")) {
                    e = node(Expr::InSelect, {l});
                    e->sub = select();
                } else {
                    e = node(Expr::InList, {l});
                    do add(e, expr());
                    while (acceptOp(","));
                }
                expectOp(")");
                e->negated = neg;
                l = e;
            } else if (isKw("COLLATE")) {
                unsupported(QStringLiteral("COLLATE"));
            } else {
                return l;
            }
        }
    }
    ExprP additive() {
        ExprP l = multiplicative();
        for (;;) {
            if (isOp("+") || isOp("-") || isOp("&") || isOp("|") || isOp("^")) {
                const QString op = peek().text;
                // Bitwise operators are recognised at this level so they get a named "unsupported"
                // error instead of a generic syntax error.
                if (op != u"+" && op != u"-") unsupported(QStringLiteral("ビット演算子 ") + op);
                ++p_;
                auto e = node(Expr::Arithmetic, {l, multiplicative()});
                e->s = op;
                l = e;
            } else {
                return l;
            }
        }
    }
    ExprP multiplicative() {
        ExprP l = unary();
        // Left-associative like the additive level: "a / b * c" becomes (a / b) * c.
        while (isOp("*") || isOp("/") || isOp("%")) {
            const QString op = peek().text;
            ++p_;
            auto e = node(Expr::Arithmetic, {l, unary()});
            e->s = op;
            l = e;
        }
        return l;
    }
    ExprP unary() {
        if (isOp("-") || isOp("+")) {
            const QString op = peek().text;
            ++p_;
            // A run of signs recurses once per sign, so "- -x" becomes Negation(Negation(x)), each
            // level under its own guard.
            Nesting guard(*this);
            auto e = node(Expr::Negation, {unary()});
            e->s = op;
            return e;
        }
        if (isOp("~")) unsupported(QStringLiteral("ビット演算子 ~"));
        return primary();
    }
    TypeName typeName() {
        TypeName t;
        t.name = name().toUpper();
        if (acceptOp("(")) {
            // MAX is recorded as length 0: VARCHAR(MAX) gives length 0, and DECIMAL(10, 2) gives
            // length 10 and scale 2.
            if (acceptKw("MAX"))
                t.length = 0;
            else
                t.length = number();
            if (acceptOp(",")) t.scale = number();
            expectOp(")");
        }
        return t;
    }
    int number() {
        if (peek().type != TokenType::Number) fail();
        // QString::toInt returns 0 for text that is not a plain integer, such as "1.5".
        return t_[p_++].text.toInt();
    }
    ExprP primary() {
        const Token tk = peek();
        switch (tk.type) {
            case TokenType::Number: {
                ++p_;
                auto e = node(Expr::NumberLiteral, {});
                e->s = tk.text;
                e->literal = tk.literal;
                return e;
            }
            case TokenType::String: {
                ++p_;
                auto e = node(Expr::TextLiteral, {});
                e->s = tk.text;
                e->literal = tk.literal;
                e->national = tk.national;
                return e;
            }
            case TokenType::Binary: {
                ++p_;
                auto e = node(Expr::BinaryLiteral, {});
                e->s = tk.text;
                e->literal = tk.literal;
                return e;
            }
            case TokenType::Param: {
                ++p_;
                auto e = node(Expr::Parameter, {});
                e->param = tk.param;
                return e;
            }
            case TokenType::Variable:
                // @@IDENTITY is the only variable accepted; any other variable is refused by name.
                if (tk.text.compare(QLatin1String("@@IDENTITY"), Qt::CaseInsensitive) == 0) {
                    ++p_;
                    return node(Expr::LastIdentity, {});
                }
                unsupported(QStringLiteral("変数 ") + tk.text);
            case TokenType::Op:
                // A grouping leaves no node of its own: "(a + b)" returns the Arithmetic node
                // itself.
                if (tk.text == u"(") {
                    ++p_;
                    if (isKw("SELECT")) {
                        auto e = node(Expr::ScalarSubquery, {});
                        e->sub = select();
                        expectOp(")");
                        return e;
                    }
                    ExprP e = expr();
                    expectOp(")");
                    return e;
                }
                // A bare star, as in COUNT(*), reaches here through expr().
                if (tk.text == u"*") {
                    ++p_;
                    return node(Expr::Star, {});
                }
                fail();
            case TokenType::End:
                fail();
            case TokenType::Ident:
            case TokenType::Quoted:
                break;
        }
        if (tk.type == TokenType::Ident) {
            if (acceptKw("NULL")) return node(Expr::NullLiteral, {});
            // The niladic CURRENT_TIMESTAMP is GETDATE() by another name.
            if (isKw("CURRENT_TIMESTAMP") && !isOp("(", 1)) {
                ++p_;
                auto e = node(Expr::FunctionCall, {});
                e->s = QStringLiteral("GETDATE");
                return e;
            }
            if (acceptKw("CASE")) return caseExpr();
            // Two tokens are skipped at once, the keyword and its "(".
            if (isKw("CAST") && isOp("(", 1)) {
                p_ += 2;
                auto e = node(Expr::Cast, {expr()});
                expectKw("AS");
                e->type = typeName();
                expectOp(")");
                return e;
            }
            // CONVERT puts the type first; an optional third argument (the style) becomes a second
            // child after the converted value.
            if ((isKw("CONVERT") || isKw("TRY_CONVERT")) && isOp("(", 1)) {
                const Expr::Kind k = isKw("CONVERT") ? Expr::Convert : Expr::TryConvert;
                p_ += 2;
                TypeName t = typeName();
                expectOp(",");
                auto e = node(k, {expr()});
                e->type = t;
                if (acceptOp(",")) add(e, expr());
                expectOp(")");
                return e;
            }
            // A reserved word cannot start a name or a call, except LEFT and RIGHT when followed
            // by "(", which are function names as well as join words.
            if (isReserved(tk) && !(isOp("(", 1) && (isKw("LEFT") || isKw("RIGHT")))) fail();
        }
        QStringList parts;
        parts << tk.text;
        ++p_;
        // Only an unquoted identifier followed by "(" is a call, and its name is upper-cased; a
        // quoted name followed by "(" takes the column path and leaves the "(" unread.
        if (isOp("(") && tk.type == TokenType::Ident) {
            ++p_;
            auto e = node(Expr::FunctionCall, {});
            e->s = tk.text.toUpper();
            if (!isOp(")")) {
                // DISTINCT sets a flag and ALL is dropped; an empty list such as GETDATE() leaves
                // the call without children.
                if (acceptKw("DISTINCT"))
                    e->distinct = true;
                else
                    acceptKw("ALL");
                do add(e, expr());
                while (acceptOp(","));
            }
            expectOp(")");
            if (isKw("OVER")) unsupported(QStringLiteral("OVER"));
            return e;
        }
        // Dotted names continue here: "t.*" becomes a Star with parts [t], "db..t.c" becomes [db,
        // "", t, c], and a dotted name followed by "(" is a user-defined function and is refused.
        while (isOp(".")) {
            ++p_;
            if (acceptOp("*")) {
                auto e = node(Expr::Star, {});
                e->parts = parts;
                return e;
            }
            if (isOp(".")) {
                parts << QString();
                continue;
            }
            const Token& nt = peek();
            if (nt.type != TokenType::Ident && nt.type != TokenType::Quoted) fail();
            parts << nt.text;
            ++p_;
            if (isOp("(")) unsupported(QStringLiteral("ユーザー定義関数 ") + parts.join(u'.'));
        }
        auto e = node(Expr::ColumnRef, {});
        e->parts = parts;
        return e;
    }
    ExprP caseExpr() {
        // Children are laid out flat: the operand of a simple CASE first, then WHEN/THEN pairs,
        // then ELSE. "CASE x WHEN 1 THEN 'a' ELSE 'b' END" gives [x, 1, 'a', 'b'], and simpleCase
        // and hasElse tell readers how to split them.
        auto e = node(Expr::Case, {});
        if (!isKw("WHEN")) {
            e->simpleCase = true;
            add(e, expr());
        }
        while (acceptKw("WHEN")) {
            add(e, expr());
            expectKw("THEN");
            add(e, expr());
        }
        if (acceptKw("ELSE")) {
            e->hasElse = true;
            add(e, expr());
        }
        expectKw("END");
        return e;
    }

    // -- SELECT
    SelectP select() {
        Nesting guard(*this);
        auto s = std::make_shared<Select>();
        // cores and ops run in parallel: ops[i] joins cores[i] and cores[i + 1], and ORDER BY
        // applies to the whole compound.
        s->cores.push_back(core());
        for (;;) {
            if (acceptKw("UNION")) {
                s->ops.push_back(acceptKw("ALL") ? QStringLiteral("UNION ALL")
                                                 : QStringLiteral("UNION"));
                // A core after UNION may be wrapped in parentheses; the parentheses leave no trace
                // in the tree.
                if (acceptOp("(")) {
                    s->cores.push_back(core());
                    expectOp(")");
                } else {
                    s->cores.push_back(core());
                }
            } else if (isKw("EXCEPT") || isKw("INTERSECT")) {
                unsupported(peek().text.toUpper());
            } else {
                break;
            }
        }
        if (acceptKw("ORDER")) {
            expectKw("BY");
            do {
                OrderItem o;
                o.e = expr();
                if (acceptKw("DESC"))
                    o.desc = true;
                else
                    acceptKw("ASC");
                s->order.push_back(o);
            } while (acceptOp(","));
        }
        if (isKw("OPTION") || isKw("FOR")) unsupported(peek().text.toUpper());
        return s;
    }
    SelectCore core() {
        // Each core counts its own tables from zero, and the outer count is restored afterwards,
        // so a subquery's tables never count against the query around it.
        const int outerTables = tables_;
        tables_ = 0;
        SelectCore c = coreBody();
        tables_ = outerTables;
        return c;
    }
    SelectCore coreBody() {
        SelectCore c;
        expectKw("SELECT");
        if (acceptKw("DISTINCT"))
            c.distinct = true;
        else
            acceptKw("ALL");
        if (acceptKw("TOP")) {
            if (acceptOp("(")) {
                c.top = expr();
                expectOp(")");
            } else {
                // Without parentheses only a primary is read, because a full expression would take
                // "TOP 5 * FROM t" as the multiplication "5 * …".
                c.top = primary();
            }
            if (isKw("PERCENT")) unsupported(QStringLiteral("TOP … PERCENT"));
            if (isKw("WITH")) unsupported(QStringLiteral("TOP … WITH TIES"));
        }
        do {
            SelectItem it;
            // T-SQL "alias = expression"
            if ((peek().type == TokenType::Quoted ||
                 (peek().type == TokenType::Ident && !isReserved(peek()))) &&
                isOp("=", 1)) {
                it.alias = name();
                ++p_;
                it.e = expr();
            } else {
                it.e = expr();
                if (acceptKw("AS")) {
                    // After AS, the alias may also be a string literal; without AS, a quoted name,
                    // string or unreserved identifier that follows the expression becomes the
                    // alias.
                    it.alias = peek().type == TokenType::String ? t_[p_++].text : name();
                } else if (peek().type == TokenType::Quoted || peek().type == TokenType::String ||
                           (peek().type == TokenType::Ident && !isReserved(peek()))) {
                    it.alias = t_[p_++].text;
                }
            }
            c.items.push_back(it);
        } while (acceptOp(","));
        if (isKw("INTO")) unsupported(QStringLiteral("SELECT … INTO"));
        if (acceptKw("FROM")) c.from = fromList();
        if (acceptKw("WHERE")) c.where = expr();
        if (acceptKw("GROUP")) {
            expectKw("BY");
            do c.groupBy.push_back(expr());
            while (acceptOp(","));
            if (isKw("WITH")) unsupported(QStringLiteral("GROUP BY … WITH"));
        }
        if (acceptKw("HAVING")) c.having = expr();
        return c;
    }
    std::vector<TableRefP> fromList() {
        std::vector<TableRefP> v;
        // Comma-separated sources stay separate entries; each one may be a chain of joins.
        do v.push_back(joined());
        while (acceptOp(","));
        return v;
    }
    TableRefP joined() {
        // Joins build left-deep: "a JOIN b ON … LEFT JOIN c ON …" becomes Join(Join(a, b), c).
        TableRefP l = tablePrimary();
        for (;;) {
            QString type;
            if (acceptKw("JOIN"))
                type = QStringLiteral("JOIN");
            else if (isKw("INNER") && isKw("JOIN", 1)) {
                p_ += 2;
                type = QStringLiteral("JOIN");
            } else if (isKw("LEFT") || isKw("RIGHT") || isKw("FULL")) {
                // Outer joins are reduced to one spelling: "LEFT OUTER JOIN" and "LEFT JOIN" both
                // give "LEFT JOIN", and INNER JOIN gives plain "JOIN".
                type = peek().text.toUpper();
                ++p_;
                acceptKw("OUTER");
                if (isKw("LOOP") || isKw("HASH") || isKw("MERGE"))
                    unsupported(QStringLiteral("結合ヒント ") + peek().text.toUpper());
                expectKw("JOIN");
                type += QStringLiteral(" JOIN");
            } else if (isKw("CROSS") && isKw("JOIN", 1)) {
                p_ += 2;
                type = QStringLiteral("CROSS JOIN");
            } else if (isKw("CROSS") || isKw("OUTER"))
                unsupported(peek().text.toUpper() + QStringLiteral(" APPLY"));
            else
                return l;
            auto j = std::make_shared<TableRef>();
            j->kind = TableRef::Join;
            j->joinType = type;
            j->left = l;
            j->right = tablePrimary();
            // Every join except CROSS JOIN needs an ON condition.
            if (type != u"CROSS JOIN") {
                expectKw("ON");
                j->on = expr();
            }
            l = j;
        }
    }
    TableRefP tablePrimary() {
        Nesting guard(*this);
        auto t = std::make_shared<TableRef>();
        // A derived table counts as one table of the enclosing SELECT, and its own tables count
        // inside it. A parenthesised join returns early, so it takes no alias or hints.
        if (acceptOp("(")) {
            if (isKw("SELECT")) {
                countTable();
                t->kind = TableRef::Derived;
                t->sub = select();
                expectOp(")");
            } else {
                t->kind = TableRef::Paren;
                t->left = joined();
                expectOp(")");
                return t;
            }
        } else {
            countTable();
            t->kind = TableRef::Table;
            t->parts = dottedName();
            if (isOp("(")) unsupported(QStringLiteral("テーブル値関数 ") + t->parts.join(u'.'));
        }
        if (acceptKw("AS"))
            t->alias = name();
        else if (peek().type == TokenType::Quoted ||
                 (peek().type == TokenType::Ident && !isReserved(peek())))
            t->alias = name();
        tableHints();
        return t;
    }
    // WITH (NOLOCK) and the like change locking only; SQLite has nothing to lock per row.
    void tableHints() {
        // Every token up to the first ")" is skipped unread; running out of tokens first is a
        // syntax error.
        if (isKw("WITH") && isOp("(", 1)) {
            p_ += 2;
            while (!isOp(")")) {
                if (peek().type == TokenType::End) fail();
                ++p_;
            }
            ++p_;
        }
    }

    // -- INSERT / UPDATE / DELETE
    InsertStatement insert() {
        InsertStatement s;
        // INTO is optional. Row widths are checked only when a column list is given, so "(a, b)
        // VALUES (1, 2), (3)" fails on its second row.
        acceptKw("INTO");
        s.table = dottedName();
        if (acceptOp("(")) {
            do s.columns << name();
            while (acceptOp(","));
            expectOp(")");
        }
        if (acceptKw("VALUES")) {
            do {
                expectOp("(");
                std::vector<ExprP> row;
                do {
                    if (isKw("DEFAULT")) unsupported(QStringLiteral("VALUES の DEFAULT"));
                    row.push_back(expr());
                } while (acceptOp(","));
                expectOp(")");
                if (!s.columns.isEmpty() && qsizetype(row.size()) != s.columns.size())
                    syntaxError(QStringLiteral("INSERT の列数と値の数が一致しません"));
                s.rows.push_back(std::move(row));
            } while (acceptOp(","));
            return s;
        }
        if (isKw("SELECT")) {
            s.select = select();
            return s;
        }
        if (isKw("DEFAULT")) unsupported(QStringLiteral("DEFAULT VALUES"));
        if (isKw("EXEC") || isKw("EXECUTE")) unsupported(QStringLiteral("INSERT … EXEC"));
        fail();
    }
    UpdateStatement update() {
        UpdateStatement s;
        if (isKw("TOP")) unsupported(QStringLiteral("UPDATE TOP"));
        s.target = dottedName();
        tableHints();
        expectKw("SET");
        do {
            if (peek().type == TokenType::Variable)
                unsupported(QStringLiteral("SET の変数 ") + peek().text);
            Assignment a;
            // Targets are dotted names, so "SET t.col = …" is accepted as well as a bare column.
            a.target = dottedName();
            expectOp("=");
            a.value = expr();
            s.sets.push_back(a);
        } while (acceptOp(","));
        if (acceptKw("FROM")) s.from = fromList();
        if (acceptKw("WHERE")) s.where = expr();
        if (isKw("OUTPUT")) unsupported(QStringLiteral("OUTPUT"));
        return s;
    }
    DeleteStatement remove() {
        DeleteStatement s;
        if (isKw("TOP")) unsupported(QStringLiteral("DELETE TOP"));
        // The first FROM is optional and may be followed by an alias; a second FROM introduces the
        // sources of a joined delete.
        acceptKw("FROM");
        s.target = dottedName();
        if (peek().type == TokenType::Quoted ||
            (peek().type == TokenType::Ident && !isReserved(peek())))
            s.alias = name();
        tableHints();
        if (acceptKw("FROM")) s.from = fromList();
        if (acceptKw("WHERE")) s.where = expr();
        if (isKw("OUTPUT")) unsupported(QStringLiteral("OUTPUT"));
        return s;
    }
    Statement statement() {
        Statement st;
        if (isKw("SELECT")) {
            st.kind = Statement::Query;
            st.select = select();
        } else if (acceptKw("INSERT")) {
            st.kind = Statement::Insert;
            st.insert = insert();
        } else if (acceptKw("UPDATE")) {
            st.kind = Statement::Update;
            st.update = update();
        } else if (acceptKw("DELETE")) {
            st.kind = Statement::Delete;
            st.remove = remove();
        } else if (isOp("(")) {
            fail();
        } else if (peek().type == TokenType::End) {
            syntaxError(QStringLiteral("文がありません"));
        } else {
            unsupported(peek().text.toUpper());
        }
        if (!atEnd()) {
            // Anything after the statement except semicolons is an error; a second statement
            // keyword gets its own message.
            if (isKw("SELECT") || isKw("INSERT") || isKw("UPDATE") || isKw("DELETE"))
                unsupported(QStringLiteral("複数の文"));
            fail();
        }
        return st;
    }

    // Each SELECT joins at most kMaxJoinedTables tables (subqueries count for themselves).
    void countTable() {
        // Called once per base table or derived table as tablePrimary reads it, so the limit is
        // checked the moment a core goes over it.
        if (++tables_ > kMaxJoinedTables)
            unsupported(
                QStringLiteral("%1 を超えるテーブルの結合 (上限 %1)").arg(kMaxJoinedTables));
    }

    std::vector<Token> t_;
    size_t p_ = 0;

private:
    // A node's depth is one more than its deepest child's. This catches trees that grow without
    // recursion, such as "1+1+1+…", which loops in additive() and never raises nesting_.
    static ExprP node(Expr::Kind k, std::vector<ExprP> a) {
        auto e = std::make_shared<Expr>();
        e->kind = k;
        e->a = std::move(a);
        for (const ExprP& c : e->a) e->depth = std::max(e->depth, c->depth + 1);
        if (e->depth > kMaxNesting) tooDeep();
        return e;
    }
    static void add(const ExprP& e, ExprP child) {
        // Applies the same depth rule to children appended after the node was made, such as IN
        // list items, function arguments and CASE arms.
        e->depth = std::max(e->depth, child->depth + 1);
        if (e->depth > kMaxNesting) tooDeep();
        e->a.push_back(std::move(child));
    }
    int nesting_ = 0;
    int tables_ = 0;
};

}  // namespace

Statement parse(std::vector<Token> tokens) {
    // Each call builds a fresh Parser, so the cursor and both counters start at zero.
    Parser p(std::move(tokens));
    return p.statement();
}

}  // namespace db::tsql::detail
