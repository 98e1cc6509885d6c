/*
 * Tests the cT_ADODB wrapper against a real SQLite file and two fake engines chosen by provider
 * name: connecting and disconnecting, statements with row counts and bound values, recordsets,
 * transactions, timeouts, and the exact failure texts with their codes, provider lists and quoted
 * SQL. The fixture gives each test a temporary program folder holding base.db with table T, and
 * its connection string names the file relatively. FailingEngine makes every statement throw one
 * provider error of fixed content so whole texts can be compared, and CountingEngine counts
 * closes. The last test walks iOpenBaseDatabase through each step that can fail, from reading
 * adodb.ini to connecting.
 */
#include "foundation/cT_ADODB.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>

#include "foundation/modSysIni.h"
#include "platform/db/engine.h"
#include "program_folder.h"

namespace {

// The text expected after code 3704 when a closed recordset or connection is used again.
const QString kClosedText =
    QStringLiteral("オブジェクトが閉じている場合は、操作は許可されません。");

// Creates the SQLite file through the C API, apart from the wrapper; a failed ASSERT returns from
// this helper only.
void makeDb(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// An engine whose every statement fails with two provider errors of known content, so that
// the provider list can be compared character by character.
class FailingEngine : public db::Engine {
public:
    void open(const db::ConnectionString&) override {}
    void close() override {}
    // fail() is [[noreturn]], so these non-void overrides need no return.
    int64_t execute(const QString&, const db::Parameters&) override { fail(); }
    std::unique_ptr<db::Cursor> query(const QString&, const db::Parameters&) override { fail(); }
    void beginTransaction() override {}
    void commitTransaction() override {}
    void rollbackTransaction() override {}
    bool inTransaction() const override { return false; }
    QString defaultDatabase() const override { return QStringLiteral("FakeDb"); }
    QStringList primaryKey(const QString&) override { return {}; }
    QString sourceName() const override { return QStringLiteral("Fake"); }

private:
    [[noreturn]] static void fail() {
        // In order: error number, description, source, SQL state and native error, each of which
        // reappears in the expected provider list.
        throw db::EngineError({-2147217900, QStringLiteral("構文エラー"), QStringLiteral("Fake"),
                               QStringLiteral("42000"), 102});
    }
};

// An engine that counts how often a connection was closed.
class CountingEngine : public FailingEngine {
public:
    // Static so the count can be read after the wrapper and its engine are gone; the test sets it
    // to 0 first.
    static inline int closes = 0;
    void close() override { ++closes; }
};

class CT_ADODBTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The static flag keeps later tests from registering the two factories again.
        static bool registered = false;
        if (!registered) {
            db::registerEngineFactory(
                [](const db::ConnectionString& cs) {
                    // The factory is picked by the connection string's provider, so
                    // "Provider=SQLite" reaches neither fake.
                    return cs.provider() == QLatin1String("FailingTest");
                },
                [] { return std::make_unique<FailingEngine>(); });
            db::registerEngineFactory(
                [](const db::ConnectionString& cs) {
                    return cs.provider() == QLatin1String("CountingTest");
                },
                [] { return std::make_unique<CountingEngine>(); });
            registered = true;
        }
        // Two rows with n = 0, so an UPDATE of every row reports 2.
        makeDb(folder_.file(QStringLiteral("base.db")),
               "CREATE TABLE T (id INT PRIMARY KEY, n INT); INSERT INTO T VALUES (1, 0), (2, 0);");
        cs_ = QStringLiteral("Provider=SQLite;Data Source=base.db");
    }
    testsupport::TempProgramFolder folder_;
    QString cs_;
};

