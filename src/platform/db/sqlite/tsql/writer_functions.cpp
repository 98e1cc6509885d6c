// Function calls: looked up in the function table; most are written as the SQLite
// function of their entry, the rest by the handlers below.

#include "platform/db/sqlite/tsql/writer_functions.h"

#include "platform/db/sqlite/tsql/errors.h"
#include "platform/db/sqlite/tsql/function_table.h"

namespace db::tsql::detail {

Value Writer::function(const Expr& e, Scope& scope) {
    const FunctionSpec* f = findFunction(e.s);
    if (!f) unsupported(QStringLiteral("関数 ") + e.s);
    arity(e, size_t(f->minArgs), f->maxArgs < 0 ? SIZE_MAX : size_t(f->maxArgs));
    if (f->write) return f->write(*this, e, scope);
    Kind k = f->result;
    QStringList args;
    for (size_t i = 0; i < e.a.size(); ++i) {
        const Value v = expr(e.a[i], scope);
        if (i == 0 && k == Kind::Null) k = numeric(v.kind) ? v.kind : Kind::Num;
        args << v.sql;
    }
    return Value{QLatin1String(f->sqlite) + u'(' + args.join(QStringLiteral(", ")) + u')', k};
}

namespace write {

namespace {
QString flag(Kind k) { return k == Kind::Date ? QStringLiteral("D") : QStringLiteral("T"); }

// `v` with the whole-number type `range`.
Value ranged(Value v, IntRange range) {
    v.range = range;
    return v;
}
// A value of the server's int type.
Value intValue(const QString& sql) { return ranged(Value{sql, Kind::Int}, IntRange::Int); }

// MAX/MIN/COUNT(DISTINCT) of text order and compare under the collation.
Value aggregateArg(Writer& w, const Expr& e, Scope& scope) {
    Value v = w.expr(e.a[0], scope);
    if (v.kind == Kind::Text || (v.kind == Kind::Unknown && v.column))
        v.sql += QStringLiteral(" COLLATE TSQL_CI");
    return v;
}
}  // namespace

Value isNull(Writer& w, const Expr& e, Scope& scope) {
    Value a = w.expr(e.a[0], scope);
    Value b = w.expr(e.a[1], scope);
    // The result has the type of the first argument.
    if ((numeric(a.kind) || dateKind(a.kind)) && b.kind != a.kind) b = w.coerce(b, a.kind);
    const Value& typed = a.kind == Kind::Null ? b : a;
    return ranged(Value{QStringLiteral("coalesce(") + a.sql + QStringLiteral(", ") + b.sql + u')',
                        typed.kind},
                  typed.range);
}

// COALESCE is the server's CASE over its arguments. With a date among them the result is
// of the date's type, the other arguments converted to it; otherwise the first argument
// that is not Null gives the kind, as the layer has always read it, and whole numbers only
// the type of highest precedence among them.
Value coalesce(Writer& w, const Expr& e, Scope& scope) {
    std::vector<Value> values;
    for (const auto& a : e.a) values.push_back(w.expr(a, scope));
    std::vector<Value*> all;
    bool date = false;
    for (Value& v : values) {
        all.push_back(&v);
        date = date || dateKind(v.kind);
    }
    Value out{QString(), Kind::Null};
    if (date) {
        out = w.unify(all);
    } else {
        for (const Value& v : values)
            if (out.kind == Kind::Null) out.kind = v.kind;
        if (out.kind == Kind::Int) {
            out.range = IntRange::TinyInt;
            for (const Value& v : values)
                if (v.kind != Kind::Null)
                    out.range =
                        v.kind == Kind::Int ? widerRange(out.range, v.range) : IntRange::None;
        }
    }
    QStringList args;
    for (const Value& v : values) args << v.sql;
    out.sql = QStringLiteral("coalesce(") + args.join(QStringLiteral(", ")) + u')';
    return out;
}

Value nullIf(Writer& w, const Expr& e, Scope& scope) {
    const Value a = w.expr(e.a[0], scope);
    return ranged(Value{QStringLiteral("(CASE WHEN ") +
                            w.compare(a, QStringLiteral("="), w.expr(e.a[1], scope)) +
                            QStringLiteral(" THEN NULL ELSE ") + a.sql + QStringLiteral(" END)"),
                        a.kind},
                  a.range);
}

// IIF(c, a, b) is CASE WHEN c THEN a ELSE b END, with its typing.
Value iif(Writer& w, const Expr& e, Scope& scope) {
    Expr c;
    c.kind = Expr::Case;
    c.a = e.a;
    c.hasElse = true;
    return w.caseExpr(c, scope);
}

Value trim(Writer& w, const Expr& e, Scope& scope) {
    return Value{e.s.toLower() + u'(' +
                     QStringLiteral("tsql_convert(%1, 0, 0, 'X'), ' ')").arg(w.args(e, scope)),
                 Kind::Text};
}

Value round(Writer& w, const Expr& e, Scope& scope) {
    if (e.a.size() == 3) unsupported(QStringLiteral("ROUND の第3引数"));
    const Value v = w.expr(e.a[0], scope);
    if (v.kind == Kind::Int)
        return Value{
            QStringLiteral("CAST(round(%1, %2) AS INTEGER)").arg(v.sql, w.expr(e.a[1], scope).sql),
            Kind::Int};
    return Value{QStringLiteral("round(%1, %2)").arg(v.sql, w.expr(e.a[1], scope).sql), Kind::Num};
}

Value dateOfPart(Writer& w, const Expr& e, Scope& scope) {
    return intValue(QStringLiteral("tsql_datepart('%1', %2)").arg(e.s.toLower(), w.args(e, scope)));
}

Value datePart(Writer& w, const Expr& e, Scope& scope) {
    return intValue(
        QStringLiteral("tsql_datepart(%1, %2)").arg(w.datePart(*e.a[0], e.s), w.args(e, scope, 1)));
}

Value dateName(Writer& w, const Expr& e, Scope& scope) {
    return Value{
        QStringLiteral("tsql_datename(%1, %2)").arg(w.datePart(*e.a[0], e.s), w.args(e, scope, 1)),
        Kind::Text};
}

Value dateAdd(Writer& w, const Expr& e, Scope& scope) {
    const QString part = w.datePart(*e.a[0], e.s);
    const Value n = w.expr(e.a[1], scope);
    const Value d = w.expr(e.a[2], scope);
    const Kind k = d.kind == Kind::Date ? Kind::Date : Kind::DateTime;
    return Value{QStringLiteral("tsql_dateadd(%1, %2, %3, '%4')").arg(part, n.sql, d.sql, flag(k)),
                 k};
}

Value dateDiff(Writer& w, const Expr& e, Scope& scope) {
    return intValue(
        QStringLiteral("tsql_datediff(%1, %2)").arg(w.datePart(*e.a[0], e.s), w.args(e, scope, 1)));
}

// CONCAT: Null counts as empty text; dates are written as CONVERT writes them.
Value concat(Writer& w, const Expr& e, Scope& scope) {
    QStringList args;
    for (const auto& a : e.a) {
        const Value v = w.expr(a, scope);
        args << (dateKind(v.kind)
                     ? QStringLiteral("tsql_convert(%1, 0, 0, '%2')").arg(v.sql, flag(v.kind))
                     : v.sql);
    }
    return Value{QStringLiteral("tsql_concat(") + args.join(QStringLiteral(", ")) + u')',
                 Kind::Text};
}

// DATALENGTH: the stored size of the value's type; text columns and N'…' are Unicode.
Value dataLength(Writer& w, const Expr& e, Scope& scope) {
    const Value v = w.expr(e.a[0], scope);
    int fixed = 0;
    switch (v.kind) {
        case Kind::Int:
            fixed = 4;
            break;
        case Kind::Num:
            fixed = 8;
            break;
        case Kind::Date:
            fixed = 3;
            break;
        case Kind::DateTime:
            fixed = 8;
            break;
        case Kind::Null:
            return Value{QStringLiteral("NULL"), Kind::Int};
        default:
            break;
    }
    if (fixed)
        return Value{
            QStringLiteral("(CASE WHEN %1 IS NULL THEN NULL ELSE %2 END)").arg(v.sql).arg(fixed),
            Kind::Int};
    const int mode = v.kind == Kind::Bin ? 0 : (v.literal && !v.literal->national) ? 1 : 2;
    return Value{QStringLiteral("tsql_datalength(%1, %2)").arg(v.sql).arg(mode), Kind::Int};
}

Value count(Writer& w, const Expr& e, Scope& scope) {
    if (e.a[0]->kind == Expr::Star && e.a[0]->parts.isEmpty())
        return intValue(QStringLiteral("count(*)"));
    return intValue((e.distinct ? QStringLiteral("count(DISTINCT ") : QStringLiteral("count(")) +
                    aggregateArg(w, e, scope).sql + u')');
}

Value aggregate(Writer& w, const Expr& e, Scope& scope) {
    const QString& f = e.s;
    const Value v = aggregateArg(w, e, scope);
    const QString d = e.distinct ? QStringLiteral("DISTINCT ") : QString();
    // SUM and AVG of a tinyint, smallint or int are int on the server.
    const IntRange sumRange = v.range == IntRange::None ? IntRange::None : IntRange::Int;
    Value out;
    if (f == u"AVG" && v.kind == Kind::Int)
        out = Value{QStringLiteral("CAST(avg(%1%2) AS INTEGER)").arg(d, v.sql), Kind::Int};
    else if (f == u"SUM")
        out =
            Value{QStringLiteral("sum(") + d + v.sql + u')', numeric(v.kind) ? v.kind : Kind::Num};
    else if (f == u"AVG")
        return Value{QStringLiteral("avg(") + d + v.sql + u')', Kind::Num};
    else  // MAX and MIN: the argument's type
        return ranged(Value{f.toLower() + u'(' + d + v.sql + u')', v.kind}, v.range);
    if (out.kind == Kind::Int) out.range = sumRange;
    return out;
}

}  // namespace write
}  // namespace db::tsql::detail
