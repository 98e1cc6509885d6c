// The DAO wrapper over the embedded engine (Jet workspaces) and the ODBC engine (ODBC
// workspaces).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include "foundation/clsT_Dao.h"
#include "sqlite_odbc_driver.h"

namespace {

// Short names for the workspace type that goes last in iInit: the embedded engine or ODBC.
constexpr int32_t kJet = dao::dbUseJet;
constexpr int32_t kOdbc = dao::dbUseODBC;

// Each test gets a fresh file holding table T with the single row (1, 'one'), made with sqlite
// directly before any wrapper touches it.
class DaoWrapper : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        file_ = dir_.filePath("dao.db");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE T (id INTEGER PRIMARY KEY, name NVARCHAR(20));"
                               "INSERT INTO T VALUES (1, 'one');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The raw connection is closed before the test starts, so the only openers of the file are
        // the wrappers the test creates.
        sqlite3_close(db);
    }

    // Opens `file_` in a new wrapper of type `type` (Jet by default).
    std::unique_ptr<clsT_Dao> opened(int16_t exclusive = 0, int32_t type = kJet,
                                     const QString& name = QString()) {
        auto w = std::make_unique<clsT_Dao>();
        // The arguments are the database name, the exclusive flag, the workspace name, the user,
        // the password and the type. An empty name means the fixture's file.
        EXPECT_EQ(w->iInit(name.isEmpty() ? file_ : name, exclusive, "ws", "admin", "", type), 0)
            << w->sErrMsg().toStdString();
        // EXPECT rather than ASSERT lets the helper return the wrapper even when opening fails, so
        // the caller's checks still run.
        EXPECT_EQ(w->iDbOpen(), 0) << w->sErrMsg().toStdString();
        return w;
    }

    // The count goes through a second wrapper, so it shows what reached the file and not only what
    // the caller's own connection sees.
    int rows(const QString& where = "1=1") {
        auto w = opened();
        std::unique_ptr<db::Recordset> rs;
        EXPECT_EQ(w->iOpenRecordset(rs, "SELECT COUNT(*) FROM T WHERE " + where,
                                    dao::dbOpenSnapshot, 0, 0),
                  0)
            << w->sErrMsg().toStdString();
        // A result of -1 means no recordset came back.
        return rs ? rs->value(0).toInt() : -1;
    }

    QTemporaryDir dir_;
    QString file_;
};

TEST_F(DaoWrapper, StatementsRecordsetsAndTheirClose) {
    auto w = opened();
    // iExecSql takes only the statement, while iExecuteSql also takes an options value, here 0.
    EXPECT_EQ(w->iExecSql("INSERT INTO T (id, name) VALUES (2, N'山田')"), 0)
        << w->sErrMsg().toStdString();
    EXPECT_EQ(w->iExecuteSql("UPDATE T SET name = N'一' WHERE id = 1", 0), 0)
        << w->sErrMsg().toStdString();

    // A table name opens the table; a dynaset can be edited.
    std::unique_ptr<db::Recordset> rs;
    ASSERT_EQ(w->iOpenRecordset(rs, "T", dao::dbOpenDynaset, 0, dao::dbOptimistic), 0)
        << w->sErrMsg().toStdString();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->value("name").toString(), "一");
    // Setting a field and then calling update writes the change through the dynaset; the count at
    // the end confirms it reached the file.
    rs->field("name").setValue(QStringLiteral("いち"));
    rs->update();
    EXPECT_EQ(w->iCloseRecordset(rs), 0);
    EXPECT_FALSE(rs) << "the caller's reference is set to none";
    EXPECT_EQ(rows("name = N'いち' OR name = N'山田'"), 2);

    // A snapshot is read-only.
    ASSERT_EQ(w->iOpenRecordset(rs, "SELECT * FROM T ORDER BY id", dao::dbOpenSnapshot, 0, 0), 0);
    // A snapshot recordset refuses edits by throwing vb::RuntimeError.
    EXPECT_THROW(rs->field("name").setValue("x"), vb::RuntimeError);
    // The recordset is closed directly and not through the wrapper, so the wrapper's own close
    // below finds it already closed.
    rs->close();
    // Closing what is already closed fails and keeps the reference; none at all is error 91.
    EXPECT_EQ(w->iCloseRecordset(rs), -1);
    EXPECT_TRUE(w->sErrMsg().startsWith("3420\r\n"));
    EXPECT_TRUE(rs);
    rs.reset();
    EXPECT_EQ(w->iCloseRecordset(rs), -1);
    EXPECT_TRUE(w->sErrMsg().startsWith("91\r\n"));
}

