// The table-class base, on a small table of the test's own: the read pipeline and its
// failure paths, the row getter, the write frame with its own or the caller's transaction,
// the computer name and the highest id. Each table's tests then cover only its own rules.
#include "tables/table_class.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <stdexcept>

#include "foundation/globals.h"
#include "platform/db/engine.h"
#include "platform/sys/clock.h"
#include "platform/ui/msgbox.h"
#include "table_fixture.h"

namespace {

// Each entry gives a field form, a property name, its default and, for the last two, a column
// role. The write test shows that the table itself fills the PcName and Stamp columns: whatever
// the record holds there is replaced by the computer name and the server's time.
#define SAMPLE_COLUMNS(C)              \
    C(Int32, nIDNo, -1)                \
    C(Text, cName, {})                 \
    C(Int16, iSmall, 0)                \
    C(Int32, nCount, -1)               \
    C(DateText, tWhen, {})             \
    C(Text, cPcName, {}, cols::PcName) \
    C(DateText, tUpDateTime, {}, cols::Stamp)

// The properties and the private fields both expand from SAMPLE_COLUMNS, so each getter and setter
// has exactly one field behind it. columns() is defined by the macro after the class.
class cD_SAMPLE {
public:
    PK_RECORD_PROPERTIES(SAMPLE_COLUMNS)
    static const cols::RecordColumns<cD_SAMPLE>& columns();

private:
    PK_RECORD_FIELDS(SAMPLE_COLUMNS)
};
// Binds the record to table SAMPLE. The tests show that BaseScoped limits reads, updates, deletes
// and the highest id to the current base's iKyotenCd and iKyotenEb, and that inserts write those
// two keys first. With Strict16, a 16-bit field refuses a stored value it cannot hold, so a read
// of 40000 into iSmall fails.
PK_DEFINE_RECORD_COLUMNS(cD_SAMPLE, "SAMPLE", cols::BaseScoped, cols::Numbers::Strict16,
                         SAMPLE_COLUMNS)

class cT_SAMPLE : public tables::TableClass<cD_SAMPLE> {
public:
    // Hands out the held shared_ptr itself, not a copy. Any index outside 0 to the count minus one
    // throws vb::RuntimeError with number 9, including 0 when nothing is held.
    std::shared_ptr<cD_SAMPLE> clsSAMPLE(int32_t nIdx) const { return row(nIdx); }
    // Writes the highest nIDNo of the current base into nMaxNo, or 0 when the base has no row.
    // nMaxNo is left untouched when the call fails.
    int16_t iGetMaxIDNo(int32_t& nMaxNo) { return maxIdOfBase(nMaxNo); }
    // With Example::Tested, a null example fails with the table's fixed invalid-record text before
    // any SQL is built. Rows come back in id order, as the first test shows for ids 5 and 3
    // inserted in that order.
    int16_t iDataRead(const cD_SAMPLE* cData) {
        return readRows(cData, tables::Example::Tested, columns().all(),
                        [&](tables::Conditions& w) {
                            // A negative id, such as the record's default -1, adds no condition,
                            // so the read returns every row of the current base.
                            if (cData->nIDNo() >= 0) w.equals("nIDNo", cData->nIDNo());
                            w.base();
                        });
    }
    // With Example::Untested, a null example is not checked first; the failure text then starts
    // with 91 and a CRLF instead.
    int16_t iDataReadName(const cD_SAMPLE* cData) {
        return readRows(cData, tables::Example::Untested, columns().all(),
                        [&](tables::Conditions& w) {
                            w.base();
                            // contains matches the user's text literally, so %, _, brackets and
                            // quotes are plain characters. An empty name adds no condition, so
                            // every row of the base comes back.
                            if (!cData->cName().isEmpty()) w.contains("cName", cData->cName());
                        });
    }
    // The unnamed int32_t is ignored. A true flag runs the statement and the after step in a
    // transaction of the call's own, and either failing rolls both back. With false, the caller's
    // transaction or none is used and nothing is committed or rolled back.
    int16_t iDataInsert(const cD_SAMPLE* cData, int32_t, bool bTransactionFlg = true,
                        std::function<int16_t()> after = {}) {
        return insertRecord(cData, bTransactionFlg, after);
    }
    // Same transaction rule as the insert. An id with no row in the current base still returns 0
    // unless failUpdateWithoutRow was set.
    int16_t iDataUpdate(const cD_SAMPLE* cData, int32_t, bool bTransactionFlg = true) {
        return updateRecord(cData, bTransactionFlg);
    }
    // Removes only the current base's row with the record's id. An id with no row returns 0.
    int16_t iData削除(const cD_SAMPLE* cData, int32_t, bool bTransactionFlg = true) {
        return deleteRecord(cData, bTransactionFlg);
    }
    using TableCore::sNullToStr, TableCore::nNullToLng, TableCore::iNullToInt,
        TableCore::mNullToCur;
};

// The exact text sErrMsg holds after a read meets a value too large for a 16-bit field: the number
// 6, a CRLF, then the message.
const QString kOverflow = QStringLiteral("6\r\nオーバーフローしました。");

// The shared fixture on the current base 1-2, with a table of its own.
class TableClassTest : public tablestest::TableFixture {
protected:
    // iSmall is INT in the schema, so a value of 40000 can be stored and the Strict16 read can
    // then meet it. The stored keys 1|2 in the write test show the base these tests run in.
    void SetUp() override {
        db.exec(
            "CREATE TABLE SAMPLE (iKyotenCd SMALLINT NOT NULL, iKyotenEb SMALLINT NOT NULL, "
            "nIDNo INT NOT NULL, cName NVARCHAR(20), iSmall INT, nCount INT, tWhen DATETIME, "
            "cPcName NVARCHAR(50), tUpDateTime DATETIME)");
        TableFixture::SetUp();
        gKyotenEb = 2;
        ASSERT_EQ(t.iInit(ado), 0);
    }

