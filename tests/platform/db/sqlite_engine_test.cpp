/*
 * Tests the SQLite engine behind db::Connection and db::Recordset. It covers how opening fails on
 * bad strings and bad files, read-only opening when the user cannot write, relative paths resolved
 * beside the program, and providers routed through registered factories. It also covers busy and
 * command timeouts mapped to Timeout with SQL states, declared column types mapped to ADO field
 * types, parameter binding, transactions, and the translation and statement caches as cacheStats
 * counts them. Several tests open raw sqlite3 handles as a second program does, to hold locks,
 * read the stored text or inspect query plans without going through the engine.
 */
#include "platform/db/sqlite/sqlite_engine.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <functional>

#include "db_test_util.h"
#include "platform/db/engine.h"
#include "platform/sys/program.h"
#include "program_folder.h"

using dbtest::errorOf;
using dbtest::TempDb;

namespace {

TEST(SqliteOpen, FailuresAreErrorsAndCreateNothing) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.db"));
    struct Case {
        QString cs;
        int32_t number;
        QString mentions;
    };
    // The four cases are: a missing file gives ProviderError naming the file; an unknown provider
    // gives ProviderNotFound naming it; an empty string gives ProviderNotFound; SQLite without a
    // Data Source gives ProviderError. An empty mentions string makes the contains check pass for
    // any text.
    const Case cases[] = {
        {QStringLiteral("Provider=SQLite;Data Source=") + missing, db::adoerr::ProviderError,
         QStringLiteral("missing.db")},
        {QStringLiteral("Provider=Bogus;Password=hunter2;Data Source=x"),
         db::adoerr::ProviderNotFound, QStringLiteral("Bogus")},
        {QString(), db::adoerr::ProviderNotFound, QString()},
        {QStringLiteral("Provider=SQLite"), db::adoerr::ProviderError, QString()},
    };
    for (const Case& c : cases) {
        db::Connection con;
        QString text;
        EXPECT_EQ(errorOf([&] { con.open(c.cs); }, &text), c.number) << c.cs.toStdString();
        EXPECT_TRUE(text.contains(c.mentions)) << text.toStdString();
        // The password given in the connection string must never appear in the error text.
        EXPECT_FALSE(text.contains(QStringLiteral("hunter2")));
        // A failed open leaves the connection closed.
        EXPECT_EQ(con.state(), db::adStateClosed);
    }
    // Opening a missing file must not create it, although SQLite on its own creates a file it
    // cannot find.
    EXPECT_FALSE(QFile::exists(missing));

    // The missing file is reported as a provider error, SQL state 08001.
    db::Connection con;
    // A fresh connection is used so that errors() holds exactly the one entry of this failure.
    errorOf([&] { con.open(cases[0].cs); });
    ASSERT_EQ(con.errors().size(), 1u);
    EXPECT_EQ(con.errors()[0].sqlState, QStringLiteral("08001"));
}

// Returns the whole file, or an empty array when it cannot be opened. Tests use it to compare a
// file before and after an open.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Three files that are no usable database: zero bytes, 4096 bytes of filler, and a valid SQLite
// file that only sets user_version and has no tables. Each open must fail with ProviderError
// naming x.db and the case's word, and leave the file byte for byte as it was.
TEST(SqliteOpen, FilesThatAreNoSystemDatabaseAreRefusedAndLeftAsTheyWere) {
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        QString mentions;
    };
    // Returns a maker that writes the given bytes to the path. The ASSERT inside it can only
    // return from the lambda, not from the test.
    const auto writeBytes = [](const QByteArray& bytes) {
        return [bytes](const QString& path) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
    };
    const Case cases[] = {
        {"empty file", writeBytes(QByteArray()), QStringLiteral("空")},
        {"no database", writeBytes(QByteArray(4096, 'x')), QString()},
        {"database without tables",
         [](const QString& path) {
             dbtest::execRaw(path, QStringLiteral("PRAGMA user_version = 3"));
         },
         QStringLiteral("テーブル")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.db"));
        c.make(path);
        const QByteArray before = bytesOf(path);
        db::Connection con;
        QString text;
        EXPECT_EQ(errorOf([&] { con.open(QStringLiteral("Provider=SQLite;Data Source=") + path); },
                          &text),
                  db::adoerr::ProviderError);
        EXPECT_TRUE(text.contains(QStringLiteral("x.db"))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.mentions)) << text.toStdString();
        EXPECT_EQ(con.state(), db::adStateClosed);
        EXPECT_EQ(bytesOf(path), before);
        // x.db must be the only file in the directory, so no journal, -wal or -shm file was left
        // beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.db")});
    }
}

// Tests run with every right; the check reads the file's permission bits as a user's open would
// meet them.
struct PermissionBitsDecideWriting {
    // Replaces the engine's writable check with one that reads the owner-write bit. The destructor
    // passes an empty function, so the tests after this one go back to the engine's own check.
    PermissionBitsDecideWriting() {
        db::sqlite::setWritableCheck([](const QString& f) {
            return (QFile::permissions(f) & QFileDevice::WriteOwner) != 0;
        });
    }
    ~PermissionBitsDecideWriting() { db::sqlite::setWritableCheck({}); }
};

