#include "platform/db/sqlite/tsql/resolver.h"

#include "platform/db/sqlite/tsql/errors.h"
#include "platform/text/name_fold.h"

namespace db::tsql::detail {

Resolver::TableName Resolver::tableName(const QStringList& parts) {
    if (parts.size() > 4) unsupported(QStringLiteral("名前 ") + parts.join(u'.'));
    const QString table = parts.last().trimmed();
    // Db.dbo.T and Server.Db.dbo.T name a table of another database; dbo.T one of this.
    const QString db = parts.size() >= 3 ? parts[parts.size() - 3].trimmed() : QString();
    const QString lookup = db.isEmpty() ? table : db + u'.' + table;
    QString stored = schema_.storedName(lookup);
    if (stored.isEmpty()) stored = table;  // unknown: SQLite names it in its error
    return {db.isEmpty() ? quoteId(stored) : quoteId(db) + u'.' + quoteId(stored), lookup, stored};
}

ColumnsP Resolver::columnsOf(const QString& lookup) {
    auto it = tables_.find(lookup);
    if (it != tables_.end()) return *it;
    auto c = std::make_shared<Columns>();
    c->lookup = lookup;
    c->names = schema_.columns(lookup);
    c->index.reserve(c->names.size());
    for (int i = 0; i < c->names.size(); ++i) c->index.insert(text::foldName(c->names[i]), i);
    tables_.insert(lookup, c);
    return c;
}

Source Resolver::tableSource(const QStringList& parts, const QString& alias) {
    Source s;
    const TableName name = tableName(parts);
    s.table = name.lookup;
    s.text = name.text;
    s.columns = columnsOf(name.lookup);
    if (alias.isEmpty()) {
        s.qualifier = name.stored;  // as the FROM clause writes it
        s.key = text::foldName(parts.last().trimmed());
    } else {
        s.qualifier = alias;
        s.key = text::foldName(alias);
    }
    return s;
}

Source Resolver::derivedSource(const QString& alias,
                               const std::vector<std::pair<QString, Kind>>& columns) {
    Source s;
    s.qualifier = alias;
    s.key = text::foldName(alias);
    auto c = std::make_shared<Columns>();
    for (const auto& [n, k] : columns) {
        c->index.insert(text::foldName(n), int(c->names.size()));
        c->names << n;
        c->kinds.push_back(k);
    }
    c->kindsKnown = true;
    s.columns = c;
    return s;
}

int Resolver::find(const Source& s, const QString& folded) const {
    return s.columns->index.value(folded, -1);
}

Kind Resolver::kindAt(const Source& s, int i) {
    Columns& c = *s.columns;
    if (!c.kindsKnown) {
        const QStringList types = schema_.columnTypes(c.lookup);
        c.kinds.reserve(size_t(c.names.size()));
        for (int j = 0; j < c.names.size(); ++j)
            c.kinds.push_back(j < types.size() ? kindOfType(types[j]) : Kind::Unknown);
        c.kindsKnown = true;
    }
    return i >= 0 && size_t(i) < c.kinds.size() ? c.kinds[size_t(i)] : Kind::Unknown;
}

Source* Resolver::qualified(const QString& qualifier, Scope& scope) {
    const QString key = text::foldName(qualifier.trimmed());
    for (Scope* s = &scope; s; s = s->parent)
        for (Source& src : s->sources)
            if (src.key == key) return &src;
    return nullptr;
}

Value Resolver::column(const Expr& e, Scope& scope) {
    QStringList parts = e.parts;
    if (parts.size() > 2) parts = parts.mid(parts.size() - 2);  // Db.dbo.T.col → T.col
    const QString col = parts.last().trimmed();
    const QString key = text::foldName(col);
    if (parts.size() == 2) {
        if (Source* src = qualified(parts[0], scope)) {
            src->used = true;
            const int i = find(*src, key);
            if (i >= 0)
                return Value{quoteId(src->qualifier) + u'.' + quoteId(src->columns->names[i]),
                             kindAt(*src, i), true};
            // A source without the column (or one the schema does not know): SQLite
            // reports the name.
            return Value{quoteId(src->qualifier) + u'.' + quoteId(col), Kind::Unknown, true};
        }
        return Value{quoteId(parts[0].trimmed()) + u'.' + quoteId(col), Kind::Unknown, true};
    }
    for (Scope* s = &scope; s; s = s->parent) {
        Source* hit = nullptr;
        int at = -1;
        for (Source& src : s->sources) {
            const int i = find(src, key);
            if (i < 0) continue;
            if (hit) serverError(QStringLiteral("Ambiguous column name '%1'.").arg(col));
            hit = &src;
            at = i;
        }
        if (hit) {
            hit->used = true;
            return Value{quoteId(hit->qualifier) + u'.' + quoteId(hit->columns->names[at]),
                         kindAt(*hit, at), true};
        }
    }
    auto it = scope.aliases.find(key);
    if (it != scope.aliases.end()) return Value{quoteId(it->first), it->second, false};
    return Value{quoteId(col), Kind::Unknown, true};
}

}  // namespace db::tsql::detail
