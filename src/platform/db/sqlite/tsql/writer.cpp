// Expressions: literals, columns, operators, comparisons, CASE and CAST/CONVERT.

#include "platform/db/sqlite/tsql/writer.h"

#include "platform/db/sqlite/tsql/errors.h"
#include "platform/db/sqlite/tsql/text_rules.h"

namespace db::tsql::detail {

namespace {
// Picks the flag that tsql_dateadd and tsql_try_date take for the form they give back. It is "D"
// for Date and "T" for every other kind, so DateTime gets "T".
QString dateFlag(Kind k) { return k == Kind::Date ? QStringLiteral("D") : QStringLiteral("T"); }
}  // namespace

// Converts `v` to `target` where the server would. Date and number targets each get their own
// branch, and every other target returns `v` unchanged. Only a text literal's value can be read
// while writing. Columns, parameters and expressions are wrapped in a run-time conversion function
// instead.
Value Writer::coerce(const Value& v, Kind target) {
    // A Null stays the bare NULL for every target, so it is never wrapped in a conversion call.
    if (v.kind == Kind::Null) return v;
    if (dateKind(target)) {
        if (v.kind == target) return v;
        if (v.literal) {
            // When the text literal is already a marker, it is rebound as a new marker with a date
            // conversion, so the statement's shape does not depend on the date. If marker() gives
            // nullopt, the code falls through to converting the literal now.
            if (v.marker)
                if (auto m =
                        marker(*v.literal, target == Kind::Date ? ShapedTranslation::ToDate
                                                                : ShapedTranslation::ToDateTime))
                    return Value{*m, target};
            // The literal's value is parsed and written into the text, so it must be pinned:
            // statements that differ in this value differ in shape.
            pin(*v.literal);
            const auto dt = convertToDateTime(v.literal->s);
            // A literal that does not parse fails while the statement is being written, not when
            // it runs, and the message carries the literal's text.
            if (!dt)
                serverError(QStringLiteral("日付の形式が正しくありません: '%1'").arg(v.literal->s));
            // A Date target keeps only the date part, through formatDate. A DateTime target keeps
            // the whole value, through formatDateTime. Either way the result is written back as
            // quoted text.
            return Value{
                quoteText(target == Kind::Date ? formatDate(dt->date()) : formatDateTime(*dt)),
                target};
        }
        // Values that are not literals are converted at run time by tsql_date or tsql_datetime.
        return Value{(target == Kind::Date ? QStringLiteral("tsql_date(")
                                           : QStringLiteral("tsql_datetime(")) +
                         v.sql + u')',
                     target};
    }
    if (numeric(target)) {
        // A number is returned as it is, even for an Int target; a Num value is not narrowed.
        if (numeric(v.kind)) return v;
        // Text meets a number: the server converts the text to the number's type, and
        // refuses text that is no number of that type ('7.0' is no int).
        if (target == Kind::Int) {
            // intText accepts blanks and a sign, so ' -7 ' is written as -7. A refused literal
            // such as '7.0' falls through to the next line, and tsql_as_int then meets it at run
            // time.
            if (v.literal) {
                if (v.marker)
                    if (auto m = marker(*v.literal, ShapedTranslation::ToInt))
                        return Value{*m, Kind::Int};
                pin(*v.literal);
                if (const auto i = intText(v.literal->s))
                    return Value{QString::number(*i), Kind::Int};
            }
            return Value{QStringLiteral("tsql_as_int(") + v.sql + u')', Kind::Int};
        }
        // For a Num target the literal is always pinned, never made a marker, because its value
        // chooses the kind. '7' gives Int 7, '7.5' gives Num written with 17 significant digits,
        // and text that neither function accepts goes to tsql_num.
        if (v.literal) {
            // The value decides the kind (int or numeric): part of the shape.
            pin(*v.literal);
            if (const auto i = intText(v.literal->s)) return Value{QString::number(*i), Kind::Int};
            if (const auto d = numericText(v.literal->s))
                return Value{QString::number(*d, 'g', 17), Kind::Num};
        }
        return Value{QStringLiteral("tsql_num(") + v.sql + u')', Kind::Num};
    }
    return v;
}

// Gives nullopt without shaping, or when `e` carries no literal index. Under a KeepLiterals guard
// it pins the literal instead. Otherwise it marks the literal written, records the binding and
// numbers the marker after the statement's own ones: with firstMarker 2, the first binding is
// "?3". `written` must already have room for index e.literal.
std::optional<QString> Writer::marker(const Expr& e, ShapedTranslation::Conversion c) {
    if (!shaping_ || e.literal < 0) return std::nullopt;
    if (shaping_->keep > 0) {
        pin(e);
        return std::nullopt;
    }
    shaping_->written[size_t(e.literal)] = 1;
    shaping_->bindings.push_back({e.literal, c});
    return u'?' + QString::number(shaping_->firstMarker + int(shaping_->bindings.size()));
}

// Does nothing without shaping or for an expression that carries no literal index.
void Writer::pin(const Expr& e) {
    if (shaping_ && e.literal >= 0) shaping_->pinned[size_t(e.literal)] = 1;
}

Value Writer::assign(const Value& v, const Target& target) {
    const Kind k = target.kind;
    // Date columns convert every value. Number columns convert only literals; columns and
    // expressions go in as they are.
    Value out = (dateKind(k) || (numeric(k) && v.literal)) ? coerce(v, k) : v;
    // A column with no known range, or a Null value, skips the range check.
    if (target.range == IntRange::None || out.kind == Kind::Null) return out;
    // A whole-number column keeps the server's range: a value outside it is the server's
    // overflow error, not a number SQLite stores as it is.
    out.sql = QStringLiteral("tsql_fit(%1, '%2')")
                  .arg(out.sql, QLatin1String(intRangeName(target.range)));
    // The text is now a call, so it no longer stands for the literal; this keeps later steps from
    // reading it as the literal's text.
    out.literal = nullptr;
    return out;
}

// Kinds are checked in order: dates first, then numbers, then binary, then text. If either side is
// DateTime both sides become DateTime, so a Date column compared with a DateTime value is wrapped
// in tsql_datetime.
QString Writer::compare(Value l, const QString& op, Value r) {
    if (dateKind(l.kind) || dateKind(r.kind)) {
        const Kind target =
            (l.kind == Kind::DateTime || r.kind == Kind::DateTime) ? Kind::DateTime : Kind::Date;
        l = coerce(l, target);
        r = coerce(r, target);
        return u'(' + l.sql + u' ' + op + u' ' + r.sql + u')';
    }
    if (numeric(l.kind) || numeric(r.kind)) {
        // The side that is no number is converted to the other's type, as the server does;
        // a value that does not convert is the server's conversion error.
        const Kind target = (l.kind == Kind::Num || r.kind == Kind::Num) ? Kind::Num : Kind::Int;
        // Since one side is numeric, each non-number side takes the exact kind of the number side.
        // 'x' = an Int column converts 'x' to Int.
        if (!numeric(l.kind)) l = coerce(l, numeric(r.kind) ? r.kind : target);
        if (!numeric(r.kind)) r = coerce(r, numeric(l.kind) ? l.kind : target);
        return u'(' + l.sql + u' ' + op + u' ' + r.sql + u')';
    }
    // Binary values compare byte for byte, with no collation.
    if (l.kind == Kind::Bin || r.kind == Kind::Bin)
        return u'(' + l.sql + u' ' + op + u' ' + r.sql + u')';
    // Text, Unknown and Null mixes compare under TSQL_CI. The collation is written after the left
    // operand.
    return u'(' + l.sql + QStringLiteral(" COLLATE TSQL_CI ") + op + u' ' + r.sql + u')';
}

// When `from` is at or past the end, the result is an empty string.
QString Writer::args(const Expr& e, Scope& scope, size_t from) {
    QStringList v;
    for (size_t i = from; i < e.a.size(); ++i) v << expr(e.a[i], scope).sql;
    return v.join(QStringLiteral(", "));
}

void Writer::arity(const Expr& e, size_t lo, size_t hi) {
    // Both bounds are inclusive.
    if (e.a.size() < lo || e.a.size() > hi) syntaxError(QStringLiteral("%1 の引数の数").arg(e.s));
}

QString Writer::datePart(const Expr& arg, const QString& fn) {
    // A date part such as DATEADD's "day" reaches the writer as a one-part column reference or as
    // a text literal. Anything else is passed as an empty name.
    const QString name = arg.kind == Expr::ColumnRef && arg.parts.size() == 1 ? arg.parts[0]
                         : arg.kind == Expr::TextLiteral                      ? arg.s
                                                                              : QString();
    const QString part = canonicalDatePart(name);
    // An empty canonical part is a syntax error naming both the function and the part that was
    // written.
    if (part.isEmpty()) syntaxError(QStringLiteral("%1 の日付部分 '%2'").arg(fn, name));
    return quoteText(part);
}

Value Writer::expr(const ExprP& ep, Scope& scope) {
    const Expr& e = *ep;
    switch (e.kind) {
        case Expr::NumberLiteral: {
            // A literal with no '.' and no exponent counts as integral. toLongLong fails beyond
            // qint64, and the upper bound is int's: 42 is Int with range Int, while 3000000000 is
            // Num.
            const bool integral = !e.s.contains(u'.') && !e.s.contains(u'e', Qt::CaseInsensitive);
            // An integer literal beyond int is numeric on the server.
            bool fits = false;
            const qint64 v = integral ? e.s.toLongLong(&fits) : 0;
            fits = fits && v <= 2147483647LL;
            const Kind k = integral && fits ? Kind::Int : Kind::Num;
            Value n{e.s, k};
            // A marker replaces only the text; the kind is still decided from the written value.
            if (auto m = marker(e, ShapedTranslation::AsWritten)) n.sql = *m;
            if (k == Kind::Int) n.range = IntRange::Int;
            return n;
        }
        case Expr::TextLiteral: {
            Value v{quoteText(e.s), Kind::Text};
            if (auto m = marker(e, ShapedTranslation::AsWritten)) {
                v.sql = *m;
                v.marker = true;
            }
            // The Expr pointer is kept so coerce() and DATALENGTH can read the literal's text and
            // its N prefix later.
            v.literal = &e;
            return v;
        }
        case Expr::BinaryLiteral:
            if (auto m = marker(e, ShapedTranslation::AsWritten)) return Value{*m, Kind::Bin};
            return Value{QStringLiteral("X'") + e.s + u'\'', Kind::Bin};
        case Expr::NullLiteral:
            return Value{QStringLiteral("NULL"), Kind::Null};
        case Expr::Parameter: {
            // The statement's own parameter keeps its number. Its kind is Unknown, so compare()
            // gives it the collated text path unless the other side decides.
            Value v{u'?' + QString::number(e.param), Kind::Unknown};
            v.param = true;
            return v;
        }
        case Expr::LastIdentity:
            return Value{QStringLiteral("tsql_identity()"), Kind::Int};
        case Expr::ColumnRef:
            return names.column(e, scope);
        case Expr::Star: {
            // A bare * is written as it is. For t.*, a source the Resolver finds is marked used
            // and written with its qualifier. An unresolved name is written trimmed and quoted.
            if (e.parts.isEmpty()) return Value{QStringLiteral("*"), Kind::Unknown};
            if (Source* s = names.qualified(e.parts.last(), scope)) {
                s->used = true;
                return Value{quoteId(s->qualifier) + QStringLiteral(".*"), Kind::Unknown};
            }
            return Value{quoteId(e.parts.last().trimmed()) + QStringLiteral(".*"), Kind::Unknown};
        }
        case Expr::Negation: {
            Value v = expr(e.a[0], scope);
            // Unary plus returns the operand untouched, literal flag and all.
            if (e.s == u"+") return v;
            // A text literal is converted first, so -'5' becomes (-5) of kind Int. A non-numeric
            // operand that is not a literal is typed Num.
            if (v.literal) v = coerce(v, Kind::Num);
            Value n{QStringLiteral("(-") + v.sql + u')', numeric(v.kind) ? v.kind : Kind::Num};
            // A tinyint has no sign: negated, it is a smallint.
            if (v.kind == Kind::Int)
                n.range = v.range == IntRange::TinyInt ? IntRange::SmallInt : v.range;
            return n;
        }
        case Expr::Arithmetic:
            return arithmetic(e, scope);
        case Expr::Comparison:
            // Comparisons, AND/OR, NOT and IS NULL are typed Int, as truth values.
            return Value{compare(expr(e.a[0], scope), e.s, expr(e.a[1], scope)), Kind::Int};
        case Expr::And:
        case Expr::Or:
            return Value{
                u'(' + expr(e.a[0], scope).sql +
                    (e.kind == Expr::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
                    expr(e.a[1], scope).sql + u')',
                Kind::Int};
        case Expr::Not:
            return Value{QStringLiteral("(NOT ") + expr(e.a[0], scope).sql + u')', Kind::Int};
        case Expr::IsNull:
            return Value{
                u'(' + expr(e.a[0], scope).sql +
                    (e.negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)")),
                Kind::Int};
        case Expr::Between: {
            const Value v = expr(e.a[0], scope);
            // The tested value's text is written twice, once into each comparison, and each
            // comparison converts it on its own.
            const QString lo = compare(v, QStringLiteral(">="), expr(e.a[1], scope));
            const QString hi = compare(v, QStringLiteral("<="), expr(e.a[2], scope));
            return Value{QStringLiteral("(%1(%2 AND %3))")
                             .arg(e.negated ? QStringLiteral("NOT ") : QString(), lo, hi),
                         Kind::Int};
        }
        case Expr::InList: {
            Value v = expr(e.a[0], scope);
            std::vector<Value> items;
            // k starts at the tested value's kind. When that is a date, k keeps it and every item
            // is converted to it. Otherwise a Num item lifts k to Num, and an Int item lifts a
            // non-numeric k to Int. For a Text column IN (1, 2.5), k becomes Num and the column is
            // wrapped in tsql_num.
            Kind k = v.kind;
            for (size_t i = 1; i < e.a.size(); ++i) {
                items.push_back(expr(e.a[i], scope));
                // The list's type of highest precedence decides the comparison.
                const Kind ik = items.back().kind;
                if (dateKind(k)) continue;
                if (ik == Kind::Num)
                    k = Kind::Num;
                else if (ik == Kind::Int && !numeric(k))
                    k = Kind::Int;
            }
            if (numeric(k) && !numeric(v.kind) && v.kind != Kind::Null) v = coerce(v, k);
            QStringList sqls;
            for (Value& it : items) {
                if (dateKind(k))
                    it = coerce(it, k);
                else if (numeric(k) && !numeric(it.kind) && it.kind != Kind::Null)
                    it = coerce(it, k);
                sqls << it.sql;
            }
            // The collation is added only when the deciding kind is Text or Unknown.
            const QString coll = textish(k) ? QStringLiteral(" COLLATE TSQL_CI") : QString();
            return Value{u'(' + v.sql + coll +
                             (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                             sqls.join(QStringLiteral(", ")) + QStringLiteral("))"),
                         Kind::Int};
        }
        case Expr::InSelect: {
            Value v = expr(e.a[0], scope);
            ResultColumns cols;
            // Passing &scope lets the subquery refer to outer columns. The first result column's
            // kind drives the conversion.
            const QString sub = select(*e.sub, &scope, &cols);
            const Kind sk = cols.empty() ? Kind::Unknown : cols[0].second;
            if (dateKind(v.kind) || dateKind(sk)) {
                const Kind target = (v.kind == Kind::DateTime || sk == Kind::DateTime)
                                        ? Kind::DateTime
                                        : Kind::Date;
                v = coerce(v, target);
            } else if (numeric(sk) && !numeric(v.kind) && !v.column) {
                v = coerce(v, sk);
            }
            // The collation is used only when both sides are textish.
            const QString coll =
                textish(v.kind) && textish(sk) ? QStringLiteral(" COLLATE TSQL_CI") : QString();
            return Value{u'(' + v.sql + coll +
                             (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN (")) +
                             sub + QStringLiteral("))"),
                         Kind::Int};
        }
        case Expr::Exists:
            return Value{QStringLiteral("EXISTS (") + select(*e.sub, &scope) + u')', Kind::Int};
        case Expr::ScalarSubquery: {
            ResultColumns cols;
            const QString sub = select(*e.sub, &scope, &cols);
            return Value{u'(' + sub + u')', cols.empty() ? Kind::Unknown : cols[0].second};
        }
        case Expr::Like: {
            const Value v = expr(e.a[0], scope);
            const Value p = expr(e.a[1], scope);
            QString call = QStringLiteral("tsql_like(") + v.sql + QStringLiteral(", ") + p.sql;
            // A third argument, when given, is passed as the escape character.
            if (e.a.size() > 2) call += QStringLiteral(", ") + expr(e.a[2], scope).sql;
            call += u')';
            return Value{e.negated ? QStringLiteral("(NOT ") + call + u')' : call, Kind::Int};
        }
        case Expr::Case:
            return caseExpr(e, scope);
        case Expr::Cast:
        case Expr::Convert:
        case Expr::TryConvert:
            return cast(e, scope);
        case Expr::FunctionCall:
            return function(e, scope);
    }
    unsupported(QStringLiteral("式"));
}

// Both operands are written first. Most of "+" is decided on their kinds: Null gives NULL, date +
// number adds days, and text + text concatenates.
Value Writer::arithmetic(const Expr& e, Scope& scope) {
    Value l = expr(e.a[0], scope);
    Value r = expr(e.a[1], scope);
    if (e.s == u"+") {
        if (l.kind == Kind::Null || r.kind == Kind::Null)
            return Value{QStringLiteral("NULL"), Kind::Null};
        if (dateKind(l.kind) && numeric(r.kind))
            return Value{QStringLiteral("tsql_dateadd('day', %1, %2, '%3')")
                             .arg(r.sql, l.sql, dateFlag(l.kind)),
                         l.kind};
        if (l.kind == Kind::Text && r.kind == Kind::Text)
            return Value{u'(' + l.sql + QStringLiteral(" || ") + r.sql + u')', Kind::Text};
        if (!numeric(l.kind) || !numeric(r.kind)) {
            // A text literal beside a number is converted to the number's type; any other
            // pair is decided on the values.
            if (l.literal && numeric(r.kind)) l = coerce(l, r.kind);
            if (r.literal && numeric(l.kind)) r = coerce(r, l.kind);
        }
        if (!numeric(l.kind) || !numeric(r.kind)) {
            // The kind of the tsql_plus result is a guess for callers: Num if either side is a
            // number, Text if either is text, otherwise Unknown. A parameter + an Int column gives
            // Num.
            const Kind k = (numeric(l.kind) || numeric(r.kind))             ? Kind::Num
                           : (l.kind == Kind::Text || r.kind == Kind::Text) ? Kind::Text
                                                                            : Kind::Unknown;
            return Value{QStringLiteral("tsql_plus(") + l.sql + QStringLiteral(", ") + r.sql + u')',
                         k};
        }
    }
    if (e.s == u"-" && dateKind(l.kind) && numeric(r.kind))
        return Value{QStringLiteral("tsql_dateadd('day', -(%1), %2, '%3')")
                         .arg(r.sql, l.sql, dateFlag(l.kind)),
                     l.kind};
    // Text in arithmetic is converted as the server converts it.
    if (!numeric(l.kind) && l.kind != Kind::Null)
        l = coerce(l, numeric(r.kind) ? r.kind : Kind::Num);
    if (!numeric(r.kind) && r.kind != Kind::Null)
        r = coerce(r, numeric(l.kind) ? l.kind : Kind::Num);
    // A Null operand makes the result Num, because only Int with Int gives Int.
    const bool ints = l.kind == Kind::Int && r.kind == Kind::Int;
    const Kind k = ints ? Kind::Int : Kind::Num;
    // Two whole numbers give the type of higher precedence of the two.
    const auto result = [&](const QString& sql) {
        Value v{sql, k};
        if (ints) v.range = widerRange(l.range, r.range);
        return v;
    };
    if (e.s == u"/" || e.s == u"%") {
        // Division by zero is the server's error, not SQLite's Null; a literal divisor
        // other than 0 needs no check.
        const bool literal = e.a[1]->kind == Expr::NumberLiteral;
        // The literal divisor's value decides the written text, so it is pinned. x / 2 stays
        // plain, while x / 0, x / 0.0 and x / y go through tsql_div or tsql_mod.
        if (literal) pin(*e.a[1]);
        const bool safe = literal && e.a[1]->s.toDouble() != 0;
        if (!safe)
            return result(
                (e.s == u"/" ? QStringLiteral("tsql_div(") : QStringLiteral("tsql_mod(")) + l.sql +
                QStringLiteral(", ") + r.sql + u')');
        return result(u'(' + l.sql + u' ' + e.s + u' ' + r.sql + u')');
    }
    const QString sql = u'(' + l.sql + u' ' + e.s + u' ' + r.sql + u')';
    // int arithmetic overflows at 32 bits on the server.
    if (ints) return result(QStringLiteral("tsql_int32(") + sql + u')');
    return result(sql);
}

Value Writer::unify(std::vector<Value*> values) {
    // The result takes the type of highest precedence among the values.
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
    Value out{QString(), Kind::Null};
    for (const Value* v : values)
        if (rank(v->kind) > rank(out.kind)) out.kind = v->kind;
    const Kind k = out.kind;
    if (k == Kind::Int) {
        // Starting from TinyInt, each Int value widens the range. An Unknown value resets it to
        // None, and widerRange keeps None from then on. A tinyint branch and a smallint branch
        // together give smallint.
        out.range = IntRange::TinyInt;
        // A value of a type the layer does not know (a parameter among them) leaves the
        // whole-number type unknown.
        for (const Value* v : values)
            if (v->kind == Kind::Int || v->kind == Kind::Unknown)
                out.range = v->kind == Kind::Int ? widerRange(out.range, v->range) : IntRange::None;
    }
    for (Value* v : values)
        if ((numeric(k) || dateKind(k)) && !numeric(v->kind) && v->kind != k) *v = coerce(*v, k);
    // The sql is empty; the caller writes the text.
    return out;
}

Value Writer::caseExpr(const Expr& e, Scope& scope) {
    size_t i = 0;
    Value base;
    // In a simple CASE, a[0] is the tested value. Then come WHEN/THEN pairs, and an ELSE, when
    // present, is last.
    if (e.simpleCase) base = expr(e.a[i++], scope);
    std::vector<std::pair<QString, Value>> arms;
    const size_t end = e.a.size() - (e.hasElse ? 1 : 0);
    for (; i + 1 < end + 1 && i < end; i += 2) {
        QString cond;
        if (e.simpleCase)
            cond = compare(base, QStringLiteral("="), expr(e.a[i], scope));
        else
            cond = expr(e.a[i], scope).sql;
        arms.emplace_back(cond, i + 1 < e.a.size() ? expr(e.a[i + 1], scope) : Value{});
    }
    std::optional<Value> elseValue;
    if (e.hasElse) elseValue = expr(e.a.back(), scope);
    std::vector<Value*> results;
    for (auto& arm : arms) results.push_back(&arm.second);
    if (elseValue) results.push_back(&*elseValue);
    // Unify converts the branch values in place, and the text below is built from the converted
    // values.
    Value out = unify(results);
    out.sql = QStringLiteral("(CASE");
    for (auto& [c, v] : arms)
        out.sql += QStringLiteral(" WHEN ") + c + QStringLiteral(" THEN ") + v.sql;
    if (elseValue) out.sql += QStringLiteral(" ELSE ") + elseValue->sql;
    out.sql += QStringLiteral(" END)");
    return out;
}

namespace {
bool isTextType(const QString& t) {
    return t == u"VARCHAR" || t == u"NVARCHAR" || t == u"CHAR" || t == u"NCHAR" || t == u"TEXT" ||
           t == u"NTEXT";
}
bool isIntType(const QString& t) {
    return t == u"INT" || t == u"INTEGER" || t == u"SMALLINT" || t == u"BIGINT" ||
           t == u"TINYINT" || t == u"BIT";
}
}  // namespace

Value Writer::cast(const Expr& e, Scope& scope) {
    Value v = expr(e.a[0], scope);
    const QString t = e.type.name;
    // TRY_CONVERT gives Null where CONVERT raises the conversion error.
    const bool tryIt = e.kind == Expr::TryConvert;
    if (isTextType(t)) {
        int style = 0;
        // A style is read only from CONVERT and TRY_CONVERT, and it must be a number literal.
        if (e.kind != Expr::Cast && e.a.size() > 1) {
            if (e.a[1]->kind != Expr::NumberLiteral)
                unsupported(QStringLiteral("CONVERT の書式に式"));
            style = e.a[1]->s.toInt();
        }
        // A type written without a length counts as 30.
        const int len = e.type.length < 0 ? 30 : e.type.length;
        // Text that is not a literal passes unconverted when the length is 0 or at least 8000.
        if (v.kind == Kind::Text && !v.literal && (e.type.length == 0 || len >= 8000)) return v;
        // Tells tsql_convert whether its source is a Date ("D"), a DateTime ("T") or anything else
        // ("X"), so it can apply the style to dates.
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
        return Value{sql, Kind::Text};
    }
    // TRY_CONVERT adds a trailing 1 to tsql_int and tsql_numeric.
    const QString tryArg = tryIt ? QStringLiteral(", 1") : QString();
    if (isIntType(t)) {
        Value i{QStringLiteral("tsql_int(%1, '%2'%3)").arg(v.sql, t.toLower(), tryArg),
                t == u"BIGINT" ? Kind::Num : Kind::Int};
        i.range = intRangeOfType(t);
        return i;
    }
    if (t == u"NUMERIC" || t == u"DECIMAL") {
        // The type's length serves as the precision, 18 when none is written, and the scale comes
        // from the type.
        const int precision = e.type.length < 0 ? 18 : e.type.length;
        return Value{QStringLiteral("tsql_numeric(%1, %2, %3%4)")
                         .arg(v.sql)
                         .arg(precision)
                         .arg(e.type.scale)
                         .arg(tryArg),
                     Kind::Num};
    }
    if (t == u"FLOAT" || t == u"REAL" || t == u"MONEY" || t == u"SMALLMONEY")
        return Value{tryIt ? QStringLiteral("tsql_try_num(") + v.sql + u')'
                           : QStringLiteral("(tsql_num(") + v.sql + QStringLiteral(") * 1.0)"),
                     Kind::Num};
    if (t == u"DATETIME" || t == u"SMALLDATETIME" || t == u"DATETIME2" || t == u"DATE") {
        const Kind k = t == u"DATE" ? Kind::Date : Kind::DateTime;
        if (tryIt) {
            // TRY_CONVERT skips a value already of the kind. Otherwise tsql_try_date converts at
            // run time, even for a literal.
            if (v.kind == k) return v;
            return Value{QStringLiteral("tsql_try_date(%1, '%2')").arg(v.sql, dateFlag(k)), k};
        }
        // CONVERT goes through coerce(), so a date literal that does not parse fails while
        // writing.
        return coerce(v, k);
    }
    // Any other type name is unsupported.
    unsupported(QStringLiteral("型 ") + t);
}

}  // namespace db::tsql::detail