// For both journal modes, a file made read-only by its permission bits still opens, and its
// DATETIME text reads as a QDateTime. An UPDATE fails with the read-only wording in its message.
TEST(SqliteOpen, FileTheUserCannotWriteOpensReadOnly) {
    for (const char* journal : {"DELETE", "WAL"}) {
        SCOPED_TRACE(journal);
        TempDb t(QStringLiteral("PRAGMA journal_mode=%1; CREATE TABLE T (id INT, d DATETIME);"
                                "INSERT INTO T VALUES (1, '2024/05/06 07:08:09');")
                     .arg(QLatin1String(journal)));
        ASSERT_TRUE(QFile::setPermissions(t.path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // The check is installed after the permissions change and lasts to the end of the
        // iteration, so it covers the open inside the block.
        const PermissionBitsDecideWriting check;
        const QByteArray before = bytesOf(t.path);
        {
            db::Connection con;
            con.open(t.connectionString());
            db::Recordset rs;
            rs.open(QStringLiteral("SELECT id, d FROM T"), con);
            EXPECT_EQ(rs.value(0).toInt(), 1);
            EXPECT_EQ(rs.value(1), QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))));
            rs.close();
            QString text;
            EXPECT_NE(errorOf([&] { con.execute(QStringLiteral("UPDATE T SET id = 2")); }, &text),
                      0);
            EXPECT_TRUE(text.contains(QStringLiteral("読み取り専用"))) << text.toStdString();
        }
        EXPECT_EQ(bytesOf(t.path), before);
        EXPECT_EQ(dbtest::rawText(t.path, QStringLiteral("PRAGMA journal_mode")),
                  QLatin1String(journal).toString().toLower());
    }
}

TEST(SqliteOpen, RelativeFileLiesBesideTheProgram) {
    // TempProgramFolder stands in for the program's folder. A relative Data Source written with a
    // backslash resolves against it, and the provider name matches in lower case.
    testsupport::TempProgramFolder folder;
    dbtest::execRaw(folder.file(QStringLiteral("base.db")),
                    QStringLiteral("CREATE TABLE T (a INT)"));
    db::Connection con;
    con.open(QStringLiteral("Provider=sqlite;Data Source=.\\base.db"));
    EXPECT_EQ(con.state(), db::adStateOpen);
    // defaultDatabase is the file name without its extension.
    EXPECT_EQ(con.defaultDatabase(), QStringLiteral("base"));
    // The file is in WAL mode once the engine has opened it.
    EXPECT_EQ(dbtest::rawText(folder.file(QStringLiteral("base.db")),
                              QStringLiteral("PRAGMA journal_mode")),
              QStringLiteral("wal"));
}

TEST(SqliteEngine, RegistryServesOtherProvidersThroughRegisteredFactories) {
    // The predicate claims only the provider name RegistryProbe, and the factory builds a SQLite
    // engine. A connection string naming that provider therefore opens the temporary file through
    // the registry.
    db::registerEngineFactory(
        [](const db::ConnectionString& cs) {
            return cs.provider() == QLatin1String("RegistryProbe");
        },
        [] { return db::sqlite::createEngine(); });
    TempDb t(QStringLiteral("CREATE TABLE T (a INT)"));
    db::Connection con;
    con.open(QStringLiteral("Provider=RegistryProbe;Data Source=") + t.path);
    EXPECT_EQ(con.state(), db::adStateOpen);
}