TEST_F(DaoWrapper, FailuresGiveNumberAndDescriptionAndTheTextStays) {
    clsT_Dao w;
    // ihehe succeeds even on a wrapper that was never initialised.
    EXPECT_EQ(w.ihehe(), 0);
    EXPECT_EQ(w.iDbOpen(), -1);  // before iInit
    // Error texts are the number, then CR LF, then the description.
    EXPECT_EQ(w.sErrMsg(), "91\r\nオブジェクト変数または With ブロック変数が設定されていません。");
    EXPECT_EQ(w.iExecSql("DELETE FROM T"), -1);

    ASSERT_EQ(w.iInit(file_, 0, "ws", "admin", "", kJet), 0);
    // A failed creation keeps the workspace, name and flag that were there.
    EXPECT_EQ(w.iInit(dir_.filePath("other.db"), 1, "ws2", "admin", "", 99), -1);
    // The type 99 matches neither workspace type, so the call fails with 3001.
    EXPECT_EQ(w.sErrMsg(), "3001\r\n引数が無効です。");
    // The open succeeding shows that the first iInit's file and settings are still in place.
    ASSERT_EQ(w.iDbOpen(), 0) << w.sErrMsg().toStdString();
    EXPECT_EQ(w.sErrMsg(), "3001\r\n引数が無効です。") << "a success leaves the text";

    // The fail-on-error option added to options at the top of the range overflows.
    EXPECT_EQ(w.iExecuteSql("DELETE FROM T", INT32_MAX), -1);
    EXPECT_EQ(w.sErrMsg(), "6\r\nオーバーフローしました。");
    // The overflowing call never ran the DELETE, so the single fixture row is still there.
    EXPECT_EQ(rows(), 1);

    EXPECT_EQ(w.iExecuteSql("UPDATE NoSuchTable SET x = 1", 0), -1);
    const QStringList parts = w.sErrMsg().split("\r\n");
    ASSERT_EQ(parts.size(), 2) << w.sErrMsg().toStdString();
    // Only the number is fixed here. The description comes from the engine and is only checked to
    // be present.
    EXPECT_EQ(parts[0], QString::number(db::adoerr::SyntaxError));
    EXPECT_FALSE(parts[1].isEmpty());

    EXPECT_EQ(w.iDbClose(), 0);
    // A second close finds no database and fails with 91.
    EXPECT_EQ(w.iDbClose(), -1);
    EXPECT_TRUE(w.sErrMsg().startsWith("91\r\n"));

    clsT_Dao missing;
    // iInit does not touch the file, so it succeeds for a missing name; the failure comes only
    // with iDbOpen, as 3024.
    ASSERT_EQ(missing.iInit(dir_.filePath("missing.db"), 0, "ws", "admin", "", kJet), 0);
    EXPECT_EQ(missing.iDbOpen(), -1);
    EXPECT_TRUE(missing.sErrMsg().startsWith("3024\r\n")) << missing.sErrMsg().toStdString();
    EXPECT_FALSE(QFile::exists(dir_.filePath("missing.db"))) << "no empty database in its place";
}

TEST_F(DaoWrapper, OnlyTheValueOneOpensExclusively) {
    // Only 1 means exclusive. The values -1 and 2 are nonzero but still let a second opener in.
    for (int16_t flag : {int16_t(1), int16_t(0), int16_t(-1), int16_t(2)}) {
        // The first wrapper stays open until the end of each pass, and is then destroyed, which
        // frees the file for the next flag.
        auto first = opened(flag);
        clsT_Dao second;
        ASSERT_EQ(second.iInit(file_, 0, "ws", "admin", "", kJet), 0);
        if (flag == 1) {
            EXPECT_EQ(second.iDbOpen(), -1) << "exclusive open lets no one else in";
            EXPECT_TRUE(second.sErrMsg().startsWith("3045\r\n")) << second.sErrMsg().toStdString();
        } else {
            EXPECT_EQ(second.iDbOpen(), 0) << flag << ": " << second.sErrMsg().toStdString();
            // …and an exclusive opener stays out while the file is in use.
            clsT_Dao third;
            ASSERT_EQ(third.iInit(file_, 1, "ws", "admin", "", kJet), 0);
            EXPECT_EQ(third.iDbOpen(), -1);
        }
    }
    // Closed again, the file is free for an exclusive opener.
    auto last = opened(1);
    EXPECT_EQ(last->iDbClose(), 0);
}

