#pragma once
// Small databases for the data-layer tests, built with plain SQLite in a temporary folder.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "platform/db/ado.h"
#include "platform/vb/runtime_error.h"

namespace dbtest {

inline void execRaw(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    const QString msg = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg.toStdString();
}

// The first value of a plain SQLite query, as text (stored form, no conversion).
inline QString rawText(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// A folder with "test.db" holding `ddl`.
struct TempDb {
    explicit TempDb(const QString& ddl, const QString& name = QStringLiteral("test.db")) {
        path = dir.filePath(name);
        execRaw(path, ddl);
    }
    QString connectionString(const QString& extra = QString()) const {
        return QStringLiteral("Provider=SQLite;Data Source=") + path + extra;
    }
    QTemporaryDir dir;
    QString path;
};

// The run-time error number a call raises (0 when it raises none).
inline int32_t errorOf(const std::function<void()>& f, QString* description = nullptr) {
    try {
        f();
    } catch (const vb::RuntimeError& e) {
        if (description) *description = e.description();
        return e.number();
    }
    return 0;
}

}  // namespace dbtest