TEST(SqliteEngine, BusyDatabaseFailsAfterTheTimeout) {
    TempDb t(QStringLiteral(
        "PRAGMA journal_mode=WAL; CREATE TABLE T (a INT); INSERT INTO T VALUES (1);"));
    sqlite3* other = nullptr;
    // A second raw connection takes the write lock with BEGIN IMMEDIATE and keeps its transaction
    // open.
    ASSERT_EQ(sqlite3_open(t.path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE T SET a = 2;", nullptr, nullptr, nullptr),
        SQLITE_OK);

    db::Connection con;
    con.open(t.connectionString(QStringLiteral(";Busy Timeout=150")));
    QElapsedTimer timer;
    timer.start();
    // The engine's UPDATE waits out the 150 ms busy timeout and then raises Timeout. The 100 ms
    // lower bound leaves room for timer slack.
    EXPECT_EQ(errorOf([&] { con.execute(QStringLiteral("UPDATE T SET a = 3")); }),
              db::adoerr::Timeout);
    EXPECT_GE(timer.elapsed(), 100);
    ASSERT_FALSE(con.errors().empty());
    EXPECT_EQ(con.errors().back().sqlState, QStringLiteral("HYT00"));
    // The low byte of nativeError is SQLite's primary result code, so an extended busy code still
    // compares equal to SQLITE_BUSY.
    EXPECT_EQ(con.errors().back().nativeError & 0xff, SQLITE_BUSY);
    // Readers are not blocked by the writer (WAL).
    db::Recordset rs;
    // In WAL mode the pending write does not block reading, and the reader sees the committed 1,
    // not the uncommitted 2.
    rs.open(QStringLiteral("SELECT a FROM T"), con);
    EXPECT_EQ(rs.value(0).toInt(), 1);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the other connection has committed and closed, the same update goes through.
    con.execute(QStringLiteral("UPDATE T SET a = 3"));
}

TEST(SqliteEngine, FieldTypesFollowDeclaredTypes) {
    TempDb t(QStringLiteral(
        "CREATE TABLE T (s SMALLINT, i INT, b BIGINT, f BIT, d FLOAT, r REAL, m MONEY, "
        "nv NVARCHAR(20), v VARCHAR(8), nc NCHAR(4), c CHAR(2), tx TEXT, dt DATETIME, sd "
        "SMALLDATETIME, dd DATE);"
        "INSERT INTO T VALUES (-3, 70000, 5000000000, 1, 1.5, 2.5, 12.3456, 'あ', 'v', 'nc', 'c', "
        "'t',"
        " '2024/04/01 13:05:09', '2024/4/2 1:02:03', '2024/04/03');"
        "INSERT INTO T VALUES "
        "(NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL);"));
    db::Connection con;
    con.open(t.connectionString());
    db::Recordset rs;
    // A client cursor is used, so both rows are fetched when the recordset opens.
    rs.setCursorLocation(db::adUseClient);
    rs.open(QStringLiteral(
                "SELECT s, i, b, f, d, r, m, nv, v, nc, c, tx, dt, sd, dd, i + 1 AS e FROM T"),
            con);
    struct Case {
        const char* name;
        db::DataType type;
        int32_t size;
        QVariant value;
    };
    // SMALLINT, INT and BIGINT give sizes 2, 4 and 8, and BIT reads as a Boolean of size 2. FLOAT
    // and REAL are both Double, and MONEY is Currency, yet its value is a double. Text sizes are
    // the declared lengths, and TEXT reports 2147483647. DATETIME and SMALLDATETIME are timestamps
    // of 16, DATE is a QDate of 6, and the expression i + 1 is typed Integer.
    const Case cases[] = {
        {"s", db::adSmallInt, 2, QVariant(-3)},
        {"i", db::adInteger, 4, QVariant(70000)},
        {"b", db::adBigInt, 8, QVariant(qlonglong(5000000000))},
        {"f", db::adBoolean, 2, QVariant(true)},
        {"d", db::adDouble, 8, QVariant(1.5)},
        {"r", db::adDouble, 8, QVariant(2.5)},
        {"m", db::adCurrency, 8, QVariant(12.3456)},
        {"nv", db::adVarWChar, 20, QVariant(QStringLiteral("あ"))},
        {"v", db::adVarChar, 8, QVariant(QStringLiteral("v"))},
        {"nc", db::adWChar, 4, QVariant(QStringLiteral("nc"))},
        {"c", db::adChar, 2, QVariant(QStringLiteral("c"))},
        {"tx", db::adLongVarChar, 2147483647, QVariant(QStringLiteral("t"))},
        {"dt", db::adDBTimeStamp, 16, QVariant(QDateTime(QDate(2024, 4, 1), QTime(13, 5, 9)))},
        {"sd", db::adDBTimeStamp, 16, QVariant(QDateTime(QDate(2024, 4, 2), QTime(1, 2, 3)))},
        {"dd", db::adDBDate, 6, QVariant(QDate(2024, 4, 3))},
        {"e", db::adInteger, 4, QVariant(70001)},
    };
    for (const Case& c : cases) {
        db::Field& f = rs.field(QString::fromUtf8(c.name));
        EXPECT_EQ(f.type(), c.type) << c.name;
        EXPECT_EQ(f.definedSize(), c.size) << c.name;
        // The meta type is compared on its own, because QVariant equality alone would accept a
        // value of another type that converts.
        EXPECT_EQ(f.value().metaType(), c.value.metaType()) << c.name;
        EXPECT_EQ(f.value(), c.value) << c.name;
    }
    // The second row is all NULLs, and every field reads null whatever its type.
    rs.moveNext();
    for (const Case& c : cases)
        EXPECT_TRUE(rs.field(QString::fromUtf8(c.name)).value().isNull()) << c.name;
}

TEST(SqliteEngine, ParametersAreBoundInOrderAndDatesStoredInTheAgreedForm) {
    TempDb t(QStringLiteral(
        "CREATE TABLE T (id INT PRIMARY KEY, name NVARCHAR(10), dt DATETIME, dd DATE, n INT)"));
    db::Connection con;
    con.open(t.connectionString());
    // affected starts at -9, so the check proves that execute wrote it.
    int32_t affected = -9;
    // The five markers are bound in order. The quote in O'Neil travels as a value, not as SQL
    // text, and the null QVariant stores NULL.
    con.execute(QStringLiteral("INSERT INTO T (id, name, dt, dd, n) VALUES (?, ?, ?, ?, ?)"),
                &affected, db::adExecuteNoRecords,
                {1, QStringLiteral("O'Neil"), QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)),
                 QDate(2024, 12, 1), QVariant()});
    EXPECT_EQ(affected, 1);
    // A raw read shows the stored form: "yyyy/MM/dd HH:mm:ss" for DATETIME and "yyyy/MM/dd" for
    // DATE.
    EXPECT_EQ(dbtest::rawText(t.path, QStringLiteral("SELECT dt FROM T")),
              QStringLiteral("2024/05/06 07:08:09"));
    EXPECT_EQ(dbtest::rawText(t.path, QStringLiteral("SELECT dd FROM T")),
              QStringLiteral("2024/12/01"));
    db::Recordset rs;
    rs.open(QStringLiteral("SELECT name, n, dt FROM T WHERE id = ?"), con, db::adOpenForwardOnly,
            db::adLockReadOnly, db::adCmdText, {1});
    EXPECT_EQ(rs.value(QStringLiteral("dt")),
              QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))));
    EXPECT_EQ(rs.value(QStringLiteral("name")).toString(), QStringLiteral("O'Neil"));
    EXPECT_TRUE(rs.value(QStringLiteral("n")).isNull());

    // Too few or too many values are an error, not a silent Null.
    EXPECT_NE(errorOf([&] {
                  // Two markers with one value must fail. So must one value with no marker,
                  // instead of binding nothing or binding Null.
                  con.execute(QStringLiteral("UPDATE T SET n = ? WHERE id = ?"), nullptr, 128, {5});
              }),
              0);
    EXPECT_NE(
        errorOf([&] { con.execute(QStringLiteral("UPDATE T SET n = 1"), nullptr, 128, {5}); }), 0);
}

