// A pass of rows committed batch by batch: what another connection sees after each row, on
// the embedded engine and through ODBC; failed rows, refused commits and begins, a failed row
// that takes the transaction with it, the time limit, and a pass abandoned half-way.
#include "foundation/batch_commit.h"

#include <gtest/gtest.h>

#include <QThread>
#include <vector>

#include "failing_commit.h"
#include "foundation/cT_ADODB.h"
#include "sqlite_odbc_driver.h"
#include "test_database.h"

namespace {

constexpr BatchCommit::Limits kThreeRows{3, 3600000};
constexpr BatchCommit::Limits kTenRows{10, 3600000};

class BatchCommitTest : public ::testing::Test {
protected:
    void SetUp() override { db.exec("CREATE TABLE BATCH_ROWS (n INTEGER PRIMARY KEY)"); }

    // A wrapper connected with `cs` (the test database's own string when empty).
    std::unique_ptr<cT_ADODB> connect(const QString& cs = {}) {
        auto con = std::make_unique<cT_ADODB>();
        EXPECT_EQ(con->iInit(cs.isEmpty() ? db.connectionString() : cs), 0);
        EXPECT_EQ(con->iConnect(), 0) << con->sErrMsg().toStdString();
        return con;
    }
    // One row: inserts `n`, one unit when it went in.
    static int16_t insert(BatchCommit& batches, cT_ADODB& con, int n) {
        return batches.row([&](int32_t& units) {
            units = 1;
            return con.iExecSql(QStringLiteral("INSERT INTO BATCH_ROWS (n) VALUES (?)"), nullptr,
                                {QVariant(n)});
        });
    }
    // The rows another connection sees: the committed ones.
    QList<int> committed() {
        QList<int> out;
        for (const QVariantList& r : db.rows("SELECT n FROM BATCH_ROWS ORDER BY n"))
            out << r.value(0).toInt();
        return out;
    }
    int visible() { return static_cast<int>(committed().size()); }
    // The insert of `n` fails and rolls back the whole transaction (SQLite's RAISE(ROLLBACK),
    // as SQL Server rolls back a deadlock victim).
    void victimAt(int n) {
        db.exec(QStringLiteral("CREATE TRIGGER take_all BEFORE INSERT ON BATCH_ROWS WHEN NEW.n = "
                               "%1 BEGIN SELECT RAISE(ROLLBACK, 'deadlock victim'); END")
                    .arg(n));
    }