TEST_F(CT_ADODBTest, ConnectsRunsStatementsAndDisconnects) {
    cT_ADODB w;
    EXPECT_EQ(w.ihehe(), 0);
    EXPECT_EQ(w.iInit(cs_), 0);
    EXPECT_EQ(w.iConnect(), 0);
    // A fresh connection has a command timeout of 180.
    EXPECT_EQ(w.connection().commandTimeout(), 180);
    db::Engine* first = w.connection().engine();
    // A second iConnect on an open connection succeeds and keeps the same engine.
    EXPECT_EQ(w.iConnect(), 0);  // already open: not opened again
    EXPECT_EQ(w.connection().engine(), first);
    // The database name is the data source file without its extension: "base.db" gives "base".
    EXPECT_EQ(w.sDbName(), QStringLiteral("base"));

    int32_t n = -1;
    EXPECT_EQ(w.iExecSql(QStringLiteral("UPDATE T SET n = 1"), &n), 0);
    EXPECT_EQ(n, 2);
    // Bound values fill placeholders in order: n = 5 for id 1.
    EXPECT_EQ(w.iExecSql(QStringLiteral("UPDATE T SET n = ? WHERE id = ?"), nullptr, {5, 1}), 0);

    db::Recordset rs;
    rs.setCursorLocation(db::adUseClient);
    EXPECT_EQ(w.iOpenRecSet(rs, QStringLiteral("SELECT n FROM T ORDER BY id")), 0);
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value(0).toInt(), 5);
    EXPECT_EQ(w.iCloseRecSet(rs), 0);
    // A second close fails with "3704" and CRLF before the text, unlike the "( 3704)" form of
    // iDisConnect below.
    EXPECT_EQ(w.iCloseRecSet(rs), -1);
    EXPECT_EQ(w.sErrMsg(), QStringLiteral("3704\r\n") + kClosedText);

    EXPECT_EQ(w.iBeginTrans(), 0);
    EXPECT_EQ(w.iExecSql(QStringLiteral("DELETE FROM T")), 0);
    // The rollback restores both rows; the committed delete of id 2 then leaves one, counted
    // below.
    EXPECT_EQ(w.iRollback(), 0);
    EXPECT_EQ(w.iBeginTrans(), 0);
    EXPECT_EQ(w.iExecSql(QStringLiteral("DELETE FROM T WHERE id = 2")), 0);
    EXPECT_EQ(w.iCommitTrans(), 0);
    EXPECT_EQ(w.iOpenRecSet(rs, QStringLiteral("SELECT COUNT(*) FROM T")), 0);
    EXPECT_EQ(rs.value(0).toInt(), 1);

    EXPECT_EQ(w.iDisConnect(), 0);
    // A second disconnect fails, the code written as "( 3704)" with no line break.
    EXPECT_EQ(w.iDisConnect(), -1);
    EXPECT_EQ(w.sErrMsg(), QStringLiteral("( 3704)") + kClosedText);
    // The string given to iInit is kept, so the wrapper connects again after disconnecting.
    EXPECT_EQ(w.iConnect(), 0);  // a new connection with the same string
}

TEST_F(CT_ADODBTest, DestructionDisconnects) {
    CountingEngine::closes = 0;
    {
        cT_ADODB w;
        w.iInit(QStringLiteral("Provider=CountingTest"));
        ASSERT_EQ(w.iConnect(), 0);
    }
    // Destroying a connected wrapper closes its connection exactly once.
    EXPECT_EQ(CountingEngine::closes, 1);
    {
        // Disconnected before, or never connected: nothing more is closed, nothing escapes.
        cT_ADODB w;
        w.iInit(QStringLiteral("Provider=CountingTest"));
        ASSERT_EQ(w.iConnect(), 0);
        ASSERT_EQ(w.iDisConnect(), 0);
        // Initialised but never connected, so its destruction has nothing to close.
        cT_ADODB never;
        never.iInit(QStringLiteral("Provider=CountingTest"));
    }
    // Only the explicit iDisConnect adds a close; neither destruction in that block does.
    EXPECT_EQ(CountingEngine::closes, 2);
}

TEST_F(CT_ADODBTest, SetTimeoutIgnoresZeroAndNegative) {
    cT_ADODB w;
    w.iInit(cs_);
    ASSERT_EQ(w.iConnect(), 0);
    // Zero and negative values report success yet leave the timeout at 180.
    for (int16_t t : {int16_t(0), int16_t(-5)}) {
        EXPECT_EQ(w.iSetTimeout(t), 0);
        EXPECT_EQ(w.connection().commandTimeout(), 180);
    }
    EXPECT_EQ(w.iSetTimeout(30), 0);
    EXPECT_EQ(w.connection().commandTimeout(), 30);
}

