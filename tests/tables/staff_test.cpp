// Staff: the reads of the current base and their columns, the read of one member across
// bases, the taken-number and name checks (names compared as the server compares them),
// numbering with plain serials and with base prefixes, the writes (kept to the current
// base, in and out of the caller's transaction) and the list over all bases.
#include <QFile>

#include "platform/db/engine.h"
#include "platform/ui/msgbox.h"
#include "table_fixture.h"
#include "tables/cT_STAFF.h"

namespace {

// Tests the staff table class against the fixture's database: its reads of the current base, the
// single read across bases, the name check, numbering, the writes and the delete with its log.
// Each test seeds STAFF rows through `staff()` or the fixed set in `usual()`, sets the globals
// `gnAllKyotenFlg`, `gKyotenCd` and `gKyotenEb` that choose the base and the all-bases switch,
// calls the table, and checks the held records through `clsSTAFF` or the stored rows through SQL.
// The switch is global and survives a test, so `TearDown` puts it back to 0. Some tests add
// triggers that make a write fail part way, to see how each write treats its own transaction and
// the caller's.
class StaffTest : public tablestest::TableFixture {
protected:
    // `iInit` binds the table object to the fixture's connection; a failed ASSERT here ends
    // `SetUp`, and gtest then skips the test body, so no test runs against an unbound table.
    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
    }
    void TearDown() override { gnAllKyotenFlg = 0; }

    // Writes only base, number, names and the stop flag; a null QVariant for `chusi` stores NULL,
    // which the reads count as still in service.
    void staff(int cd, int eb, int id, const QString& name, const QVariant& chusi = 0,
               const QString& kana = {}) {
        db.insert("STAFF", {{"iKyotenCd", cd},
                            {"iKyotenEb", eb},
                            {"nIDNo", id},
                            {"cName", name},
                            {"cNameKana", kana},
                            {"iChusiFlg", chusi}});
    }
    // The usual staff: base 1-1 (the current one) with 1, 2, 3 (left) and 5; base 2-1 with
    // 5 and 7; base 1-0 with 4.
    void usual() {
        // Member 1 carries a kana name so the kana-part search has something to find.
        staff(1, 1, 1, QStringLiteral("山田 太郎"), 0, QStringLiteral("ヤマダ タロウ"));
        // The NULL stop flag checks that a fresh list still counts this member as in service.
        staff(1, 1, 2, QStringLiteral("佐藤 花子"), QVariant(), QStringLiteral("サトウ ハナコ"));
        // Member 3 has left (flag 1), and the quote in the name checks that search text is quoted
        // into SQL without breaking it.
        staff(1, 1, 3, QStringLiteral("O'Brien"), 1);
        // Number 5 in both 1-1 and 2-1, so a read of the current base must keep to its own row.
        staff(1, 1, 5, QStringLiteral("鈴木"));
        staff(2, 1, 5, QStringLiteral("鈴木"));
        // The same name as member 1 under another number and base, for the name check.
        staff(2, 1, 7, QStringLiteral("山田 太郎"));
        // Shares base code 1 with the current base but not its branch, so scoping has to test
        // both.
        staff(1, 0, 4, QStringLiteral("other branch"));
    }
    // Numbers of every record the last read holds, in the order held.
    QList<int> ids() const { return tablestest::idsOf(t, &cT_STAFF::clsSTAFF); }
    int count(const QString& sql) { return db.queryValue(sql).toInt(); }
    // Asks the engine beneath the connection, so a test can tell whether a failing write closed
    // its own transaction or left the caller's open.
    bool inTransaction() { return ado->connection().engine()->inTransaction(); }

    cT_STAFF t;
};

