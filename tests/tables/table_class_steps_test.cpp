// The table-class base's writes of several statements (writeSteps), and its small options:
// the absent record's name, a read that keeps its records when it finds none, and a text
// that the insert alone stores as Null.
#include <gtest/gtest.h>

#include "failing_commit.h"
#include "platform/db/engine.h"
#include "platform/vb/runtime_error.h"
#include "table_fixture.h"
#include "tables/table_class.h"

namespace {

// cName with NullOnInsert stores an empty text as Null on insert but as an empty text on update.
// cPcName takes the PC name given to the column list's update ("PC" below) rather than the
// record's value.
#define STEP_COLUMNS(C)                    \
    C(Int32, nIDNo, -1)                    \
    C(Text, cName, {}, cols::NullOnInsert) \
    C(Text, cPcName, {}, cols::PcName)

class cD_STEP {
public:
    PK_RECORD_PROPERTIES(STEP_COLUMNS)
    static const cols::RecordColumns<cD_STEP>& columns();

private:
    PK_RECORD_FIELDS(STEP_COLUMNS)
};
PK_DEFINE_RECORD_COLUMNS(cD_STEP, "STEP", cols::BaseScoped, cols::Numbers::Strict16, STEP_COLUMNS)

class cT_STEP : public tables::TableClass<cD_STEP> {
public:
    // The name set here fills the message for a null record, as in "Stepが無効です。". keep decides
    // whether a read that finds no rows still holds the earlier records.
    explicit cT_STEP(bool keep) {
        if (keep) keepRowsWhenNoneFound();
        setInvalidName(QStringLiteral("Step"));
    }
    // An index outside the held records raises runtime error 9, as
    // AReadThatKeepsItsRecordsWhenItFindsNone checks.
    std::shared_ptr<cD_STEP> clsSTEP(int32_t nIdx) const { return row(nIdx); }
    int16_t read(int id) {
        cD_STEP e;
        return readRows(&e, tables::Example::Tested, columns().all(),
                        [&](tables::Conditions& w) { w.equals("nIDNo", id); });
    }
    int16_t insert(const cD_STEP* r) { return insertRecord(r, false); }
    int16_t update(const cD_STEP* r) { return updateRecord(r, false); }
    // The statements in turn, each seeing the rows of the one before (noted in `seen`); a
    // commit point after step `commitAfter`.
    int16_t run(bool present, bool own, const QStringList& sqls, int commitAfter = -1,
                QList<int>* seen = nullptr, const QString& name = {}) {
        // One step is made per SQL text. i is captured by value, so each lambda returns its own
        // statement, and each notes the row count it is handed.
        std::vector<tables::WriteStep> steps;
        for (int i = 0; i < sqls.size(); ++i)
            steps.push_back({[=](const QString&, int32_t rows) {
                                 if (seen) seen->append(rows);
                                 return cols::Statement{sqls[i], {}};
                             },
                             i == commitAfter});
        // present false makes the write fail with a message that uses name, before any step runs.
        // own chooses a transaction of the write's own over the caller's.
        return writeSteps(present, false, own, steps, {}, {}, name);
    }
    // A statement, work of the class's own giving `work` (noting its turn in `seen` as -9),
    // then a second statement, in a transaction of the write's own.
    int16_t withWork(int16_t work, QList<int>& seen) {
        // Each step captures seen by reference and the SQL pointer by value.
        const auto statement = [&](const char* sql) {
            return tables::WriteStep{[&seen, sql](const QString&, int32_t rows) {
                seen.append(rows);
                return cols::Statement{QString::fromUtf8(sql), {}};
            }};
        };
        return writeSteps(true, false, true,
                          {statement("UPDATE STEP SET cName = 'a' WHERE nIDNo = 1"),
                           {.run =
                                [&seen, work] {
                                    seen.append(-9);
                                    return work;
                                }},
                           statement("UPDATE STEP SET cName = 'b' WHERE nIDNo = 2")});
    }
};

class TableStepsTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        db.exec(
            "CREATE TABLE STEP (iKyotenCd SMALLINT NOT NULL, iKyotenEb SMALLINT NOT NULL, "
            "nIDNo INT NOT NULL, cName NVARCHAR(20), cPcName NVARCHAR(50))");
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
        // Three rows, all named "x", which the tests reset between cases.
        for (int id : {1, 2, 3}) db.insert("STEP", {{"nIDNo", id}, {"cName", "x"}});
    }
    QStringList names() { return texts("SELECT cName FROM STEP ORDER BY nIDNo"); }
    bool inTransaction() { return ado->connection().engine()->inTransaction(); }
    cT_STEP t{false};
};

