#pragma once
// A SchemaInfo read straight from an SQLite handle's catalog (sqlite_master and
// table_info of the main database, or of an attached one for "Db.T"), for translating
// where no engine connection is at hand: the translation benchmark and the fuzz test.

#include <QHash>

#include "platform/db/sqlite/tsql/tsql.h"

namespace db::tsql {

class SqliteCatalog final : public SchemaInfo {
public:
    explicit SqliteCatalog(sqlite3* db) : db_(db) {}
    std::optional<QString> columnType(const QString& table, const QString& column) const override;
    QStringList columns(const QString& table) const override;
    bool hasTable(const QString& table) const override;
    QStringList columnTypes(const QString& table) const override;
    QString storedName(const QString& table) const override;
    // Forgets what was read (after DDL).
    void clear();

private:
    struct Table {
        QString stored;
        QStringList names, types;
        QHash<QString, int> index;  // folded column name -> position
    };
    const Table& table(const QString& name) const;

    sqlite3* db_;
    mutable QHash<QString, Table> tables_;                       // by folded look-up name
    mutable QHash<QString, QHash<QString, QString>> spellings_;  // schema -> folded -> stored
};

}  // namespace db::tsql
