// Simple parameterisation: a statement's shape (its tokens with the literals taken out), the
// translation of a shape with its literals as markers, and the values those markers bind.

#include "platform/db/sqlite/tsql/errors.h"
#include "platform/db/sqlite/tsql/parser.h"
#include "platform/db/sqlite/tsql/text_rules.h"
#include "platform/db/sqlite/tsql/tokenizer.h"
#include "platform/db/sqlite/tsql/tsql.h"
#include "platform/db/sqlite/tsql/writer.h"

namespace db::tsql {

namespace {

using detail::Token;
using detail::TokenType;

// The kind of a number literal, as the writer types it: an int when it is whole and within
// 32 bits, numeric otherwise.
Literal::Kind numberKind(const QString& digits) {
    if (digits.contains(u'.') || digits.contains(u'e', Qt::CaseInsensitive)) return Literal::Number;
    bool fits = false;
    const qint64 v = digits.toLongLong(&fits);
    return fits && v <= 2147483647LL ? Literal::Int : Literal::Number;
}

void appendPiece(QString& key, QChar type, const QString& text) {
    key += type;
    key += QString::number(text.size());
    key += u':';
    key += text;
}

bool hasSubquery(const detail::ExprP& e) {
    if (!e) return false;
    if (e->kind == detail::Expr::ScalarSubquery || e->kind == detail::Expr::InSelect ||
        e->kind == detail::Expr::Exists)
        return true;
    for (const detail::ExprP& c : e->a)
        if (hasSubquery(c)) return true;
    return false;
}

bool anySubquery(const std::vector<detail::ExprP>& list) {
    for (const detail::ExprP& e : list)
        if (hasSubquery(e)) return true;
    return false;
}

// The statements the server parameterises by itself: one table, no join, subquery, UNION,
// GROUP BY, HAVING, DISTINCT or TOP, and INSERT … VALUES. The others (the extraction's
// joins among them) keep their literals, and with them the plans SQLite makes for them.
bool parameterisedByTheServer(const detail::Statement& st) {
    using detail::Statement;
    switch (st.kind) {
        case Statement::Query: {
            const detail::Select& s = *st.select;
            if (s.cores.size() != 1) return false;
            const detail::SelectCore& c = s.cores[0];
            if (c.distinct || c.top || !c.groupBy.empty() || c.having) return false;
            if (c.from.size() != 1 || c.from[0]->kind != detail::TableRef::Table) return false;
            for (const detail::SelectItem& it : c.items)
                if (hasSubquery(it.e)) return false;
            for (const detail::OrderItem& o : s.order)
                if (hasSubquery(o.e)) return false;
            return !hasSubquery(c.where);
        }
        case Statement::Insert:
            if (st.insert.select) return false;
            for (const auto& row : st.insert.rows)
                if (anySubquery(row)) return false;
            return true;
        case Statement::Update:
            if (!st.update.from.empty() || hasSubquery(st.update.where)) return false;
            for (const detail::Assignment& a : st.update.sets)
                if (hasSubquery(a.value)) return false;
            return true;
        case Statement::Delete:
            return st.remove.from.empty() && !hasSubquery(st.remove.where);
    }
    return false;
}

}  // namespace

std::optional<Shape> shapeOf(const QString& tsql) {
    std::vector<Token> tokens;
    try {
        tokens = detail::tokenize(tsql);
    } catch (const detail::Failure&) {
        return std::nullopt;
    }
    Shape shape;
    shape.key.reserve(tsql.size() + 16);
    for (const Token& t : tokens) {
        if (t.literal >= 0) {
            Literal l;
            l.text = t.text;
            l.kind = t.type == TokenType::Number   ? numberKind(t.text)
                     : t.type == TokenType::Binary ? Literal::Binary
                     : t.national                  ? Literal::NationalText
                                                   : Literal::Text;
            shape.key += u'#';
            shape.key += QChar(char16_t(l.kind));
            shape.literals.push_back(std::move(l));
            continue;
        }
        if (t.type == TokenType::Param) ++shape.parameters;
        appendPiece(shape.key, QChar(char16_t(u'A' + int(t.type))), t.text);
    }
    shape.tokens = std::make_shared<const std::vector<Token>>(std::move(tokens));
    return shape;
}

ShapedTranslation translateShape(const Shape& shape, const SchemaInfo& schema) {
    ShapedTranslation t;
    t.parameters = shape.parameters;
    detail::Parameterising p;
    p.firstMarker = shape.parameters;
    p.written.assign(shape.literals.size(), 0);
    p.pinned.assign(shape.literals.size(), 0);
    try {
        const auto& tokens = *std::static_pointer_cast<const std::vector<Token>>(shape.tokens);
        const detail::Statement st = detail::parse(tokens);
        if (!parameterisedByTheServer(st)) {
            t.asWritten = true;
            return t;
        }
        detail::Writer w(schema, &p);
        t.sql = w.statement(st);
        t.columnTypes = w.resultTypes;
    } catch (const detail::Failure& f) {
        t.sql.clear();
        t.error = f.message;
        return t;
    }
    t.bindings = std::move(p.bindings);
    // A literal that was never written as a marker (read by the parser as a length, an
    // alias, a date part…) or whose value the text depends on belongs to the shape.
    for (size_t i = 0; i < shape.literals.size(); ++i)
        if (p.pinned[i] || !p.written[i]) t.pinned.push_back(int(i));
    return t;
}

QString variantKey(const Shape& shape, const std::vector<int>& pinned) {
    QString key = shape.key;
    for (int i : pinned) {
        key += QChar(0x1e);
        key += QString::number(i);
        appendPiece(key, u'=', shape.literals[size_t(i)].text);
    }
    return key;
}

bool slotValues(const ShapedTranslation& t, const Shape& shape, std::vector<QVariant>& values) {
    values.clear();
    values.reserve(t.bindings.size());
    for (const ShapedTranslation::Slot& slot : t.bindings) {
        if (slot.literal < 0 || size_t(slot.literal) >= shape.literals.size()) return false;
        const Literal& l = shape.literals[size_t(slot.literal)];
        switch (slot.conversion) {
            case ShapedTranslation::AsWritten:
                if (l.kind == Literal::Binary) {
                    values.emplace_back(QByteArray::fromHex(l.text.toLatin1()));
                } else if (l.kind == Literal::Int || l.kind == Literal::Number) {
                    // As SQLite reads the number written in: whole digits within 64 bits
                    // are an integer, anything else a real.
                    bool ok = false;
                    const bool whole =
                        !l.text.contains(u'.') && !l.text.contains(u'e', Qt::CaseInsensitive);
                    const qlonglong i = whole ? l.text.toLongLong(&ok) : 0;
                    if (ok) {
                        values.emplace_back(i);
                    } else {
                        const double d = l.text.toDouble(&ok);
                        if (!ok) return false;
                        values.emplace_back(d);
                    }
                } else {
                    values.emplace_back(l.text);
                }
                break;
            case ShapedTranslation::ToDate:
            case ShapedTranslation::ToDateTime: {
                const auto dt = detail::convertToDateTime(l.text);
                if (!dt) return false;
                values.emplace_back(slot.conversion == ShapedTranslation::ToDate
                                        ? detail::formatDate(dt->date())
                                        : detail::formatDateTime(*dt));
                break;
            }
            case ShapedTranslation::ToInt: {
                const auto i = detail::intText(l.text);
                if (!i) return false;
                values.emplace_back(qlonglong(*i));
                break;
            }
        }
    }
    return true;
}

}  // namespace db::tsql