TEST(SqliteEngine, AffectedRowsAndTransactions) {
    TempDb t(QStringLiteral(
        "CREATE TABLE T (id INT PRIMARY KEY, n INT); INSERT INTO T VALUES (1,0),(2,0),(3,5);"));
    db::Connection con;
    con.open(t.connectionString());
    struct Case {
        const char* sql;
        int32_t affected;
    };
    // Table T starts with rows (1,0), (2,0), (3,5). The first update matches ids 1 and 2. Id 99
    // matches none. The delete removes id 3 and the insert adds id 4, leaving three rows.
    const Case cases[] = {
        {"UPDATE T SET n = n + 1 WHERE n = 0", 2},
        {"UPDATE T SET n = 1 WHERE id = 99", 0},
        {"DELETE FROM T WHERE id = 3", 1},
        {"INSERT INTO T (id, n) VALUES (4, 4)", 1},
    };
    for (const Case& c : cases) {
        int32_t affected = -9;
        con.execute(QString::fromUtf8(c.sql), &affected);
        EXPECT_EQ(affected, c.affected) << c.sql;
    }
    const auto count = [&] {
        db::Recordset rs;
        rs.open(QStringLiteral("SELECT COUNT(*) FROM T"), con);
        return rs.value(0).toInt();
    };
    con.beginTrans();
    con.execute(QStringLiteral("DELETE FROM T"));
    // The rollback restores all three rows.
    con.rollbackTrans();
    EXPECT_EQ(count(), 3);
    con.beginTrans();
    // A second beginTrans while one is open fails. The commit removes id 4, so the count falls to
    // 2.
    EXPECT_NE(errorOf([&] { con.beginTrans(); }), 0);  // no nested transaction
    con.execute(QStringLiteral("DELETE FROM T WHERE id = 4"));
    con.commitTrans();
    EXPECT_EQ(count(), 2);
    // With no transaction open, both commit and rollback raise NoTransaction.
    EXPECT_EQ(errorOf([&] { con.commitTrans(); }), db::adoerr::NoTransaction);
    EXPECT_EQ(errorOf([&] { con.rollbackTrans(); }), db::adoerr::NoTransaction);
}

TEST(SqliteEngine, CommandTimeoutStopsALongStatement) {
    // The recursive CTE fills T with 1000 rows, so the triple cross join below has 10^9
    // combinations.
    TempDb t(QStringLiteral(
        "CREATE TABLE T (a INT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)"
        " INSERT INTO T SELECT i FROM n;"));
    db::Connection con;
    con.open(t.connectionString());
    con.setCommandTimeout(1);
    QElapsedTimer timer;
    timer.start();
    db::Recordset rs;
    // The one-second command timeout cuts the statement off with Timeout, well inside 5 s.
    EXPECT_EQ(
        errorOf([&] {
            rs.open(QStringLiteral("SELECT COUNT(*) FROM T A JOIN T B ON 1 = 1 JOIN T C ON 1 = 1"),
                    con);
        }),
        db::adoerr::Timeout);
    EXPECT_LT(timer.elapsed(), 5000);
    // The connection stays usable.
    EXPECT_EQ(rs.state(), db::adStateClosed);
    con.execute(QStringLiteral("UPDATE T SET a = a + 1 WHERE a = 1"));
}

TEST(SqliteEngine, ProviderErrorsOfFailingStatements) {
    TempDb t(QStringLiteral("CREATE TABLE T (id INT PRIMARY KEY)"));
    db::Connection con;
    con.open(t.connectionString());
    con.execute(QStringLiteral("INSERT INTO T (id) VALUES (1)"));
    // The duplicate primary key gives SQLSTATE 23000, primary code SQLITE_CONSTRAINT and a
    // description mentioning UNIQUE. The error's source names SQLite and no server product.
    EXPECT_NE(errorOf([&] { con.execute(QStringLiteral("INSERT INTO T (id) VALUES (1)")); }), 0);
    ASSERT_EQ(con.errors().size(), 1u);
    const db::ProviderError& e = con.errors()[0];
    EXPECT_EQ(e.sqlState, QStringLiteral("23000"));
    EXPECT_EQ(e.nativeError & 0xff, SQLITE_CONSTRAINT);
    EXPECT_TRUE(e.description.contains(QStringLiteral("UNIQUE"))) << e.description.toStdString();
    // The source names the engine that ran.
    EXPECT_TRUE(e.source.startsWith(QStringLiteral("SQLite"))) << e.source.toStdString();
    EXPECT_FALSE(e.source.contains(QStringLiteral("Server"))) << e.source.toStdString();
}