TEST_F(CT_ADODBTest, ProviderListFollowsTheFailureText) {
    cT_ADODB w;
    w.iInit(QStringLiteral("Provider=FailingTest"));
    ASSERT_EQ(w.iConnect(), 0);
    // The list each failure text carries: connection state, then each error's five fields
    // indented, then the error count, the parts separated by bare CRs.
    const QString list = QStringLiteral(
        "\rConnection State=1\rError Number: -2147217900\r  Description: 構文エラー\r  Source: Fake"
        "\r  SQL State: 42000\r  Native Error: 102\r\r1 provider error(s) occurred.");
    const QString sql = QStringLiteral("UPDATE X SET a = 1");
    EXPECT_EQ(w.iExecSql(sql), -1);
    // For iExecSql: "ERR:iExecSQL", the code in parentheses, the description, the provider list,
    // then the statement last.
    EXPECT_EQ(w.sErrMsg(), QStringLiteral("ERR:iExecSQL (-2147217900)構文エラー") + list +
                               QStringLiteral("\rSQL=") + sql);
    // Writing the errors into the text empties the connection's list, so the next failure lists
    // only its own error.
    EXPECT_TRUE(w.connection().errors().empty());  // each provider error is reported once

    // The statement after "SQL=": whole up to 80 characters, cut with "・・・" beyond.
    const QString s80 = QStringLiteral("SELECT ") + QString(73, QLatin1Char('x'));
    ASSERT_EQ(s80.size(), 80);
    db::Recordset rs;
    EXPECT_EQ(w.iOpenRecSet(rs, s80), -1);
    // For iOpenRecSet there is no "ERR:" prefix and the statement comes before the provider list.
    EXPECT_EQ(w.sErrMsg(), QStringLiteral("(-2147217900)構文エラー\rSQL=") + s80 + list);
    const QString s81 = s80 + QLatin1Char('y');
    EXPECT_EQ(w.iOpenRecSet(rs, s81), -1);
    // At 81 characters the first 80 are kept and "・・・" is appended.
    EXPECT_EQ(w.sErrMsg(), QStringLiteral("(-2147217900)構文エラー\rSQL=") + s80 +
                               QStringLiteral("・・・") + list);

    // A long statement of iExecSql is quoted whole.
    const QString longSql =
        QStringLiteral("UPDATE X SET a = 1 WHERE ") + QString(200, QLatin1Char('z'));
    EXPECT_EQ(w.iExecSql(longSql), -1);
    // iExecSql quotes its statement with no 80-character cut.
    EXPECT_TRUE(w.sErrMsg().endsWith(QStringLiteral("\rSQL=") + longSql));

    // Bound values are written into the quoted statement.
    EXPECT_EQ(w.iExecSql(QStringLiteral("UPDATE X SET a = ? WHERE b = ?"), nullptr,
                         {QVariant(2), QVariant(QStringLiteral("様式"))}),
              -1);
    // The integer is written as is and the string as an N'...' literal.
    EXPECT_TRUE(w.sErrMsg().endsWith(QStringLiteral("\rSQL=UPDATE X SET a = 2 WHERE b = N'様式'")));
    // iOpenRecSet writes its bound value into the quoted statement the same way.
    EXPECT_EQ(
        w.iOpenRecSet(rs, QStringLiteral("SELECT * FROM X WHERE a = ?"), 0, 1, 1, {QVariant(5)}),
        -1);
    EXPECT_EQ(w.sErrMsg(),
              QStringLiteral("(-2147217900)構文エラー\rSQL=SELECT * FROM X WHERE a = 5") + list);
}

TEST_F(CT_ADODBTest, FailureTextsOfTransactionsAndClosedConnections) {
    cT_ADODB w;
    w.iInit(cs_);
    // Before connecting, BeginTrans fails with 3709 and no provider list.
    EXPECT_EQ(w.iBeginTrans(), -1);
    EXPECT_EQ(
        w.sErrMsg(),
        QStringLiteral("ERR:BeginTrans ( 3709)この操作を要求した接続は閉じているか、無効です。"));
    ASSERT_EQ(w.iConnect(), 0);
    // Connected but with no transaction open, the commit fails with the provider's code and its
    // list follows.
    EXPECT_EQ(w.iCommitTrans(), -1);
    EXPECT_TRUE(w.sErrMsg().startsWith(
        QStringLiteral("ERR:CommitTrans (-2147168242)アクティブなトランザクションがありません。\r"
                       "Connection State=1\rError Number: -2147168242")))
        << w.sErrMsg().toStdString();
    EXPECT_EQ(w.iRollback(), -1);
    EXPECT_TRUE(w.sErrMsg().startsWith(QStringLiteral("ERR:Rollback (-2147168242)")));
    // The rollback failure ends with the same count line.
    EXPECT_TRUE(w.sErrMsg().endsWith(QStringLiteral("\r\r1 provider error(s) occurred.")));
}

