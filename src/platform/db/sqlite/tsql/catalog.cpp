#include "platform/db/sqlite/tsql/catalog.h"

#include <sqlite3.h>

#include "platform/db/sqlite/tsql/resolver.h"

namespace db::tsql {

namespace {
QString quoted(const QString& s) {
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}
QString textAt(sqlite3_stmt* st, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p) : QString();
}
}  // namespace

void SqliteCatalog::clear() {
    tables_.clear();
    spellings_.clear();
}

const SqliteCatalog::Table& SqliteCatalog::table(const QString& name) const {
    const QString key = detail::nameKey(name);
    auto it = tables_.find(key);
    if (it != tables_.end()) return *it;
    const qsizetype dot = name.indexOf(u'.');
    const QString schema = dot > 0 ? name.left(dot) : QStringLiteral("main");
    const QString bare = dot > 0 ? name.mid(dot + 1) : name;
    const QString skey = detail::nameKey(schema);
    if (!spellings_.contains(skey)) {
        QHash<QString, QString> names;
        sqlite3_stmt* st = nullptr;
        const QByteArray q = (QStringLiteral("SELECT name FROM ") + quoted(schema) +
                              QStringLiteral(".sqlite_master WHERE type IN ('table','view')"))
                                 .toUtf8();
        if (sqlite3_prepare_v2(db_, q.constData(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString n = textAt(st, 0);
                names.insert(detail::nameKey(n), n);
            }
        sqlite3_finalize(st);
        spellings_.insert(skey, names);
    }
    Table t;
    t.stored = spellings_.value(skey).value(detail::nameKey(bare));
    if (!t.stored.isEmpty()) {
        sqlite3_stmt* st = nullptr;
        const QByteArray q = (QStringLiteral("PRAGMA ") + quoted(schema) +
                              QStringLiteral(".table_info(") + quoted(t.stored) + u')')
                                 .toUtf8();
        if (sqlite3_prepare_v2(db_, q.constData(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                t.index.insert(detail::nameKey(textAt(st, 1)), int(t.names.size()));
                t.names << textAt(st, 1);
                t.types << textAt(st, 2);
            }
        sqlite3_finalize(st);
    }
    return *tables_.insert(key, t);
}

std::optional<QString> SqliteCatalog::columnType(const QString& tableName,
                                                 const QString& column) const {
    const Table& t = table(tableName);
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

}  // namespace db::tsql