TEST(SqliteEngine, UnsupportedSyntaxIsAnErrorNamingIt) {
    TempDb t(QStringLiteral("CREATE TABLE T (id INT)"));
    db::Connection con;
    con.open(t.connectionString());
    QString text;
    // EXEC is not supported and raises SyntaxError with SQLSTATE 42000. The provider error's
    // description is the same text the thrown error carried.
    EXPECT_EQ(errorOf([&] { con.execute(QStringLiteral("EXEC sp_who")); }, &text),
              db::adoerr::SyntaxError);
    ASSERT_EQ(con.errors().size(), 1u);
    EXPECT_EQ(con.errors()[0].description, text);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(con.errors()[0].sqlState, QStringLiteral("42000"));
}

TEST(SqliteEngine, EachDistinctTextIsTranslatedOnce) {
    TempDb t(
        QStringLiteral("CREATE TABLE T (id INT PRIMARY KEY, n INT); INSERT INTO T VALUES (1,0);"));
    db::Connection con;
    con.open(t.connectionString());
    // The same parameterised text runs five times: one translation, then four cache hits. The
    // literal UPDATE adds one more translation and no hit, which gives 2 and 4.
    for (int i = 0; i < 5; ++i)
        con.execute(QStringLiteral("UPDATE T SET n = ? WHERE id = 1"), nullptr, 128, {i});
    con.execute(QStringLiteral("UPDATE T SET n = 9 WHERE id = 1"));
    const db::sqlite::CacheStats s = db::sqlite::cacheStats(con.engine());
    EXPECT_EQ(s.translations, 2);
    EXPECT_EQ(s.hits, 4);
}

TEST(SqliteEngine, ConnectionsToOneFileShareTranslationsUntilTheSchemaChanges) {
    TempDb t(
        QStringLiteral("CREATE TABLE T (id INT PRIMARY KEY, d DATETIME);"
                       "INSERT INTO T VALUES (1, '2024/01/02 00:00:00');"));
    // A statement by its shape and one as written: both keep the types of their result
    // columns through the shared translation (a datetime expression is a datetime).
    const QString shaped =
        QStringLiteral("SELECT id, DATEADD(day, 1, d) FROM T WHERE d = '2024-1-2'");
    const QString written = QStringLiteral("SELECT MAX(d) FROM T");
    // Each run opens a new connection, runs both statements and returns that connection's
    // counters. DATEADD of one day on 2024-01-02 gives 2024-01-03, and both results stay typed
    // adDBTimeStamp through the shared translation.
    const auto run = [&] {
        db::Connection con;
        con.open(t.connectionString());
        db::Recordset rs;
        rs.open(shaped, con);
        EXPECT_EQ(rs.value(0).toInt(), 1);
        EXPECT_EQ(rs.field(1).type(), db::adDBTimeStamp);
        EXPECT_EQ(rs.value(1), QVariant(QDateTime(QDate(2024, 1, 3), QTime(0, 0))));
        rs.close();
        rs.open(written, con);
        EXPECT_EQ(rs.field(0).type(), db::adDBTimeStamp);
        EXPECT_EQ(rs.value(0), QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0))));
        return db::sqlite::cacheStats(con.engine());
    };
    struct Step {
        const char* what;
        std::function<db::sqlite::CacheStats()> run;
        int64_t translations, sharedHits;
    };
    // The first connection translates both statements. The second finds both in the translations
    // shared by connections to the file. A table created by a raw connection changes the schema,
    // so both are translated again, and the run after that shares them once more.
    const Step steps[] = {
        {"first connection", [&] { return run(); }, 2, 0},
        {"second connection", [&] { return run(); }, 0, 2},
        {"after another program added a table",
         [&] {
             dbtest::execRaw(t.path, QStringLiteral("CREATE TABLE OTHER (a INT)"));
             return run();
         },
         2, 0},
        {"then shared again", [&] { return run(); }, 0, 2},
    };
    for (const Step& s : steps) {
        const db::sqlite::CacheStats stats = s.run();
        EXPECT_EQ(stats.translations, s.translations) << s.what;
        EXPECT_EQ(stats.sharedHits, s.sharedHits) << s.what;
    }
}

