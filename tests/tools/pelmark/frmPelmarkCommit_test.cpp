// How 更新 commits: in batches as the pass goes, a refused batch counted whole and the pass
// going on, a failed row that takes its batch with it, a connection that cannot begin a
// transaction, and the end of the program raised inside a row.
#include "failing_commit.h"
#include "foundation/batch_commit.h"
#include "foundation/cT_ADODB.h"
#include "frmPelmarkFixture.h"
#include "platform/sys/program.h"

using namespace pelmarktest;

namespace {

constexpr int kBatch = BatchCommit::kLimits.rows;

constexpr int kExtra = 2 * kBatch + 100;  // patients from id 1000 on
constexpr int kPass = kExtra + 2;

class PelmarkCommit : public PelmarkWindow {
protected:
    // kExtra more patients (ids from 1000 on) on a form with a proposal, all ticked by the
    // extraction: with patients 1 and 9 the pass writes kPass rows in three batches, the
    // last of 102 rows.
    void SetUp() override {
        PelmarkWindow::SetUp();
        db.exec(QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < "
                    "%1) INSERT INTO RIYOUSHA (iKyotenCd, iKyotenEb, nIDNo, cName, cNameKana, "
                    "iSejutsuKubun, iKaigoLv, iPtype) SELECT 1, 2, i, '患者' || i, 'カ', 0, 2, 10 "
                    "FROM n")
                    .arg(999 + kExtra));
        // Through a connection whose transactions the test can disturb.
        db.programFolder()->writeAdodbIni(testsupport::failingCommitString(db.connectionString()));
    }
    void extractAll() {
        ui::MsgBoxScript quiet;
        extract();
        ASSERT_EQ(grid()->maxRows(), kExtra + 10);
    }
    // Runs 更新, answering Yes; the closing box.
    QString update() {
        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbYes);
        click("btnRegist");
        EXPECT_EQ(boxes.shown().size(), 2u);
        return boxes.shown().empty() ? QString() : boxes.shown().back().prompt;
    }
    // The ids from 1000 on still on their old form.
    QList<int> unwritten() {
        QList<int> out;
        for (const QVariantList& r :
             db.rows("SELECT nIDNo FROM RIYOUSHA WHERE nIDNo >= 1000 AND iPtype = 10 ORDER BY 1"))
            out << r.value(0).toInt();
        return out;
    }
    static QList<int> ids(int first, int last) {
        QList<int> out;
        for (int i = first; i <= last; ++i) out << i;
        return out;
    }
};

// One refused commit: exactly that batch's rows count as failed and stay unwritten, the
// batches before and after it are written, and the grid stays for a second 更新.
TEST_F(PelmarkCommit, ARefusedBatchCountsItsRowsAsFailedAndThePassGoesOn) {
    struct Case {
        int commitsBefore;  // commits that go through before the refused one
        QList<int> lost;
    };
    const Case cases[] = {
        {0, ids(1000, 997 + kBatch)},  // with patients 1 and 9
        {1, ids(998 + kBatch, 997 + 2 * kBatch)},
        {2, ids(998 + 2 * kBatch, 999 + kExtra)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commitsBefore);
        db.exec("UPDATE RIYOUSHA SET iPtype = 10 WHERE nIDNo >= 1000");
        db.exec("UPDATE RIYOUSHA SET iPtype = 10 WHERE nIDNo = 1");
        db.exec("UPDATE RIYOUSHA SET iPtype = 30 WHERE nIDNo = 9");
        extractAll();
        const int failed = c.commitsBefore == 0 ? kBatch : static_cast<int>(c.lost.size());
        {
            testsupport::ScopedCommitFailure refuse(1, c.commitsBefore);
            EXPECT_EQ(update(), QStringLiteral("%1 件のデータを更新しましたが、\rそのうち%2 "
                                               "件の更新が失敗しました。")
                                    .arg(kPass)
                                    .arg(failed));
        }
        EXPECT_EQ(unwritten(), c.lost);
        EXPECT_EQ(ptype(1).toInt(), c.commitsBefore == 0 ? 10 : 12);
        EXPECT_EQ(ptype(9).toInt(), c.commitsBefore == 0 ? 30 : 31);
        EXPECT_TRUE(window().sErrMsg().contains(QStringLiteral("commit refused")))
            << window().sErrMsg().toStdString();
        ASSERT_EQ(grid()->maxRows(), kExtra + 10);
        // The second 更新 sends every ticked row again and completes the pass.
        EXPECT_EQ(update(), QStringLiteral("%1 件のデータを更新しました。").arg(kPass));
        EXPECT_TRUE(unwritten().isEmpty());
    }
}

