// T-SQL to SQLite. The statement is tokenised and parsed into a small syntax tree, then
// written out again with each construct given SQL Server's meaning: names resolved
// against the schema, text compared under the server's collation, dates normalised where
// they meet a date column, "+" decided on the operands, T-SQL functions mapped to the
// layer's own SQLite functions. Parameters become "?N" so that a marker keeps its number
// when the translation repeats a condition.

#include <QHash>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/db/sqlite/tsql/internal.h"
#include "platform/db/sqlite/tsql/tsql.h"

namespace db::tsql {
namespace {

const QString kUnsupported = QStringLiteral("T-SQL の構文に対応していません: ");
const QString kSyntax = QStringLiteral("T-SQL の構文エラー: ");

struct Failure : std::runtime_error {
    QString message;
    explicit Failure(QString m) : std::runtime_error("tsql"), message(std::move(m)) {}
};
[[noreturn]] void unsupported(const QString& what) { throw Failure(kUnsupported + what); }

// ---- tokens -------------------------------------------------------------------------

enum class T { Ident, Quoted, Number, String, Binary, Param, Op, Variable, End };
struct Token {
    T type;
    QString text;
    int param = 0;  // 1-based number of a "?" marker
};

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    int params = 0;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto isIdentStart = [](QChar c) {
        return c.isLetter() || c == u'_' || c == u'#' || c.unicode() >= 0x80;
    };
    auto isIdentPart = [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$' || c.unicode() >= 0x80;
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace() || c.unicode() == 0x3000) {
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            int depth = 0;  // T-SQL block comments nest
            do {
                if (i + 1 < n && s[i] == u'/' && s[i + 1] == u'*') {
                    ++depth;
                    i += 2;
                } else if (i + 1 < n && s[i] == u'*' && s[i + 1] == u'/') {
                    --depth;
                    i += 2;
                } else if (i >= n)
                    throw Failure(kSyntax + QStringLiteral("コメントが閉じていません"));
                else
                    ++i;
            } while (depth > 0);
            continue;
        }
        if ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'') {
            ++i;
            continue;
        }
        if (c == u'\'') {
            QString v;
            ++i;
            for (;;) {
                if (i >= n) throw Failure(kSyntax + QStringLiteral("文字列が閉じていません"));
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        v += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                v += s[i++];
            }
            out.push_back({T::String, v});
            continue;
        }
        if (c == u'[' || c == u'"') {
            const QChar close = c == u'[' ? u']' : u'"';
            QString v;
            ++i;
            for (;;) {
                if (i >= n) throw Failure(kSyntax + QStringLiteral("名前が閉じていません"));
                if (s[i] == close) {
                    if (i + 1 < n && s[i + 1] == close) {
                        v += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                v += s[i++];
            }
            out.push_back({T::Quoted, v});
            continue;
        }
        if (c == u'0' && i + 1 < n && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
            qsizetype j = i + 2;
            while (j < n && isxdigit(s[j].toLatin1())) ++j;
            QString hex = s.mid(i + 2, j - i - 2);
            if (hex.size() % 2) hex.prepend(u'0');
            out.push_back({T::Binary, hex});
            i = j;
            continue;
        }
        if ((c.isDigit() && c.unicode() < 0x80) || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && s[j].isDigit() && s[j].unicode() < 0x80) ++j;
            if (j < n && s[j] == u'.') {
                ++j;
                while (j < n && s[j].isDigit()) ++j;
            }
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-')) ++k;
                if (k < n && s[k].isDigit()) {
                    j = k;
                    while (j < n && s[j].isDigit()) ++j;
                }
            }
            out.push_back({T::Number, s.mid(i, j - i)});
            i = j;
            continue;
        }
        if (c == u'@') {
            qsizetype j = i + 1;
            while (j < n && (s[j] == u'@' || isIdentPart(s[j]))) ++j;
            out.push_back({T::Variable, s.mid(i, j - i)});
            i = j;
            continue;
        }
        if (isIdentStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isIdentPart(s[j])) ++j;
            out.push_back({T::Ident, s.mid(i, j - i)});
            i = j;
            continue;
        }
        if (c == u'?') {
            out.push_back({T::Param, QStringLiteral("?"), ++params});
            ++i;
            continue;
        }
        static const QString two[] = {QStringLiteral("<>"), QStringLiteral("!="),
                                      QStringLiteral("<="), QStringLiteral(">="),
                                      QStringLiteral("!<"), QStringLiteral("!>")};
        bool matched = false;
        for (const QString& op : two) {
            if (s.mid(i, 2) == op) {
                out.push_back({T::Op, op});
                i += 2;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        if (QStringLiteral("=<>+-*/%(),.;~&|^").contains(c)) {
            out.push_back({T::Op, QString(c)});
            ++i;
            continue;
        }
        throw Failure(kSyntax + QStringLiteral("不明な文字 '%1'").arg(c));
    }
    out.push_back({T::End, QString()});
    return out;
}

// ---- syntax tree --------------------------------------------------------------------

struct Select;
struct Expr;
using ExprP = std::shared_ptr<Expr>;
using SelectP = std::shared_ptr<Select>;

struct TypeName {
    QString name;  // upper case
    int length = -1, scale = 0;
};

struct Expr {
    enum K {
        Number,
        String,
        Binary,
        Null,
        Param,
        Column,
        Star,
        Func,
        Unary,
        Binary_,
        Compare,
        And,
        Or,
        Not,
        IsNull,
        Between,
        InList,
        InSelect,
        Exists,
        Like,
        Case,
        Subquery,
        Cast,
        Convert,
        Identity
    } k;
    QString s;             // operator, function name, literal text
    QStringList parts;     // column name parts
    std::vector<ExprP> a;  // operands
    SelectP sub;
    bool negated = false;
    bool distinct = false;  // COUNT(DISTINCT x)
    bool hasElse = false, simpleCase = false;
    TypeName type;
    int param = 0;
};

struct TableRef;
using TableRefP = std::shared_ptr<TableRef>;
struct TableRef {
    enum K { Table, Derived, Join, Paren } k;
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
struct Core {
    bool distinct = false;
    ExprP top;
    std::vector<SelectItem> items;
    std::vector<TableRefP> from;  // comma-separated sources
    ExprP where;
    std::vector<ExprP> groupBy;
    ExprP having;
};
struct Select {
    std::vector<Core> cores;
    std::vector<QString> ops;  // between cores: "UNION", "UNION ALL"
    std::vector<OrderItem> order;
};

struct Assignment {
    QStringList target;
    ExprP value;
};

// ---- parser -------------------------------------------------------------------------

const QStringList kReserved = {
    QStringLiteral("SELECT"),    QStringLiteral("FROM"),    QStringLiteral("WHERE"),
    QStringLiteral("GROUP"),     QStringLiteral("ORDER"),   QStringLiteral("HAVING"),
    QStringLiteral("UNION"),     QStringLiteral("JOIN"),    QStringLiteral("INNER"),
    QStringLiteral("LEFT"),      QStringLiteral("RIGHT"),   QStringLiteral("FULL"),
    QStringLiteral("OUTER"),     QStringLiteral("CROSS"),   QStringLiteral("ON"),
    QStringLiteral("AND"),       QStringLiteral("OR"),      QStringLiteral("NOT"),
    QStringLiteral("AS"),        QStringLiteral("SET"),     QStringLiteral("VALUES"),
    QStringLiteral("INTO"),      QStringLiteral("WITH"),    QStringLiteral("EXCEPT"),
    QStringLiteral("INTERSECT"), QStringLiteral("OPTION"),  QStringLiteral("FOR"),
    QStringLiteral("WHEN"),      QStringLiteral("THEN"),    QStringLiteral("ELSE"),
    QStringLiteral("END"),       QStringLiteral("IS"),      QStringLiteral("IN"),
    QStringLiteral("LIKE"),      QStringLiteral("BETWEEN"), QStringLiteral("BY"),
    QStringLiteral("ASC"),       QStringLiteral("DESC"),    QStringLiteral("CASE"),
    QStringLiteral("NULL"),      QStringLiteral("COLLATE"), QStringLiteral("ESCAPE"),
    QStringLiteral("APPLY"),     QStringLiteral("PIVOT"),   QStringLiteral("TOP"),
    QStringLiteral("DISTINCT"),  QStringLiteral("EXISTS"),  QStringLiteral("DEFAULT")};

class Parser {
public:
    explicit Parser(std::vector<Token> t) : t_(std::move(t)) {}