TEST_F(DaoWrapper, WorkspaceTransactions) {
    auto w = opened();
    // Committing with no transaction begun fails with 3034.
    EXPECT_EQ(w->iCommitTrans(), -1);
    EXPECT_TRUE(w->sErrMsg().startsWith("3034\r\n"));

    ASSERT_EQ(w->iBeginTrans(), 0);
    ASSERT_EQ(w->iExecSql("INSERT INTO T (id, name) VALUES (5, 'undone')"), 0);
    ASSERT_EQ(w->iRollbackTrans(), 0);
    EXPECT_EQ(rows("id = 5"), 0);

    ASSERT_EQ(w->iBeginTrans(), 0);
    ASSERT_EQ(w->iExecSql("INSERT INTO T (id, name) VALUES (6, 'kept')"), 0);
    ASSERT_EQ(w->iCommitTrans(), 0) << w->sErrMsg().toStdString();
    EXPECT_EQ(rows("id = 6"), 1);

    // A wrapper destroyed inside a transaction leaves nothing half written.
    ASSERT_EQ(w->iBeginTrans(), 0);
    ASSERT_EQ(w->iExecSql("INSERT INTO T (id, name) VALUES (7, 'lost')"), 0);
    // Destroying the wrapper while the transaction is still open must not commit the row with id
    // 7.
    w.reset();
    EXPECT_EQ(rows("id = 7"), 0);
}

TEST_F(DaoWrapper, ClosingTheWorkspaceClosesItsDatabase) {
    auto w = opened();
    EXPECT_EQ(w->iWorkSpaceClose(), 0);
    // Closing the workspace also closed the database it held, so statements now fail with 3420.
    EXPECT_EQ(w->iExecSql("DELETE FROM T"), -1);
    EXPECT_TRUE(w->sErrMsg().startsWith("3420\r\n")) << w->sErrMsg().toStdString();
    EXPECT_EQ(w->iDbClose(), -1) << "already closed with its workspace";
    EXPECT_EQ(w->iWorkSpaceClose(), -1);
    // Closing the workspace left the table as it was.
    EXPECT_EQ(rows(), 1);
}

TEST_F(DaoWrapper, OdbcWorkspaceOpensAConnectionStringOrDataSource) {
    const QString odbc = testsupport::sqliteOdbcConnectionString(file_);
    // The same file is opened twice, once as a plain connection string and once with the "ODBC;"
    // prefix.
    for (const QString& name : {odbc, "ODBC;" + odbc}) {
        // The exclusive flag is 1 here; the wrapper is destroyed at the end of each pass, which
        // frees the file for the next one.
        auto w = opened(1, kOdbc, name);
        EXPECT_EQ(w->iExecuteSql("INSERT INTO T (id, name) VALUES (10, '拾')", 0), 0)
            << w->sErrMsg().toStdString();
        std::unique_ptr<db::Recordset> rs;
        ASSERT_EQ(
            w->iOpenRecordset(rs, "SELECT name FROM T WHERE id = 10", dao::dbOpenSnapshot, 0, 0),
            0);
        EXPECT_EQ(rs->value(0).toString(), "拾");
        EXPECT_EQ(w->iCloseRecordset(rs), 0);
        // Removing row 10 keeps the next pass's insert of the same primary key from failing.
        EXPECT_EQ(w->iExecSql("DELETE FROM T WHERE id = 10"), 0);
    }

    // A data source that does not exist: the workspace's password stays out of the text.
    clsT_Dao w;
    // A password is given so that the check below can show it never appears in the error text.
    ASSERT_EQ(w.iInit("NoSuchSource", 0, "ws", "sa", "Dao#Secret9", kOdbc), 0);
    EXPECT_EQ(w.iDbOpen(), -1);
    EXPECT_FALSE(w.sErrMsg().isEmpty());
    EXPECT_FALSE(w.sErrMsg().contains("Secret9")) << w.sErrMsg().toStdString();
}

}  // namespace