TEST_F(TableStepsTest, StepsRunInTurnAndSeeTheRowsOfTheOneBefore) {
    QList<int> seen;
    ASSERT_EQ(t.run(true, true,
                    {"UPDATE STEP SET cName = 'a' WHERE nIDNo < 3", "",
                     "UPDATE STEP SET cName = 'b' WHERE nIDNo = 3"},
                    -1, &seen),
              0)
        << t.sErrMsg().toStdString();
    // The first step is handed -1, since nothing ran before it. The second gets 2, the rows with
    // nIDNo 1 and 2. The third gets the 0 of the empty step.
    EXPECT_EQ(seen, (QList<int>{-1, 2, 0}));  // a step without text affects no row
    EXPECT_EQ(names(), (QStringList{"a", "a", "b"}));
    EXPECT_FALSE(inTransaction());
    // No step: the checks alone, nothing begun.
    EXPECT_EQ(t.run(true, true, {}), 0);
    EXPECT_FALSE(inTransaction());
}

TEST_F(TableStepsTest, AFailingStepUndoesWhatItsTransactionHolds) {
    const QStringList steps = {"UPDATE STEP SET cName = 'a' WHERE nIDNo = 1",
                               "UPDATE STEP SET cName = 'b' WHERE nIDNo = 2",
                               "UPDATE NOSUCH SET x = 1"};
    // With its own transaction and no commit point, everything is undone. A commit point after
    // step 0 keeps that step. Under the caller's transaction, the two steps before the failure
    // stay, and no transaction is left open.
    struct Case {
        const char* what;
        bool own;
        int commitAfter;
        QStringList after;
    } const cases[] = {
        {"own transaction: nothing stays", true, -1, {"x", "x", "x"}},
        {"a commit point after the first: the first stays", true, 0, {"a", "x", "x"}},
        {"the caller's: the steps before stay for the caller", false, 0, {"a", "b", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the names so each case starts from "x", "x", "x".
        db.exec("UPDATE STEP SET cName = 'x'");
        EXPECT_EQ(t.run(true, c.own, steps, c.commitAfter), -1);
        EXPECT_TRUE(t.sErrMsg().contains(u"NOSUCH")) << t.sErrMsg().toStdString();
        EXPECT_FALSE(inTransaction());
        EXPECT_EQ(names(), c.after);
    }
}

TEST_F(TableStepsTest, WorkOfTheClassesOwnBetweenTheStatements) {
    QList<int> seen;
    ASSERT_EQ(t.withWork(0, seen), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(seen, (QList<int>{-1, -9, 0}));
    EXPECT_EQ(names(), (QStringList{"a", "b", "x"}));
    // Failing work ends the write: rolled back, the text left as the work left it.
    db.exec("UPDATE STEP SET cName = 'x'");
    // A failing write first sets a known message. The failing work below must leave that message
    // as it was.
    EXPECT_EQ(t.run(true, true, {"UPDATE NOSUCH SET x = 1"}), -1);
    const QString before = t.sErrMsg();
    seen.clear();
    EXPECT_EQ(t.withWork(-1, seen), -1);
    EXPECT_EQ(seen, (QList<int>{-1, -9}));
    EXPECT_EQ(t.sErrMsg(), before);
    EXPECT_FALSE(inTransaction());
    // The first statement, run before the failing work, is rolled back too.
    EXPECT_EQ(names(), (QStringList{"x", "x", "x"}));
}

TEST_F(TableStepsTest, AFailingCommitUndoesTheWrite) {
    auto con = std::make_shared<cT_ADODB>();
    ASSERT_EQ(con->iInit(testsupport::failingCommitString(db.connectionString())), 0);
    ASSERT_EQ(con->iConnect(), 0) << con->sErrMsg().toStdString();
    ASSERT_EQ(t.iInit(con), 0);
    // With or without a commit point, the refused commit leaves all three names unchanged and no
    // transaction open.
    for (int commitAfter : {-1, 0}) {
        SCOPED_TRACE(commitAfter);
        testsupport::ScopedCommitFailure fail(1);
        EXPECT_EQ(t.run(true, true,
                        {"UPDATE STEP SET cName = 'a' WHERE nIDNo = 1",
                         "UPDATE STEP SET cName = 'b' WHERE nIDNo = 2"},
                        commitAfter),
                  -1);
        EXPECT_TRUE(t.sErrMsg().startsWith(u"ERR:CommitTrans (")) << t.sErrMsg().toStdString();
        EXPECT_TRUE(t.sErrMsg().contains(u"commit refused"));
        EXPECT_FALSE(con->connection().engine()->inTransaction());
        EXPECT_EQ(names(), (QStringList{"x", "x", "x"}));
    }
}

// The SET list follows the selection's order; {pc, id} gives cPcName before nIDNo. The where's
// parameters follow the set values. cPcName takes the given "PC", and no selection builds the same
// SQL as all().
TEST(ColumnListUpdate, OfTheChosenSettableColumnsInTheirOrder) {
    const auto& list = cD_STEP::columns();
    const int id = list.indexOf("nIDNo"), name = list.indexOf("cName"),
              pc = list.indexOf("cPcName");
    cD_STEP r;
    r.nIDNo(4);
    r.cName("n");
    const cols::Statement where{" WHERE nIDNo = ?", {4}};
    struct Case {
        cols::Selection chosen;
        const char* sql;
        QVariantList values;
    } const cases[] = {
        {{name}, "UPDATE STEP SET cName = ? WHERE nIDNo = ?", {"n", 4}},
        {{pc, id}, "UPDATE STEP SET cPcName = ?, nIDNo = ? WHERE nIDNo = ?", {"PC", 4, 4}},
        {list.all(),
         "UPDATE STEP SET nIDNo = ?, cName = ?, cPcName = ? WHERE nIDNo = ?",
         {4, "n", "PC", 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const cols::Statement s = list.update(r, "PC", where, c.chosen);
        EXPECT_EQ(s.sql, QString::fromUtf8(c.sql));
        EXPECT_EQ(QVariantList(s.parameters.begin(), s.parameters.end()), c.values);
    }
    EXPECT_EQ(list.update(r, "PC", where).sql, list.update(r, "PC", where, list.all()).sql);
}

TEST_F(TableStepsTest, TheAbsentRecordIsNamedByTheClassOrTheCall) {
    // A null record makes the insert fail with the class's own name in the message.
    EXPECT_EQ(t.insert(nullptr), -1);
    EXPECT_EQ(t.sErrMsg(), QStringLiteral("Stepが無効です。"));
    // present false with the name "STEP2" names that in the message instead, and no statement
    // runs.
    EXPECT_EQ(t.run(false, true, {"UPDATE STEP SET cName = 'a'"}, -1, nullptr, "STEP2"), -1);
    EXPECT_EQ(t.sErrMsg(), QStringLiteral("STEP2が無効です。"));
    EXPECT_EQ(names(), (QStringList{"x", "x", "x"}));
}

TEST_F(TableStepsTest, AnEmptyTextIsNullInTheInsertOnly) {
    cD_STEP r;
    r.nIDNo(7);
    ASSERT_EQ(t.insert(&r), 0) << t.sErrMsg().toStdString();
    // The insert stores Null for the empty cName, which texts shows as "NULL"; the update below
    // stores the empty text.
    EXPECT_EQ(texts("SELECT cName FROM STEP WHERE nIDNo = 7"), QStringList{"NULL"});
    ASSERT_EQ(t.update(&r), 0);
    EXPECT_EQ(texts("SELECT cName FROM STEP WHERE nIDNo = 7"), QStringList{""});
}

TEST_F(TableStepsTest, AReadThatKeepsItsRecordsWhenItFindsNone) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        cT_STEP s(keep);
        ASSERT_EQ(s.iInit(ado), 0);
        ASSERT_EQ(s.read(2), 0);
        const auto two = s.clsSTEP(0);
        // With no match, the count is 0 in both cases. When keeping, index 0 still returns the
        // earlier record, while 1 and -1 raise error 9. Without keeping, 0 already raises.
        ASSERT_EQ(s.read(9), 0);
        EXPECT_EQ(s.nデータ数(), 0);
        if (keep) {
            EXPECT_EQ(s.clsSTEP(0), two);
        }
        for (int32_t bad : keep ? QList<int32_t>{1, -1} : QList<int32_t>{0, 1}) {
            try {
                (void)s.clsSTEP(bad);
                ADD_FAILURE() << bad;
            } catch (const vb::RuntimeError& e) {
                EXPECT_EQ(e.number(), 9);
            }
        }
        // A read that finds rows replaces them.
        ASSERT_EQ(s.read(3), 0);
        EXPECT_EQ(s.clsSTEP(0)->nIDNo(), 3);
    }
}

}  // namespace