    // Inserts straight into the database, past the table class, so cPcName, tUpDateTime and nCount
    // stay Null in these rows.
    void row(int cd, int eb, int id, const QVariant& name, const QVariant& small = {},
             const QVariant& when = {}) {
        db.insert("SAMPLE", {{"iKyotenCd", cd},
                             {"iKyotenEb", eb},
                             {"nIDNo", id},
                             {"cName", name},
                             {"iSmall", small},
                             {"tWhen", when}});
    }
    // The nIDNo of each held record, in index order.
    QList<int> ids() const { return tablestest::idsOf(t, &cT_SAMPLE::clsSAMPLE); }
    // Asks the engine itself, so the tests can check whether a write left a transaction open.
    bool inTransaction() { return ado->connection().engine()->inTransaction(); }

    cT_SAMPLE t;
};

TEST_F(TableClassTest, ReadsTheCurrentBaseInIdOrderTrimmedAndConverted) {
    // The name has spaces on both sides and the date has no time part; the next row has Null name
    // and small values and a date with a time.
    row(1, 2, 5, QStringLiteral("  五  "), 7, QDate(2024, 4, 1));
    row(1, 2, 3, QVariant(), QVariant(), QDateTime(QDate(2024, 4, 1), QTime(9, 30, 0)));
    // Same id range but another branch or base: neither row may be read.
    row(1, 1, 4, "other branch");
    row(2, 2, 6, "other base");

    cD_SAMPLE example;  // nIDNo -1: every row of the base
    ASSERT_EQ(t.iDataRead(&example), 0);
    EXPECT_EQ(ids(), (QList<int>{3, 5}));
    const auto three = t.clsSAMPLE(0), five = t.clsSAMPLE(1);
    EXPECT_EQ(five->cName(), QStringLiteral("五"));
    EXPECT_EQ(five->iSmall(), 7);
    // A value at midnight reads as the date alone.
    EXPECT_EQ(five->tWhen(), QStringLiteral("2024/04/01"));
    EXPECT_EQ(three->cName(), QString());  // Null
    EXPECT_EQ(three->iSmall(), 0);
    EXPECT_EQ(three->nCount(), 0);  // Null reads as 0, not the record's -1
    // A value with a time adds it after a space, the hour without a leading zero.
    EXPECT_EQ(three->tWhen(), QStringLiteral("2024/04/01 9:30:00"));

    // The getter hands out the held record itself; a kept one outlives the next read.
    t.clsSAMPLE(1)->cName(QStringLiteral("changed"));
    // A change through the getter is seen by the next get, since both return the same held object.
    EXPECT_EQ(t.clsSAMPLE(1)->cName(), QStringLiteral("changed"));
    example.nIDNo(5);
    ASSERT_EQ(t.iDataRead(&example), 0);
    EXPECT_EQ(ids(), (QList<int>{5}));
    // The read replaced the held list, yet the earlier shared_ptr still keeps record 3 alive and
    // unchanged.
    EXPECT_EQ(three->nIDNo(), 3);

    // No row: 0 records, and index 0 is out of range like any index outside the count.
    example.nIDNo(4);
    ASSERT_EQ(t.iDataRead(&example), 0);
    EXPECT_EQ(t.nデータ数(), 0);
    // With zero records, index 0 fails just like -1 and 1.
    for (int32_t bad : {0, -1, 1}) {
        try {
            (void)t.clsSAMPLE(bad);
            ADD_FAILURE() << bad;
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
}

TEST_F(TableClassTest, FailedReadsSayWhyAndKeepWhatTheyShould) {
    row(1, 2, 1, "a");
    row(1, 2, 2, "b");
    cD_SAMPLE all;
    // what labels the trace, read makes one failing call, text checks sErrMsg, and heldAfter lists
    // the ids the table still holds after the failure.
    struct Case {
        const char* what;
        std::function<int16_t()> read;
        std::function<bool(const QString&)> text;
        QList<int> heldAfter;
    };
    const Case cases[] = {
        {"absent example",
         [&] { return t.iDataRead(nullptr); },
         [](const QString& s) { return s == QStringLiteral("SAMPLEが無効です。"); },
         {1}},
        {"absent example of an untested read",
         [&] { return t.iDataReadName(nullptr); },
         [](const QString& s) { return s.startsWith(QStringLiteral("91\r\n")); },
         {1}},
        {"statement that cannot be opened",
         [&] {
             // Renaming the column makes the SELECT of all columns impossible to open. The rename
             // is undone before returning so the later cases and reads see the original schema.
             db.exec("ALTER TABLE SAMPLE RENAME COLUMN nCount TO nCount2");
             const int16_t r = t.iDataRead(&all);
             db.exec("ALTER TABLE SAMPLE RENAME COLUMN nCount2 TO nCount");
             return r;
         },
         [](const QString& s) { return s.contains(QStringLiteral("SQL=SELECT")); },
         {1}},
        {"value that overflows mid-way keeps the rows before it",
         [&] {
             // 40000 does not fit iSmall's 16 bits. Rows 1 and 2 come first in id order and stay
             // held, while row 4 after the failing row is never read.
             row(1, 2, 3, "big", 40000);
             row(1, 2, 4, "after");
             return t.iDataRead(&all);
         },
         [](const QString& s) { return s == kOverflow; },
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Before each case the table holds record 1 alone.
        db.exec("DELETE FROM SAMPLE WHERE nIDNo > 2");
        cD_SAMPLE one;
        one.nIDNo(1);
        // Holding record 1 alone before each case lets heldAfter show whether a failure cleared,
        // kept or replaced the list.
        ASSERT_EQ(t.iDataRead(&one), 0);
        EXPECT_EQ(c.read(), -1);
        EXPECT_TRUE(c.text(t.sErrMsg())) << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), c.heldAfter);
    }

    // A success leaves the last failure's text in place.
    const QString failure = t.sErrMsg();
    // Rows 3 and 4 are still there because the clean-up runs only at the top of each case.
    EXPECT_EQ(t.iDataRead(&all), -1);  // row 3 still overflows
    db.exec("DELETE FROM SAMPLE WHERE nIDNo > 2");
    EXPECT_EQ(t.iDataRead(&all), 0);
    // A success does not clear sErrMsg, so only the return value tells success from failure.
    EXPECT_EQ(t.sErrMsg(), failure);

    // Before iInit nothing reaches a database.
    cT_SAMPLE fresh;
    // A table never given a connection by iInit fails with a text starting with 91.
    EXPECT_EQ(fresh.iDataRead(&all), -1);
    EXPECT_TRUE(fresh.sErrMsg().startsWith(QStringLiteral("91\r\n")));
    int32_t max = 77;
    EXPECT_EQ(fresh.iGetMaxIDNo(max), -1);
    // The failed call leaves the caller's 77 in place.
    EXPECT_EQ(max, 77);
}

TEST_F(TableClassTest, PartialMatchesTakeTheUsersTextLiterally) {
    row(1, 2, 1, "50%off");
    row(1, 2, 2, "500 yen");
    row(1, 2, 3, "a_b");
    row(1, 2, 4, "axb");
    row(1, 2, 5, "[x] it's");
    row(1, 2, 6, "x");
    struct Case {
        const char* text;
        QList<int> found;
    } const cases[] = {
        {"50%", {1}}, {"a_b", {3}}, {"[x]", {5}}, {"'s", {5}}, {"", {1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        cD_SAMPLE example;
        example.cName(QString::fromUtf8(c.text));
        ASSERT_EQ(t.iDataReadName(&example), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), c.found) << c.text;
    }
}

TEST_F(TableClassTest, WritesStoreTheRecordAndStampTheRowForTheCurrentBase) {
    cD_SAMPLE fresh;  // inserted unchanged: its -1 defaults are stored
    // Both values are replaced on insert: the row gets PC-1 and the server's time.
    fresh.cPcName(QStringLiteral("ignored"));
    fresh.tUpDateTime(QStringLiteral("1999/01/01"));
    ASSERT_EQ(t.iDataInsert(&fresh, 0), 0) << t.sErrMsg().toStdString();
    // An empty text is stored as an empty string, while an empty date is stored as Null; iSmall's
    // default 0 and the two -1 defaults are stored as held.
    EXPECT_EQ(texts("SELECT iKyotenCd, iKyotenEb, nIDNo, cName, iSmall, nCount, tWhen, "
                    "cPcName FROM SAMPLE"),
              QStringList{"1|2|-1||0|-1|NULL|PC-1"});
    // The server's clock, not the record's time.
    const QDateTime stamp = QDateTime::fromString(
        db.queryValue("SELECT tUpDateTime FROM SAMPLE").toString(), "yyyy/MM/dd hh:mm:ss");
    // Allows a minute between the server's stamp and sys::now().
    EXPECT_LE(qAbs(stamp.secsTo(sys::now())), 60);

    cD_SAMPLE r;
    r.nIDNo(8);
    r.cName(QStringLiteral(" O'Brien "));  // stored exactly as held
    // A date held without zero padding is stored padded, with a midnight time.
    r.tWhen(QStringLiteral("2024/4/1"));
    ASSERT_EQ(t.iDataInsert(&r, 0), 0);
    EXPECT_EQ(texts("SELECT cName, tWhen FROM SAMPLE WHERE nIDNo = 8"),
              QStringList{" O'Brien |2024/04/01 00:00:00"});
    // Rows with the same id 8 in another branch and another base must be left alone by the update
    // and the delete.
    row(1, 1, 8, "other branch");
    row(9, 2, 8, "other base");

    r.cName(QStringLiteral("renamed"));
    // An emptied date updates the column to Null.
    r.tWhen(QString());
    ASSERT_EQ(t.iDataUpdate(&r, 0), 0);
    EXPECT_EQ(texts("SELECT iKyotenCd, iKyotenEb, cName, tWhen FROM SAMPLE WHERE nIDNo = 8 "
                    "ORDER BY iKyotenCd, iKyotenEb"),
              (QStringList{"1|1|other branch|NULL", "1|2|renamed|NULL", "9|2|other base|NULL"}));

    // A missing row is no failure; a delete removes the current base's row only.
    cD_SAMPLE missing;
    missing.nIDNo(99);
    EXPECT_EQ(t.iDataUpdate(&missing, 0), 0);
    EXPECT_EQ(t.iData削除(&missing, 0), 0);
    ASSERT_EQ(t.iData削除(&r, 0), 0);
    // Two rows remain: the other branch's and the other base's.
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM SAMPLE WHERE nIDNo = 8").toInt(), 2);

    // Absent record; no computer name (the delete does not ask for one).
    EXPECT_EQ(t.iDataInsert(nullptr, 0), -1);
    EXPECT_EQ(t.sErrMsg(), QStringLiteral("SAMPLEが無効です。"));
    // For its scope, the computer name comes from the given function. Returning an empty name
    // makes insert and update fail before any row is written.
    tables::ScopedComputerName none([] { return QString(); });
    r.nIDNo(10);
    EXPECT_EQ(t.iDataInsert(&r, 0), -1);
    EXPECT_EQ(t.sErrMsg(), QStringLiteral("コンピューター名の取得に失敗しました。"));
    EXPECT_EQ(t.iDataUpdate(&r, 0), -1);
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM SAMPLE WHERE nIDNo = 10").toInt(), 0);
    // The first insert stored its default id -1. Deleting it needs no computer name and leaves the
    // current base empty.
    fresh.nIDNo(-1);
    EXPECT_EQ(t.iData削除(&fresh, 0), 0);
    EXPECT_EQ(
        db.queryValue("SELECT COUNT(*) FROM SAMPLE WHERE iKyotenCd = 1 AND iKyotenEb = 2").toInt(),
        0);

    // When the base has no row, the call writes 0 over the -5.
    int32_t max = -5;
    ASSERT_EQ(t.iGetMaxIDNo(max), 0);
    EXPECT_EQ(max, 0);
    row(1, 2, 12, "x");
    // The row in another branch has the higher id 40 but is not counted, so the result is 12.
    row(1, 1, 40, "other branch");
    ASSERT_EQ(t.iGetMaxIDNo(max), 0);
    EXPECT_EQ(max, 12);
}

TEST_F(TableClassTest, TransactionsOfTheWritesWithAStatementMadeToFail) {
    // The trigger aborts any insert of a row named 'refused', so a chosen statement can be made to
    // fail.
    db.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON SAMPLE WHEN NEW.cName = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'row refused'); END");
    cD_SAMPLE good, bad;
    good.nIDNo(1);
    bad.nIDNo(2);
    bad.cName(QStringLiteral("refused"));
    const auto count = [&] { return db.queryValue("SELECT COUNT(*) FROM SAMPLE").toInt(); };

    // Own transaction: the failing statement is rolled back and its text kept.
    EXPECT_EQ(t.iDataInsert(&bad, 0), -1);
    // The failure text starts with ERR:iExecSQL and carries the engine's own message.
    EXPECT_TRUE(t.sErrMsg().startsWith(QStringLiteral("ERR:iExecSQL")))
        << t.sErrMsg().toStdString();
    EXPECT_TRUE(t.sErrMsg().contains(QStringLiteral("row refused")));
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(count(), 0);

    // A failing after-step undoes the statement that ran before it.
    EXPECT_EQ(t.iDataInsert(&good, 0, true, [] { return int16_t(-1); }), -1);
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(count(), 0);

    // The caller's transaction: the write neither commits nor rolls back.
    ASSERT_EQ(ado->iBeginTrans(), 0);
    // With false, the good insert stays pending and the failed one leaves the caller's transaction
    // open. The caller's rollback then removes both.
    EXPECT_EQ(t.iDataInsert(&good, 0, false), 0);
    EXPECT_EQ(t.iDataInsert(&bad, 0, false), -1);
    EXPECT_TRUE(inTransaction());
    ASSERT_EQ(ado->iRollback(), 0);
    EXPECT_EQ(count(), 0);

    // A transaction that cannot begin: nothing runs.
    ASSERT_EQ(ado->iBeginTrans(), 0);
    EXPECT_EQ(t.iDataInsert(&good, 0), -1);
    EXPECT_TRUE(t.sErrMsg().startsWith(QStringLiteral("ERR:BeginTrans")))
        << t.sErrMsg().toStdString();
    ASSERT_EQ(ado->iCommitTrans(), 0);
    EXPECT_EQ(count(), 0);

    // Without a transaction of anyone's, each statement stands alone.
    EXPECT_EQ(t.iDataInsert(&good, 0, false), 0);
    EXPECT_EQ(t.iDataInsert(&bad, 0, false), -1);
    EXPECT_EQ(count(), 1);
}

// ---- the usual members taken with using, and a delete with its log ----------------------------

class cT_SAMPLE_LOGGED : public tables::TableClass<cD_SAMPLE> {
public:
    using TableClass::iDataInsert, TableClass::iDataUpdate, TableClass::iGetMaxIDNo;
    // The third argument is left empty. The log builder turns the record, not the deleted row,
    // into a row of SAMPLE_DELETE_LOG with the id, name and nCount. The test shows it is written
    // only when a row went, with the login id and a delete date. A log that cannot be written
    // rolls the delete back.
    int16_t iData削除(const cD_SAMPLE* cData, int32_t, bool bTransactionFlg = true) {
        return deleteRecord(cData, bTransactionFlg, {}, [](const cD_SAMPLE& r) {
            return deleteLogRow("SAMPLE_DELETE_LOG", r.nIDNo(), r.cName(),
                                {{"nCount", r.nCount()}});
        });
    }
};

class TableDeleteLogTest : public TableClassTest {
protected:
    // The log table is created before the base SetUp, and logged is bound to the same connection
    // as t.
    void SetUp() override {
        db.exec(
            "CREATE TABLE SAMPLE_DELETE_LOG (iKyotenCd SMALLINT, iKyotenEb SMALLINT, nIDNo INT, "
            "cName NVARCHAR(20), nCount INT, deleteLoginID NVARCHAR(20), deleteDate DATETIME)");
        TableClassTest::SetUp();
        ASSERT_EQ(logged.iInit(ado), 0);
    }
    // Writes the login file into the database folder; the test's results show the delete log reads
    // the login id from there.
    void loginFile(const QByteArray& content) {
        QFile f(QDir(db.folder()).filePath("loginuser.qov"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    cT_SAMPLE_LOGGED logged;
};

TEST_F(TableDeleteLogTest, ADeleteLogsTheLoginOnlyWhenARowWent) {
    row(1, 2, 1, "one");
    row(1, 1, 2, "other branch");
    // Two LoginId entries share one line, separated by a comma. The log stores abc, the first of
    // them.
    loginFile("[Name]=someone\r\n[LoginId]=abc,[LoginId]=later\r\n");
    // Collects the message boxes raised during the test so they can be checked instead of shown.
    ui::MsgBoxScript boxes;
    cD_SAMPLE r;
    r.nIDNo(2);  // not in the current base: nothing deleted, nothing logged
    ASSERT_EQ(logged.iData削除(&r, 0), 0);
    r.nIDNo(1);
    r.cName(QStringLiteral("O'Neil"));  // the record's name, not the row's
    r.nCount(7);
    ASSERT_EQ(logged.iData削除(&r, 0), 0) << logged.sErrMsg().toStdString();
    EXPECT_EQ(texts("SELECT iKyotenCd, iKyotenEb, nIDNo, cName, nCount, deleteLoginID, "
                    "deleteDate IS NOT NULL FROM SAMPLE_DELETE_LOG"),
              QStringList{"1|2|1|O'Neil|7|abc|1"});
    EXPECT_TRUE(boxes.shown().empty());

    // Without the login file: its box, then "-1" as the login.
    QFile::remove(QDir(db.folder()).filePath("loginuser.qov"));
    row(1, 2, 3, "three");
    r.nIDNo(3);
    ASSERT_EQ(logged.iData削除(&r, 0), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              QStringLiteral("ログイン情報取得時にエラーが発生しました。"));
    EXPECT_EQ(texts("SELECT deleteLoginID FROM SAMPLE_DELETE_LOG WHERE nIDNo = 3"),
              QStringList{"-1"});

    // A log that cannot be written undoes the delete.
    db.exec("DROP TABLE SAMPLE_DELETE_LOG");
    row(1, 2, 4, "four");
    r.nIDNo(4);
    EXPECT_EQ(logged.iData削除(&r, 0), -1);
    EXPECT_TRUE(logged.sErrMsg().startsWith(QStringLiteral("ERR:iExecSQL")));
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM SAMPLE WHERE nIDNo = 4").toInt(), 1);

    // The usual members, taken with using.
    r.nIDNo(4);
    r.cName(QStringLiteral("renamed"));
    ASSERT_EQ(logged.iDataUpdate(&r, 0), 0);
    EXPECT_EQ(texts("SELECT cName FROM SAMPLE WHERE nIDNo = 4"), QStringList{"renamed"});
    int32_t max = 0;
    ASSERT_EQ(logged.iGetMaxIDNo(max), 0);
    // Rows 1 and 3 were deleted and row 2 is in another branch, so 4 is the highest id of the
    // base.
    EXPECT_EQ(max, 4);
}

TEST_F(TableClassTest, UpdateAndDeleteInTheCallersTransactionAreItsToEnd) {
    row(1, 2, 1, "one");
    row(1, 2, 2, "two");
    cD_SAMPLE one, two;
    one.nIDNo(1);
    one.cName(QStringLiteral("changed"));
    two.nIDNo(2);
    ASSERT_EQ(ado->iBeginTrans(), 0);
    // Both writes run in the caller's transaction, so its rollback restores row 1's name and row 2
    // itself.
    EXPECT_EQ(t.iDataUpdate(&one, 0, false), 0);
    EXPECT_EQ(t.iData削除(&two, 0, false), 0);
    EXPECT_TRUE(inTransaction());
    ASSERT_EQ(ado->iRollback(), 0);
    EXPECT_EQ(texts("SELECT nIDNo, cName FROM SAMPLE ORDER BY nIDNo"),
              (QStringList{"1|one", "2|two"}));
}

TEST_F(TableClassTest, AnUpdateCanBeMadeToFailForAnIdWithoutARow) {
    class cT_STRICT : public cT_SAMPLE {
    public:
        cT_STRICT() {
            // The builder's text becomes sErrMsg when an update matches no row of the current
            // base.
            failUpdateWithoutRow(
                [](const cD_SAMPLE& r) { return QStringLiteral("no row %1").arg(r.nIDNo()); });
        }
    } strict;
    ASSERT_EQ(strict.iInit(ado), 0);
    row(1, 2, 1, "one");
    row(1, 1, 2, "other branch");
    cD_SAMPLE r;
    // Id 2 exists only in another branch, so it counts as no row, and the failed update leaves no
    // transaction open.
    r.nIDNo(2);
    r.cName(QStringLiteral("changed"));
    EXPECT_EQ(strict.iDataUpdate(&r, 0), -1);
    EXPECT_EQ(strict.sErrMsg(), QStringLiteral("no row 2"));
    EXPECT_FALSE(inTransaction());
    r.nIDNo(1);
    ASSERT_EQ(strict.iDataUpdate(&r, 0), 0) << strict.sErrMsg().toStdString();
    EXPECT_EQ(texts("SELECT nIDNo, cName FROM SAMPLE ORDER BY nIDNo"),
              (QStringList{"1|changed", "2|other branch"}));
}

// ---- the column-list forms on a record filled from three tables -------------------------------

// FORM and FORM_SUB hold one record's columns; KIND lends a name through a join.
#define FORM_KEY(C) C(Int32, nIDNo, -1)
// Label reads and writes column cLabel. iWide keeps 16 bits behind a 32-bit setter. nCode is text
// over an integer column, with "0" as default. KindName is read from KIND under alias K2 and never
// written.
#define FORM_MAIN(C)                            \
    C(Text, Label, {}, cols::column(u"cLabel")) \
    C(Int16Wide, iWide, 0)                      \
    C(Int32Text, nCode, 0)                      \
    C(Text, KindName, {}, cols::joined(u"K2", u"cName", u"KIND"))
#define FORM_SUB(C) C(Text, cNote, {})
// The record holds every property, while each column list binds only the key and its own table's
// columns.
#define FORM_RECORD(C) FORM_KEY(C) FORM_MAIN(C) FORM_SUB(C)
#define FORM_LIST(C) FORM_KEY(C) FORM_MAIN(C)
#define FORM_SUB_LIST(C) FORM_KEY(C) FORM_SUB(C)

class cD_FORM {
public:
    PK_RECORD_PROPERTIES(FORM_RECORD)
    static const cols::RecordColumns<cD_FORM>& columns();
    static const cols::RecordColumns<cD_FORM>& subColumns();

private:
    PK_RECORD_FIELDS(FORM_RECORD)
};
// columns() covers FORM, and subColumns() covers FORM_SUB with the shared key and cNote.
PK_DEFINE_RECORD_COLUMNS(cD_FORM, "FORM", cols::BaseScoped, cols::Numbers::Strict16, FORM_LIST)
PK_DEFINE_RECORD_COLUMN_LIST(cD_FORM, subColumns, "FORM_SUB", cols::BaseScoped,
                             cols::Numbers::Strict16, FORM_SUB_LIST)

class cT_FORM : public tables::TableClass<cD_FORM> {
public:
    std::shared_ptr<cD_FORM> clsFORM(int32_t nIdx) const { return row(nIdx); }
    // Every form of the base with its notes and kind name, once per distinct row.
    int16_t iDataReadJoined() {
        const auto& sub = cD_FORM::subColumns();
        // Each part pairs a column list with a selection from it. The join text follows, then
        // DISTINCT, as the comment in the joined test shows, and the order by FORM.nIDNo.
        tables::Query<cD_FORM> q{
            {{&columns(), columns().only({"nIDNo", "Label", "iWide", "nCode", "KindName"})},
             {&sub, sub.only({"cNote"})}},
            "FORM LEFT JOIN FORM_SUB ON FORM_SUB.iKyotenCd = FORM.iKyotenCd AND "
            "FORM_SUB.iKyotenEb = FORM.iKyotenEb AND FORM_SUB.nIDNo = FORM.nIDNo "
            "LEFT JOIN KIND AS K2 ON K2.nIDNo = FORM.iKind",
            true,
            "FORM.nIDNo"};
        return readQuery(nullptr, tables::Example::None, q, [](tables::Conditions& w) {
            // The names carry FORM. because FORM and FORM_SUB both have the base keys and nIDNo.
            w.equals("FORM.iKyotenCd", gKyotenCd).equals("FORM.iKyotenEb", gKyotenEb);
        });
    }
    int16_t iDataInsert(const cD_FORM* cData) { return insertRecord(cData, true); }
    // The first `top` forms of every base, highest number first.
    int16_t iDataReadTop(int top) {
        tables::Query<cD_FORM> q;
        q.parts = {{&columns(), columns().only({"nIDNo"})}};
        q.orderBy = QStringLiteral("nIDNo DESC");
        q.top = top;
        return readQuery(nullptr, tables::Example::None, q, {});
    }
};

class TableFormsTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        db.exec(
            "CREATE TABLE FORM (iKyotenCd SMALLINT NOT NULL, iKyotenEb SMALLINT NOT NULL, "
            "nIDNo INT NOT NULL, cLabel NVARCHAR(20), iWide SMALLINT, nCode INT, iKind INT);"
            "CREATE TABLE FORM_SUB (iKyotenCd SMALLINT NOT NULL, iKyotenEb SMALLINT NOT NULL, "
            "nIDNo INT NOT NULL, cNote NVARCHAR(20));"
            "CREATE TABLE KIND (nIDNo INT NOT NULL, cName NVARCHAR(20))");
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
    }
    cT_FORM t;
};

TEST_F(TableFormsTest, RenamedWidenedTextAndJoinedPropertiesReadAndWriteThroughTheirColumns) {
    cD_FORM r;
    r.nIDNo(1);
    r.Label(QStringLiteral("first"));
    r.iWide(-300);
    r.nCode(QStringLiteral("42"));
    // Neither value is written: the joined KindName has no FORM column and cNote belongs to
    // FORM_SUB, so iKind is Null.
    r.KindName(QStringLiteral("not written"));
    r.cNote(QStringLiteral("not in FORM"));
    ASSERT_EQ(t.iDataInsert(&r), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(texts("SELECT nIDNo, cLabel, iWide, nCode, iKind FROM FORM"),
              QStringList{"1|first|-300|42|NULL"});

    // The FORM_SUB rows give form 1 the note a twice and b once. Form 2 has no kind and no note,
    // and form 3 is in another base. The kind name has spaces on both sides and reads trimmed.
    db.exec(
        "UPDATE FORM SET iKind = 7; INSERT INTO KIND VALUES (7, ' 往療 ');"
        "INSERT INTO FORM_SUB VALUES (1, 1, 1, 'a'), (1, 1, 1, 'a'), (1, 1, 1, 'b');"
        "INSERT INTO FORM VALUES (1, 1, 2, 'second', 5, 0, NULL), (2, 1, 3, 'other', 0, 0, 7)");
    ASSERT_EQ(t.iDataReadJoined(), 0) << t.sErrMsg().toStdString();
    QStringList got;
    for (int32_t i = 0; i < t.nデータ数(); ++i) {
        const auto f = t.clsFORM(i);
        got << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(f->nIDNo())
                   .arg(f->Label())
                   .arg(f->iWide())
                   .arg(f->nCode(), f->KindName(), f->cNote());
    }
    // DISTINCT folds the repeated note; a form without a kind or a note reads them empty.
    EXPECT_EQ(got,
              (QStringList{"1|first|-300|42|往療|a", "1|first|-300|42|往療|b", "2|second|5|0||"}));
}

TEST_F(TableFormsTest, TopKeepsTheFirstRowsOfTheOrder) {
    db.exec(
        "INSERT INTO FORM (iKyotenCd, iKyotenEb, nIDNo) VALUES (1, 1, 4), (2, 1, 9), (1, 1, 6)");
    struct Case {
        int top;
        QList<int> ids;
    } const cases[] = {{1, {9}}, {2, {9, 6}}, {5, {9, 6, 4}}, {0, {9, 6, 4}}};
    for (const Case& c : cases) {
        ASSERT_EQ(t.iDataReadTop(c.top), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(tablestest::idsOf(t, &cT_FORM::clsFORM), c.ids) << "top " << c.top;
    }
}

TEST(TableColumnForms, SettersThatDifferFromTheirFieldRefuseWhatItCannotHold) {
    cD_FORM r;
    // The text property shows the field's default 0 as "0".
    EXPECT_EQ(r.nCode(), QStringLiteral("0"));
    // The boundary values 32767 and -2147483648 are accepted.
    r.iWide(32767);
    r.nCode(QStringLiteral("-2147483648"));
    struct Case {
        const char* what;
        std::function<void()> set;
        int error;
    } const cases[] = {
        {"16-bit field, 32-bit value too big", [&] { r.iWide(32768); }, 6},
        {"16-bit field, 32-bit value too small", [&] { r.iWide(-32769); }, 6},
        {"text that is no number", [&] { r.nCode(QStringLiteral("abc")); }, 13},
        {"empty text", [&] { r.nCode(QString()); }, 13},
        {"number beyond 32 bits", [&] { r.nCode(QStringLiteral("2147483648")); }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.set();
            ADD_FAILURE() << "accepted";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error);
        }
        // A refused set leaves the field as it was before the call.
        EXPECT_EQ(r.iWide(), 32767);
        EXPECT_EQ(r.nCode(), QStringLiteral("-2147483648"));
    }
}

TEST(TableColumnForms, ListsNameTheirColumnsAndLookUpNamesFromOutside) {
    const auto& main = cD_FORM::columns();
    // Each column is qualified by its table or alias and named by its property with AS, so a
    // renamed or joined value reads under the property name.
    EXPECT_EQ(main.selectList(main.only({"Label", "KindName"})),
              QStringLiteral("FORM.cLabel AS Label, K2.cName AS KindName"));
    // all() leaves out the joined KindName; joinedValues() and withJoinedValues() add it.
    EXPECT_EQ(main.all(), main.only({"nIDNo", "Label", "iWide", "nCode"}));  // no joined value
    EXPECT_EQ(main.joinedValues(), main.only({"KindName"}));
    EXPECT_EQ(main.withJoinedValues(), main.only({"nIDNo", "Label", "iWide", "nCode", "KindName"}));
    EXPECT_EQ(main.withJoinedValues(main.only({"nCode"})), main.only({"nCode", "KindName"}));
    EXPECT_EQ(cD_FORM::subColumns().selectList(cD_FORM::subColumns().all()),
              QStringLiteral("FORM_SUB.nIDNo AS nIDNo, FORM_SUB.cNote AS cNote"));
    // By property or by column, letter case aside; anything else is unknown, not an error.
    EXPECT_EQ(main.find("label"), main.indexOf("Label"));
    EXPECT_EQ(main.find("CLABEL"), main.indexOf("Label"));
    // cNote belongs to the sub list, and cName is only the joined column's name, so neither is
    // found; the empty and the odd name give kUnknown as well.
    for (const char* name : {"cNote", "cName", "", "nIDNo;DROP"})
        EXPECT_EQ(main.find(name), cols::ColumnList::kUnknown) << name;
}

TEST_F(TableFormsTest, AFieldTheStatementLacksFailsWithTheColumnsBeforeItFilled) {
    db.exec("INSERT INTO FORM VALUES (1, 1, 4, ' four ', 3, 9, NULL)");
    db::Recordset rs;
    ASSERT_EQ(ado->iOpenRecSet(rs, "SELECT nIDNo, cLabel AS Label, nCode FROM FORM", 0, 1, 1), 0);
    const auto& list = cD_FORM::columns();
    cD_FORM r;
    try {
        // The recordset has no iWide, which is third in all(). nIDNo and Label are filled, Label
        // trimmed, and the fill throws 3265 there. nCode, after iWide, keeps its "0" although the
        // row holds 9.
        list.fill(r, rs, list.all());
        ADD_FAILURE() << "filled";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), 3265);
    }
    EXPECT_EQ(r.nIDNo(), 4);
    EXPECT_EQ(r.Label(), QStringLiteral("four"));
    EXPECT_EQ(r.iWide(), 0);
    EXPECT_EQ(r.nCode(), QStringLiteral("0"));
}

TEST(TableColumnForms, WritesOverAChosenSelectionInTheFormsTheTableKeeps) {
    // Saves the base globals and restores them at the end, since this test does not use the
    // fixture.
    const int cd = gKyotenCd, eb = gKyotenEb;
    gKyotenCd = 1;
    gKyotenEb = 2;
    const auto& list = cD_SAMPLE::columns();
    cD_SAMPLE r;
    r.nIDNo(5);
    r.cName(QStringLiteral("a"));
    r.tWhen(QStringLiteral("2024/4/1"));
    // ordered keeps the given order, and a name the list lacks throws std::logic_error.
    const cols::Selection chosen = list.ordered({"tWhen", "nIDNo", "tUpDateTime", "cPcName"});
    EXPECT_THROW(list.ordered({"nIDNo", "nope"}), std::logic_error);

    // date rewrites each held date text, stamp is the SQL for the Stamp column, and baseKeysInText
    // writes the base keys as literals instead of parameters. The statement therefore lists 1 and
    // 2 first and binds the date, the id and the computer name.
    cols::WriteForm form;
    form.date = [](const QString& held) { return held + QStringLiteral("!"); };
    form.stamp = "NOW()";
    form.baseKeysInText = true;
    const QString pc = QStringLiteral("PC");
    cols::Statement s = list.insert(r, pc, chosen, {}, form);
    EXPECT_EQ(s.sql, QStringLiteral("INSERT INTO SAMPLE (iKyotenCd, iKyotenEb, tWhen, nIDNo, "
                                    "tUpDateTime, cPcName) VALUES (1, 2, ?, ?, NOW(), ?)"));
    EXPECT_EQ(s.parameters, (db::Parameters{QStringLiteral("2024/4/1!"), 5, pc}));
    // A date kept as held; an empty one is Null whatever the form.
    form.datesAsHeld = list.ordered({"tWhen"});
    EXPECT_EQ(list.insert(r, pc, chosen, {}, form).parameters.front(), QStringLiteral("2024/4/1"));
    r.tWhen(QString());
    // The update takes its WHERE text and parameters as one pair. The empty date binds Null even
    // as held.
    EXPECT_TRUE(list.update(r, pc, {QStringLiteral(" WHERE nIDNo = 5"), {}}, chosen, form)
                    .parameters.front()
                    .isNull());
    EXPECT_EQ(list.update(r, pc, {QStringLiteral(" WHERE nIDNo = 5"), {}}, chosen, form).sql,
              QStringLiteral("UPDATE SAMPLE SET tWhen = ?, nIDNo = ?, tUpDateTime = NOW(), "
                             "cPcName = ? WHERE nIDNo = 5"));

    // A copy takes the chosen columns from the row but those the record gives.
    form.stampValue = QStringLiteral("T");
    s = list.copy(r, pc, list.ordered({"cName", "nIDNo", "tUpDateTime", "cPcName"}),
                  list.ordered({"nIDNo"}), {QStringLiteral(" WHERE nIDNo = ?"), {4}}, form);
    EXPECT_EQ(s.sql, QStringLiteral("INSERT INTO SAMPLE (iKyotenCd, iKyotenEb, cName, nIDNo, "
                                    "tUpDateTime, cPcName) SELECT iKyotenCd, iKyotenEb, cName, 5, "
                                    "?, ? FROM SAMPLE WHERE nIDNo = ?"));
    EXPECT_EQ(s.parameters, (db::Parameters{QStringLiteral("T"), pc, 4}));
    gKyotenCd = cd;
    gKyotenEb = eb;
}

TEST(TableConditions, TheCurrentBaseIsOneConditionOfItsTwoKeysQualifiedOrNot) {
    const int cd = gKyotenCd, eb = gKyotenEb;
    gKyotenCd = 3;
    gKyotenEb = 12;
    // Without a table name, the two keys come unqualified; with one, each is prefixed.
    EXPECT_EQ(tables::currentBase(), QStringLiteral("iKyotenCd = 3 AND iKyotenEb = 12"));
    EXPECT_EQ(tables::currentBase(QStringLiteral("RIYOUSHA")),
              QStringLiteral("RIYOUSHA.iKyotenCd = 3 AND RIYOUSHA.iKyotenEb = 12"));
    tables::Conditions w;
    // Conditions join with AND in the order added, and base with a name qualifies both keys.
    w.equals(QStringLiteral("R.nIDNo"), 7).base(QStringLiteral("R"));
    EXPECT_EQ(w.where().sql,
              QStringLiteral(" WHERE R.nIDNo = 7 AND R.iKyotenCd = 3 AND R.iKyotenEb = 12"));
    gKyotenCd = cd;
    gKyotenEb = eb;
}

TEST(TableNullConverters, NullAndWhatDoesNotConvertGiveTheEmptyValue) {
    EXPECT_EQ(cT_SAMPLE::sNullToStr(QVariant()), QString());
    EXPECT_EQ(cT_SAMPLE::sNullToStr(QVariant(12)), QStringLiteral("12"));
    // sNullToStr does not trim, unlike a column read.
    EXPECT_EQ(cT_SAMPLE::sNullToStr(QStringLiteral(" a ")), QStringLiteral(" a "));  // untrimmed
    EXPECT_EQ(cT_SAMPLE::nNullToLng(QVariant()), 0);
    EXPECT_EQ(cT_SAMPLE::nNullToLng(QStringLiteral("abc")), 0);
    // "2.5" gives 2.
    EXPECT_EQ(cT_SAMPLE::nNullToLng(QStringLiteral("2.5")), 2);
    // 40000 does not fit 16 bits, and the converter gives 0 instead of raising an error.
    EXPECT_EQ(cT_SAMPLE::iNullToInt(QVariant(40000)), 0);
    EXPECT_EQ(cT_SAMPLE::iNullToInt(QVariant(-7)), -7);
    // Text that is no number gives 0.
    EXPECT_EQ(cT_SAMPLE::mNullToCur(QStringLiteral("x")).toDouble(), 0.0);
    EXPECT_EQ(cT_SAMPLE::mNullToCur(QVariant(1.25)).toDouble(), 1.25);
}

}  // namespace