TEST_F(CT_ADODBTest, ConnectFailuresNeverShowThePassword) {
    // One string reaches SQLite with a file that is absent, the other names an unknown provider;
    // both carry a password.
    const QString cases[] = {
        QStringLiteral("Provider=SQLite;Data Source=nosuch.db;Password=hunter2"),
        QStringLiteral("Provider=Bogus;User ID=sa;PWD=hunter2"),
    };
    for (const QString& cs : cases) {
        cT_ADODB w;
        w.iInit(cs);
        EXPECT_EQ(w.iConnect(), -1);
        // A connect failure text starts with the code in parentheses, without an "ERR:" prefix.
        EXPECT_TRUE(w.sErrMsg().startsWith(QLatin1Char('('))) << w.sErrMsg().toStdString();
        EXPECT_FALSE(w.sErrMsg().contains(QStringLiteral("hunter2"))) << w.sErrMsg().toStdString();
    }
    cT_ADODB w;
    w.iInit(cases[0]);
    w.iConnect();
    // The absent SQLite file gives -2147467259 and a list showing the connection still closed.
    EXPECT_TRUE(w.sErrMsg().startsWith(QStringLiteral("(-2147467259)")));
    EXPECT_TRUE(w.sErrMsg().contains(QStringLiteral("\rConnection State=0\r")));
    // The failed connect creates no database file.
    EXPECT_FALSE(QFile::exists(folder_.file(QStringLiteral("nosuch.db"))));
}

TEST_F(CT_ADODBTest, OpenBaseDatabaseReportsEachFailingStep) {
    std::unique_ptr<cT_ADODB> w;
    QString detail;
    OpenStep step = OpenStep::None;

    // With no adodb.ini in the folder the first step fails, and the text gives the full path built
    // by modSysIni::joinPath.
    EXPECT_EQ(iOpenBaseDatabase(w, detail, &step), -1);
    EXPECT_EQ(step, OpenStep::ReadIni);
    EXPECT_EQ(detail, QStringLiteral("指定されたIni（") +
                          modSysIni::joinPath(folder_.path(), QStringLiteral("adodb.ini")) +
                          QStringLiteral("）ファイルが見つかりません。"));

    // A null or whitespace-only entry counts as no connection string.
    for (const QString& empty : {QString(), QStringLiteral("   ")}) {
        folder_.writeAdodbIni(empty);
        EXPECT_EQ(iOpenBaseDatabase(w, detail, &step), -1);
        EXPECT_EQ(step, OpenStep::ConnectionString);
        EXPECT_EQ(detail, QStringLiteral("接続文字列取得できません。"));
    }
    // A NUL never cuts the string to another one: the main database named before it stays
    // unopened, the file is named.
    folder_.writeAdodbIni(cs_ + QChar(0) + QStringLiteral(";Data Source=other.db"),
                          QStringLiteral("adodb_code.ini"));
    // The ini file name can be passed, and the NUL message names that file.
    EXPECT_EQ(iOpenBaseDatabase(w, detail, &step, QStringLiteral("adodb_code.ini")), -1);
    EXPECT_EQ(step, OpenStep::ConnectionString);
    EXPECT_EQ(detail, QStringLiteral("adodb_code.ini の [接続情報] に NUL 文字が含まれています。"));

    folder_.writeAdodbIni(QStringLiteral("Provider=SQLite;Data Source=nosuch.db;Password=hunter2"));
    EXPECT_EQ(iOpenBaseDatabase(w, detail, &step), -1);
    EXPECT_EQ(step, OpenStep::Connect);
    EXPECT_TRUE(detail.startsWith(QStringLiteral("(-2147467259)")));
    EXPECT_FALSE(detail.contains(QStringLiteral("hunter2")));
    // When connecting fails, w is left null.
    EXPECT_EQ(w, nullptr);

    // Trailing spaces after the string do not keep base.db from opening.
    folder_.writeAdodbIni(cs_ + QStringLiteral("   "), QStringLiteral("adodb_code.ini"));
    EXPECT_EQ(iOpenBaseDatabase(w, detail, &step, QStringLiteral("adodb_code.ini")), 0);
    // A successful open leaves step at None.
    EXPECT_EQ(step, OpenStep::None);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->connection().state(), db::adStateOpen);
    EXPECT_EQ(w->sDbName(), QStringLiteral("base"));
}

}  // namespace
