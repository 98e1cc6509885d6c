#pragma once
// An embedded database for tests, built from the schema files of the project, with an
// "adodb.ini" beside it that points the program at it. It talks to SQLite directly (not
// through the project's database layer), so tests of that layer can use it as well.
//
//   testsupport::TestDatabase db;                       // own temporary program folder
//   db.insert("RIYOUSHA", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"cName", "山田"}});
//   EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM RIYOUSHA").toInt(), 1);
//
// Failures throw std::runtime_error with SQLite's message and the statement.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "program_folder.h"

struct sqlite3;

namespace testsupport {

class TestDatabase {
public:
    using Values = QList<QPair<QString, QVariant>>;

    // Creates "test.db" in a new TempProgramFolder (which becomes the program folder)
    // and writes its "adodb.ini".
    TestDatabase();
    // Creates `fileName` in an existing folder and writes "adodb.ini" there; the folder
    // is left in place afterwards (the database file too).
    explicit TestDatabase(const QString& folder,
                          const QString& fileName = QStringLiteral("test.db"));
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // The folder holding the database and "adodb.ini".
    QString folder() const { return folder_; }
    // Full path of the database file.
    QString path() const;
    QString fileName() const { return fileName_; }
    // "Provider=SQLite;Data Source=<file name>" (relative: resolved beside the program).
    QString connectionString() const;
    // The temporary program folder, or nullptr when a folder was given.
    TempProgramFolder* programFolder() const { return own_.get(); }

    // Runs plain SQLite SQL (one or more statements).
    void exec(const QString& sql);
    // Inserts one row with bound values. Key columns (NOT NULL without a default) that are
    // not named get 0 or empty text, and an unnamed integer key `nIDNo` or `ID` the next
    // free number. QDate/QDateTime values, and text dates such as "2024/4/1" given to a
    // DATETIME or DATE column, are stored in the engine's form: 'yyyy/MM/dd hh:mm:ss'
    // for DATETIME, 'yyyy/MM/dd' for DATE.
    void insert(const QString& table, const Values& values);
    // First column of the first row; a null QVariant when there is no row or the value
    // is Null. Integers come back as qlonglong, reals as double, text as QString.
    QVariant queryValue(const QString& sql, const QVariantList& params = {});
    // All rows, each a list of its column values.
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {});
    // Column names of a table in declared order.
    QStringList columns(const QString& table);

    // The schema folder the tests were built with.
    static QString schemaDir();
    // Creates every table of the schema folder in the database at `dbPath`.
    static void createSchema(const QString& dbPath, const QString& schemaFolder = schemaDir());

private:
    void open();
    struct Column {
        QString name;
        QString type;
        bool notNull = false;
        bool hasDefault = false;
    };
    QList<Column> tableInfo(const QString& table);

    std::unique_ptr<TempProgramFolder> own_;
    QString folder_;
    QString fileName_;
    sqlite3* db_ = nullptr;
};

// Converts a date value to the stored text form of a column of the declared type: a
// DATETIME column keeps 'yyyy/MM/dd hh:mm:ss', a DATE column 'yyyy/MM/dd'. Values that are
// no date, and columns of other types, pass unchanged.
QVariant toStoredDate(const QVariant& value, const QString& declaredType);

}  // namespace testsupport