TEST_F(StaffTest, ReadsOfTheCurrentBase) {
    usual();
    enum Read { Grid, One, Ident };
    // With `allBases` 0, number -1 and flag 0 (a fresh record), the list gives 1, 2 and 5: member
    // 3 has left, and 4 and 7 are in other bases.
    struct Case {
        const char* what;
        Read read;
        int allBases;
        int id, chusi;
        const char *name, *kana;
        QList<int> found;
        // A null `firstName` skips the check of the first held record's name.
        const char* firstName;
    } const cases[] = {
        {"fresh list: in service, Null counts", Grid, 0, -1, 0, "", "", {1, 2, 5}, "山田 太郎"},
        {"any other flag lists those who left", Grid, 0, 0, 1, "", "", {1, 2, 3, 5}, nullptr},
        {"name part", Grid, 0, -1, 0, "田", "", {1}, nullptr},
        {"a quote in the name part", Grid, 0, -1, 1, "'", "", {3}, "O'Brien"},
        {"kana part", Grid, 0, -1, 0, "", "ハナ", {2}, nullptr},
        {"number", Grid, 0, 5, 0, "", "", {5}, nullptr},
        {"the switch does not widen the list", Grid, 1, 7, 0, "", "", {}, nullptr},
        {"one member of the base", One, 0, 5, 0, "", "", {5}, "鈴木"},
        {"a fresh record asks for number -1", One, 0, -1, 0, "", "", {}, nullptr},
        {"another base's number", One, 0, 7, 0, "", "", {}, nullptr},
        {"with the switch: any base, the first row only", One, 1, 5, 0, "", "", {5}, "鈴木"},
        {"with the switch and a name", One, 1, 7, 0, "山田 太郎", "", {7}, "山田 太郎"},
        {"with the switch, a name compared as the server does",
         One,
         2,
         7,
         0,
         "山田 太郎  ",
         "",
         {7},
         "山田 太郎"},
        {"with the switch, a name nobody of that number bears",
         One,
         1,
         7,
         0,
         "鈴木",
         "",
         {},
         nullptr},
        {"taken in this base", Ident, 0, 5, 0, "", "", {5}, "鈴木"},
        {"taken only in another base", Ident, 1, 7, 0, "", "", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The switch is global and would carry into the next case, so every case sets it.
        gnAllKyotenFlg = int16_t(c.allBases);
        cD_STAFF example;
        example.nIDNo(c.id);
        example.iChusiFlg(c.chusi);
        example.cName(QString::fromUtf8(c.name));
        example.cNameKana(QString::fromUtf8(c.kana));
        // All three reads return 0 on success and leave their rows in the table for `ids()` and
        // `clsSTAFF`.
        const int16_t status = c.read == Grid  ? t.iDataReadGrid(&example)
                               : c.read == One ? t.iDataRead(&example)
                                               : t.iDataIdentChk(&example);
        ASSERT_EQ(status, 0) << t.sErrMsg().toStdString();
        // QList equality checks order as well as content, so the reads must hold rows in number
        // order.
        EXPECT_EQ(ids(), c.found);
        if (c.firstName) {
            EXPECT_EQ(t.clsSTAFF(0)->cName(), QString::fromUtf8(c.firstName));
        }
    }
    cD_STAFF five;
    five.nIDNo(5);
    // Leaves exactly one record held, so the refused calls below can be seen to keep it.
    ASSERT_EQ(t.iDataIdentChk(&five), 0);
    for (auto read : {&cT_STAFF::iDataReadGrid, &cT_STAFF::iDataRead, &cT_STAFF::iDataIdentChk,
                      &cT_STAFF::iDataReadGrid_AllKyoten}) {
        // Each read refuses a null record with -1 and the same message.
        EXPECT_EQ((t.*read)(nullptr), -1);
        EXPECT_EQ(t.sErrMsg(), QStringLiteral("STAFFが無効です。"));
    }
    EXPECT_EQ(t.nデータ数(), 1);  // the last read's record stays
}

TEST_F(StaffTest, TheReadsColumnsAndConversions) {
    // The single read's columns: `cName` padded with blanks, `iTecAbi` at the 16-bit minimum, and
    // `iChusiFlg` at 70000, beyond 16 bits.
    db.insert("STAFF", {{"iKyotenCd", 1},
                        {"iKyotenEb", 1},
                        {"nIDNo", 9},
                        {"cName", "  間 隆  "},
                        {"cNameRyaku", "間"},
                        {"iShikakuKubun", 4},
                        {"tBirthday", "1980/05/06"},
                        {"tRday", "2020/01/02"},
                        {"iTecAbi", -32768},
                        {"iChusiFlg", 70000},  // out of the 16-bit range
                        {"cPcName", "writer"},
                        {"tUpDateTime", "2024/04/01 09:30:00"}});
    cD_STAFF one;
    one.nIDNo(9);
    ASSERT_EQ(t.iDataRead(&one), 0) << t.sErrMsg().toStdString();
    auto r = t.clsSTAFF(0);
    // Blanks at both ends are trimmed on reading.
    EXPECT_EQ(r->cName(), QStringLiteral("間 隆"));
    EXPECT_EQ(r->cNameRyaku(), QStringLiteral("間"));
    EXPECT_EQ(r->iShikakuKubun(), 4);
    EXPECT_EQ(r->sBirthday(), QStringLiteral("1980/05/06"));
    EXPECT_EQ(r->sRday(), QStringLiteral("2020/01/02"));
    // An entry day never stored reads as an empty string, not a date.
    EXPECT_EQ(r->sNyusyaDay(), QString());
    EXPECT_EQ(r->iTecAbi(), -32768);
    // The single read keeps 70000 whole, where the list further down does not.
    EXPECT_EQ(r->iChusiFlg(), 70000);
    EXPECT_EQ(r->cPcName(), QStringLiteral("writer"));
    // The hour loses its leading zero: stored 09:30:00 reads as 9:30:00.
    EXPECT_EQ(r->tUpDateTime(), QStringLiteral("2024/04/01 9:30:00"));
    EXPECT_EQ(r->iKyotenId(), 0);  // only the list over all bases fills the base
    EXPECT_EQ(r->cKyotenName(), QString());
    EXPECT_EQ(r->iSexKubun(), 0);  // Null reads as 0

    // The list leaves the columns it does not read at the record's defaults, and reads
    // iChusiFlg as a 16-bit value.
    cD_STAFF all;
    // A nonzero flag lists the members who left too, so row 9 is held whatever its stored flag.
    all.iChusiFlg(1);
    ASSERT_EQ(t.iDataReadGrid(&all), 0);
    r = t.clsSTAFF(0);
    EXPECT_EQ(r->sBirthday(), QStringLiteral("1980/05/06"));
    EXPECT_EQ(r->cNameRyaku(), QString());
    // -1 is the record's own default, not the stored 4: the list does not read this column.
    EXPECT_EQ(r->iShikakuKubun(), -1);
    EXPECT_EQ(r->sRday(), QString());
    EXPECT_EQ(r->cPcName(), QString());
    // Where the single read gave 70000, the list gives 0.
    EXPECT_EQ(r->iChusiFlg(), 0);

    // A 16-bit column out of range fails the read; the rows before it stay.
    staff(1, 1, 10, QStringLiteral("after"));
    db.insert("STAFF", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nIDNo", 11}, {"iClaimRate", 1}});
    // 40000 is above 32767, the top of a signed 16-bit value.
    db.exec("UPDATE STAFF SET iClaimRate = 40000 WHERE nIDNo = 11");
    EXPECT_EQ(t.iDataReadGrid(&all), -1);
    // The failure message begins with the number 6 and a CR LF.
    EXPECT_TRUE(t.sErrMsg().startsWith(QStringLiteral("6\r\n"))) << t.sErrMsg().toStdString();
    // Rows 9 and 10, read before row 11 in number order, stay held after the failure.
    EXPECT_EQ(ids(), (QList<int>{9, 10}));
    EXPECT_EQ(t.clsSTAFF(0)->iChusiFlg(), 0);
}

TEST_F(StaffTest, NameTestsCompareAsTheServerDoes) {
    usual();
    // A full-width name in a third base, for the case that compares it with half-width text.
    staff(3, 1, 8, QStringLiteral("ＡＢＣ ｄｅｆ"));
    struct Case {
        int id;
        const char* name;
        // The count of rows in any base bearing the name under a number other than `id`; for
        // example, id 1 with 山田 太郎 matches 1-1-1 and 2-1-7, skips number 1, and leaves 1.
        int others;
    } const cases[] = {
        {5, "鈴木", 0},          // another base's number 5 is the same number
        {1, "山田 太郎", 1},     // number 7 of base 2
        {7, "山田 太郎", 1},     // number 1 of base 1
        {9, "山田 太郎", 2},     // both
        {9, "山田 太郎   ", 2},  // trailing blanks do not count
        {9, "  山田 太郎", 0},   // leading ones do
        {9, "o'brien", 1},       // letter case does not count, a quote breaks nothing
        {9, "ＯＢＲＩＥＮ", 0},  // (no quote, no match)
        {9, "abc DEF", 1},       // nor character width
        {9, "山田", 0},          // a part is no match
    };
    for (const Case& c : cases) {
        // The message is streamed as well, so a failing call shows its error beside the case.
        EXPECT_EQ(t.iChkStaffName(c.id, QString::fromUtf8(c.name)), c.others)
            << c.id << " " << c.name << " " << t.sErrMsg().toStdString();
    }
    cT_STAFF fresh;
    // A table never given `iInit` fails with -1 and a message that begins with 91 and a CR LF.
    EXPECT_EQ(fresh.iChkStaffName(1, QStringLiteral("x")), -1);
    EXPECT_TRUE(fresh.sErrMsg().startsWith(QStringLiteral("91\r\n")));
}

TEST_F(StaffTest, NumberingNeverGivesATakenNumber) {
    struct Case {
        const char* what;
        int flag, cd, eb;
        QList<int> taken;  // numbers of the base
        // With the flag at 1 a base's numbers are its code, its branch in two digits and a
        // four-digit serial: base 1-0 runs 1000001 to 1009999, and an empty base gives 1000000, so
        // the next number is 1000001.
        int max;           // -1: refused
    } const cases[] = {
        {"plain serials", 0, 1, 1, {1, 2, 3, 5}, 5},
        {"an empty base", 0, 1, 1, {}, 0},
        {"a switch other than 1 keeps plain serials", 2, 1, 0, {100, 1000001}, 1000001},
        {"prefixed, empty base 1-0", 1, 1, 0, {}, 1000000},
        {"prefixed, empty base 12-3", 1, 12, 3, {}, 12030000},
        {"prefixed numbers in use", 1, 1, 0, {1000001, 1000002, 1000004, 7}, 1000004},
        {"plain serials that begin with the prefix", 1, 1, 0, {99, 100, 101, 1005, 10010}, 1000000},
        {"a longer plain serial that begins with the prefix",
         1,
         1,
         0,
         {1000003, 100000000},
         1000003},
        {"another base's prefixed numbers", 1, 1, 0, {}, 1000000},
        {"the range used up to its end", 1, 1, 0, {1000001, 1009999}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec("DELETE FROM STAFF");
        // Fresh in every case: 1000009 falls inside base 1-0's prefixed range yet belongs to
        // branch 1-2, so numbering must count only the current base's own rows.
        staff(2, 0, 2000005, QStringLiteral("another base"));
        staff(1, 2, 1000009, QStringLiteral("another branch"));
        // For example, {1000001, 1000002, 1000004, 7} gives 1000004: the plain 7 is ignored and
        // the gap at 1000003 is not reused.
        for (int id : c.taken) staff(c.cd, c.eb, id, QStringLiteral("x"));
        gnAllKyotenFlg = int16_t(c.flag);
        gKyotenCd = int16_t(c.cd);
        gKyotenEb = int16_t(c.eb);
        int32_t max = -7;
        // Once 1009999 is taken there is no next number, even with 1000002 free, and the call
        // leaves `max` at -7.
        if (c.max < 0) {
            EXPECT_EQ(t.iGetMaxIDNo(max), -1);
            EXPECT_EQ(max, -7);
            EXPECT_EQ(
                t.sErrMsg(),
                QStringLiteral("職員番号に空きがありません（1000001～1009999 は使用済みです）。"));
            continue;
        }
        ASSERT_EQ(t.iGetMaxIDNo(max), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(max, c.max);
        // The next number handed out, `max + 1`, must be free in the base.
        EXPECT_FALSE(c.taken.contains(max + 1));
    }
}

// A base whose range of prefixed numbers is no range of 32-bit numbers of its own digits is
// refused before any statement: a base code whose numbers leave 32 bits, and a negative code
// or branch number (whose "numbers" would be negative or no numbers at all).
TEST_F(StaffTest, NumberingRefusesABaseWithoutARangeOfItsOwn) {
    struct Case {
        int cd, eb;
        const char* prefix;
    } const cases[] = {
        {32767, 1, "3276701"}, {2147, 48, "214748"}, {-1, 1, "-101"}, {1, -1, "1-1"}};
    // Set once: each case only changes base code and branch.
    gnAllKyotenFlg = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        gKyotenCd = int16_t(c.cd);
        gKyotenEb = int16_t(c.eb);
        int32_t max = -7;
        EXPECT_EQ(t.iGetMaxIDNo(max), -1);
        EXPECT_EQ(max, -7);
        EXPECT_EQ(t.sErrMsg(), QStringLiteral("拠点コード %1 の職員番号は採番できません。")
                                   .arg(QString::fromLatin1(c.prefix)));
    }
    // The last base whose numbers all fit: 2147-47 numbers up to 2147479999.
    gKyotenCd = 2147;
    gKyotenEb = 47;
    int32_t max = -7;
    ASSERT_EQ(t.iGetMaxIDNo(max), 0) << t.sErrMsg().toStdString();
    // An empty base gives its bare prefixed number, and its top serial 2147479999 still fits.
    EXPECT_EQ(max, 2147470000);
}

TEST_F(StaffTest, WritesKeepToTheCurrentBase) {
    usual();
    cD_STAFF r;  // the record's base, base name, computer name and time are not written
    r.iKyotenId(5);
    r.iKyotenEb(6);
    r.cKyotenName(QStringLiteral("ignored"));
    r.cPcName(QStringLiteral("ignored"));
    r.tUpDateTime(QStringLiteral("1999/01/01"));
    r.nIDNo(9);
    r.cName(QStringLiteral("O'Hara"));
    r.sNyusyaDay(QStringLiteral("2020/04/01"));
    r.iTecAbi(-3);
    const QString row9 = QStringLiteral(
        "SELECT iKyotenCd, iKyotenEb, cName, tBirthday, tNyusyaDay, cVehicleNumber, "
        "cEmployeeNumber, iSexKubun, iTecAbi, cPcName, cAdress1 FROM STAFF "
        "WHERE nIDNo = 9");
    // The row takes the current base 1-1, and PC-1 is the computer name the table looks up, not
    // the record's.
    ASSERT_EQ(t.iDataInsert(&r, 0), 0) << t.sErrMsg().toStdString();
    // The insert writes an empty birthday and the empty vehicle and employee numbers as NULL, the
    // entry day with a time of midnight, and `cAdress1` as empty text.
    EXPECT_EQ(texts(row9),
              QStringList{"1|1|O'Hara|NULL|2020/04/01 00:00:00|NULL|NULL|-1|-3|PC-1|"});
    // The update time is stamped by the write; the record's 1999 value is not used.
    EXPECT_EQ(count("SELECT COUNT(*) FROM STAFF WHERE nIDNo = 9 AND tUpDateTime IS NOT NULL"), 1);

    // The update writes the empty vehicle and employee numbers as empty text.
    r.cName(QStringLiteral("O'Hara 2"));
    // Clearing the entry day writes NULL on update.
    r.sNyusyaDay(QString());
    r.sBirthday(QStringLiteral("1990/12/31"));
    ASSERT_EQ(t.iDataUpdate(&r, 0), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(texts(row9), QStringList{"1|1|O'Hara 2|1990/12/31 00:00:00|NULL|||-1|-3|PC-1|"});

    // Whatever the all-bases switch says, an update changes its own base's row only.
    for (int flag : {0, 1}) {
        gnAllKyotenFlg = int16_t(flag);
        cD_STAFF five;
        five.nIDNo(5);
        five.cName(QStringLiteral("renamed %1").arg(flag));
        ASSERT_EQ(t.iDataUpdate(&five, 0), 0);
        // Only base 1's number 5 takes the new name; base 2's keeps 鈴木 under both switch values.
        EXPECT_EQ(texts("SELECT iKyotenCd, cName FROM STAFF WHERE nIDNo = 5 ORDER BY iKyotenCd"),
                  (QStringList{QStringLiteral("1|renamed %1").arg(flag), "2|鈴木"}));
    }
    cD_STAFF missing;
    missing.nIDNo(99);
    // An update of a number with no row still returns 0, and nothing is inserted.
    EXPECT_EQ(t.iDataUpdate(&missing, 0), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM STAFF WHERE nIDNo = 99"), 0);

    using Write = int16_t (cT_STAFF::*)(const cD_STAFF*, int32_t, bool);
    for (Write write : {Write(&cT_STAFF::iDataInsert), Write(&cT_STAFF::iDataUpdate),
                        Write(&cT_STAFF::iData削除)}) {
        // Even with its own transaction asked for, a null record is refused with -1 and the
        // message.
        EXPECT_EQ((t.*write)(nullptr, 0, true), -1);
        EXPECT_EQ(t.sErrMsg(), QStringLiteral("STAFFが無効です。"));
    }
    tables::ScopedComputerName none([] { return QString(); });
    r.nIDNo(10);
    // Number 10 keeps the key clear of row 9, so the only cause of the -1 is the empty computer
    // name.
    EXPECT_EQ(t.iDataInsert(&r, 0), -1);
    EXPECT_EQ(t.sErrMsg(), QStringLiteral("コンピューター名の取得に失敗しました。"));
}

TEST_F(StaffTest, WritesInAndOutOfTheCallersTransaction) {
    staff(1, 1, 1, QStringLiteral("one"));
    // Both triggers abort the statement when the new name is `refused`, so the `bad` record fails
    // at the database.
    db.exec(
        "CREATE TRIGGER refuseInsert BEFORE INSERT ON STAFF WHEN NEW.cName = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'staff refused'); END;"
        "CREATE TRIGGER refuseUpdate BEFORE UPDATE ON STAFF WHEN NEW.cName = 'refused' "
        "BEGIN SELECT RAISE(ABORT, 'staff refused'); END");
    const auto state = [&] {
        return texts("SELECT nIDNo, cName FROM STAFF ORDER BY nIDNo").join(QLatin1Char(','));
    };
    struct Case {
        const char* what;
        bool insert;  // else update
        bool own;
        QString after;  // the table once the caller has committed
    } const cases[] = {
        {"insert, own transaction", true, true, "1|one"},
        {"insert, the caller's", true, false, "1|one,2|good"},
        {"update, own transaction", false, true, "1|one"},
        {"update, the caller's", false, false, "1|good"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cD_STAFF good, bad;
        good.nIDNo(c.insert ? 2 : 1);
        good.cName(QStringLiteral("good"));
        bad.nIDNo(c.insert ? 3 : 1);
        bad.cName(QStringLiteral("refused"));
        const auto write = c.insert ? &cT_STAFF::iDataInsert : &cT_STAFF::iDataUpdate;
        if (!c.own) {
            ASSERT_EQ(ado->iBeginTrans(), 0);
            // Before the failing write, the caller's transaction already holds a good write made
            // without a transaction of its own.
            EXPECT_EQ((t.*write)(&good, 0, false), 0);
        }
        // The error carries the prefix `ERR:iExecSQL` and the trigger's text.
        EXPECT_EQ((t.*write)(&bad, 0, c.own), -1);
        EXPECT_TRUE(t.sErrMsg().startsWith(QStringLiteral("ERR:iExecSQL")));
        EXPECT_TRUE(t.sErrMsg().contains(QStringLiteral("staff refused")));
        EXPECT_EQ(inTransaction(), !c.own);  // the caller's stays open for the caller
        if (!c.own) {
            ASSERT_EQ(ado->iCommitTrans(), 0);
        }
        // In the caller's cases the good row survives: the failed write did not undo the caller's
        // earlier work, and the caller's commit kept it.
        EXPECT_EQ(state(), c.after);
        // Restores the single row `1|one` for the next case.
        db.exec("DELETE FROM STAFF WHERE nIDNo <> 1; UPDATE STAFF SET cName = 'one'");
    }
}

TEST_F(StaffTest, TheListOverAllBases) {
    usual();
    // A base with no KYOTEN row, to see what base name such a member gets.
    staff(9, 9, 2, QStringLiteral("no base row"));
    staff(2, 1, 3, QStringLiteral("left 2"), 1);
    // The blanks around the name are trimmed on reading, as the expected 本店 shows.
    db.insert("KYOTEN", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"cKyotenName", " 本店 "}});
    db.insert("KYOTEN", {{"iKyotenCd", 1}, {"iKyotenEb", 0}, {"cKyotenName", "本店0"}});
    db.insert("KYOTEN", {{"iKyotenCd", 2}, {"iKyotenEb", 1}, {"cKyotenName", "支店"}});
    // Fills two columns the list leaves out, and a birthday it reads.
    db.exec("UPDATE STAFF SET cTourokuNo2 = 'x', cKaiNo2 = 'y', tBirthday = '1970/01/02'");
    struct Case {
        const char* what;
        int id, chusi;
        const char* name;
        // Rows come in base code, branch and number order, so 1-0-4 comes before all of 1-1.
        QStringList found;  // base-branch-number
    } const cases[] = {
        {"fresh record: in service, every base",
         -1,
         0,
         "",
         {"1-0-4", "1-1-1", "1-1-2", "1-1-5", "2-1-5", "2-1-7", "9-9-2"}},
        {"those who left too",
         0,
         1,
         "",
         {"1-0-4", "1-1-1", "1-1-2", "1-1-3", "1-1-5", "2-1-3", "2-1-5", "2-1-7", "9-9-2"}},
        {"one number in every base", 5, 0, "", {"1-1-5", "2-1-5"}},
        {"a name part in every base", -1, 0, "山田", {"1-1-1", "2-1-7"}},
        {"a quote", 0, 1, "'b", {"1-1-3"}},
        {"nothing", 6, 0, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cD_STAFF example;
        // In this list both -1 and 0 stand for every number.
        example.nIDNo(c.id);
        example.iChusiFlg(c.chusi);
        example.cName(QString::fromUtf8(c.name));
        ASSERT_EQ(t.iDataReadGrid_AllKyoten(&example), 0) << t.sErrMsg().toStdString();
        QStringList found;
        for (int i = 0; i < t.nデータ数(); ++i) {
            const auto r = t.clsSTAFF(i);
            found << QStringLiteral("%1-%2-%3")
                         .arg(r->iKyotenId())
                         .arg(r->iKyotenEb())
                         .arg(r->nIDNo());
        }
        EXPECT_EQ(found, c.found);
    }
    cD_STAFF all;
    ASSERT_EQ(t.iDataReadGrid_AllKyoten(&all), 0);
    const QStringList names = [&] {
        QStringList out;
        for (int i = 0; i < t.nデータ数(); ++i) out << t.clsSTAFF(i)->cKyotenName();
        return out;
    }();
    // 1-0 gives 本店0, the three 1-1 members 本店, the two 2-1 members 支店, and base 9-9, with no
    // KYOTEN row, empty text.
    EXPECT_EQ(names, (QStringList{"本店0", "本店", "本店", "本店", "支店", "支店", ""}));
    // Index 1 is member 1-1-1, just after 1-0-4.
    const auto first = t.clsSTAFF(1);
    EXPECT_EQ(first->cName(), QStringLiteral("山田 太郎"));
    EXPECT_EQ(first->sBirthday(), QStringLiteral("1970/01/02"));
    EXPECT_EQ(first->cTourokuNo2(), QString());  // not read by this list
    EXPECT_EQ(first->cKaiNo2(), QString());
    try {
        gnAllKyotenFlg = 1;  // changes nothing here
        cD_STAFF none;
        none.nIDNo(6);
        ASSERT_EQ(t.iDataReadGrid_AllKyoten(&none), 0);
        (void)t.clsSTAFF(0);
        ADD_FAILURE();
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), 9);
    }
}

TEST_F(StaffTest, TheDeleteLogsWhatItRemoved) {
    usual();
    // The login id `abc` in this file is what the log row records.
    db.programFolder()->write("loginuser.qov", "[UserName]=x,[LoginId]=abc\r\n");
    const auto log = [&] {
        return texts(
            "SELECT iKyotenCd, iKyotenEb, nIDNo, cName, deleteLoginID FROM "
            "STAFF_DELETE_LOG ORDER BY nIDNo");
    };
    ui::MsgBoxScript boxes;

    cD_STAFF five;  // the name logged is the record's
    five.nIDNo(5);
    five.cName(QStringLiteral("O'Neil"));
    gnAllKyotenFlg = 1;  // the delete keeps to the current base all the same
    ASSERT_EQ(t.iData削除(&five, 0), 0) << t.sErrMsg().toStdString();
    // Base 2's number 5 is left in place.
    EXPECT_EQ(texts("SELECT iKyotenCd FROM STAFF WHERE nIDNo = 5"), QStringList{"2"});
    // Base, number, the record's name (not the stored 鈴木) and the login id.
    EXPECT_EQ(log(), QStringList{"1|1|5|O'Neil|abc"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM STAFF_DELETE_LOG WHERE deleteDate IS NOT NULL"), 1);

    // Nothing removed, nothing logged.
    cD_STAFF seven;
    seven.nIDNo(7);  // only in base 2
    // A number absent from the current base returns 0 and adds no log row.
    ASSERT_EQ(t.iData削除(&seven, 0), 0);
    EXPECT_EQ(log().size(), 1);

    // Without a login id the log row says so; without the file, after its box, "-1".
    db.programFolder()->write("loginuser.qov", "[UserName]=x\r\n");
    cD_STAFF one;
    one.nIDNo(1);
    ASSERT_EQ(t.iData削除(&one, 0), 0);
    // A login id that is only missing shows no box.
    EXPECT_TRUE(boxes.shown().empty());
    QFile::remove(db.programFolder()->file("loginuser.qov"));
    cD_STAFF two;
    two.nIDNo(2);
    ASSERT_EQ(t.iData削除(&two, 0), 0);
    // Number 1's row has an empty name, since record `one` carried none, and an empty id; number 2
    // logs -1.
    EXPECT_EQ(log(), (QStringList{"1|1|1||", "1|1|2||-1", "1|1|5|O'Neil|abc"}));
    // Exactly one box, for the missing file, and it is critical.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              QStringLiteral("ログイン情報取得時にエラーが発生しました。"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("予想外のエラー"));
    EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
}

TEST_F(StaffTest, ADeleteWhoseLogFailsInAndOutOfTheCallersTransaction) {
    staff(1, 1, 1, QStringLiteral("one"));
    db.programFolder()->write("loginuser.qov", "[LoginId]=abc\r\n");
    // Every log insert is refused, so each delete fails after its DELETE has run.
    db.exec(
        "CREATE TRIGGER refuseLog BEFORE INSERT ON STAFF_DELETE_LOG "
        "BEGIN SELECT RAISE(ABORT, 'log refused'); END");
    cD_STAFF one;
    one.nIDNo(1);
    const auto rows = [&] { return count("SELECT COUNT(*) FROM STAFF"); };

    EXPECT_EQ(t.iData削除(&one, 0), -1);  // own transaction: the DELETE is undone
    EXPECT_TRUE(t.sErrMsg().contains(QStringLiteral("log refused"))) << t.sErrMsg().toStdString();
    // The delete closed its own transaction after rolling it back.
    EXPECT_FALSE(inTransaction());
    EXPECT_EQ(rows(), 1);

    ASSERT_EQ(ado->iBeginTrans(), 0);  // the caller's: the DELETE has run inside it
    EXPECT_EQ(t.iData削除(&one, 0, false), -1);
    // The failing delete leaves the caller's transaction open.
    EXPECT_TRUE(inTransaction());
    db::Recordset rs;
    ASSERT_EQ(ado->iOpenRecSet(rs, QStringLiteral("SELECT COUNT(*) AS n FROM STAFF")), 0);
    // Read inside the open transaction: the DELETE has taken effect, and keeping or undoing it is
    // left to the caller.
    EXPECT_EQ(rs.value(QStringLiteral("n")).toInt(), 0);
    rs.close();
    ASSERT_EQ(ado->iRollback(), 0);
    // The caller's rollback brings the row back.
    EXPECT_EQ(rows(), 1);
}

}  // namespace