TEST(SqliteEngine, StatementCacheDropsTheLeastRecentlyUsed) {
    TempDb t(
        QStringLiteral("CREATE TABLE T (id INT PRIMARY KEY, n INT); INSERT INTO T VALUES (1, 0);"));
    db::Connection con;
    con.open(t.connectionString());
    const QString frequent = QStringLiteral("UPDATE T SET n = n + 1 WHERE id = 1");
    // A type's length is part of a statement's shape: each of these is prepared for itself.
    const auto literal = [](int i) {
        return QStringLiteral("UPDATE T SET n = LEN(CAST(n AS VARCHAR(%1))) WHERE id = 1")
            .arg(i + 1);
    };
    for (int i = 0; i < 450; ++i) {
        con.execute(literal(i));
        // frequent runs at i = 0, 50, …, 400, so it stays among the recently used while the
        // literal statements push older entries out.
        if (i % 50 == 0) con.execute(frequent);
    }
    const db::sqlite::CacheStats before = db::sqlite::cacheStats(con.engine());
    // frequent is still prepared and counts one hit. literal(0) was dropped and is prepared again
    // from the shared translation, which adds one sharedHit and no translation.
    con.execute(frequent);    // still prepared
    con.execute(literal(0));  // dropped long ago: prepared again from the shared translation
    const db::sqlite::CacheStats after = db::sqlite::cacheStats(con.engine());
    EXPECT_EQ(after.hits - before.hits, 1);
    EXPECT_EQ(after.sharedHits - before.sharedHits, 1);
    EXPECT_EQ(after.translations, before.translations);
}

// Simple parameterisation: statements that differ only in a literal share one translation
// and one prepared statement, each with its own values; a literal whose value decides the
// translation makes a statement of its own.
TEST(SqliteEngine, StatementsDifferingOnlyInALiteralShareOnePreparedStatement) {
    TempDb t(
        QStringLiteral("CREATE TABLE T (id INT PRIMARY KEY, n INT, c NVARCHAR(10), d DATETIME);"
                       "INSERT INTO T VALUES (1, 10, 'a', '2024/01/02 00:00:00');"
                       "INSERT INTO T VALUES (2, 20, 'b', '2024/03/04 00:00:00');"));
    db::Connection con;
    con.open(t.connectionString());
    // Returns the first value, or an empty QString when there is no row. That is why the step with
    // id 7 expects "".
    const auto one = [&](const QString& sql) {
        db::Recordset rs;
        rs.open(sql, con);
        return rs.eof() ? QString() : rs.value(0).toString();
    };
    const auto stats = [&] { return db::sqlite::cacheStats(con.engine()); };
    struct Step {
        const char* sql;
        const char* value;
        int translations, prepares, hits;  // the counters' growth
    };
    // A step of 1, 1, 0 made a new translation and prepared statement. A step of 0, 0, 1 reused an
    // earlier prepared statement with its own literals. Extra spaces and a trailing comment still
    // reuse. The CONVERT styles 111 and 112 and TOP 1 versus TOP 2 each make their own statement,
    // while 112 with another id reuses.
    const Step steps[] = {
        {"SELECT n FROM T WHERE id = 1 AND c = 'a' AND d = '2024/1/2'", "10", 1, 1, 0},
        {"SELECT n FROM T WHERE id = 2 AND c = N'b' AND d = '2024-03-04'", "20", 1, 1, 0},
        {"SELECT n FROM T WHERE id = 2 AND c = 'b' AND d = '20240304'", "20", 0, 0, 1},
        {"SELECT n FROM T   WHERE id = 7 AND c = 'b' AND d = '2024/3/4' -- none", "", 0, 0, 1},
        {"SELECT CONVERT(VARCHAR, d, 111) AS v FROM T WHERE id = 1", "2024/01/02", 1, 1, 0},
        {"SELECT CONVERT(VARCHAR, d, 112) AS v FROM T WHERE id = 1", "20240102", 1, 1, 0},
        {"SELECT CONVERT(VARCHAR, d, 112) AS v FROM T WHERE id = 2", "20240304", 0, 0, 1},
        {"SELECT TOP 1 n FROM T ORDER BY n DESC", "20", 1, 1, 0},
        {"SELECT TOP 2 n FROM T ORDER BY n DESC", "20", 1, 1, 0},
        // A join keeps its literals, as the server keeps them: each text its own statement.
        {"SELECT a.n FROM T a JOIN T b ON b.id = a.id WHERE a.id = 1", "10", 1, 1, 0},
        {"SELECT a.n FROM T a JOIN T b ON b.id = a.id WHERE a.id = 2", "20", 1, 1, 0},
        {"SELECT a.n FROM T a JOIN T b ON b.id = a.id WHERE a.id = 2", "20", 0, 0, 1},
    };
    for (const Step& step : steps) {
        const db::sqlite::CacheStats before = stats();
        EXPECT_EQ(one(QString::fromUtf8(step.sql)), QString::fromUtf8(step.value)) << step.sql;
        const db::sqlite::CacheStats after = stats();
        EXPECT_EQ(after.translations - before.translations, step.translations) << step.sql;
        EXPECT_EQ(after.prepares - before.prepares, step.prepares) << step.sql;
        EXPECT_EQ(after.hits - before.hits, step.hits) << step.sql;
    }
    // Writes bind their values the same way; a literal that is no date is the same error
    // as without parameterisation, and the shape's statement stays usable.
    con.execute(QStringLiteral("UPDATE T SET n = 11, d = '2025/5/6' WHERE id = 1"));
    con.execute(QStringLiteral("UPDATE T SET n = 21, d = '2025/7/8' WHERE id = 2"));
    EXPECT_EQ(one(QStringLiteral("SELECT n FROM T WHERE id = 1 AND d = '2025/05/06 00:00'")), "11");
    EXPECT_EQ(one(QStringLiteral("SELECT n FROM T WHERE id = 2 AND d = '2025/07/08 00:00'")), "21");
    // Runs an update with the invalid date 2025/2/30 with parameterisation on or off, then
    // switches it back on. The error text must be the same both ways and not empty. After that, a
    // valid date on the same shape still updates.
    const auto errorText = [&](bool shaping) {
        db::sqlite::setSimpleParameterization(shaping);
        QString text;
        errorOf([&] { con.execute(QStringLiteral("UPDATE T SET d = '2025/2/30' WHERE id = 1")); },
                &text);
        db::sqlite::setSimpleParameterization(true);
        return text;
    };
    EXPECT_EQ(errorText(true), errorText(false));
    EXPECT_FALSE(errorText(true).isEmpty());
    con.execute(QStringLiteral("UPDATE T SET n = 12, d = '2025/2/28' WHERE id = 1"));
    EXPECT_EQ(one(QStringLiteral("SELECT n FROM T WHERE id = 1 AND d = '2025/2/28'")), "12");
}