    const Token& peek(int k = 0) const { return t_[std::min<size_t>(p_ + k, t_.size() - 1)]; }
    bool isKw(const char* kw, int k = 0) const {
        const Token& tk = peek(k);
        return tk.type == T::Ident && tk.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool isOp(const char* op, int k = 0) const {
        return peek(k).type == T::Op && peek(k).text == QLatin1String(op);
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
        if (tk.type == T::End) throw Failure(kSyntax + QStringLiteral("文が途中で終わっています"));
        throw Failure(kSyntax + QStringLiteral("'%1' 付近").arg(tk.text));
    }
    void expectKw(const char* kw) {
        if (!acceptKw(kw)) fail();
    }
    void expectOp(const char* op) {
        if (!acceptOp(op)) fail();
    }
    bool atEnd() {
        while (acceptOp(";")) {
        }
        return peek().type == T::End;
    }
    bool isReserved(const Token& tk) const {
        return tk.type == T::Ident && kReserved.contains(tk.text, Qt::CaseInsensitive);
    }
    QString name() {
        const Token& tk = peek();
        if (tk.type == T::Quoted || (tk.type == T::Ident && !isReserved(tk))) {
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
    ExprP expr() { return orExpr(); }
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
        if (acceptKw("NOT")) return node(Expr::Not, {notExpr()});
        return predicate();
    }
    ExprP predicate() {
        if (acceptKw("EXISTS")) {
            expectOp("(");
            auto e = node(Expr::Exists, {});
            e->sub = select();
            expectOp(")");
            return e;
        }
        ExprP l = additive();
        for (;;) {
            static const char* cmps[] = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>"};
            bool done = true;
            for (const char* op : cmps) {
                if (isOp(op)) {
                    ++p_;
                    QString o = QLatin1String(op);
                    if (o == u"!=") o = QStringLiteral("<>");
                    if (o == u"!<") o = QStringLiteral(">=");
                    if (o == u"!>") o = QStringLiteral("<=");
                    if (isKw("ALL") || isKw("ANY") || isKw("SOME"))
                        unsupported(peek().text.toUpper());
                    auto e = node(Expr::Compare, {l, additive()});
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
                expectKw("NULL");
                l = e;
                continue;
            }
            const bool neg =
                isKw("NOT") && (isKw("LIKE", 1) || isKw("IN", 1) || isKw("BETWEEN", 1));
            if (neg) ++p_;
            if (acceptKw("LIKE")) {
                auto e = node(Expr::Like, {l, additive()});
                if (acceptKw("ESCAPE")) e->a.push_back(additive());
                e->negated = neg;
                l = e;
            } else if (acceptKw("BETWEEN")) {
                ExprP lo = additive();
                expectKw("AND");
                auto e = node(Expr::Between, {l, lo, additive()});
                e->negated = neg;
                l = e;
            } else if (acceptKw("IN")) {
                expectOp("(");
                ExprP e;
                if (isKw("SELECT")) {
                    e = node(Expr::InSelect, {l});
                    e->sub = select();
                } else {
                    e = node(Expr::InList, {l});
                    do e->a.push_back(expr());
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
                if (op != u"+" && op != u"-") unsupported(QStringLiteral("ビット演算子 ") + op);
                ++p_;
                auto e = node(Expr::Binary_, {l, multiplicative()});
                e->s = op;
                l = e;
            } else {
                return l;
            }
        }
    }
    ExprP multiplicative() {
        ExprP l = unary();
        while (isOp("*") || isOp("/") || isOp("%")) {
            const QString op = peek().text;
            ++p_;
            auto e = node(Expr::Binary_, {l, unary()});
            e->s = op;
            l = e;
        }
        return l;
    }
    ExprP unary() {
        if (isOp("-") || isOp("+")) {
            const QString op = peek().text;
            ++p_;
            auto e = node(Expr::Unary, {unary()});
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
        if (peek().type != T::Number) fail();
        return t_[p_++].text.toInt();
    }
    ExprP primary() {
        const Token tk = peek();
        switch (tk.type) {
            case T::Number: {
                ++p_;
                auto e = node(Expr::Number, {});
                e->s = tk.text;
                return e;
            }
            case T::String: {
                ++p_;
                auto e = node(Expr::String, {});
                e->s = tk.text;
                return e;
            }
            case T::Binary: {
                ++p_;
                auto e = node(Expr::Binary, {});
                e->s = tk.text;
                return e;
            }
            case T::Param: {
                ++p_;
                auto e = node(Expr::Param, {});
                e->param = tk.param;
                return e;
            }
            case T::Variable:
                if (tk.text.compare(QLatin1String("@@IDENTITY"), Qt::CaseInsensitive) == 0) {
                    ++p_;
                    return node(Expr::Identity, {});
                }
                unsupported(QStringLiteral("変数 ") + tk.text);
            case T::Op:
                if (tk.text == u"(") {
                    ++p_;
                    if (isKw("SELECT")) {
                        auto e = node(Expr::Subquery, {});
                        e->sub = select();
                        expectOp(")");
                        return e;
                    }
                    ExprP e = expr();
                    expectOp(")");
                    return e;
                }
                if (tk.text == u"*") {
                    ++p_;
                    return node(Expr::Star, {});
                }
                fail();
            case T::End:
                fail();
            case T::Ident:
            case T::Quoted:
                break;
        }
        if (tk.type == T::Ident) {
            if (acceptKw("NULL")) return node(Expr::Null, {});
            if (acceptKw("CASE")) return caseExpr();
            if (isKw("CAST") && isOp("(", 1)) {
                p_ += 2;
                auto e = node(Expr::Cast, {expr()});
                expectKw("AS");
                e->type = typeName();
                expectOp(")");
                return e;
            }
            if (isKw("CONVERT") && isOp("(", 1)) {
                p_ += 2;
                TypeName t = typeName();
                expectOp(",");
                auto e = node(Expr::Convert, {expr()});
                e->type = t;
                if (acceptOp(",")) e->a.push_back(expr());
                expectOp(")");
                return e;
            }
            if (isReserved(tk) && !(isOp("(", 1) && (isKw("LEFT") || isKw("RIGHT")))) fail();
        }
        QStringList parts;
        parts << tk.text;
        ++p_;
        if (isOp("(") && tk.type == T::Ident) {
            ++p_;
            auto e = node(Expr::Func, {});
            e->s = tk.text.toUpper();
            if (!isOp(")")) {
                if (acceptKw("DISTINCT"))
                    e->distinct = true;
                else
                    acceptKw("ALL");
                do e->a.push_back(expr());
                while (acceptOp(","));
            }
            expectOp(")");
            if (isKw("OVER")) unsupported(QStringLiteral("OVER"));
            return e;
        }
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
            if (nt.type != T::Ident && nt.type != T::Quoted) fail();
            parts << nt.text;
            ++p_;
            if (isOp("(")) unsupported(QStringLiteral("ユーザー定義関数 ") + parts.join(u'.'));
        }
        auto e = node(Expr::Column, {});
        e->parts = parts;
        return e;
    }
    ExprP caseExpr() {
        auto e = node(Expr::Case, {});
        if (!isKw("WHEN")) {
            e->simpleCase = true;
            e->a.push_back(expr());
        }
        while (acceptKw("WHEN")) {
            e->a.push_back(expr());
            expectKw("THEN");
            e->a.push_back(expr());
        }
        if (acceptKw("ELSE")) {
            e->hasElse = true;
            e->a.push_back(expr());
        }
        expectKw("END");
        return e;
    }

    // -- SELECT
    SelectP select() {
        auto s = std::make_shared<Select>();
        s->cores.push_back(core());
        for (;;) {
            if (acceptKw("UNION")) {
                s->ops.push_back(acceptKw("ALL") ? QStringLiteral("UNION ALL")
                                                 : QStringLiteral("UNION"));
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
    Core core() {
        Core c;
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
                c.top = primary();
            }
            if (isKw("PERCENT")) unsupported(QStringLiteral("TOP … PERCENT"));
            if (isKw("WITH")) unsupported(QStringLiteral("TOP … WITH TIES"));
        }
        do {
            SelectItem it;
            // T-SQL "alias = expression"
            if ((peek().type == T::Quoted || (peek().type == T::Ident && !isReserved(peek()))) &&
                isOp("=", 1)) {
                it.alias = name();
                ++p_;
                it.e = expr();
            } else {
                it.e = expr();
                if (acceptKw("AS")) {
                    it.alias = peek().type == T::String ? t_[p_++].text : name();
                } else if (peek().type == T::Quoted || peek().type == T::String ||
                           (peek().type == T::Ident && !isReserved(peek()))) {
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
        do v.push_back(joined());
        while (acceptOp(","));
        return v;
    }
    TableRefP joined() {
        TableRefP l = tablePrimary();
        for (;;) {
            QString type;
            if (acceptKw("JOIN"))
                type = QStringLiteral("JOIN");
            else if (isKw("INNER") && isKw("JOIN", 1)) {
                p_ += 2;
                type = QStringLiteral("JOIN");
            } else if (isKw("LEFT") || isKw("RIGHT") || isKw("FULL")) {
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
            j->k = TableRef::Join;
            j->joinType = type;
            j->left = l;
            j->right = tablePrimary();
            if (type != u"CROSS JOIN") {
                expectKw("ON");
                j->on = expr();
            }
            l = j;
        }
    }
    TableRefP tablePrimary() {
        auto t = std::make_shared<TableRef>();
        if (acceptOp("(")) {
            if (isKw("SELECT")) {
                t->k = TableRef::Derived;
                t->sub = select();
                expectOp(")");
            } else {
                t->k = TableRef::Paren;
                t->left = joined();
                expectOp(")");
                return t;
            }
        } else {
            t->k = TableRef::Table;
            t->parts = dottedName();
            if (isOp("(")) unsupported(QStringLiteral("テーブル値関数 ") + t->parts.join(u'.'));
        }
        if (acceptKw("AS"))
            t->alias = name();
        else if (peek().type == T::Quoted || (peek().type == T::Ident && !isReserved(peek())))
            t->alias = name();
        tableHints();
        return t;
    }
    // WITH (NOLOCK) and the like change locking only; SQLite has nothing to lock per row.
    void tableHints() {
        if (isKw("WITH") && isOp("(", 1)) {
            p_ += 2;
            while (!isOp(")")) {
                if (peek().type == T::End) fail();
                ++p_;
            }
            ++p_;
        }
    }

    std::vector<Token> t_;
    size_t p_ = 0;

private:
    static ExprP node(Expr::K k, std::vector<ExprP> a) {
        auto e = std::make_shared<Expr>();
        e->k = k;
        e->a = std::move(a);
        return e;
    }
};

// ---- writer -------------------------------------------------------------------------

enum class Kind { Unknown, Int, Num, Text, Date, DateTime, Bin, Null };

Kind kindOfType(const QString& declared) {
    const QString t = declared.toUpper();
    if (t.contains(u"DATETIME") || t.contains(u"SMALLDATETIME")) return Kind::DateTime;
    if (t.startsWith(u"DATE")) return Kind::Date;
    if (t.contains(u"INT") || t == u"BIT") return Kind::Int;
    if (t.startsWith(u"NUMERIC") || t.startsWith(u"DECIMAL") || t.startsWith(u"FLOAT") ||
        t.startsWith(u"REAL") || t.contains(u"MONEY") || t.startsWith(u"DOUBLE"))
        return Kind::Num;
    if (t.contains(u"CHAR") || t.contains(u"TEXT") || t.contains(u"CLOB")) return Kind::Text;
    if (t.contains(u"BINARY") || t.contains(u"IMAGE") || t.contains(u"BLOB")) return Kind::Bin;
    return Kind::Unknown;
}
bool numeric(Kind k) { return k == Kind::Int || k == Kind::Num; }
bool dateKind(Kind k) { return k == Kind::Date || k == Kind::DateTime; }
bool textish(Kind k) { return k == Kind::Text || k == Kind::Unknown; }

struct Out {
    QString sql;
    Kind kind = Kind::Unknown;
    bool column = false;            // a bare column: carries its declared affinity
    const Expr* literal = nullptr;  // string literal
    bool param = false;
};

QString quoteId(const QString& s) {
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}
QString quoteText(const QString& s) {
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return u'\'' + q + u'\'';
}

struct Source {
    QString qualifier;  // alias, or the table name
    QString table;      // resolved table name (empty for a derived table)
    QStringList columns;
    std::vector<Kind> kinds;
    bool used = false;
};

struct Scope {
    std::vector<Source> sources;
    const Scope* parent = nullptr;
    // select-list aliases visible to ORDER BY
    QHash<QString, std::pair<QString, Kind>> aliases;
};

class Writer {
public:
    explicit Writer(const SchemaInfo& schema) : schema_(schema) {}

    // -- names
    QString resolveTable(const QString& written) const {
        if (schema_.hasTable(written)) return written;
        const QString norm = written.normalized(QString::NormalizationForm_KC);
        if (norm != written && schema_.hasTable(norm)) return norm;
        return written;
    }
    // Table reference text and the name to look columns up by.
    std::pair<QString, QString> tableName(const QStringList& parts) const {
        QStringList p = parts;
        for (QString& s : p) s = s.trimmed();
        QString db;
        QString table = p.last();
        if (p.size() == 3 || p.size() == 4) db = p[p.size() - 3];  // Db.dbo.T / Server.Db.dbo.T
        if (p.size() > 4) unsupported(QStringLiteral("名前 ") + parts.join(u'.'));
        const QString resolved = resolveTable(db.isEmpty() ? table : db + u'.' + table);
        if (!db.isEmpty()) {
            const QString t =
                resolved.contains(u'.') ? resolved.section(u'.', 1) : resolveTable(table);
            return {quoteId(db) + u'.' + quoteId(t), t};
        }
        return {quoteId(resolved), resolved};
    }
    Source tableSource(const QStringList& parts, const QString& alias) const {
        Source s;
        auto [text, table] = tableName(parts);
        s.table = table;
        s.qualifier = alias.isEmpty() ? table : alias;
        s.columns = schema_.columns(table);
        for (const QString& c : s.columns)
            s.kinds.push_back(kindOfType(schema_.columnType(table, c).value_or(QString())));
        return s;
    }

    Out column(const Expr& e, Scope& scope) {
        QStringList parts = e.parts;
        if (parts.size() > 2) parts = parts.mid(parts.size() - 2);  // Db.dbo.T.col → T.col
        const QString col = parts.last().trimmed();
        const QString key = detail::nameKey(col);
        for (Scope* s = &scope; s; s = const_cast<Scope*>(s->parent)) {
            for (Source& src : s->sources) {
                if (parts.size() == 2 &&
                    detail::nameKey(src.qualifier) != detail::nameKey(parts[0].trimmed()) &&
                    detail::nameKey(src.table) != detail::nameKey(parts[0].trimmed()))
                    continue;
                for (int i = 0; i < src.columns.size(); ++i) {
                    if (detail::nameKey(src.columns[i]) == key) {
                        src.used = true;
                        Out o;
                        o.sql = quoteId(src.qualifier) + u'.' + quoteId(src.columns[i]);
                        o.kind = src.kinds[size_t(i)];
                        o.column = true;
                        return o;
                    }
                }
                if (parts.size() == 2) {
                    // A known source without the column (or one the schema does not know):
                    // pass the name on and let the engine report it.
                    src.used = true;
                    return Out{quoteId(src.qualifier) + u'.' + quoteId(col), Kind::Unknown, true};
                }
            }
        }
        if (parts.size() == 1) {
            auto it = scope.aliases.find(key);
            if (it != scope.aliases.end()) return Out{quoteId(it->first), it->second, false};
        }
        Out o;
        o.sql =
            parts.size() == 2 ? quoteId(parts[0].trimmed()) + u'.' + quoteId(col) : quoteId(col);
        o.column = true;
        return o;
    }

    // -- values meeting a type
    static std::optional<QString> numberLiteral(const QString& text) {
        const QString t = text.trimmed();
        if (t.isEmpty()) return QStringLiteral("0");
        bool ok = false;
        const qint64 i = t.toLongLong(&ok);
        if (ok) return QString::number(i);
        const double d = t.toDouble(&ok);
        if (ok) return QString::number(d, 'g', 17);
        return std::nullopt;
    }
    // Makes `o` a value of kind `target` (date forms and numbers) as the server would
    // convert it on assignment or comparison.
    Out coerce(const Out& o, Kind target) {
        if (o.kind == Kind::Null) return o;
        if (dateKind(target)) {
            if (o.kind == target) return o;
            if (o.literal) {
                const auto dt = detail::parseDateTime(o.literal->s);
                if (!dt)
                    throw Failure(
                        QStringLiteral("日付の形式が正しくありません: '%1'").arg(o.literal->s));
                return Out{quoteText(target == Kind::Date ? detail::formatDate(dt->date())
                                                          : detail::formatDateTime(*dt)),
                           target};
            }
            return Out{(target == Kind::Date ? QStringLiteral("tsql_date(")
                                             : QStringLiteral("tsql_datetime(")) +
                           o.sql + u')',
                       target};
        }
        if (numeric(target)) {
            if (numeric(o.kind)) return o;
            if (o.literal) {
                const auto n = numberLiteral(o.literal->s);
                if (!n)
                    throw Failure(QStringLiteral("数値に変換できません: '%1'").arg(o.literal->s));
                return Out{*n, Kind::Num};
            }
            return Out{QStringLiteral("tsql_num(") + o.sql + u')', Kind::Num};
        }
        return o;
    }

    QString compare(Out l, const QString& op, Out r) {
        if (dateKind(l.kind) || dateKind(r.kind)) {
            const Kind target = (l.kind == Kind::DateTime || r.kind == Kind::DateTime)
                                    ? Kind::DateTime
                                    : Kind::Date;
            l = coerce(l, target);
            r = coerce(r, target);
            return u'(' + l.sql + u' ' + op + u' ' + r.sql + u')';
        }
        if (numeric(l.kind) || numeric(r.kind)) {
            // A column keeps its numeric affinity against a parameter; everything else that
            // is not a number is converted as the server converts it.
            auto fix = [&](Out& side, const Out& other) {
                if (numeric(side.kind) || side.kind == Kind::Null) return;
                if (side.param && other.column) return;
                side = coerce(side, Kind::Num);
            };
            fix(l, r);
            fix(r, l);
            return u'(' + l.sql + u' ' + op + u' ' + r.sql + u')';
        }
        if (l.kind == Kind::Bin || r.kind == Kind::Bin)
            return u'(' + l.sql + u' ' + op + u' ' + r.sql + u')';
        return u'(' + l.sql + QStringLiteral(" COLLATE TSQL_CI ") + op + u' ' + r.sql + u')';
    }

    // -- expressions
    Out expr(const ExprP& ep, Scope& scope) {
        const Expr& e = *ep;
        switch (e.k) {
            case Expr::Number: {
                const bool isInt = !e.s.contains(u'.') && !e.s.contains(u'e', Qt::CaseInsensitive);
                return Out{e.s, isInt ? Kind::Int : Kind::Num};
            }
            case Expr::String: {
                Out o{quoteText(e.s), Kind::Text};
                o.literal = &e;
                return o;
            }
            case Expr::Binary:
                return Out{QStringLiteral("X'") + e.s + u'\'', Kind::Bin};
            case Expr::Null:
                return Out{QStringLiteral("NULL"), Kind::Null};
            case Expr::Param: {
                Out o{u'?' + QString::number(e.param), Kind::Unknown};
                o.param = true;
                return o;
            }
            case Expr::Identity:
                return Out{QStringLiteral("tsql_identity()"), Kind::Int};
            case Expr::Column:
                return column(e, scope);
            case Expr::Star:
                if (e.parts.isEmpty()) return Out{QStringLiteral("*"), Kind::Unknown};
                {
                    Expr probe;
                    probe.k = Expr::Column;
                    probe.parts = e.parts + QStringList{QStringLiteral("x")};
                    Out c = column(probe, scope);
                    return Out{c.sql.left(c.sql.lastIndexOf(u'.')) + QStringLiteral(".*"),
                               Kind::Unknown};
                }
            case Expr::Unary: {
                Out o = expr(e.a[0], scope);
                if (e.s == u"+") return o;
                return Out{QStringLiteral("(-") + o.sql + u')',
                           numeric(o.kind) ? o.kind : Kind::Num};
            }
            case Expr::Binary_:
                return arithmetic(e, scope);
            case Expr::Compare:
                return Out{compare(expr(e.a[0], scope), e.s, expr(e.a[1], scope)), Kind::Int};
            case Expr::And:
            case Expr::Or:
                return Out{
                    u'(' + expr(e.a[0], scope).sql +
                        (e.k == Expr::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
                        expr(e.a[1], scope).sql + u')',
                    Kind::Int};
            case Expr::Not:
                return Out{QStringLiteral("(NOT ") + expr(e.a[0], scope).sql + u')', Kind::Int};
            case Expr::IsNull:
                return Out{
                    u'(' + expr(e.a[0], scope).sql +
                        (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)")),
                    Kind::Int};
            case Expr::Between: {
                const Out v = expr(e.a[0], scope);
                const QString lo = compare(v, QStringLiteral(">="), expr(e.a[1], scope));
                const QString hi = compare(v, QStringLiteral("<="), expr(e.a[2], scope));
                return Out{QStringLiteral("(%1(%2 AND %3))")
                               .arg(e.negated ? QStringLiteral("NOT ") : QString(), lo, hi),
                           Kind::Int};
            }
            case Expr::InList: {
                Out v = expr(e.a[0], scope);
                QStringList items;
                Kind k = v.kind;
                for (size_t i = 1; i < e.a.size(); ++i) {
                    Out it = expr(e.a[i], scope);
                    if (dateKind(k))
                        it = coerce(it, k);
                    else if (numeric(k) && !numeric(it.kind) && it.kind != Kind::Null &&
                             !(it.param && v.column))
                        it = coerce(it, Kind::Num);
                    if (numeric(it.kind) && !numeric(k) && !dateKind(k) && k != Kind::Null) {
                        if (!v.column || k == Kind::Text) v = coerce(v, Kind::Num);
                        k = Kind::Num;
                    }
                    items << it.sql;
                }
                const QString coll = textish(k) ? QStringLiteral(" COLLATE TSQL_CI") : QString();
                return Out{u'(' + v.sql + coll +
                               (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                               items.join(QStringLiteral(", ")) + QStringLiteral("))"),
                           Kind::Int};
            }
            case Expr::InSelect: {
                Out v = expr(e.a[0], scope);
                Kind sk = Kind::Unknown;
                const QString sub = select(*e.sub, &scope, &sk);
                if (dateKind(v.kind) || dateKind(sk)) {
                    const Kind target = (v.kind == Kind::DateTime || sk == Kind::DateTime)
                                            ? Kind::DateTime
                                            : Kind::Date;
                    v = coerce(v, target);
                } else if (numeric(sk) && !numeric(v.kind) && !v.column) {
                    v = coerce(v, Kind::Num);
                }
                const QString coll =
                    textish(v.kind) && textish(sk) ? QStringLiteral(" COLLATE TSQL_CI") : QString();
                return Out{u'(' + v.sql + coll +
                               (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                               sub + QStringLiteral("))"),
                           Kind::Int};
            }
            case Expr::Exists:
                return Out{QStringLiteral("EXISTS (") + select(*e.sub, &scope, nullptr) + u')',
                           Kind::Int};
            case Expr::Subquery: {
                Kind k = Kind::Unknown;
                const QString sub = select(*e.sub, &scope, &k);
                return Out{u'(' + sub + u')', k};
            }
            case Expr::Like: {
                const Out v = expr(e.a[0], scope);
                const Out p = expr(e.a[1], scope);
                QString call = QStringLiteral("tsql_like(") + v.sql + QStringLiteral(", ") + p.sql;
                if (e.a.size() > 2) call += QStringLiteral(", ") + expr(e.a[2], scope).sql;
                call += u')';
                return Out{e.negated ? QStringLiteral("(NOT ") + call + u')' : call, Kind::Int};
            }
            case Expr::Case:
                return caseExpr(e, scope);
            case Expr::Cast:
            case Expr::Convert:
                return cast(e, scope);
            case Expr::Func:
                return function(e, scope);
        }
        unsupported(QStringLiteral("式"));
    }

    Out arithmetic(const Expr& e, Scope& scope) {
        Out l = expr(e.a[0], scope);
        Out r = expr(e.a[1], scope);
        if (e.s == u"+") {
            if (l.kind == Kind::Null || r.kind == Kind::Null)
                return Out{QStringLiteral("NULL"), Kind::Null};
            if (dateKind(l.kind) && numeric(r.kind))
                return Out{
                    QStringLiteral("tsql_dateadd('day', %1, %2, '%3')")
                        .arg(r.sql, l.sql,
                             l.kind == Kind::Date ? QStringLiteral("D") : QStringLiteral("T")),
                    l.kind};
            if (l.kind == Kind::Text && r.kind == Kind::Text)
                return Out{u'(' + l.sql + QStringLiteral(" || ") + r.sql + u')', Kind::Text};
            if (numeric(l.kind) && numeric(r.kind)) {
                return Out{u'(' + l.sql + QStringLiteral(" + ") + r.sql + u')',
                           l.kind == Kind::Int && r.kind == Kind::Int ? Kind::Int : Kind::Num};
            }
            const Kind k = (numeric(l.kind) || numeric(r.kind))             ? Kind::Num
                           : (l.kind == Kind::Text || r.kind == Kind::Text) ? Kind::Text
                                                                            : Kind::Unknown;
            return Out{QStringLiteral("tsql_plus(") + l.sql + QStringLiteral(", ") + r.sql + u')',
                       k};
        }
        if (e.s == u"-" && dateKind(l.kind) && numeric(r.kind))
            return Out{QStringLiteral("tsql_dateadd('day', -(%1), %2, '%3')")
                           .arg(r.sql, l.sql,
                                l.kind == Kind::Date ? QStringLiteral("D") : QStringLiteral("T")),
                       l.kind};
        // Text literals in arithmetic are converted as the server converts them.
        if (l.literal) l = coerce(l, Kind::Num);
        if (r.literal) r = coerce(r, Kind::Num);
        const Kind k = (l.kind == Kind::Int && r.kind == Kind::Int) ? Kind::Int : Kind::Num;
        return Out{u'(' + l.sql + u' ' + e.s + u' ' + r.sql + u')', k};
    }

    Out caseExpr(const Expr& e, Scope& scope) {
        size_t i = 0;
        Out base;
        if (e.simpleCase) base = expr(e.a[i++], scope);
        std::vector<std::pair<QString, Out>> arms;
        const size_t end = e.a.size() - (e.hasElse ? 1 : 0);
        for (; i + 1 < end + 1 && i < end; i += 2) {
            QString cond;
            if (e.simpleCase)
                cond = compare(base, QStringLiteral("="), expr(e.a[i], scope));
            else
                cond = expr(e.a[i], scope).sql;
            arms.emplace_back(cond, expr(e.a[i + 1], scope));
        }
        std::optional<Out> elseOut;
        if (e.hasElse) elseOut = expr(e.a.back(), scope);
        // The result takes the type of highest precedence among the branches.
        Kind k = Kind::Null;
        auto rank = [](Kind x) {
            switch (x) {
                case Kind::DateTime:
                    return 6;
                case Kind::Date:
                    return 5;
                case Kind::Num:
                    return 4;
                case Kind::Int:
                    return 3;
                case Kind::Text:
                    return 2;
                case Kind::Unknown:
                    return 1;
                default:
                    return 0;
            }
        };
        for (auto& [c, o] : arms)
            if (rank(o.kind) > rank(k)) k = o.kind;
        if (elseOut && rank(elseOut->kind) > rank(k)) k = elseOut->kind;
        auto fit = [&](Out o) {
            return (numeric(k) || dateKind(k)) && !numeric(o.kind) && o.kind != k ? coerce(o, k)
                                                                                  : o;
        };
        QString sql = QStringLiteral("(CASE");
        for (auto& [c, o] : arms)
            sql += QStringLiteral(" WHEN ") + c + QStringLiteral(" THEN ") + fit(o).sql;
        if (elseOut) sql += QStringLiteral(" ELSE ") + fit(*elseOut).sql;
        sql += QStringLiteral(" END)");
        return Out{sql, k};
    }

    static bool isTextType(const QString& t) {
        return t == u"VARCHAR" || t == u"NVARCHAR" || t == u"CHAR" || t == u"NCHAR" ||
               t == u"TEXT" || t == u"NTEXT";
    }
    Out cast(const Expr& e, Scope& scope) {
        Out v = expr(e.a[0], scope);
        const QString t = e.type.name;
        if (isTextType(t)) {
            int style = 0;
            if (e.k == Expr::Convert && e.a.size() > 1) {
                if (e.a[1]->k != Expr::Number) unsupported(QStringLiteral("CONVERT の書式に式"));
                style = e.a[1]->s.toInt();
            }
            const int len = e.type.length < 0 ? 30 : e.type.length;
            if (v.kind == Kind::Text && !v.literal && (e.type.length == 0 || len >= 8000)) return v;
            const QString kind = v.kind == Kind::Date       ? QStringLiteral("D")
                                 : v.kind == Kind::DateTime ? QStringLiteral("T")
                                                            : QStringLiteral("X");
            QString sql = QStringLiteral("tsql_convert(%1, %2, %3, '%4')")
                              .arg(v.sql)
                              .arg(style)
                              .arg(len)
                              .arg(kind);
            if (t == u"CHAR" || t == u"NCHAR") {
                // Fixed-length text is padded with blanks.
                sql = QStringLiteral("substr(%1 || printf('%%%2s', ''), 1, %2)").arg(sql).arg(len);
            }
            return Out{sql, Kind::Text};
        }
        if (t == u"INT" || t == u"INTEGER" || t == u"SMALLINT" || t == u"BIGINT" ||
            t == u"TINYINT" || t == u"BIT")
            return Out{QStringLiteral("tsql_int(") + v.sql + u')', Kind::Int};
        if (t == u"NUMERIC" || t == u"DECIMAL")
            return Out{QStringLiteral("tsql_numeric(%1, %2)").arg(v.sql).arg(e.type.scale),
                       e.type.scale == 0 ? Kind::Int : Kind::Num};
        if (t == u"FLOAT" || t == u"REAL" || t == u"MONEY" || t == u"SMALLMONEY")
            return Out{QStringLiteral("(tsql_num(") + v.sql + QStringLiteral(") * 1.0)"),
                       Kind::Num};
        if (t == u"DATETIME" || t == u"SMALLDATETIME" || t == u"DATETIME2")
            return coerce(v, Kind::DateTime);
        if (t == u"DATE") return coerce(v, Kind::Date);
        unsupported(QStringLiteral("型 ") + t);
    }

    QString datePart(const Expr& arg, const char* fn) {
        QString name = arg.k == Expr::Column && arg.parts.size() == 1 ? arg.parts[0]
                       : arg.k == Expr::String                        ? arg.s
                                                                      : QString();
        const QString part = detail::canonicalDatePart(name);
        if (part.isEmpty())
            throw Failure(kSyntax +
                          QStringLiteral("%1 の日付部分 '%2'").arg(QLatin1String(fn), name));
        return quoteText(part);
    }

    void arity(const Expr& e, size_t lo, size_t hi) {
        if (e.a.size() < lo || e.a.size() > hi)
            throw Failure(kSyntax + QStringLiteral("%1 の引数の数").arg(e.s));
    }

    Out function(const Expr& e, Scope& scope) {
        const QString& f = e.s;
        auto args = [&](size_t from = 0) {
            QStringList v;
            for (size_t i = from; i < e.a.size(); ++i) v << expr(e.a[i], scope).sql;
            return v.join(QStringLiteral(", "));
        };
        auto simple = [&](const char* fn, Kind k, size_t lo, size_t hi) {
            arity(e, lo, hi);
            return Out{QLatin1String(fn) + u'(' + args() + u')', k};
        };
        if (f == u"GETDATE" || f == u"CURRENT_TIMESTAMP" || f == u"SYSDATETIME")
            return simple("tsql_getdate", Kind::DateTime, 0, 0);
        if (f == u"SCOPE_IDENTITY") return simple("tsql_identity", Kind::Int, 0, 0);
        if (f == u"ISNULL") {
            arity(e, 2, 2);
            Out a = expr(e.a[0], scope);
            Out b = expr(e.a[1], scope);
            // The result has the type of the first argument.
            if ((numeric(a.kind) || dateKind(a.kind)) && b.kind != a.kind) b = coerce(b, a.kind);
            return Out{QStringLiteral("coalesce(") + a.sql + QStringLiteral(", ") + b.sql + u')',
                       a.kind == Kind::Null ? b.kind : a.kind};
        }
        if (f == u"COALESCE") {
            if (e.a.size() < 2) arity(e, 2, 2);
            Kind k = Kind::Null;
            for (const auto& a : e.a) {
                const Out o = expr(a, scope);
                if (k == Kind::Null) k = o.kind;
            }
            return Out{QStringLiteral("coalesce(") + args() + u')', k};
        }
        if (f == u"NULLIF") {
            arity(e, 2, 2);
            Out a = expr(e.a[0], scope);
            return Out{QStringLiteral("(CASE WHEN ") +
                           compare(a, QStringLiteral("="), expr(e.a[1], scope)) +
                           QStringLiteral(" THEN NULL ELSE ") + a.sql + QStringLiteral(" END)"),
                       a.kind};
        }
        if (f == u"LEN") return simple("tsql_len", Kind::Int, 1, 1);
        if (f == u"LEFT") return simple("tsql_left", Kind::Text, 2, 2);
        if (f == u"RIGHT") return simple("tsql_right", Kind::Text, 2, 2);
        if (f == u"SUBSTRING") return simple("tsql_substring", Kind::Text, 3, 3);
        if (f == u"REPLACE") return simple("tsql_replace", Kind::Text, 3, 3);
        if (f == u"CHARINDEX") return simple("tsql_charindex", Kind::Int, 2, 3);
        if (f == u"UPPER") return simple("tsql_upper", Kind::Text, 1, 1);
        if (f == u"LOWER") return simple("tsql_lower", Kind::Text, 1, 1);
        if (f == u"LTRIM" || f == u"RTRIM") {
            arity(e, 1, 1);
            return Out{f.toLower() + u'(' +
                           QStringLiteral("tsql_convert(%1, 0, 0, 'X'), ' ')").arg(args()),
                       Kind::Text};
        }
        if (f == u"ABS") return simple("abs", Kind::Num, 1, 1);
        if (f == u"ROUND") {
            arity(e, 2, 3);
            if (e.a.size() == 3) unsupported(QStringLiteral("ROUND の第3引数"));
            const Out v = expr(e.a[0], scope);
            if (v.kind == Kind::Int)
                return Out{QStringLiteral("CAST(round(%1, %2) AS INTEGER)")
                               .arg(v.sql, expr(e.a[1], scope).sql),
                           Kind::Int};
            return Out{QStringLiteral("round(%1, %2)").arg(v.sql, expr(e.a[1], scope).sql),
                       Kind::Num};
        }
        if (f == u"YEAR" || f == u"MONTH" || f == u"DAY") {
            arity(e, 1, 1);
            return Out{QStringLiteral("tsql_datepart('%1', %2)").arg(f.toLower(), args()),
                       Kind::Int};
        }
        if (f == u"DATEPART") {
            arity(e, 2, 2);
            return Out{
                QStringLiteral("tsql_datepart(%1, %2)").arg(datePart(*e.a[0], "DATEPART"), args(1)),
                Kind::Int};
        }
        if (f == u"DATEADD") {
            arity(e, 3, 3);
            const QString part = datePart(*e.a[0], "DATEADD");
            const Out n = expr(e.a[1], scope);
            const Out d = expr(e.a[2], scope);
            const bool dateOnly = d.kind == Kind::Date;
            return Out{
                QStringLiteral("tsql_dateadd(%1, %2, %3, '%4')")
                    .arg(part, n.sql, d.sql, dateOnly ? QStringLiteral("D") : QStringLiteral("T")),
                dateOnly ? Kind::Date : Kind::DateTime};
        }
        if (f == u"DATEDIFF") {
            arity(e, 3, 3);
            return Out{
                QStringLiteral("tsql_datediff(%1, %2)").arg(datePart(*e.a[0], "DATEDIFF"), args(1)),
                Kind::Int};
        }
        if (f == u"COUNT") {
            arity(e, 1, 1);
            if (e.a[0]->k == Expr::Star && e.a[0]->parts.isEmpty())
                return Out{QStringLiteral("count(*)"), Kind::Int};
            return Out{(e.distinct ? QStringLiteral("count(DISTINCT ") : QStringLiteral("count(")) +
                           aggregateArg(e, scope).sql + u')',
                       Kind::Int};
        }
        if (f == u"MAX" || f == u"MIN" || f == u"SUM" || f == u"AVG") {
            arity(e, 1, 1);
            const Out v = aggregateArg(e, scope);
            const QString d = e.distinct ? QStringLiteral("DISTINCT ") : QString();
            if (f == u"AVG" && v.kind == Kind::Int)
                return Out{QStringLiteral("CAST(avg(%1%2) AS INTEGER)").arg(d, v.sql), Kind::Int};
            if (f == u"SUM")
                return Out{QStringLiteral("sum(") + d + v.sql + u')',
                           numeric(v.kind) ? v.kind : Kind::Num};
            if (f == u"AVG") return Out{QStringLiteral("avg(") + d + v.sql + u')', Kind::Num};
            return Out{f.toLower() + u'(' + d + v.sql + u')', v.kind};
        }
        unsupported(QStringLiteral("関数 ") + f);
    }
    // MAX/MIN/COUNT(DISTINCT) of text order and compare under the collation.
    Out aggregateArg(const Expr& e, Scope& scope) {
        Out v = expr(e.a[0], scope);
        if (v.kind == Kind::Text || (v.kind == Kind::Unknown && v.column))
            v.sql += QStringLiteral(" COLLATE TSQL_CI");
        return v;
    }

    // -- FROM
    QString tableRef(const TableRefP& t, Scope& scope) {
        switch (t->k) {
            case TableRef::Table: {
                Source s = tableSource(t->parts, t->alias);
                const QString text = tableName(t->parts).first;
                scope.sources.push_back(s);
                return t->alias.isEmpty() ? text
                                          : text + QStringLiteral(" AS ") + quoteId(t->alias);
            }
            case TableRef::Derived: {
                if (t->alias.isEmpty())
                    throw Failure(kSyntax + QStringLiteral("派生テーブルに別名がありません"));
                Source s;
                s.qualifier = t->alias;
                std::vector<std::pair<QString, Kind>> cols;
                const QString sub = select(*t->sub, scope.parent, nullptr, &cols);
                for (auto& [n, k] : cols) {
                    s.columns << n;
                    s.kinds.push_back(k);
                }
                scope.sources.push_back(s);
                return u'(' + sub + QStringLiteral(") AS ") + quoteId(t->alias);
            }
            case TableRef::Paren:
                return u'(' + tableRef(t->left, scope) + u')';
            case TableRef::Join: {
                QString sql = tableRef(t->left, scope) + u' ' + t->joinType + u' ' +
                              tableRef(t->right, scope);
                if (t->on) sql += QStringLiteral(" ON ") + expr(t->on, scope).sql;
                return sql;
            }
        }
        return QString();
    }
    QString fromClause(const std::vector<TableRefP>& from, Scope& scope) {
        QStringList parts;
        for (const auto& t : from) parts << tableRef(t, scope);
        return parts.join(QStringLiteral(", "));
    }

    // -- SELECT
    // `firstKind` receives the kind of the first result column; `columns` the names and kinds.
    QString select(const Select& s, const Scope* outer, Kind* firstKind,
                   std::vector<std::pair<QString, Kind>>* columns = nullptr) {
        QStringList cores;
        Scope firstScope;
        const bool compound = s.cores.size() > 1;
        for (size_t i = 0; i < s.cores.size(); ++i) {
            Scope scope;
            scope.parent = outer;
            const bool dedupe = s.cores[i].distinct || (i > 0 && s.ops[i - 1] == u"UNION") ||
                                (i + 1 < s.cores.size() && s.ops[i] == u"UNION");
            std::vector<std::pair<QString, Kind>> cols;
            QString sql = core(s.cores[i], scope, dedupe, &cols);
            if (s.cores[i].top && compound) {
                // SQLite takes LIMIT only at the end of a compound statement.
                Scope none;
                sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(" LIMIT ") +
                      expr(s.cores[i].top, none).sql + u')';
            }
            if (i == 0) {
                if (firstKind && !cols.empty()) *firstKind = cols[0].second;
                if (columns) *columns = cols;
                firstScope = scope;
                for (auto& [n, k] : cols) firstScope.aliases.insert(detail::nameKey(n), {n, k});
            }
            cores << sql;
            if (i > 0) cores[int(i)] = s.ops[i - 1] + u' ' + cores[int(i)];
        }
        QString sql = cores.join(u' ');
        if (!s.order.empty()) {
            QStringList items;
            for (const OrderItem& o : s.order) {
                QString term;
                if (o.e->k == Expr::Number) {
                    term = o.e->s;
                } else if (compound) {
                    // A compound statement orders by its result columns.
                    if (o.e->k != Expr::Column)
                        unsupported(QStringLiteral("UNION の ORDER BY に式"));
                    const auto it = firstScope.aliases.find(detail::nameKey(o.e->parts.last()));
                    if (it == firstScope.aliases.end())
                        throw Failure(kSyntax + QStringLiteral("ORDER BY の列 ") +
                                      o.e->parts.last());
                    term = quoteId(it->first) +
                           (textish(it->second) ? QStringLiteral(" COLLATE TSQL_CI") : QString());
                } else {
                    Out v = orderTerm(o.e, firstScope);
                    term =
                        v.sql + (textish(v.kind) ? QStringLiteral(" COLLATE TSQL_CI") : QString());
                }
                items << term + (o.desc ? QStringLiteral(" DESC") : QString());
            }
            sql += QStringLiteral(" ORDER BY ") + items.join(QStringLiteral(", "));
        }
        if (!compound && s.cores[0].top) {
            Scope none;
            sql += QStringLiteral(" LIMIT ") + expr(s.cores[0].top, none).sql;
        }
        return sql;
    }
    // ORDER BY takes a select-list alias before a column of the same name.
    Out orderTerm(const ExprP& e, Scope& scope) {
        if (e->k == Expr::Column && e->parts.size() == 1) {
            const auto it = scope.aliases.find(detail::nameKey(e->parts[0]));
            if (it != scope.aliases.end()) return Out{quoteId(it->first), it->second};
        }
        return expr(e, scope);
    }

    QString core(const Core& c, Scope& scope, bool dedupe,
                 std::vector<std::pair<QString, Kind>>* cols) {
        QString from;
        if (!c.from.empty()) from = fromClause(c.from, scope);
        QStringList items;
        for (const SelectItem& it : c.items) {
            if (it.e->k == Expr::Star) {
                items << expr(it.e, scope).sql;
                for (const Source& s : scope.sources) {
                    if (!it.e->parts.isEmpty() &&
                        detail::nameKey(s.qualifier) != detail::nameKey(it.e->parts.last()))
                        continue;
                    for (int i = 0; i < s.columns.size(); ++i)
                        cols->emplace_back(s.columns[i], s.kinds[size_t(i)]);
                }
                continue;
            }
            Out v = expr(it.e, scope);
            QString name = it.alias;
            if (name.isEmpty() && it.e->k == Expr::Column)
                name = v.sql.section(u'.', -1).mid(1).chopped(1).replace(QStringLiteral("\"\""),
                                                                         QStringLiteral("\""));
            QString sql = v.sql;
            if (dedupe && textish(v.kind)) sql += QStringLiteral(" COLLATE TSQL_CI");
            if (!name.isEmpty()) sql += QStringLiteral(" AS ") + quoteId(name);
            items << sql;
            cols->emplace_back(name, v.kind);
        }
        QString sql = QStringLiteral("SELECT ") +
                      (c.distinct ? QStringLiteral("DISTINCT ") : QString()) +
                      items.join(QStringLiteral(", "));
        if (!from.isEmpty()) sql += QStringLiteral(" FROM ") + from;
        if (c.where) sql += QStringLiteral(" WHERE ") + expr(c.where, scope).sql;
        if (!c.groupBy.empty()) {
            QStringList g;
            for (const auto& e : c.groupBy) {
                Out v = expr(e, scope);
                g << v.sql + (textish(v.kind) ? QStringLiteral(" COLLATE TSQL_CI") : QString());
            }
            sql += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
        }
        if (c.having) sql += QStringLiteral(" HAVING ") + expr(c.having, scope).sql;
        return sql;
    }

    // -- INSERT / UPDATE / DELETE
    QString insert(Parser& p) {
        p.acceptKw("INTO");
        const QStringList parts = p.dottedName();
        Source target = tableSource(parts, QString());
        const QString tableText = tableName(parts).first;
        QStringList names;
        std::vector<Kind> kinds;
        if (p.acceptOp("(")) {
            do {
                const QString n = p.name();
                QString resolved = n;
                Kind k = Kind::Unknown;
                for (int i = 0; i < target.columns.size(); ++i) {
                    if (detail::nameKey(target.columns[i]) == detail::nameKey(n)) {
                        resolved = target.columns[i];
                        k = target.kinds[size_t(i)];
                    }
                }
                names << resolved;
                kinds.push_back(k);
            } while (p.acceptOp(","));
            p.expectOp(")");
        } else {
            names = target.columns;
            kinds = target.kinds;
        }
        QString sql = QStringLiteral("INSERT INTO ") + tableText;
        if (!names.isEmpty() || p.isKw("VALUES")) {
            QStringList q;
            for (const QString& n : names) q << quoteId(n);
            if (!q.isEmpty()) sql += QStringLiteral(" (") + q.join(QStringLiteral(", ")) + u')';
        }
        if (p.acceptKw("VALUES")) {
            QStringList rows;
            do {
                p.expectOp("(");
                QStringList vals;
                size_t i = 0;
                do {
                    Scope none;
                    if (p.isKw("DEFAULT")) unsupported(QStringLiteral("VALUES の DEFAULT"));
                    Out v = expr(p.expr(), none);
                    if (i < kinds.size()) v = assign(v, kinds[i]);
                    vals << v.sql;
                    ++i;
                } while (p.acceptOp(","));
                p.expectOp(")");
                if (!names.isEmpty() && vals.size() != names.size())
                    throw Failure(kSyntax + QStringLiteral("INSERT の列数と値の数が一致しません"));
                rows << u'(' + vals.join(QStringLiteral(", ")) + u')';
            } while (p.acceptOp(","));
            return sql + QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
        }
        if (p.isKw("SELECT")) {
            SelectP s = p.select();
            std::vector<std::pair<QString, Kind>> cols;
            QString sub = select(*s, nullptr, nullptr, &cols);
            for (size_t i = 0; i < cols.size() && i < kinds.size(); ++i) {
                if (dateKind(kinds[i]) && cols[i].second != kinds[i])
                    unsupported(QStringLiteral("INSERT … SELECT で日付列に日付型でない値"));
            }
            return sql + u' ' + sub;
        }
        if (p.isKw("DEFAULT")) unsupported(QStringLiteral("DEFAULT VALUES"));
        if (p.isKw("EXEC") || p.isKw("EXECUTE")) unsupported(QStringLiteral("INSERT … EXEC"));
        p.fail();
    }
    Out assign(const Out& v, Kind k) {
        if (dateKind(k) || (numeric(k) && v.literal)) return coerce(v, k);
        return v;
    }

    QString update(Parser& p) {
        if (p.isKw("TOP")) unsupported(QStringLiteral("UPDATE TOP"));
        const QStringList target = p.dottedName();
        p.tableHints();
        p.expectKw("SET");
        std::vector<Assignment> sets;
        do {
            if (p.peek().type == T::Variable)
                unsupported(QStringLiteral("SET の変数 ") + p.peek().text);
            Assignment a;
            a.target = p.dottedName();
            p.expectOp("=");
            a.value = p.expr();
            sets.push_back(a);
        } while (p.acceptOp(","));
        std::vector<TableRefP> from;
        if (p.acceptKw("FROM")) from = p.fromList();
        ExprP where;
        if (p.acceptKw("WHERE")) where = p.expr();
        if (p.isKw("OUTPUT")) unsupported(QStringLiteral("OUTPUT"));

        auto targetColumn = [&](const Source& s, const Assignment& a, Kind& k) {
            const QString n = a.target.last();
            for (int i = 0; i < s.columns.size(); ++i) {
                if (detail::nameKey(s.columns[i]) == detail::nameKey(n)) {
                    k = s.kinds[size_t(i)];
                    return s.columns[i];
                }
            }
            k = Kind::Unknown;
            return n;
        };

        if (from.empty()) {
            Scope scope;
            Source s = tableSource(target, QString());
            scope.sources.push_back(s);
            QStringList assigns;
            for (const Assignment& a : sets) {
                Kind k;
                const QString col = targetColumn(s, a, k);
                assigns << quoteId(col) + QStringLiteral(" = ") +
                               assign(expr(a.value, scope), k).sql;
            }
            QString sql = QStringLiteral("UPDATE ") + tableName(target).first +
                          QStringLiteral(" SET ") + assigns.join(QStringLiteral(", "));
            if (where) sql += QStringLiteral(" WHERE ") + expr(where, scope).sql;
            return sql;
        }

        // UPDATE … FROM: the rows to change are those of the target's occurrence in FROM
        // that the joins and WHERE keep; each new value is computed in that row's context.
        Scope scope;
        const QString fromSql = fromClause(from, scope);
        const QString whereSql = where ? expr(where, scope).sql : QString();
        const Source* tsrc = nullptr;
        const QString tkey = detail::nameKey(target.last());
        for (const Source& s : scope.sources) {
            if (detail::nameKey(s.qualifier) == tkey) {
                tsrc = &s;
                break;
            }
        }
        if (!tsrc) {
            for (const Source& s : scope.sources) {
                if (!s.table.isEmpty() && detail::nameKey(s.table) == tkey) {
                    tsrc = &s;
                    break;
                }
            }
        }
        if (!tsrc || tsrc->table.isEmpty())
            unsupported(QStringLiteral("UPDATE … FROM で FROM に更新対象のテーブルがない形"));
        const Source tcopy = *tsrc;
        // Which sources the SET values read decides whether they need the join.
        for (Source& s : scope.sources) s.used = false;
        std::vector<std::pair<QString, Out>> values;
        for (const Assignment& a : sets) {
            Kind k;
            const QString col = targetColumn(tcopy, a, k);
            values.emplace_back(col, assign(expr(a.value, scope), k));
        }
        bool otherUsed = false;
        for (const Source& s : scope.sources)
            otherUsed |= s.used && detail::nameKey(s.qualifier) != detail::nameKey(tcopy.qualifier);
        const QString q = quoteId(tcopy.qualifier);
        const QString cond = whereSql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + whereSql;
        const QString keep =
            QStringLiteral(" WHERE %1.rowid IN (SELECT %2.rowid FROM %3%4)")
                .arg(otherUsed ? QStringLiteral("\"tsql_target\"") : q, q, fromSql, cond);
        QStringList assigns;
        for (auto& [col, v] : values) {
            if (otherUsed) {
                assigns << quoteId(col) + QStringLiteral(
                                              " = (SELECT %1 FROM %2 WHERE %3%4.rowid = "
                                              "\"tsql_target\".rowid LIMIT 1)")
                                              .arg(v.sql, fromSql,
                                                   whereSql.isEmpty()
                                                       ? QString()
                                                       : u'(' + whereSql + QStringLiteral(") AND "),
                                                   q);
            } else {
                assigns << quoteId(col) + QStringLiteral(" = ") + v.sql;
            }
        }
        return QStringLiteral("UPDATE %1 AS %2 SET %3%4")
            .arg(tableName({tcopy.table}).first, otherUsed ? QStringLiteral("\"tsql_target\"") : q,
                 assigns.join(QStringLiteral(", ")), keep);
    }

    QString remove(Parser& p) {
        if (p.isKw("TOP")) unsupported(QStringLiteral("DELETE TOP"));
        p.acceptKw("FROM");
        const QStringList target = p.dottedName();
        QString alias;
        if (p.peek().type == T::Quoted || (p.peek().type == T::Ident && !p.isReserved(p.peek())))
            alias = p.name();
        p.tableHints();
        std::vector<TableRefP> from;
        if (p.acceptKw("FROM")) from = p.fromList();
        ExprP where;
        if (p.acceptKw("WHERE")) where = p.expr();
        if (p.isKw("OUTPUT")) unsupported(QStringLiteral("OUTPUT"));
        if (from.empty()) {
            Scope scope;
            scope.sources.push_back(tableSource(target, alias));
            QString sql = QStringLiteral("DELETE FROM ") + tableName(target).first +
                          (alias.isEmpty() ? QString() : QStringLiteral(" AS ") + quoteId(alias));
            if (where) sql += QStringLiteral(" WHERE ") + expr(where, scope).sql;
            return sql;
        }
        Scope scope;
        const QString fromSql = fromClause(from, scope);
        const QString whereSql =
            where ? QStringLiteral(" WHERE ") + expr(where, scope).sql : QString();
        const QString tkey = detail::nameKey(target.last());
        const Source* tsrc = nullptr;
        for (const Source& s : scope.sources)
            if (!tsrc && detail::nameKey(s.qualifier) == tkey) tsrc = &s;
        for (const Source& s : scope.sources)
            if (!tsrc && !s.table.isEmpty() && detail::nameKey(s.table) == tkey) tsrc = &s;
        if (!tsrc || tsrc->table.isEmpty())
            unsupported(QStringLiteral("DELETE … FROM で FROM に削除対象のテーブルがない形"));
        return QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT %2.rowid FROM %3%4)")
            .arg(tableName({tsrc->table}).first, quoteId(tsrc->qualifier), fromSql, whereSql);
    }

    QString statement(Parser& p) {
        QString sql;
        if (p.isKw("SELECT")) {
            SelectP s = p.select();
            sql = select(*s, nullptr, nullptr);
        } else if (p.acceptKw("INSERT")) {
            sql = insert(p);
        } else if (p.acceptKw("UPDATE")) {
            sql = update(p);
        } else if (p.acceptKw("DELETE")) {
            sql = remove(p);
        } else if (p.isOp("(")) {
            p.fail();
        } else if (p.peek().type == T::End) {
            throw Failure(kSyntax + QStringLiteral("文がありません"));
        } else {
            unsupported(p.peek().text.toUpper());
        }
        if (!p.atEnd()) {
            if (p.isKw("SELECT") || p.isKw("INSERT") || p.isKw("UPDATE") || p.isKw("DELETE"))
                unsupported(QStringLiteral("複数の文"));
            p.fail();
        }
        return sql;
    }

private:
    const SchemaInfo& schema_;
};

}  // namespace

Translation translate(const QString& tsql, const SchemaInfo& schema) {
    Translation t;
    try {
        Parser p(tokenize(tsql));
        Writer w(schema);
        t.sql = w.statement(p);
    } catch (const Failure& f) {
        t.sql.clear();
        t.error = f.message;
    }
    return t;
}

}  // namespace db::tsql