// A failed row whose failure rolls back the transaction (a deadlock victim on SQL Server; a
// trigger's RAISE(ROLLBACK) here): the rows of its batch before it are counted as failed
// too, and the rows after it are written in a batch of their own.
TEST_F(PelmarkCommit, ARowThatTakesItsBatchWithItIsCountedWithThatBatch) {
    db.exec(
        "CREATE TRIGGER victim9 BEFORE UPDATE OF iPtype ON RIYOUSHA WHEN NEW.nIDNo = 9 "
        "BEGIN SELECT RAISE(ROLLBACK, 'chosen as deadlock victim'); END;");
    extractAll();
    EXPECT_EQ(update(),
              QStringLiteral("%1 件のデータを更新しましたが、\rそのうち2 件の更新が失敗しました。")
                  .arg(kPass));
    EXPECT_EQ(ptype(1).toInt(), 10);  // undone with row 9
    EXPECT_EQ(ptype(9).toInt(), 30);
    EXPECT_TRUE(unwritten().isEmpty());
    EXPECT_TRUE(window().sErrMsg().contains(QStringLiteral("chosen as deadlock victim")))
        << window().sErrMsg().toStdString();
}

// A connection that cannot begin a transaction: every row's statement commits itself.
TEST_F(PelmarkCommit, WithoutATransactionEveryRowIsWrittenOnItsOwn) {
    extractAll();
    testsupport::ScopedBeginFailure refuse(1);
    EXPECT_EQ(update(), QStringLiteral("%1 件のデータを更新しました。").arg(kPass));
    EXPECT_TRUE(unwritten().isEmpty());
    EXPECT_EQ(ptype(1).toInt(), 12);
}

// The end of the program raised inside a row's statement ends the program (it is no failure
// of the row): the batches committed before it stay, the open one is rolled back.
TEST_F(PelmarkCommit, TheEndOfTheProgramInsideARowEndsThePass) {
    extractAll();
    int updates = 0;
    testsupport::ScopedStatementHook hook([&](const QString& sql) {
        if (sql.startsWith(QStringLiteral("UPDATE RIYOUSHA")) && ++updates == kBatch + 50)
            sys::endProgram(3);
    });
    sys::ScopedEndHandler observed;
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);
    try {
        window().btnRegist_Click();
        ADD_FAILURE() << "the pass went on";
    } catch (const sys::ProgramEnded& e) {
        EXPECT_EQ(e.exitCode, 3);
    }
    EXPECT_EQ(boxes.shown().size(), 1u);  // the question only
    EXPECT_EQ(unwritten(), ids(998 + kBatch, 999 + kExtra));
}

// The row routine's own status: 0 written, -1 with the connection's text when the statement
// failed; the end of the program passes through it.
TEST_F(PelmarkCommit, RowRoutineStatus) {
    cT_ADODB con;
    ASSERT_EQ(con.iInit(testsupport::failingCommitString(db.connectionString())), 0);
    ASSERT_EQ(con.iConnect(), 0);
    EXPECT_EQ(window().iUpdateRiyoushaPtype(con, 1, 12, false), 0);
    EXPECT_EQ(ptype(1).toInt(), 12);
    {
        testsupport::ScopedStatementHook hook([](const QString&) {
            throw db::EngineError({-2147467259, QStringLiteral("row is locked"),
                                   QStringLiteral("FailingCommit"), QStringLiteral("HY000"), 1222});
        });
        EXPECT_EQ(window().iUpdateRiyoushaPtype(con, 1, 11, false), -1);
        EXPECT_TRUE(window().sErrMsg().contains(QStringLiteral("row is locked")));
    }
    {
        testsupport::ScopedStatementHook hook([](const QString&) { sys::endProgram(0); });
        sys::ScopedEndHandler observed;
        EXPECT_THROW(window().iUpdateRiyoushaPtype(con, 1, 11, false), sys::ProgramEnded);
    }
    EXPECT_EQ(ptype(1).toInt(), 12);
}

}  // namespace
