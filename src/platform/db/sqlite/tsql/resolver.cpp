/*
 * Binds names in the syntax tree to the SQLite schema. tableName turns a dotted T-SQL table name
 * into quoted SQLite text and a look-up key. columnsOf keeps, per Resolver, each table's columns
 * with a folded name index that is shared across Resolvers through a cache guarded by a mutex.
 * column() resolves a column reference against the sources of a scope chain, innermost first.
 * Column kinds are filled in lazily by kindAt.
 */
#include "platform/db/sqlite/tsql/resolver.h"

#include <QMutex>

#include "platform/db/sqlite/tsql/errors.h"
#include "platform/text/name_fold.h"

namespace db::tsql::detail {

Resolver::TableName Resolver::tableName(const QStringList& parts) {
    // With three or four parts, the database is the third part from the end: [Db, dbo, T] and
    // [Srv, Db, dbo, T] both give look-up "Db.T", while [dbo, T] gives "T". The schema part is
    // never used.
    if (parts.size() > 4) unsupported(QStringLiteral("名前 ") + parts.join(u'.'));
    const QString table = parts.last().trimmed();
    // Db.dbo.T and Server.Db.dbo.T name a table of another database; dbo.T one of this.
    const QString db = parts.size() >= 3 ? parts[parts.size() - 3].trimmed() : QString();
    const QString lookup = db.isEmpty() ? table : db + u'.' + table;
    QString stored = schema_.storedName(lookup);
    if (stored.isEmpty()) stored = table;  // unknown: SQLite names it in its error
    return {db.isEmpty() ? quoteId(stored) : quoteId(db) + u'.' + quoteId(stored), lookup, stored};
}

QString nameKey(const QString& name) {
    // Pure ASCII is lower-cased directly and anything else goes through foldName, so every index
    // key and every search key must come from this function for the two to match.
    for (QChar c : name)
        if (c.unicode() >= 0x80) return text::foldName(name);
    return name.toLower();
}

namespace {
// Folded indexes of the tables statements named, by look-up name: a statement of a table
// that was translated before folds nothing but its own names. An entry is used only while
// the schema returns the same column list.
QMutex indexMutex;
QHash<QString, std::shared_ptr<const ColumnIndex>>& indexes() {
    static QHash<QString, std::shared_ptr<const ColumnIndex>> cache;
    return cache;
}

// The cache is checked under the lock, the index is built outside it, and the result is stored
// under the lock. Two threads may both build the same entry, and the later insert wins; both
// copies are equal.
std::shared_ptr<const ColumnIndex> indexOf(const QString& lookup, const QStringList& names) {
    {
        QMutexLocker lock(&indexMutex);
        const auto it = indexes().constFind(lookup);
        if (it != indexes().constEnd() && (*it)->names == names) return *it;
    }
    auto c = std::make_shared<ColumnIndex>();
    c->names = names;
    c->index.reserve(names.size());
    for (int i = 0; i < names.size(); ++i) c->index.insert(nameKey(names[i]), i);
    QMutexLocker lock(&indexMutex);
    // Past 1000 entries the whole cache is emptied at once rather than trimmed.
    if (indexes().size() > 1000) indexes().clear();  // bounded: a schema has far fewer tables
    indexes().insert(lookup, c);
    return c;
}
}  // namespace

ColumnsP Resolver::columnsOf(const QString& lookup) {
    // Each look-up name is resolved once per Resolver. All kinds start as Unknown and not yet
    // known, and kindAt fills them in.
    auto it = tables_.find(lookup);
    if (it != tables_.end()) return *it;
    auto c = std::make_shared<Columns>();
    c->lookup = lookup;
    c->columns = indexOf(lookup, schema_.columns(lookup));
    c->kinds.assign(size_t(c->names().size()), Kind::Unknown);
    c->kindKnown.assign(size_t(c->names().size()), 0);
    tables_.insert(lookup, c);
    return c;
}

Source Resolver::tableSource(const QStringList& parts, const QString& alias) {
    Source s;
    const TableName name = tableName(parts);
    s.table = name.lookup;
    s.text = name.text;
    s.columns = columnsOf(name.lookup);
    // Without an alias, the table is matched by its last part as written: "dbo.Orders" gets the
    // key of "Orders", while the qualifier in the output uses the stored name.
    if (alias.isEmpty()) {
        s.qualifier = name.stored;  // as the FROM clause writes it
        s.key = nameKey(parts.last().trimmed());
    } else {
        s.qualifier = alias;
        s.key = nameKey(alias);
    }
    return s;
}

Source Resolver::derivedSource(const QString& alias,
                               const std::vector<std::pair<QString, Kind>>& columns) {
    Source s;
    s.qualifier = alias;
    s.key = nameKey(alias);
    // Kinds of a derived table are known up front, and its lookup stays empty, so targetAt never
    // asks the schema about it. With a repeated column name, QHash::insert keeps the later
    // position.
    auto index = std::make_shared<ColumnIndex>();
    auto c = std::make_shared<Columns>();
    for (const auto& [n, k] : columns) {
        index->index.insert(nameKey(n), int(index->names.size()));
        index->names << n;
        c->kinds.push_back(k);
    }
    c->columns = index;
    c->kindKnown.assign(c->kinds.size(), 1);
    s.columns = c;
    return s;
}

int Resolver::find(const Source& s, const QString& folded) const {
    // Returns -1 when the folded name is not a column of the source.
    return s.columns->columns->index.value(folded, -1);
}

Kind Resolver::kindAt(const Source& s, int i) {
    Columns& c = *s.columns;
    if (i < 0 || size_t(i) >= c.kinds.size()) return Kind::Unknown;
    if (c.kindKnown[size_t(i)]) return c.kinds[size_t(i)];
    // A few columns are asked one by one; a statement that names many of the table's
    // columns (a whole-row write) takes the declared types at once.
    if (++c.kindLookups <= 8) {
        c.kinds[size_t(i)] =
            kindOfType(schema_.columnType(c.lookup, c.names()[i]).value_or(QString()));
        c.kindKnown[size_t(i)] = 1;
        return c.kinds[size_t(i)];
    }
    const QStringList types = schema_.columnTypes(c.lookup);
    {
        QMutexLocker lock(&indexMutex);
        const ColumnIndex& shared = *c.columns;
        // The shared per-table kinds are recomputed only when the schema's type list differs from
        // the one they were built from; they are read and written under the index mutex because
        // other Resolvers share the same index.
        if (shared.types != types) {
            shared.kinds.clear();
            for (const QString& t : types) shared.kinds.push_back(kindOfType(t));
            shared.types = types;
        }
        for (size_t j = 0; j < c.kinds.size(); ++j) {
            if (c.kindKnown[j]) continue;
            c.kinds[j] = j < shared.kinds.size() ? shared.kinds[j] : Kind::Unknown;
            c.kindKnown[j] = 1;
        }
    }
    return c.kinds[size_t(i)];
}

Target Resolver::targetAt(const Source& s, int i) {
    Target t;
    t.kind = kindAt(s, i);
    // An integer range is looked up only for schema tables, since derived sources have an empty
    // lookup.
    if (t.kind == Kind::Int && !s.columns->lookup.isEmpty())
        t.range = intRangeOfType(
            schema_.columnType(s.columns->lookup, s.columns->names()[i]).value_or(QString()));
    return t;
}

Value Resolver::bound(const Source& s, int i) {
    const Target t = targetAt(s, i);
    Value v{quoteId(s.qualifier) + u'.' + quoteId(s.columns->names()[i]), t.kind, true};
    v.range = t.range;
    return v;
}

Source* Resolver::qualified(const QString& qualifier, Scope& scope) {
    const QString key = nameKey(qualifier.trimmed());
    // Searches the current scope first and then its parents, and returns the first source whose
    // key matches.
    for (Scope* s = &scope; s; s = s->parent)
        for (Source& src : s->sources)
            if (src.key == key) return &src;
    return nullptr;
}

Value Resolver::column(const Expr& e, Scope& scope) {
    QStringList parts = e.parts;
    // Only the last two parts matter: "Db.dbo.T.col" is resolved as "T.col".
    if (parts.size() > 2) parts = parts.mid(parts.size() - 2);  // Db.dbo.T.col → T.col
    const QString col = parts.last().trimmed();
    const QString key = nameKey(col);
    if (parts.size() == 2) {
        if (Source* src = qualified(parts[0], scope)) {
            src->used = true;
            const int i = find(*src, key);
            if (i >= 0) return bound(*src, i);
            // A source without the column (or one the schema does not know): SQLite
            // reports the name.
            return Value{quoteId(src->qualifier) + u'.' + quoteId(col), Kind::Unknown, true};
        }
        // A qualifier that matches no source is passed through quoted, with an Unknown kind.
        return Value{quoteId(parts[0].trimmed()) + u'.' + quoteId(col), Kind::Unknown, true};
    }
    for (Scope* s = &scope; s; s = s->parent) {
        Source* hit = nullptr;
        int at = -1;
        for (Source& src : s->sources) {
            const int i = find(src, key);
            if (i < 0) continue;
            // Two sources in the same scope having the column is an error, but a match in an inner
            // scope hides any match in outer scopes.
            if (hit) serverError(QStringLiteral("Ambiguous column name '%1'.").arg(col));
            hit = &src;
            at = i;
        }
        if (hit) {
            hit->used = true;
            return bound(*hit, at);
        }
    }
    // Select-list aliases of the current scope are tried only after no source in any scope has the
    // column; failing that, the bare name is passed through quoted.
    auto it = scope.aliases.find(key);
    if (it != scope.aliases.end()) return Value{quoteId(it->first), it->second, false};
    return Value{quoteId(col), Kind::Unknown, true};
}

}  // namespace db::tsql::detail