    testsupport::TestDatabase db;
};

// Rows 1-7 in batches of three, with a duplicate (a row that fails alone) as the fifth: each
// batch is seen by other connections when it is full, the last one at finish(), on the
// embedded engine and through ODBC's transaction calls alike.
TEST_F(BatchCommitTest, BatchesAreCommittedWhenFullOnBothEngines) {
    struct Engine {
        const char* name;
        QString cs;
    };
    const Engine engines[] = {
        {"embedded", db.connectionString()},
        {"ODBC", testsupport::sqliteOdbcConnectionString(db.path())},
    };
    const std::vector<int> rows{1, 2, 3, 4, 2, 5, 6};
    const std::vector<int16_t> status{0, 0, 0, 0, -1, 0, 0};
    const std::vector<int> seen{0, 0, 3, 3, 3, 5, 5};
    for (const Engine& e : engines) {
        SCOPED_TRACE(e.name);
        db.exec("DELETE FROM BATCH_ROWS");
        const auto con = connect(e.cs);
        BatchCommit batches(*con, kThreeRows);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(insert(batches, *con, rows[i]), status[i]) << "row " << i + 1;
            EXPECT_EQ(visible(), seen[i]) << "after row " << i + 1;
        }
        EXPECT_TRUE(batches.finish());
        EXPECT_EQ(committed(), (QList<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(batches.committedUnits(), 6);
        EXPECT_EQ(batches.lostRows(), 0);
    }
}

// A refused commit loses its own batch only: its rows count as lost, and the next rows run in
// a batch of their own (not seen before it is committed).
TEST_F(BatchCommitTest, ARefusedCommitLosesItsBatchAndThePassGoesOn) {
    const auto con = connect(testsupport::failingCommitString(db.connectionString()));
    testsupport::ScopedCommitFailure refuse(1, 1);  // the second commit
    BatchCommit batches(*con, kThreeRows);
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(insert(batches, *con, n), 0);
    EXPECT_EQ(committed(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(batches.lostRows(), 3);
    EXPECT_TRUE(batches.sErrMsg().contains(QStringLiteral("commit refused")))
        << batches.sErrMsg().toStdString();
    EXPECT_TRUE(batches.finish());
    EXPECT_EQ(committed(), (QList<int>{1, 2, 3, 7}));
    EXPECT_EQ(batches.committedUnits(), 4);
}

// A statement whose failure rolls back the whole transaction (SQLite's RAISE(ROLLBACK), as
// SQL Server rolls back a deadlock victim): the rows of the batch before it are lost and
// counted, and the rows after it start a new batch instead of committing themselves.
TEST_F(BatchCommitTest, AFailedRowThatEndsTheTransactionLosesTheRowsBeforeIt) {
    victimAt(3);
    const auto con = connect();
    BatchCommit batches(*con, kTenRows);
    const std::vector<int16_t> status{0, 0, -1, 0, 0};
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(insert(batches, *con, n), status[n - 1]);
    EXPECT_EQ(batches.lostRows(), 2);
    EXPECT_TRUE(batches.sErrMsg().contains(QStringLiteral("deadlock victim")))
        << batches.sErrMsg().toStdString();
    EXPECT_EQ(visible(), 0);  // 4 and 5 wait for their batch's commit
    EXPECT_EQ(batches.openRows(), 2);
    EXPECT_TRUE(batches.finish());
    EXPECT_EQ(committed(), (QList<int>{4, 5}));
    EXPECT_EQ(batches.committedUnits(), 2);
}

// When the failed statement is the last of its batch's rows to run before finish(), the
// transaction is looked at again before the commit: no commit is reported for rows that the
// failure took with it.
TEST_F(BatchCommitTest, FinishDoesNotCommitATransactionThatIsGone) {
    victimAt(2);
    const auto con = connect();
    BatchCommit batches(*con, kTenRows);
    // The import commits the open batch from inside the failing row, before its box.
    EXPECT_EQ(insert(batches, *con, 1), 0);
    EXPECT_EQ(batches.row([&](int32_t&) {
        const int16_t status = con->iExecSql(QStringLiteral("INSERT INTO BATCH_ROWS VALUES (2)"));
        EXPECT_FALSE(batches.finish());
        return status;
    }),
              -1);
    EXPECT_EQ(batches.lostRows(), 1);
    EXPECT_EQ(batches.sErrMsg(),
              QStringLiteral("トランザクションが失敗した文とともに取り消されました。"));
    EXPECT_EQ(visible(), 0);
    EXPECT_EQ(batches.committedUnits(), 0);
}

// A connection that cannot begin a transaction: every statement commits itself.
TEST_F(BatchCommitTest, WithoutATransactionEachStatementCommitsItself) {
    const auto con = connect(testsupport::failingCommitString(db.connectionString()));
    testsupport::ScopedBeginFailure refuse(1);
    BatchCommit batches(*con, kThreeRows);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(insert(batches, *con, n), 0);
        EXPECT_EQ(visible(), n);
    }
    EXPECT_TRUE(batches.finish());
    EXPECT_EQ(batches.committedUnits(), 4);
}

// Slow rows: a batch is committed once it has been open for its time, however few its rows.
TEST_F(BatchCommitTest, ABatchEndsWhenItsTimeIsUp) {
    const auto con = connect(testsupport::failingCommitString(db.connectionString()));
    testsupport::ScopedStatementHook slow([](const QString&) { QThread::msleep(6); });
    BatchCommit batches(*con, {1000, 5});
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(insert(batches, *con, n), 0);
        EXPECT_EQ(visible(), n);
    }
}

// A pass abandoned half-way (the program ended): the open batch is rolled back, the committed
// ones stay, and the connection is free for other work.
TEST_F(BatchCommitTest, AnAbandonedBatchIsRolledBack) {
    const auto con = connect();
    {
        BatchCommit batches(*con, kThreeRows);
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(insert(batches, *con, n), 0);
    }
    EXPECT_EQ(committed(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(con->iExecSql(QStringLiteral("INSERT INTO BATCH_ROWS VALUES (9)")), 0);
    EXPECT_EQ(committed(), (QList<int>{1, 2, 3, 9}));
}

}  // namespace