TEST(SqliteEngine, TablesCreatedByAnotherConnectionAreSeen) {
    TempDb t(QStringLiteral("CREATE TABLE T (id INT)"));
    db::Connection con;
    con.open(t.connectionString());
    db::Recordset rs;
    // rs opens first, so this connection has already read the schema before the raw connection
    // adds LATER.
    rs.open(QStringLiteral("SELECT COUNT(*) FROM T"), con);
    dbtest::execRaw(
        t.path,
        QStringLiteral(
            "CREATE TABLE LATER (dt DATETIME); INSERT INTO LATER VALUES ('2024/01/02 03:04:05');"));
    db::Recordset later;
    // The new table is found by its lower-case name, and its DATETIME column is typed as a
    // timestamp.
    later.open(QStringLiteral("SELECT dt FROM later"), con);
    EXPECT_EQ(later.field(0).type(), db::adDBTimeStamp);
    EXPECT_EQ(later.value(0), QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))));
}

TEST(SqliteEngine, OtherDatabaseOfAThreePartNameIsAttachedOnDemand) {
    // main.db sits in a directory next to CodeDb.db.
    TempDb t(QStringLiteral("CREATE TABLE T (id INT)"), QStringLiteral("main.db"));
    dbtest::execRaw(t.dir.filePath(QStringLiteral("CodeDb.db")),
                    QStringLiteral("CREATE TABLE KYOTEN (iKyotenCd SMALLINT, cName NVARCHAR(20));"
                                   "INSERT INTO KYOTEN VALUES (7, '本店');"));
    db::Connection con;
    con.open(t.connectionString());
    db::Recordset rs;
    // The three-part name CodeDb.dbo.KYOTEN reaches the table in CodeDb.db beside the main file.
    // The SMALLINT column keeps adSmallInt.
    rs.open(QStringLiteral("SELECT K.iKyotenCd, K.cName FROM CodeDb.dbo.KYOTEN K"), con);
    EXPECT_EQ(rs.value(0), QVariant(7));
    EXPECT_EQ(rs.field(0).type(), db::adSmallInt);
    EXPECT_EQ(rs.value(1).toString(), QStringLiteral("本店"));
    // Changes through an updatable recordset go to the attached table, not to the main file.
    db::Recordset up;
    up.open(QStringLiteral("SELECT iKyotenCd, cName FROM CodeDb.dbo.KYOTEN"), con, db::adOpenKeyset,
            db::adLockOptimistic);
    up.field(1).setValue(QStringLiteral("支店"));
    up.update();
    // A raw read of CodeDb.db shows the update landed in that file.
    EXPECT_EQ(dbtest::rawText(t.dir.filePath(QStringLiteral("CodeDb.db")),
                              QStringLiteral("SELECT cName FROM KYOTEN")),
              QStringLiteral("支店"));
    // A database that does not exist stays an error and is not created.
    db::Recordset rs2;
    // A database name with no file beside it fails, and no file is created for it.
    EXPECT_NE(errorOf([&] { rs2.open(QStringLiteral("SELECT * FROM NoSuchDb.dbo.KYOTEN"), con); }),
              0);
    EXPECT_FALSE(QFile::exists(t.dir.filePath(QStringLiteral("NoSuchDb.db"))));
}

