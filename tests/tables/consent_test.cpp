// The consent records: which held records the month read reaches, the output-flag read's
// first record, the insert's values and packed settings, delete-then-insert in and out of the
// caller's transaction, the duplicate key and the refused month forms.
#include <gtest/gtest.h>

#include "patient_example.h"
#include "platform/db/engine.h"
#include "table_fixture.h"
#include "tables/cT_RIYOUSHA.h"

namespace {

// Each test starts with t bound to the fixture's connection and three patients, 7, 8 and 9, all in
// base 1 and iKyotenEb 1.
class ConsentTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
        for (int id : {7, 8, 9})
            db.insert("RIYOUSHA", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nIDNo", id}});
    }
    // Writes straight to the table, bypassing t. The record's base is always iKyotenCd 1, and eb
    // picks its iKyotenEb.
    void consentRow(int eb, int id, const QString& ym, int no, const QString& doctor,
                    int outputFlg = 0) {
        db.insert("DOUIKIROKU", {{"iKyotenCd", 1},
                                 {"iKyotenEb", eb},
                                 {"nIDNo", id},
                                 {"tDouiYM", ym},
                                 {"iDouiNo", no},
                                 {"cDouiIsiName1", doctor},
                                 {"iOutputFlg", outputFlg}});
    }
    // Every patient of the base held, in id order.
    void holdAll() {
        // Reads the grid with an example that matches every patient, so exactly the three held
        // patients come back.
        cD_RIYOUSHA example = testsupport::anyPatient();
        ASSERT_EQ(t.iDataReadGrid_BK(&example), 0) << t.sErrMsg().toStdString();
        ASSERT_EQ(t.nデータ数(), 3);
    }
    // Doctor, record number and month of each held record.
    QStringList held() {
        QStringList out;
        // A held record with no consent laid over it shows as "|0|": empty doctor, number 0, empty
        // month.
        for (int32_t i = 0; i < t.nデータ数(); ++i) {
            const auto r = t.clsRIYOUSHA(i);
            out << r->cDouiIsiName1() + "|" + QString::number(r->iDouiNo()) + "|" + r->tDouiYM();
        }
        return out;
    }
    // The fixed ORDER BY makes whole-list comparisons stable. The expected values show columns
    // joined by "|" and NULL written as NULL.
    QStringList stored(const QString& columns, const QString& where = "1 = 1") {
        return texts("SELECT " + columns + " FROM DOUIKIROKU WHERE " + where +
                     " ORDER BY nIDNo, tDouiYM, iDouiNo");
    }
    // Asks the engine directly, so it reflects the connection's real state, whatever t reports.
    bool inTransaction() { return ado->connection().engine()->inTransaction(); }
    static cD_RIYOUSHA consentOf(int id, const QString& doctor) {
        cD_RIYOUSHA r;
        r.nIDNo(id);
        r.cDouiIsiName1(doctor);
        return r;
    }

    cT_RIYOUSHA t;
};

