#include "platform/db/sqlite/tsql/catalog.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/db/sqlite/tsql/resolver.h"

namespace db::tsql {

namespace {
// Doubles inner quotes to make an identifier safe in SQL text: a"b becomes "a""b".
QString quoted(const QString& s) {
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}
QString textAt(sqlite3_stmt* st, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p) : QString();
}
// SQLite always has main and temp, so they are searched even when openSchema refuses them.
bool isBuiltInSchema(const QString& schema) {
    return schema.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0 ||
           schema.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0;
}
}  // namespace

void SqliteCatalog::clear() {
    tables_.clear();
    spellings_.clear();
}

bool SqliteCatalog::openSchema(const QString&) const { return true; }

QString SqliteCatalog::storedIn(sqlite3* db, const QString& schema, const QString& bare) const {
    const QString skey = detail::nameKey(schema);
    // The first look-up in a schema reads all its table and view names at once. A failed prepare,
    // e.g. for a database not attached, still caches an empty map, so that schema answers empty
    // until clear().
    if (!spellings_.contains(skey)) {
        QHash<QString, QString> names;
        sqlite3_stmt* st = nullptr;
        const QByteArray q = (QStringLiteral("SELECT name FROM ") + quoted(schema) +
                              QStringLiteral(".sqlite_master WHERE type IN ('table','view')"))
                                 .toUtf8();
        if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString n = textAt(st, 0);
                names.insert(detail::nameKey(n), n);
            }
        sqlite3_finalize(st);
        spellings_.insert(skey, names);
    }
    return spellings_.value(skey).value(detail::nameKey(bare));
}

const SqliteCatalog::Table& SqliteCatalog::table(const QString& name) const {
    const QString key = detail::nameKey(name);
    auto it = tables_.find(key);
    if (it != tables_.end()) return *it;
    Table t;
    sqlite3* db = handle();
    // The name is split at the first dot: "Other.T" is table T of database Other. A name without a
    // dot, or one starting with a dot, is looked up whole in main.
    const qsizetype dot = name.indexOf(u'.');
    QString schema = dot > 0 ? name.left(dot) : QStringLiteral("main");
    const QString bare = dot > 0 ? name.mid(dot + 1) : name;
    // With no handle, or with a database that cannot be had, an empty Table is cached so the miss
    // is not retried.
    if (!db || (dot > 0 && !openSchema(schema) && !isBuiltInSchema(schema)))
        return *tables_.insert(key, t);
    t.stored = storedIn(db, schema, bare);
    // An unqualified name that the main database lacks names a table of another one, as
    // SQLite reads it: its columns come from there.
    if (t.stored.isEmpty() && dot < 0) {
        // The first database in otherSchemas' order that has the table wins.
        for (const QString& other : otherSchemas()) {
            t.stored = storedIn(db, other, bare);
            if (!t.stored.isEmpty()) {
                schema = other;
                break;
            }
        }
    }
    if (!t.stored.isEmpty()) {
        sqlite3_stmt* st = nullptr;
        const QByteArray q = (QStringLiteral("PRAGMA ") + quoted(schema) +
                              QStringLiteral(".table_info(") + quoted(t.stored) + u')')
                                 .toUtf8();
        // table_info's pk column gives each key column's 1-based position in the key and 0 for
        // other columns. Sorting by it turns (2,B),(1,A) into key order A, B.
        std::vector<std::pair<int, QString>> key;
        if (sqlite3_prepare_v2(db, q.constData(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString column = textAt(st, 1);
                const QString folded = detail::nameKey(column);
                // When two columns fold to the same name, the index keeps the first position.
                if (!t.index.contains(folded)) t.index.insert(folded, int(t.names.size()));
                t.names << column;
                t.types << textAt(st, 2);
                if (const int pk = sqlite3_column_int(st, 5); pk > 0) key.emplace_back(pk, column);
            }
        sqlite3_finalize(st);
        std::sort(key.begin(), key.end());
        for (const auto& k : key) t.key << k.second;
        // A table whose columns could not be read counts as missing, so storedName and hasTable
        // agree.
        if (t.names.isEmpty()) t.stored.clear();
    }
    // Here key is again the folded look-up name; the vector of that name exists only inside the
    // block above.
    return *tables_.insert(key, t);
}

std::optional<QString> SqliteCatalog::columnType(const QString& tableName,
                                                 const QString& column) const {
    const Table& t = table(tableName);
    // An unknown table has an empty index, so it also yields nullopt.
    const int i = t.index.value(detail::nameKey(column), -1);
    if (i < 0) return std::nullopt;
    return t.types[i];
}

QStringList SqliteCatalog::columns(const QString& tableName) const {
    return table(tableName).names;
}

bool SqliteCatalog::hasTable(const QString& tableName) const {
    return !table(tableName).names.isEmpty();
}

QStringList SqliteCatalog::columnTypes(const QString& tableName) const {
    return table(tableName).types;
}

QString SqliteCatalog::storedName(const QString& tableName) const {
    return table(tableName).stored;
}

QStringList SqliteCatalog::primaryKey(const QString& tableName) const {
    return table(tableName).key;
}

}  // namespace db::tsql