// The same-person search of the patient insert reads a site database by a three-part name
// inside the insert's own transaction.
TEST(SqliteEngine, ThreePartNamesWorkInsideATransaction) {
    TempDb t(QStringLiteral("CREATE TABLE RIYOUSHA (nIDNo INT PRIMARY KEY, cName NVARCHAR(20));"),
             QStringLiteral("Main.db"));
    dbtest::execRaw(t.dir.filePath(QStringLiteral("Site.db")),
                    QStringLiteral("CREATE TABLE RIYOUSHA (nIDNo INT, cName NVARCHAR(20));"
                                   "INSERT INTO RIYOUSHA VALUES (5, '山田');"
                                   "CREATE TABLE SITEONLY (nIDNo INT, tBirthday DATETIME);"
                                   "INSERT INTO SITEONLY VALUES (5, '1950/01/02 00:00:00');"));
    db::Connection con;
    con.open(t.connectionString());
    // The transaction is open, and the insert into the main file is not yet committed, while the
    // cases below read the site database.
    con.beginTrans();
    con.execute(QStringLiteral("INSERT INTO RIYOUSHA (nIDNo, cName) VALUES (1, '新規')"));
    struct Case {
        const char* sql;
        QVariant first;
    };
    // SITEONLY exists only in Site.db, so its column types come from there and the literal
    // 1950-1-2 matches the stored date. COUNT(*) on the main file sees this transaction's own
    // uncommitted insert.
    const Case cases[] = {
        {"SELECT nIDNo FROM Site.dbo.RIYOUSHA WHERE cName = '山田'", QVariant(5)},
        // Column types of a table only the site holds come from the site: the date literal
        // is written in the stored form.
        {"SELECT nIDNo FROM Site.dbo.SITEONLY WHERE tBirthday = '1950-1-2'", QVariant(5)},
        {"SELECT S.tBirthday FROM Site.dbo.SITEONLY S",
         QVariant(QDateTime(QDate(1950, 1, 2), QTime(0, 0)))},
        {"SELECT COUNT(*) FROM RIYOUSHA", QVariant(1)},
    };
    for (const Case& c : cases) {
        db::Recordset rs;
        rs.open(QString::fromUtf8(c.sql), con);
        ASSERT_FALSE(rs.eof()) << c.sql;
        EXPECT_EQ(rs.value(0), c.first) << c.sql;
    }
    // The transaction holds the main file's write lock, and the site's writers are free.
    const auto otherWriterGetsIn = [](const QString& path) {
        sqlite3* other = nullptr;
        sqlite3_open(path.toUtf8().constData(), &other);
        const int rc = sqlite3_exec(other, "BEGIN IMMEDIATE; ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        return rc == SQLITE_OK;
    };
    // The transaction holds the main file's write lock, while Site.db stays free for writers.
    EXPECT_FALSE(otherWriterGetsIn(t.path));
    EXPECT_TRUE(otherWriterGetsIn(t.dir.filePath(QStringLiteral("Site.db"))));
    con.rollbackTrans();
    // After the rollback, a raw read finds the main table empty.
    EXPECT_EQ(dbtest::rawText(t.path, QStringLiteral("SELECT COUNT(*) FROM RIYOUSHA")),
              QStringLiteral("0"));
}

}  // namespace

// Forms are keyed by base, branch, print type and id but joined on print type and id
// only. Without statistics SQLite takes the print-type index and scans every form of the
// type for each patient; the engine gathers them on the first open of such a file, so
// that the key is used with its leading columns skipped.
TEST(SqliteEngine, FileWithoutStatisticsGetsThemSoJoinsUseTheKey) {
    // F holds 200 forms with base, eb and kind all 0, and P holds 200 patients, each pointing to
    // the form with its own id.
    TempDb t(QStringLiteral(
        "CREATE TABLE F (base INT NOT NULL, eb INT NOT NULL, kind INT NOT NULL, id INT NOT NULL,"
        " name TEXT, PRIMARY KEY (base, eb, kind, id));"
        "CREATE INDEX IX_F_NAME ON F (kind, name);"
        "CREATE TABLE P (id INT PRIMARY KEY, form INT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
        " INSERT INTO F SELECT 0, 0, 0, i, 'F' || i FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
        " INSERT INTO P SELECT i, i FROM n;"));
    const QString join = QStringLiteral(
        "SELECT P.id, F.name FROM P LEFT JOIN F ON F.kind = 0 AND F.id = P.form ORDER BY P.id");
    // Opens the file read-only through raw SQLite and collects the detail column (index 3) of
    // EXPLAIN QUERY PLAN, one line per plan row. It returns an empty string when the open fails,
    // and finalize and close run on every path.
    const auto plan = [&] {
        sqlite3* raw = nullptr;
        QString out;
        if (sqlite3_open_v2(t.path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(raw, ("EXPLAIN QUERY PLAN " + join).toUtf8().constData(), -1,
                                   &st, nullptr) == SQLITE_OK)
                while (sqlite3_step(st) == SQLITE_ROW)
                    out += QString::fromUtf8(
                               reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) +
                           u'\n';
            sqlite3_finalize(st);
        }
        sqlite3_close(raw);
        return out;
    };
    // Before the engine has ever opened the file, the planner uses IX_F_NAME.
    EXPECT_TRUE(plan().contains(QStringLiteral("IX_F_NAME"))) << plan().toStdString();

    {
        // The engine's first open gathers the statistics. The block closes the connection before
        // the plan is read again.
        db::Connection con;
        con.open(t.connectionString());
        db::Recordset rs;
        rs.open(join, con);
        EXPECT_EQ(rs.value(1).toString(), QStringLiteral("F1"));
    }
    const QString after = plan();
    EXPECT_FALSE(after.contains(QStringLiteral("IX_F_NAME"))) << after.toStdString();
    // Afterwards the plan uses the primary key, matching kind and id with the leading columns
    // skipped.
    EXPECT_TRUE(after.contains(QStringLiteral("kind=? AND id=?"))) << after.toStdString();
}