// Patient 7 has two records for 2024/05. The held record ends with number 1, so the later record
// is laid over number 0. Patient 9's record is in base 2 and is not reached.
TEST_F(ConsentTest, TheMonthReadReachesOnlyTheSamePatientsHeldRecords) {
    consentRow(1, 7, "2024/05", 0, "A0");
    consentRow(1, 7, "2024/05", 1, "A1");
    consentRow(1, 7, "2024/06", 0, "A6");
    consentRow(1, 8, "2024/04", 0, "B4");
    consentRow(2, 9, "2024/05", 0, "other base");
    const struct {
        const char* what;
        int patient;
        const char* month;
        QStringList after;  // held records 7, 8, 9
    } cases[] = {
        {"record 1 is laid over record 0", 7, "2024/05/20", {"A1|1|2024/05", "|0|", "|0|"}},
        {"a month typed short", 7, "2024/5", {"A1|1|2024/05", "|0|", "|0|"}},
        {"one record that month", 7, "2024/06", {"A6|0|2024/06", "|0|", "|0|"}},
        {"no record that month", 8, "2024/05", {"|0|", "|0|", "|0|"}},
        {"another base's record", 9, "2024/05", {"|0|", "|0|", "|0|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Held records are read again for each case, because the previous case laid consent data
        // over them.
        holdAll();
        cD_RIYOUSHA who;
        who.nIDNo(c.patient);
        ASSERT_EQ(t.iReadDOUIKIROKU(&who, c.month), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(held(), c.after);
        EXPECT_EQ(who.cDouiIsiName1(), QString());  // the example is not one of them
    }
    // Nothing held: nothing to lay the records over.
    cD_RIYOUSHA nobody;
    nobody.nIDNo(99);
    // A read that matches nobody leaves zero held records, so the month read has nothing to lay
    // its records over and still returns 0.
    ASSERT_EQ(t.iDataRead(&nobody), 0);
    cD_RIYOUSHA seven;
    seven.nIDNo(7);
    EXPECT_EQ(t.iReadDOUIKIROKU(&seven, "2024/05"), 0);
    EXPECT_EQ(t.nデータ数(), 0);
}

// Of 06/0, 05/1 and 05/0, number 0 wins first and then the earlier month, giving flag 50. The NULL
// remark column clears the earlier "before".
TEST_F(ConsentTest, TheOutputFlagReadTakesTheLowestNumberThenTheEarliestMonthOrClears) {
    consentRow(1, 7, "2024/06", 0, "x", 60);
    consentRow(1, 7, "2024/05", 1, "x", 51);
    consentRow(1, 7, "2024/05", 0, "x", 50);
    cD_RIYOUSHA r;
    r.nIDNo(7);
    r.cDouiItiranBikou("before");
    ASSERT_EQ(t.iReadDOUIKIROKUSp(&r), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(r.iOutputFlg(), 50);
    EXPECT_EQ(r.cDouiItiranBikou(), QString());  // Null
    EXPECT_EQ(r.cDouiIsiName1(), QString());     // not an output field

    // Patient 8 has no consent records, so every output field is cleared, including values set
    // beforehand.
    r.nIDNo(8);
    r.iGetFlg(3);
    r.tDouiDayTemp("2024/01/01");
    ASSERT_EQ(t.iReadDOUIKIROKUSp(&r), 0);
    EXPECT_EQ(r.iOutputFlg(), 0);
    EXPECT_EQ(r.iGetFlg(), 0);
    EXPECT_EQ(r.tDouiDayTemp(), QString());
}

TEST_F(ConsentTest, TheInsertWritesTheMonthsCopyAndUnpacksTheSettings) {
    cD_RIYOUSHA r = consentOf(7, "O'Hara 医師");
    r.tDouiDay1("2024/5/1");
    r.iSejutsuKubun(1);
    r.cBikou("the patient's remark");
    ASSERT_EQ(t.iDataUpdateDOUIKIROKU(&r, "2024/05", 1), 0) << t.sErrMsg().toStdString();
    // The input "2024/5/1" is stored as a full timestamp. A remark left unset becomes NULL, while
    // the second doctor stays an empty string. The quote in the doctor's name survives.
    EXPECT_EQ(stored("cDouiIsiName1, cDouiIsiName2, cItiranBikou, tDouiDay1, tDouiKaryoS1, "
                     "cBikou, cBikou2, iHenke1, cKobetuDouiIrai, iSejutsuKubun, iKyotenEb"),
              QStringList{"O'Hara 医師||NULL|2024/05/01 00:00:00|NULL|||0||1|1"});

    // The month read brings it back into the patient's record.
    cD_RIYOUSHA seven;
    seven.nIDNo(7);
    ASSERT_EQ(t.iDataRead(&seven), 0);
    // Zeroing the held value first shows that the 1 checked below comes from the month read.
    t.clsRIYOUSHA(0)->iSejutsuKubun(0);
    ASSERT_EQ(t.iReadDOUIKIROKU(&seven, "2024/05"), 0);
    EXPECT_EQ(held(), QStringList{"O'Hara 医師|1|2024/05"});
    // The month read gives back only the date part of the stored timestamp.
    EXPECT_EQ(t.clsRIYOUSHA(0)->tDouiDay1(), "2024/05/01");
    EXPECT_EQ(t.clsRIYOUSHA(0)->iSejutsuKubun(), 1);

    // A date field that holds no date: refused, nothing stored.
    r.tDouiKaryoE1("no date");
    EXPECT_EQ(t.iDataUpdateDOUIKIROKU(&r, "2024/07", 0), -1);
    // Only 2024/05 remains, so the refused insert for 2024/07 wrote nothing.
    EXPECT_EQ(stored("tDouiYM"), QStringList{"2024/05"});

    const struct {
        const char* hoken;
        const char* hiho;
        const char*
            settings;  // kind, period, update, re-acquisition of 1; kind, period, update of 2
    } cases[] = {
        {"10612", "", "1|6|1|2|0|0|0"},     {"1061", "0131", "1|6|1|0|0|0|1"},  // 13 is above 12
        {"106", "1121", "0|0|0|0|1|12|1"},  // fewer than four characters: nothing
        {"1-11", "1ab14", "1|0|1|0|1|0|1"}, {"0 5 3", "10014", "0|5|0|3|1|0|1"},
        {"01004", "x00", "0|10|0|0|0|0|0"},  // a fifth character 4 is no period code
    };
    // Each case writes a month of its own, 2025/01 to 2025/06, so keys never collide and the WHERE
    // clause picks out that case's row.
    int month = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hoken);
        cD_RIYOUSHA p = consentOf(8, "d");
        p.cKaigoHokenNo(c.hoken);
        p.cKaigoHiHoNo(c.hiho);
        // The 9 never appears in the expected settings, which shows that the insert takes them
        // from other fields.
        p.iDouiKikan1(9);  // the record's own settings are not consulted
        const QString ym = QStringLiteral("2025/%1").arg(month++, 2, 10, QLatin1Char('0'));
        ASSERT_EQ(t.iDataUpdateDOUIKIROKU(&p, ym, 0), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(stored("iDouiShubetsu1, iDouiKikan1, iKikanUpdate1, iDouishoSaishutokuKikan, "
                         "iDouiShubetsu2, iDouiKikan2, iKikanUpdate2",
                         "tDouiYM = '" + ym + "'"),
                  QStringList{c.settings});
    }
}

// With own transactions, the delete commits before the insert runs, so a failing insert leaves
// "old" gone. In the caller's transaction, the rollback restores it. Only number 0 of 2024/05 is
// removed.
TEST_F(ConsentTest, DeleteThenInsertInAndOutOfTheCallersTransaction) {
    enum End { Own, Commit, Rollback };
    const struct {
        const char* what;
        End end;
        bool failInsert;
        QStringList after;
    } cases[] = {
        {"own transactions", Own, false, {"new|0", "other number|1", "other month|0"}},
        {"the caller's, committed", Commit, false, {"new|0", "other number|1", "other month|0"}},
        {"the caller's, rolled back",
         Rollback,
         false,
         {"old|0", "other number|1", "other month|0"}},
        {"own, the insert failing", Own, true, {"other number|1", "other month|0"}},
        {"the caller's, the insert failing",
         Rollback,
         true,
         {"old|0", "other number|1", "other month|0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears rows and any trigger left by the previous case, so each case starts from the same
        // three rows.
        db.exec("DELETE FROM DOUIKIROKU; DROP TRIGGER IF EXISTS planted");
        consentRow(1, 7, "2024/05", 0, "old");
        consentRow(1, 7, "2024/05", 1, "other number");
        consentRow(1, 7, "2024/06", 0, "other month");
        if (c.failInsert)
            db.exec(
                "CREATE TRIGGER planted BEFORE INSERT ON DOUIKIROKU "
                "BEGIN SELECT RAISE(ABORT, 'planted failure'); END");
        const bool own = c.end == Own;
        if (!own) {
            ASSERT_EQ(ado->iBeginTrans(), 0);
        }
        const cD_RIYOUSHA r = consentOf(7, "new");
        EXPECT_EQ(t.iData削除DOUIKIROKU(&r, "2024/05", 0, 0, own), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(t.iDataUpdateDOUIKIROKU(&r, "2024/05", 0, 0, own), c.failInsert ? -1 : 0);
        // With own transactions, nothing stays open even after a failure. In the caller's case,
        // the transaction stays open for the caller to end.
        EXPECT_EQ(inTransaction(), !own);  // a failure leaves the caller's transaction open
        if (c.end == Commit) {
            EXPECT_EQ(ado->iCommitTrans(), 0);
        }
        if (c.end == Rollback) {
            EXPECT_EQ(ado->iRollback(), 0);
        }
        EXPECT_EQ(stored("cDouiIsiName1, iDouiNo"), c.after);
    }
}

TEST_F(ConsentTest, AKeyAlreadyStoredIsRefusedAndKept) {
    consentRow(1, 7, "2024/05", 0, "old");
    const cD_RIYOUSHA r = consentOf(7, "new");
    // The duplicate is refused the same way in either mode, and "old" survives both.
    for (bool own : {true, false}) {
        SCOPED_TRACE(own);
        if (!own) {
            ASSERT_EQ(ado->iBeginTrans(), 0);
        }
        EXPECT_EQ(t.iDataUpdateDOUIKIROKU(&r, "2024/05", 0, 0, own), -1);
        EXPECT_FALSE(t.sErrMsg().isEmpty());
        EXPECT_EQ(inTransaction(), !own);
        if (!own) {
            ASSERT_EQ(ado->iCommitTrans(), 0);
        }
        EXPECT_EQ(stored("cDouiIsiName1"), QStringList{"old"});
    }
    // The same month and number in another base is another record.
    gKyotenEb = 2;
    EXPECT_EQ(t.iDataUpdateDOUIKIROKU(&r, "2024/05", 0), 0) << t.sErrMsg().toStdString();
}

TEST_F(ConsentTest, AMonthNotWrittenAsTheReadsLookForItIsRefused) {
    consentRow(1, 7, "2024/05", 0, "old");
    const cD_RIYOUSHA r = consentOf(7, "new");
    // The write accepts only an exact yyyy/mm month, even forms like "2024/5" that the month read
    // takes. The delete refuses the same forms, and neither leaves a transaction open.
    for (const char* month : {"2024/5", "2024/05/01", "", "24/05", "2024/13", "2024-05"}) {
        SCOPED_TRACE(month);
        EXPECT_EQ(t.iDataUpdateDOUIKIROKU(&r, month, 1), -1);
        EXPECT_TRUE(t.sErrMsg().contains("yyyy/mm")) << t.sErrMsg().toStdString();
        EXPECT_EQ(t.iData削除DOUIKIROKU(&r, month, 0), -1);
        EXPECT_FALSE(inTransaction());
    }
    EXPECT_EQ(stored("cDouiIsiName1, tDouiYM"), QStringList{"old|2024/05"});

    // An absent record is refused by each operation under the patient table's name.
    EXPECT_EQ(t.iDataUpdateDOUIKIROKU(nullptr, "2024/05", 0), -1);
    EXPECT_EQ(t.sErrMsg(), "RIYOUSHAが無効です。");
    // The month here is malformed, yet the absent-record message is given, so the null check comes
    // before the month check.
    EXPECT_EQ(t.iData削除DOUIKIROKU(nullptr, "2024/5", 0), -1);
    EXPECT_EQ(t.sErrMsg(), "RIYOUSHAが無効です。");
    EXPECT_EQ(t.iReadDOUIKIROKU(nullptr, "2024/05"), -1);
    EXPECT_EQ(t.iReadDOUIKIROKUSp(nullptr), -1);
    EXPECT_EQ(t.sErrMsg(), "RIYOUSHAが無効です。");
}

}  // namespace
