// SELECT: the select list, FROM with its joins, WHERE, GROUP BY, HAVING, UNION, ORDER BY
// and TOP.

#include "platform/db/sqlite/tsql/errors.h"
#include "platform/db/sqlite/tsql/resolver.h"
#include "platform/db/sqlite/tsql/writer.h"

namespace db::tsql::detail {

// Writes one FROM item as SQLite text. Every table it brings in is pushed onto scope.sources in
// the order it is written, and later ON, WHERE and select-list expressions resolve names against
// those sources.
QString Writer::tableRef(const TableRefP& t, Scope& scope) {
    switch (t->kind) {
        case TableRef::Table: {
            Source s = names.tableSource(t->parts, t->alias);
            const QString text = names.tableName(t->parts).text;
            scope.sources.push_back(std::move(s));
            return t->alias.isEmpty() ? text : text + QStringLiteral(" AS ") + quoteId(t->alias);
        }
        case TableRef::Derived: {
            // A derived table is reached only through its alias, because its result columns become
            // a source under that name.
            if (t->alias.isEmpty()) syntaxError(QStringLiteral("派生テーブルに別名がありません"));
            ResultColumns cols;
            // The subquery is written with scope.parent as its outer scope, not with scope, so it
            // sees the enclosing query but not its sibling FROM items. Its result columns,
            // collected in cols, become the derived source's columns.
            const QString sub = select(*t->sub, scope.parent, &cols);
            scope.sources.push_back(names.derivedSource(t->alias, cols));
            return u'(' + sub + QStringLiteral(") AS ") + quoteId(t->alias);
        }
        case TableRef::Paren:
            // Parentheses only wrap the text; the inner items register into the same scope.
            return u'(' + tableRef(t->left, scope) + u')';
        case TableRef::Join: {
            // The server binds a join's tables left to right: the left side is registered
            // before the right, and the ON clause sees both.
            const QString left = tableRef(t->left, scope);
            const QString right = tableRef(t->right, scope);
            QString sql = left + u' ' + t->joinType + u' ' + right;
            // The ON clause is written only after both sides are registered, so it can name
            // columns of either side.
            if (t->on) sql += QStringLiteral(" ON ") + expr(t->on, scope).sql;
            return sql;
        }
    }
    return QString();
}

// Comma-separated FROM items all register into the one scope, in written order.
QString Writer::fromClause(const std::vector<TableRefP>& from, Scope& scope) {
    QStringList parts;
    for (const auto& t : from) parts << tableRef(t, scope);
    return parts.join(QStringLiteral(", "));
}

// Writes each SELECT core of a possibly compound statement in its own Scope whose parent is outer,
// and joins the cores with their operators. ORDER BY and a single SELECT's TOP are appended after
// that. The first core's column names and kinds go to *columns, and *types keeps only the column
// types that all cores share.
QString Writer::select(const Select& s, Scope* outer, ResultColumns* columns,
                       const std::vector<Target>* targets, QStringList* types) {
    QStringList cores;
    Scope firstScope;
    QStringList firstItems;  // written select list of the first SELECT, for DISTINCT
    bool firstHasStar = false;
    const bool compound = s.cores.size() > 1;
    for (size_t i = 0; i < s.cores.size(); ++i) {
        Scope scope;
        scope.parent = outer;
        // A core compares its text columns case-insensitively when it is DISTINCT or when a plain
        // UNION is on either side of it. For "A UNION ALL B UNION C", ops are ["UNION ALL",
        // "UNION"]. A is deduped only if DISTINCT, while B and C are deduped through ops[1].
        const bool dedupe = s.cores[i].distinct || (i > 0 && s.ops[i - 1] == u"UNION") ||
                            (i + 1 < s.cores.size() && s.ops[i] == u"UNION");
        ResultColumns cols;
        QStringList coreTypes;
        QString sql = core(s.cores[i], scope, dedupe, &cols, targets, &coreTypes);
        // Example: first types ["int", "text"] and a second core with ["int", "int"] give ["int",
        // ""]. A later core with fewer columns clears the columns it lacks.
        if (types) {
            // A UNION's column keeps a type only where every SELECT of it agrees.
            if (i == 0)
                *types = coreTypes;
            else
                for (qsizetype c = 0; c < types->size(); ++c)
                    if (c >= coreTypes.size() || coreTypes[c] != (*types)[c]) (*types)[c].clear();
        }
        if (s.cores[i].top && compound) {
            // SQLite takes LIMIT only at the end of a compound statement.
            Scope none;
            // TOP is written with its literals kept and in an empty scope, so it cannot refer to
            // columns.
            KeepLiterals keep(*this);
            // Example: "SELECT TOP 5 a FROM t UNION SELECT b FROM u" becomes "SELECT * FROM
            // (SELECT a FROM t LIMIT 5) UNION SELECT b FROM u".
            sql = QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(" LIMIT ") +
                  expr(s.cores[i].top, none).sql + u')';
        }
        if (i == 0) {
            if (columns) *columns = cols;
            // The first core's scope is kept after the loop because ORDER BY resolves against the
            // first SELECT's sources and result names.
            firstScope = scope;
            // lastItems_ was just set by core() to that core's written non-star items.
            firstItems = lastItems_;
            for (const SelectItem& it : s.cores[0].items)
                firstHasStar = firstHasStar || it.e->kind == Expr::Star;
            // Every result column of the first core becomes an alias for ORDER BY, including the
            // columns a star expands to.
            for (auto& [n, k] : cols) firstScope.aliases.insert(nameKey(n), {n, k});
        }
        // Each core after the first is preceded by the operator that joins it to the one before.
        cores << (i > 0 ? s.ops[i - 1] + u' ' + sql : sql);
    }
    QString sql = cores.join(u' ');
    if (!s.order.empty()) {
        // A number orders by position; the DISTINCT check compares the written terms.
        KeepLiterals keep(*this);
        QStringList items;
        for (const OrderItem& o : s.order) {
            QString term;
            if (o.e->kind == Expr::NumberLiteral) {
                // The literal's text is kept as written, so SQLite orders by that result position.
                term = o.e->s;
            } else if (compound) {
                // A compound statement orders by its result columns.
                if (o.e->kind != Expr::ColumnRef)
                    unsupported(QStringLiteral("UNION の ORDER BY に式"));
                // Only the last name part is matched, so "t.a" finds result column "a". The term
                // is then written as the quoted result name.
                const auto it = firstScope.aliases.find(nameKey(o.e->parts.last()));
                if (it == firstScope.aliases.end())
                    syntaxError(QStringLiteral("ORDER BY の列 ") + o.e->parts.last());
                term = quoteId(it->first) +
                       (textish(it->second) ? QStringLiteral(" COLLATE TSQL_CI") : QString());
            } else {
                const bool alias = o.e->kind == Expr::ColumnRef && o.e->parts.size() == 1 &&
                                   firstScope.aliases.contains(nameKey(o.e->parts[0]));
                Value v = orderTerm(o.e, firstScope);
                // The DISTINCT check passes when the term is an alias, when the first SELECT has a
                // star, or when its written text equals one of the written select items exactly.
                if (s.cores[0].distinct && !alias && !firstHasStar && !firstItems.contains(v.sql))
                    serverError(
                        QStringLiteral("ORDER BY items must appear in the select list if "
                                       "SELECT DISTINCT is specified."));
                term = v.sql + (textish(v.kind) ? QStringLiteral(" COLLATE TSQL_CI") : QString());
            }
            items << term + (o.desc ? QStringLiteral(" DESC") : QString());
        }
        sql += QStringLiteral(" ORDER BY ") + items.join(QStringLiteral(", "));
    }
    // For a single SELECT, TOP becomes LIMIT after ORDER BY, where SQLite expects it.
    if (!compound && s.cores[0].top) {
        Scope none;
        KeepLiterals keep(*this);
        sql += QStringLiteral(" LIMIT ") + expr(s.cores[0].top, none).sql;
    }
    return sql;
}

// ORDER BY takes a select-list alias before a column of the same name.
Value Writer::orderTerm(const ExprP& e, Scope& scope) {
    // Only an unqualified column reference can be an alias; anything else is written as an
    // ordinary expression.
    if (e->kind == Expr::ColumnRef && e->parts.size() == 1) {
        const auto it = scope.aliases.find(nameKey(e->parts[0]));
        if (it != scope.aliases.end()) return Value{quoteId(it->first), it->second};
    }
    return expr(e, scope);
}

// FROM is written first so that the select list, WHERE, GROUP BY and HAVING resolve against its
// sources. Each item adds one entry to *cols and one to *types, and a star adds one entry per
// expanded column. Both pointers are dereferenced, so callers pass both.
QString Writer::core(const SelectCore& c, Scope& scope, bool dedupe, ResultColumns* cols,
                     const std::vector<Target>* targets, QStringList* types) {
    QString from;
    if (!c.from.empty()) from = fromClause(c.from, scope);
    QStringList items;
    QStringList written;
    for (const SelectItem& it : c.items) {
        if (it.e->kind == Expr::Star) {
            items << expr(it.e, scope).sql;
            const Source* only =
                it.e->parts.isEmpty() ? nullptr : names.qualified(it.e->parts.last(), scope);
            for (const Source& s : scope.sources) {
                if (!it.e->parts.isEmpty() && &s != only) continue;
                for (int i = 0; i < s.columns->names().size(); ++i) {
                    const Kind k = names.kindAt(s, i);
                    cols->emplace_back(s.columns->names()[i], k);
                    types->append(resultType(Value{QString(), k}));
                }
            }
            continue;
        }
        // An item without a name is named by its text; DISTINCT compares ORDER BY's
        // terms with the written items: both keep their literals.
        KeepLiterals keep(*this,
                          c.distinct || (it.alias.isEmpty() && it.e->kind != Expr::ColumnRef));
        Value v = expr(it.e, scope);
        written << v.sql;
        QString name = it.alias;
        if (name.isEmpty() && it.e->kind == Expr::ColumnRef)
            name = v.sql.section(u'.', -1).mid(1).chopped(1).replace(QStringLiteral("\"\""),
                                                                     QStringLiteral("\""));
        // INSERT … SELECT: each value converted as its target column takes it.
        const size_t at = cols->size();
        // Targets are matched by position, counting the columns that stars expanded to.
        if (targets && at < targets->size()) v = assign(v, (*targets)[at]);
        QString sql = v.sql;
        // The collation makes DISTINCT and UNION compare text case-insensitively.
        if (dedupe && textish(v.kind)) sql += QStringLiteral(" COLLATE TSQL_CI");
        if (!name.isEmpty()) sql += QStringLiteral(" AS ") + quoteId(name);
        items << sql;
        cols->emplace_back(name, v.kind);
        types->append(resultType(v));
    }
    // Star items are not in this list; the star check in select() covers them.
    lastItems_ = written;
    QString sql = QStringLiteral("SELECT ") +
                  (c.distinct ? QStringLiteral("DISTINCT ") : QString()) +
                  items.join(QStringLiteral(", "));
    if (!from.isEmpty()) sql += QStringLiteral(" FROM ") + from;
    if (c.where) sql += QStringLiteral(" WHERE ") + expr(c.where, scope).sql;
    if (!c.groupBy.empty()) {
        KeepLiterals keep(*this);  // a number groups by position
        QStringList g;
        for (const auto& e : c.groupBy) {
            Value v = expr(e, scope);
            // Grouping by a text value uses the same case-insensitive collation as DISTINCT and
            // ORDER BY.
            g << v.sql + (textish(v.kind) ? QStringLiteral(" COLLATE TSQL_CI") : QString());
        }
        sql += QStringLiteral(" GROUP BY ") + g.join(QStringLiteral(", "));
    }
    if (c.having) sql += QStringLiteral(" HAVING ") + expr(c.having, scope).sql;
    return sql;
}

}  // namespace db::tsql::detail
