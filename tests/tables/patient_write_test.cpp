// The patient writes: value forms, the three statements of the insert and of the full and
// reduced update inside or outside a transaction, the refusal of a missing id, the cascade
// delete with its log, the branch number and the age-75 copy.
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <vector>

#include "patient_sites.h"
#include "platform/sys/clock.h"
#include "platform/ui/msgbox.h"
#include "table_fixture.h"
#include "tables/cT_RIYOUSHA.h"
#include "tables/patient_writes.h"

namespace {

class PatientWriteTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
        // The login id u01 from this file is written as deleteLoginID in the delete log.
        db.programFolder()->write("loginuser.qov", "[LoginId]=u01\r\n");
    }
    // A patient with a few fields of each kind set.
    cD_RIYOUSHA patient(int32_t id) {
        cD_RIYOUSHA r;
        r.nIDNo(id);
        r.cName(QStringLiteral("O'Brien 山田"));
        r.tBirthday(QStringLiteral("2024/4/1"));
        r.cSetaiMail1(QStringLiteral("a@example.jp"));
        r.cSyoumeiName(QStringLiteral("証明"));
        r.cMasByoumei(QStringLiteral("病名"));
        r.iSejutsuKubun(0);
        return r;
    }
    // Reads one column of the row with the given id and branch as text, reporting Null as "NULL"
    // so it differs from an empty text.
    QString value(const QString& column, int id = 7, int eb = 1) {
        const QVariant v = db.queryValue(QStringLiteral("SELECT %1 FROM RIYOUSHA WHERE nIDNo = %2 "
                                                        "AND iKyotenEb = %3")
                                             .arg(column)
                                             .arg(id)
                                             .arg(eb));
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    }
    int count(const QString& table) {
        return db.queryValue(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    // Installs a trigger that aborts the chosen statement, so a write can be made to fail at a
    // known step.
    void plant(const QString& when) {
        db.exec(QStringLiteral("CREATE TRIGGER planted ") + when +
                QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'planted failure'); END"));
    }
    cT_RIYOUSHA t;
    // Scripts the answers to message boxes and records every box shown.
    ui::MsgBoxScript boxes;
};

TEST_F(PatientWriteTest, InsertWritesEachValueInItsForm) {
    cD_RIYOUSHA r = patient(7);
    // Without WENK.QOV the insert writes 0 instead of this value and sets the record's field to 0
    // as well.
    r.cFMCode(99);
    r.tShinsatsuDay1(QStringLiteral("2024/4/1"));
    // A date column keeps only the day, so the typed time of day is dropped.
    r.tDouiDay1(QStringLiteral("2024/4/1 10:00"));
    ASSERT_EQ(t.iDataInsert(&r), 0) << t.sErrMsg().toStdString();
    const struct {
        const char* column;
        const char* stored;
    } cases[] = {
        {"cName", "O'Brien 山田"},  // a quote stays one quote
        {"iSex", "-1"},             // the record's -1 default is written
        {"iRoomAnbunUmu", "-1"},
        {"nTantou10", "-1"},
        {"tBirthday", "2024/04/01 00:00:00"},  // reformatted
        {"tDouiDay1", "2024/04/01 00:00:00"},  // a date: the time of day typed is dropped
        {"tExpireDay", "NULL"},                // empty date
        {"tHatsubyou", ""},                    // a text: empty stays empty
        {"cSetaiMail1", "a@example.jp"},       // the insert writes the mails too
        {"cFMCode", "0"},                      // no person code without WENK.QOV
        {"cPcName", "PC-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(value(c.column), QString::fromUtf8(c.stored)) << c.column;
    EXPECT_EQ(r.cFMCode(), 0);
    // The update stamp and tShinsatsuDay1 are written by the insert.
    EXPECT_NE(value("tUpDateTime"), "NULL");
    EXPECT_NE(value("tShinsatsuDay1"), "NULL");
}

TEST_F(PatientWriteTest, InsertFailingInItsSecondStatement) {
    // The trigger fires on the update that writes iAnbunUmu, which fails the insert after its
    // first statement.
    plant("BEFORE UPDATE OF iAnbunUmu ON RIYOUSHA");
    cD_RIYOUSHA r = patient(7);
    // In its own transaction the failed insert leaves no row.
    EXPECT_EQ(t.iDataInsert(&r, 0, true), -1);
    EXPECT_TRUE(t.sErrMsg().contains(u"planted failure"));
    EXPECT_EQ(count("RIYOUSHA"), 0);
    // Without its own transaction, the first statement's row stays.
    EXPECT_EQ(t.iDataInsert(&r, 0, false), -1);
    // Without a transaction, the first statement's row stays with the name, but not with the
    // birthday a later statement would have written.
    EXPECT_EQ(value("cName"), QStringLiteral("O'Brien 山田"));
    EXPECT_EQ(value("tBirthday"), "NULL");
}

TEST_F(PatientWriteTest, InsertInsideTheCallersTransaction) {
    cD_RIYOUSHA r = patient(7);
    ASSERT_EQ(ado->iBeginTrans(), 0);
    // Passing false lets the insert run inside the caller's transaction, so the caller's rollback
    // removes its row.
    ASSERT_EQ(t.iDataInsert(&r, 0, false), 0);
    ASSERT_EQ(ado->iRollback(), 0);
    EXPECT_EQ(count("RIYOUSHA"), 0);
}

TEST_F(PatientWriteTest, FullAndReducedUpdate) {
    cD_RIYOUSHA r = patient(7);
    ASSERT_EQ(t.iDataInsert(&r), 0);
    // The same id is also inserted in branch 2, so the update can be seen to touch only the
    // current base's row.
    gKyotenEb = 2;  // the same id in another base
    ASSERT_EQ(t.iDataInsert(&r), 0);
    gKyotenEb = 1;

    r.cName(QStringLiteral("全"));
    r.tBirthday(QString());
    r.cSyoumeiName(QStringLiteral("新証明"));
    r.cMasByoumei(QStringLiteral("新病名"));
    r.iTourokuKbn(5);
    ASSERT_EQ(t.iDataUpdate(&r), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(value("cName"), QStringLiteral("全"));
    EXPECT_EQ(value("tBirthday"), "NULL");
    EXPECT_EQ(value("cSyoumeiName"), QStringLiteral("新証明"));
    EXPECT_EQ(value("cMasByoumei"), QStringLiteral("新病名"));
    EXPECT_EQ(value("iTourokuKbn"), "NULL");  // without WENK.QOV, not written
    EXPECT_EQ(value("cName", 7, 2), QStringLiteral("O'Brien 山田"));

    // With WENK.QOV present, the reduced update still leaves iTourokuKbn, the cSyoumei fields,
    // cMasByoumei and tShinsatsuDay1 unwritten.
    db.programFolder()->write("WENK.QOV", "");
    r.cName(QStringLiteral("減"));
    r.cSyoumeiName(QStringLiteral("x"));
    r.cMasByoumei(QStringLiteral("x"));
    r.tShinsatsuDay1(QStringLiteral("2025/1/2"));
    ASSERT_EQ(t.iDataUpdateDifferentBase(&r), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(value("cName"), QStringLiteral("減"));
    EXPECT_EQ(value("cSyoumeiName"), QStringLiteral("新証明"));
    EXPECT_EQ(value("cMasByoumei"), QStringLiteral("新病名"));
    EXPECT_EQ(value("tShinsatsuDay1"), "NULL");
    EXPECT_EQ(value("iTourokuKbn"), "NULL");
    // The full update then writes the fields the reduced one left out.
    ASSERT_EQ(t.iDataUpdate(&r), 0);
    EXPECT_EQ(value("iTourokuKbn"), "5");
    EXPECT_EQ(value("tShinsatsuDay1"), "2025/01/02 00:00:00");
}

// The reduced update against the full one over every column of the record's declaration:
// a column the reduced update should write but does not would keep the user's earlier value
// without a word. Each column gets two values of its kind, A and B (the computer's name and
// the server's clock differ between the two as well); the full update writes A, the reduced
// one B. Every column then holds what the full update writes of B, but the ones the reduced
// update leaves out, which keep A.
TEST_F(PatientWriteTest, TheReducedUpdateWritesAllButTheFieldsItLeavesOut) {
    const auto& columns = cD_RIYOUSHA::columns();
    std::vector<int> leftOut;
    for (const char* name : {"iTourokuKbn", "cSyoumeiAdd", "cSyoumeiName", "cSyoumeiTel",
                             "cSyoumeiYubin", "cMasByoumei", "tShinsatsuDay1", "tShinsatsuDay2"})
        leftOut.push_back(columns.indexOf(QString::fromLatin1(name)));
    const auto among = [](const std::vector<int>& v, int i) {
        return std::find(v.begin(), v.end(), i) != v.end();
    };
    // The row is found by the patient's id, so both value sets keep it.
    const int key = columns.indexOf(QStringLiteral("nIDNo"));
    const auto valued = [&](int set) {
        cD_RIYOUSHA r;
        for (int i : columns.all()) {
            const cols::Column& c = columns.columns()[size_t(i)];
            // A number unique to the set and the column. For example, set 2 and column 15 give
            // 2015, and the texts are "B15".
            const int n = set * 1000 + i;
            QVariant v;
            switch (c.kind) {
                case cols::Kind::Text:
                case cols::Kind::FixedText:
                    v = QStringLiteral("%1%2").arg(QLatin1Char(char('A' + set - 1))).arg(i);
                    break;
                case cols::Kind::Int16:
                case cols::Kind::Int32:
                    v = n;
                    break;
                case cols::Kind::Currency:
                    v = QVariant::fromValue(vb::Currency::fromInt(n));
                    break;
                case cols::Kind::DateTime:
                    // Dates also differ per column and per set, one day further for each column
                    // index.
                    v = QDateTime(QDate(2000 + set, 1, 1).addDays(i), QTime(0, 0));
                    break;
                case cols::Kind::DateText:
                    v = QDate(2000 + set, 1, 1).addDays(i).toString(QStringLiteral("yyyy/M/d"));
                    break;
                case cols::Kind::Binary:
                    v = QByteArray::number(n);
                    break;
            }
            columns.set(r, i, v);
        }
        // The key is forced to 7 in both sets, or the updates would not find the row.
        columns.set(r, key, 7);
        return r;
    };
    // The row read back, column by column.
    const auto stored = [&] {
        QStringList names;
        // The columns are read back in declaration order, so position k below matches the k-th
        // index of columns.all().
        for (int i : columns.all()) names << columns.columns()[size_t(i)].name;
        const auto rows = db.rows(QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) +
                                  QStringLiteral(" FROM RIYOUSHA WHERE nIDNo = 7"));
        QStringList out;
        // Anything other than exactly one row gives an empty list, which the size checks after the
        // updates catch.
        if (rows.size() == 1)
            for (const QVariant& v : rows.front())
                out << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        return out;
    };
    // One value set written by an update, under that set's computer name and clock.
    const auto update = [&](int set, bool reduced) {
        // The computer name and the clock are set per set, so the PcName and Stamp columns also
        // differ between A and B.
        tables::ScopedComputerName name{[set] { return QStringLiteral("PC-%1").arg(set); }};
        sys::setClock([set] { return QDateTime(QDate(2020 + set, 2, 3), QTime(4, 5, 6)); });
        const cD_RIYOUSHA r = valued(set);
        const int16_t rc = reduced ? t.iDataUpdateDifferentBase(&r) : t.iDataUpdate(&r);
        // The clock is restored at once, so later code runs on the real time.
        sys::setClock({});
        EXPECT_EQ(rc, 0) << t.sErrMsg().toStdString();
        return stored();
    };
    db.insert("RIYOUSHA", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nIDNo", 7}});
    db.programFolder()->write("WENK.QOV", "");  // the full update writes iTourokuKbn too

    // The order matters: the reduced update writes B over the full A, then the full B overwrites
    // all, so fullB is the reference for every column the reduced one wrote.
    const QStringList fullA = update(1, false);
    const QStringList reducedB = update(2, true);
    const QStringList fullB = update(2, false);
    ASSERT_EQ(fullA.size(), qsizetype(columns.all().size()));
    ASSERT_EQ(reducedB.size(), fullA.size());
    ASSERT_EQ(fullB.size(), fullA.size());

    // Where the full update writes, A and B are stored apart (else the comparison below could
    // not fail there), and the fields left out are among those.
    const auto& full = patientwrites::updateFields(true, false);
    std::vector<int> written;
    // The full update's three statements together give every column it writes.
    for (const cols::Selection* s : {&full.first, &full.second, &full.third})
        written.insert(written.end(), s->begin(), s->end());
    for (int i : leftOut)
        EXPECT_TRUE(among(written, i)) << columns.columns()[size_t(i)].name.toStdString();
    size_t k = 0;
    for (int i : columns.all()) {
        const QString& name = columns.columns()[size_t(i)].name;
        // The key is skipped, since both sets store 7 there.
        if (i != key && among(written, i)) {
            EXPECT_NE(fullA[k].toStdString(), fullB[k].toStdString()) << name.toStdString();
        }
        // Fields left out must still hold A from the first full update; all the others must equal
        // what the full update stores of B.
        const QString& expected = among(leftOut, i) ? fullA[k] : fullB[k];
        EXPECT_EQ(reducedB[k].toStdString(), expected.toStdString()) << name.toStdString();
        ++k;
    }
}

TEST_F(PatientWriteTest, AnUpdateOfAnIdWithoutARowIsRefused) {
    // No row has id 404, so both updates are refused with a message naming the id.
    cD_RIYOUSHA r = patient(404);
    for (bool reduced : {false, true}) {
        const int16_t rc = reduced ? t.iDataUpdateDifferentBase(&r) : t.iDataUpdate(&r);
        EXPECT_EQ(rc, -1);
        EXPECT_TRUE(t.sErrMsg().contains(u"404")) << t.sErrMsg().toStdString();
    }
    EXPECT_EQ(t.iDataUpdate(nullptr), -1);
    EXPECT_EQ(t.sErrMsg(), QStringLiteral("RIYOUSHAが無効です。"));
}

TEST_F(PatientWriteTest, AnUpdateFailingInItsThirdStatement) {
    cD_RIYOUSHA r = patient(7);
    ASSERT_EQ(t.iDataInsert(&r), 0);
    // The trigger fires on the statement that writes iAnbunUmu, failing the update after the
    // statements before it.
    plant("BEFORE UPDATE OF iAnbunUmu ON RIYOUSHA");
    r.cName(QStringLiteral("新"));
    r.cAdress1(QStringLiteral("住所"));
    EXPECT_EQ(t.iDataUpdate(&r, 0, true), -1);
    // Inside its own transaction the earlier statements are undone and the old name stays.
    EXPECT_EQ(value("cName"), QStringLiteral("O'Brien 山田"));
    EXPECT_EQ(t.iDataUpdate(&r, 0, false), -1);
    // Without a transaction the statements that ran before the failure keep their changes.
    EXPECT_EQ(value("cName"), QStringLiteral("新"));
    EXPECT_EQ(value("cAdress1"), QStringLiteral("住所"));
}

TEST_F(PatientWriteTest, DeleteCascadesAndLogsOnlyADeletedPatient) {
    cD_RIYOUSHA r = patient(7);
    ASSERT_EQ(t.iDataInsert(&r), 0);
    // Each related table gets a row in branch 1 and in branch 2; the delete must remove only the
    // current base's rows.
    for (int eb : {1, 2}) {
        const QVariant e = eb;
        db.insert("RIYOUSHA_SUB", {{"iKyotenCd", 1}, {"iKyotenEb", e}, {"nIDNo", 7}});
        db.insert("RIYOUSHA_DOUI_REC", {{"iKyotenCd", 1}, {"iKyotenEb", e}, {"nIDNo", 7}});
        db.insert("STANDARD", {{"iKyotenCd", 1}, {"iKyotenEb", e}, {"nIDRiyoushaNo", 7}});
        db.insert("RIYOUSHA_JIYUU_MEISAI", {{"iKyotenCd", 1}, {"iKyotenEb", e}, {"nKanjaCd", 7}});
        db.insert("RIYOUSHA_MAP", {{"iKyotenCd", 1}, {"iKyotenEb", e}, {"nIDNo", 7}});
        db.insert("KANJA_KOUZA", {{"iKyotenCd", 1}, {"iKyotenEb", e}, {"iKanjaID", 7}});
    }
    // Only the id is passed, and the log takes its fields from this record, which is why it shows
    // an empty name and the default -1.
    cD_RIYOUSHA asPassed;
    asPassed.nIDNo(7);
    ASSERT_EQ(t.iData削除(&asPassed), 0) << t.sErrMsg().toStdString();
    for (const char* table : {"RIYOUSHA", "RIYOUSHA_SUB", "RIYOUSHA_DOUI_REC", "STANDARD",
                              "RIYOUSHA_JIYUU_MEISAI", "RIYOUSHA_MAP", "KANJA_KOUZA"})
        EXPECT_EQ(count(table), QString(table) == "RIYOUSHA" ? 0 : 1) << table;
    EXPECT_EQ(texts("SELECT iKyotenCd, iKyotenEb, nIDNo, cName, iSejutsuKubun, deleteLoginID "
                    "FROM RIYOUSHA_DELETE_LOG"),
              QStringList{"1|1|7||-1|u01"});
    // Nothing left to delete: no log row.
    ASSERT_EQ(t.iData削除(&asPassed), 0);
    EXPECT_EQ(count("RIYOUSHA_DELETE_LOG"), 1);
}

TEST_F(PatientWriteTest, ADeleteFailingAtTheAccountsUndoesEverythingInItsTransaction) {
    cD_RIYOUSHA r = patient(7);
    ASSERT_EQ(t.iDataInsert(&r), 0);
    db.insert("KANJA_KOUZA", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"iKanjaID", 7}});
    // The trigger fails the delete of the accounts, the step after the log row is written.
    plant("BEFORE DELETE ON KANJA_KOUZA");
    // In its own transaction the failure undoes the patient's delete and the log row too.
    EXPECT_EQ(t.iData削除(&r, 0, true), -1);
    EXPECT_EQ(count("RIYOUSHA"), 1);
    EXPECT_EQ(count("RIYOUSHA_DELETE_LOG"), 0);
    // Without a transaction the steps before the accounts keep their effect: the patient is gone
    // and the log row stays.
    EXPECT_EQ(t.iData削除(&r, 0, false), -1);
    EXPECT_EQ(count("RIYOUSHA"), 0);
    EXPECT_EQ(count("RIYOUSHA_DELETE_LOG"), 1);
    EXPECT_EQ(count("KANJA_KOUZA"), 1);
}

TEST_F(PatientWriteTest, BranchNumberOfAStem) {
    for (int id : {300, 301, 305, 3, 30})
        db.insert("RIYOUSHA", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nIDNo", id}});
    // Id 309 belongs to branch 2, so the branch 5 found for 301 and 399 comes from 305 in branch 1
    // only.
    db.insert("RIYOUSHA", {{"iKyotenCd", 1}, {"iKyotenEb", 2}, {"nIDNo", 309}});
    db.insert("RIYOUSHA", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nIDNo", 1200}});
    const struct {
        int32_t given;
        int32_t branch;
    } cases[] = {{301, 5}, {399, 5}, {1234, 0}, {12345, 0}, {1299, 0}};
    for (const auto& c : cases) EXPECT_EQ(t.iGetMaxKirikaeEdNo(c.given), c.branch) << c.given;
    // One- and two-digit values give -1.
    EXPECT_EQ(t.iGetMaxKirikaeEdNo(12), -1);
    EXPECT_EQ(t.iGetMaxKirikaeEdNo(1), -1);
}

TEST_F(PatientWriteTest, TheAge75CopyUnderANewId) {
    cD_RIYOUSHA r = patient(300);
    r.tExpireDay(QStringLiteral("2024/5/1"));
    r.cFMCode(0);
    ASSERT_EQ(t.iDataInsert(&r), 0);
    cD_RIYOUSHA c;
    c.nIDNo(301);
    // The copy's source is the patient named by nBeforeIDNo; the new row takes its id and
    // nAfterIDNo from this record.
    c.nBeforeIDNo(300);
    c.nAfterIDNo(9);
    // The copy is stamped with the program's clock.
    sys::setClock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
    const int16_t copied = t.iDataInsert_R75(&c);
    sys::setClock({});
    ASSERT_EQ(copied, 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(value("tUpDateTime", 301), "2024/05/06 07:08:09");
    EXPECT_EQ(value("cName", 301), QStringLiteral("O'Brien 山田"));
    EXPECT_EQ(value("nAfterIDNo", 301), "9");
    // tExpireDay is not carried over to the copy, and the source keeps its nAfterIDNo of 0.
    EXPECT_EQ(value("tExpireDay", 301), "NULL");
    EXPECT_EQ(value("cPcName", 301), "PC-1");
    EXPECT_EQ(value("nAfterIDNo", 300), "0");
    // A taken id fails on the key; a source that does not exist is refused.
    EXPECT_EQ(t.iDataInsert_R75(&c), -1);
    c.nIDNo(302);
    c.nBeforeIDNo(404);
    // A source that does not exist is refused with a message naming the id, and no row is added.
    EXPECT_EQ(t.iDataInsert_R75(&c), -1);
    EXPECT_TRUE(t.sErrMsg().contains(u"404"));
    EXPECT_EQ(count("RIYOUSHA"), 2);
}

}  // namespace

namespace {

class PersonCodeTest : public tablestest::TableFixture {
protected:
    // Pointing adodb_code.ini at the same database as adodb.ini makes the test database the
    // central one holding ACCNUMBER.
    void useCentral() {
        ASSERT_TRUE(QFile::copy(db.programFolder()->file("adodb.ini"),
                                db.programFolder()->file("adodb_code.ini")));
    }
    ui::MsgBoxScript boxes;
};

TEST_F(PersonCodeTest, DrawsTheNextCodeOfTheYear) {
    useCentral();
    db.exec("INSERT INTO ACCNUMBER (iHaitaFlg, iMaxNumber) VALUES (0, 240000041)");
    const struct {
        int16_t job, year;
        double code;
    } cases[] = {{5, 2024, 24500042}, {15, 24, 24500043}, {5, 2005, 5500001}, {5, 2005, 5500002}};
    for (const auto& c : cases) EXPECT_EQ(cT_RIYOUSHA::iHBK_FCODE_GET(c.job, c.year), c.code);
    // The two counters as left behind: 2005's after two draws and 2024's after two.
    EXPECT_EQ(texts("SELECT iHaitaFlg, iMaxNumber FROM ACCNUMBER ORDER BY iMaxNumber"),
              (QStringList{"0|50000002", "0|240000043"}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PersonCodeTest, AHeldYearAndAMissingFile) {
    // Without adodb_code.ini the draw fails and shows one box about the missing ini file.
    EXPECT_EQ(cT_RIYOUSHA::iHBK_FCODE_GET(5, 24), -1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(u"iHBK_FCODE_GET() でエラー\r\n指定されたIni"));
    useCentral();
    // iHaitaFlg 1 marks the year's row as held, so the draw is refused with the lock message and
    // the counter is not advanced.
    db.exec("INSERT INTO ACCNUMBER (iHaitaFlg, iMaxNumber) VALUES (1, 240000041)");
    EXPECT_EQ(cT_RIYOUSHA::iHBK_FCODE_GET(5, 24), -1);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].prompt,
              QStringLiteral("他のPCによりDBがロックされているためFコードを生成できません"));
    EXPECT_EQ(texts("SELECT iHaitaFlg, iMaxNumber FROM ACCNUMBER"), QStringList{"1|240000041"});
}

TEST_F(PersonCodeTest, AFailureLeavesNoNewYearHeld) {
    useCentral();
    db.exec(
        "CREATE TRIGGER planted BEFORE UPDATE OF iMaxNumber ON ACCNUMBER BEGIN SELECT "
        "RAISE(ABORT, 'planted failure'); END");
    // The failed counter update leaves no row behind, and after the trigger is dropped the year's
    // first code is drawn.
    EXPECT_EQ(cT_RIYOUSHA::iHBK_FCODE_GET(5, 24), -1);
    EXPECT_EQ(texts("SELECT COUNT(*) FROM ACCNUMBER"), QStringList{"0"});
    db.exec("DROP TRIGGER planted");
    EXPECT_EQ(cT_RIYOUSHA::iHBK_FCODE_GET(5, 24), 24500001);
}

}  // namespace

namespace {

// The insert's person-code step over the databases of PatientSites.
class PersonCodeStepTest : public PatientWriteTest {
protected:
    void SetUp() override {
        PatientWriteTest::SetUp();
        // The clock is fixed in 2024, so a code drawn here belongs to year 2024.
        sys::setClock([] { return QDateTime(QDate(2024, 6, 1), QTime(9, 0)); });
    }
    // A person already registered in `where` (the current base 1-1 unless another is given).
    static void registered(testsupport::TestDatabase& where, int id, QVariant code, int eb = 1,
                           const char* name = "O'Brien 山田") {
        where.insert("RIYOUSHA", {{"iKyotenCd", 1},
                                  {"iKyotenEb", eb},
                                  {"nIDNo", id},
                                  {"cName", QString::fromUtf8(name)},
                                  {"iSex", -1},
                                  {"tBirthday", "2024/04/01"},
                                  {"iSejutsuKubun", id % 2},
                                  {"cFMCode", code}});
    }
    QStringList prompts() {
        QStringList out;
        for (const ui::ShownBox& b : boxes.shown()) out << b.prompt;
        return out;
    }
    // Builds the central and site databases and writes WENK.QOV, which turns on the person-code
    // step of the insert.
    tablestest::PatientSites sites{db};
    testsupport::TestDatabase& central = sites.central;
    testsupport::TestDatabase& siteA = sites.siteA;
    testsupport::TestDatabase& siteB = sites.siteB;
};

TEST_F(PersonCodeStepTest, TheSamePersonInThisBaseIsOffered) {
    registered(db, 3, 23500007);
    registered(db, 4, 23500008, 2);  // another base of this database: not searched here
    registered(db, 5, 0);            // no code: not offered
    boxes.answer(ui::vbYes);
    cD_RIYOUSHA r = patient(7);  // "2024/4/1" finds the stored 2024/04/01
    ASSERT_EQ(t.iDataInsert(&r), 0) << t.sErrMsg().toStdString();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              QStringLiteral("同一のご利用者と思われる方が既に登録されています。　\r\r"
                             "　利用者氏名　：　3 O'Brien 山田 様\r"
                             "　データベース：　この拠点\r\r"
                             "　施術の内容　：　鍼・灸\r\r"
                             "　Ｆコード№　：　23500007\r\r"
                             "※※　Ｆコードを引継いでもよろしいですか？　※※"));
    EXPECT_EQ(boxes.shown()[0].style, ui::vbYesNo | ui::vbExclamation);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("利用者登録"));
    EXPECT_EQ(r.cFMCode(), 23500007);
    EXPECT_EQ(value("cFMCode"), "23500007");
    // A carried-over code is stored with iTourokuKbn 1.
    EXPECT_EQ(value("iTourokuKbn"), "1");
    // A code taken from an earlier registration draws nothing from the central counter.
    EXPECT_EQ(count("ACCNUMBER"), 0);
}

TEST_F(PersonCodeStepTest, TheSiteDatabasesInTheirOrderThenANewCode) {
    registered(siteA, 11, 22500001);
    registered(siteB, 12, 22500002);
    // Same base and same birthday, but another name: this person is never offered.
    registered(siteB, 13, 22500003, 1, "別人");
    const struct {
        std::vector<int> answers;
        QStringList labels;  // the databases offered, in order
        int32_t code;
    } cases[] = {
        {{ui::vbYes}, {"サイトA"}, 22500001},
        {{ui::vbNo, ui::vbYes}, {"サイトA", "サイトB"}, 22500002},
        {{ui::vbNo, ui::vbNo}, {"サイトA", "サイトB"}, 24500001},  // drawn: job 5, this year
    };
    int id = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        boxes.clear();
        // Each answer is taken by the next box shown; a No moves on to the next site database in
        // ALLDB order.
        for (int a : c.answers) boxes.answer(a);
        cD_RIYOUSHA r = patient(++id);
        ASSERT_EQ(t.iDataInsert(&r), 0) << t.sErrMsg().toStdString();
        QStringList labels;
        for (const QString& p : prompts())
            labels << p.section(QStringLiteral("データベース：　"), 1).section(u'\r', 0, 0);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(r.cFMCode(), c.code);
        EXPECT_EQ(value("cFMCode", id), QString::number(c.code));
        db.exec("DELETE FROM RIYOUSHA");  // else offered from this base in the next case
    }
    // Only the last case drew a code, so the counter stands at its first value.
    EXPECT_EQ(central.queryValue("SELECT iMaxNumber FROM ACCNUMBER").toInt(), 240000001);
    // The unusable names were never run: the site's table is still there.
    EXPECT_EQ(siteB.queryValue("SELECT COUNT(*) FROM RIYOUSHA").toInt(), 2);
}

TEST_F(PersonCodeStepTest, NoSearchForTheReservedId) {
    registered(db, 3, 23500007);
    // For the id 99999999 no search is made and no box is shown; the code is written as 0 whatever
    // the record held.
    cD_RIYOUSHA r = patient(99999999);
    r.cFMCode(5);
    ASSERT_EQ(t.iDataInsert(&r), 0);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(r.cFMCode(), 0);
    EXPECT_EQ(value("cFMCode", 99999999), "0");
    EXPECT_EQ(value("iTourokuKbn", 99999999), "1");
}

TEST_F(PersonCodeStepTest, AnUnreadableCentralDatabaseStopsTheInsert) {
    const QString prefix = QStringLiteral("iDataInsert() でエラー\r\n");
    const struct {
        const char* what;
        std::function<void()> spoil;
        QString starts;
    } cases[] = {
        {"no file", [&] { QFile::remove(db.programFolder()->file("adodb_code.ini")); },
         prefix + QStringLiteral("指定されたIni")},
        {"empty string",
         [&] { db.programFolder()->write("adodb_code.ini", "[接続情報]\r\n接続情報=\r\n"); },
         prefix + QStringLiteral("接続文字列取得できません。")},
        {"no site list", [&] { central.exec("DROP TABLE ALLDB"); }, prefix},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        boxes.clear();
        // Leaves an error text in place; the failed insert below must not replace it.
        EXPECT_EQ(t.iDataUpdate(nullptr), -1);  // an earlier text, left in place
        cD_RIYOUSHA r = patient(7);
        EXPECT_EQ(t.iDataInsert(&r), -1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(c.starts))
            << boxes.shown()[0].prompt.toStdString();
        // A critical box reports the failure, and no row is written.
        EXPECT_EQ(boxes.shown()[0].style, ui::vbCritical);
        EXPECT_EQ(t.sErrMsg(), QStringLiteral("RIYOUSHAが無効です。"));
        EXPECT_EQ(count("RIYOUSHA"), 0);
    }
}

TEST_F(PersonCodeStepTest, AFailedDrawingStoresThePatientWithoutACode) {
    central.exec(
        "CREATE TRIGGER planted BEFORE INSERT ON ACCNUMBER BEGIN SELECT RAISE(ABORT, "
        "'planted failure'); END");
    cD_RIYOUSHA r = patient(7);
    ASSERT_EQ(t.iDataInsert(&r), 0);
    // The failed draw shows its own error and then a notice that the insert continues, and the
    // patient is stored with code 0.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(u"iHBK_FCODE_GET() でエラー"));
    EXPECT_EQ(boxes.shown()[1].prompt,
              QStringLiteral("Ｆコードの取得に失敗しました。処理を継続します。"));
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("コード取得エラー"));
    EXPECT_EQ(value("cFMCode"), "0");
}

TEST_F(PersonCodeStepTest, ACodeDrawnForAFailedInsertStaysUsed) {
    plant("BEFORE UPDATE OF iAnbunUmu ON RIYOUSHA");
    cD_RIYOUSHA r = patient(7);
    // The code is drawn before the row is written, so the failed insert still uses up 24500001,
    // and the record keeps it.
    EXPECT_EQ(t.iDataInsert(&r), -1);
    EXPECT_EQ(r.cFMCode(), 24500001);
    EXPECT_EQ(count("RIYOUSHA"), 0);
    EXPECT_EQ(central.queryValue("SELECT iMaxNumber FROM ACCNUMBER").toInt(), 240000001);
}

}  // namespace
