#pragma once
// A SchemaInfo read from an SQLite handle's catalog (sqlite_master and table_info of the
// main database, or of an attached one for "Db.T"). Used as it is where no engine
// connection is at hand (the translation benchmark, the fuzz test); the embedded engine
// derives its per-connection schema from it, attaching databases as names ask for them.

#include <QHash>
#include <QStringList>

#include "platform/db/sqlite/tsql/tsql.h"

namespace db::tsql {

class SqliteCatalog : public SchemaInfo {
public:
    explicit SqliteCatalog(sqlite3* db = nullptr) : db_(db) {}
    std::optional<QString> columnType(const QString& table, const QString& column) const override;
    QStringList columns(const QString& table) const override;
    bool hasTable(const QString& table) const override;
    QStringList columnTypes(const QString& table) const override;
    QString storedName(const QString& table) const override;
    // The primary key's columns in key order.
    QStringList primaryKey(const QString& table) const;
    // Forgets what was read (after DDL, or when the handle changes).
    void clear();

protected:
    // The handle read from; nullptr: no table is known.
    virtual sqlite3* handle() const { return db_; }
    // Called before the tables of database `schema` (the "Db" of "Db.T") are looked up;
    // false when that database cannot be had.
    virtual bool openSchema(const QString& schema) const;
    // The databases searched, in order, for a table named without "Db." that the main
    // database lacks (as SQLite resolves such a name).
    virtual QStringList otherSchemas() const { return {}; }

private:
    struct Table {
        QString stored;             // the table's own name; empty when there is no such table
        QStringList names, types;   // columns in their declared spelling and order
        QStringList key;            // primary key columns in key order
        QHash<QString, int> index;  // folded column name -> position (the first one)
    };
    const Table& table(const QString& name) const;
    // The stored spelling of table `bare` in database `schema`; empty when it has none.
    QString storedIn(sqlite3* db, const QString& schema, const QString& bare) const;

    sqlite3* db_;
    mutable QHash<QString, Table> tables_;                       // by folded look-up name
    mutable QHash<QString, QHash<QString, QString>> spellings_;  // schema -> folded -> stored
};

}  // namespace db::tsql
