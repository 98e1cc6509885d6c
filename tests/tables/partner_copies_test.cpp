// Carrying a changed partner into the rows that keep copies of it: the care manager and the
// doctor into their patients, a facility into its patients, care managers, consultants and
// doctors; which rows change and which stay, and what a failing statement leaves behind with
// and without transactions of the operation's own. And the facility delete with its log row.
#include <gtest/gtest.h>

#include "platform/sys/clock.h"
#include "platform/ui/msgbox.h"
#include "table_fixture.h"
#include "tables/cT_CAREMANE.h"
#include "tables/cT_DOCTOR.h"
#include "tables/cT_SISETSU.h"

namespace {

// kOld seeds every patient's stamp, and kNow is the text of the clock set in SetUp, so stamped()
// lists exactly the patients that a call touched.
const char* const kOld = "2024/01/01 00:00:00";
const char* const kNow = "2024/04/15 13:45:30";

class PartnerCopiesTest : public tablestest::TableFixture {
protected:
    // The clock is set before the base SetUp. Care manager 1010001 is named by 1-101 and 2-101.
    // Referrer 12 is named by those two, while 1-102 names 7. Doctor "9" is 1-101's first doctor
    // and 2-101's second, and "10" is the first doctor of 1-102 and the second of 1-101. Patient
    // 103 has no RIYOUSHA_SUB row.
    void SetUp() override {
        sys::setClock([] { return QDateTime(QDate(2024, 4, 15), QTime(13, 45, 30)); });
        TableFixture::SetUp();
        patient(1, 101, 1010001, 12, "9", "10");
        patient(1, 102, 1010002, 7, "10", {});
        patient(2, 101, 1010001, 12, {}, "9");
        db.insert("RIYOUSHA", {{"iKyotenCd", 1},
                               {"iKyotenEb", 1},
                               {"nIDNo", 103},
                               {"tUpDateTime", QString::fromLatin1(kOld)}});
        ASSERT_EQ(care.iInit(ado), 0);
        ASSERT_EQ(doctor.iInit(ado), 0);
        ASSERT_EQ(facility.iInit(ado), 0);
    }
    void patient(int cd, int id, int careMane, int referrer, const QVariant& doctor1,
                 const QVariant& doctor2) {
        db.insert("RIYOUSHA", {{"iKyotenCd", cd},
                               {"iKyotenEb", 1},
                               {"nIDNo", id},
                               {"cDouiIsiName1", "old1"},
                               {"cDouiIsiName2", "old2"},
                               {"tUpDateTime", QString::fromLatin1(kOld)}});
        db.insert("RIYOUSHA_SUB", {{"iKyotenCd", cd},
                                   {"iKyotenEb", 1},
                                   {"nIDNo", id},
                                   {"iCareCd", careMane},
                                   {"cCareName", "oldcare"},
                                   {"iCareSisetsuCd", 0},
                                   {"iSyoukaiSisetsuCd", referrer},
                                   {"iIsiCd", doctor1},
                                   {"iIsiCd2", doctor2}});
    }
    // Makes every change of `column` in `table` fail (a trigger of the test's own).
    void failUpdatesOf(const QString& table, const QString& column) {
        // %1 is the table and %2 the column. BEFORE UPDATE OF fires only for statements that set
        // that column, and the fixed name lets tests DROP TRIGGER planted.
        db.exec(QStringLiteral("CREATE TRIGGER planted BEFORE UPDATE OF %2 ON %1 BEGIN SELECT "
                               "RAISE(ABORT, 'planted failure'); END")
                    .arg(table, column));
    }
    // The patients (base-id) whose tUpDateTime is the test's clock.
    QStringList stamped() {
        return texts(QStringLiteral("SELECT iKyotenCd || '-' || nIDNo FROM RIYOUSHA WHERE "
                                    "tUpDateTime = '%1' ORDER BY iKyotenCd, nIDNo")
                         .arg(QString::fromLatin1(kNow)));
    }

    cT_CAREMANE care;
    cT_DOCTOR doctor;
    cT_SISETSU facility;
};

// Every RIYOUSHA_SUB row with iCareCd 1010001 takes the new name, phone and facility code in both
// bases, while 1-102 stays as it was. The quote in the name survives, and only those two patients
// are stamped.
TEST_F(PartnerCopiesTest, CareManagerIntoItsPatients) {
    cD_CAREMANE cm;
    cm.nIDNo(1010001);
    cm.cName(QStringLiteral("新名's"));
    cm.cTelNo(QStringLiteral("03-9"));
    cm.nSisetsuCode(12);
    ASSERT_EQ(care.iDataUpdate_ToRiyousha(&cm, 0), 0) << care.sErrMsg().toStdString();
    EXPECT_EQ(
        texts("SELECT iKyotenCd, nIDNo, cCareName, cCareTelNo, iCareSisetsuCd FROM "
              "RIYOUSHA_SUB ORDER BY iKyotenCd, nIDNo"),
        (QStringList{"1|101|新名's|03-9|12", "1|102|oldcare|NULL|0", "2|101|新名's|03-9|12"}));
    EXPECT_EQ(stamped(), (QStringList{"1-101", "2-101"}));
    // The office wins over the facility when it is set.
    cm.iJigyosyoCode(7);
    ASSERT_EQ(care.iDataUpdate_ToRiyousha(&cm, 0), 0);
    EXPECT_EQ(texts("SELECT DISTINCT iCareSisetsuCd FROM RIYOUSHA_SUB WHERE iCareCd = 1010001"),
              QStringList{"7"});

    // With its own transaction a failing second statement undoes the first; without, the
    // first stays for the caller to decide.
    failUpdatesOf("RIYOUSHA", "tUpDateTime");
    cm.cName(QStringLiteral("third"));
    EXPECT_EQ(care.iDataUpdate_ToRiyousha(&cm, 0, true), -1);
    EXPECT_TRUE(care.sErrMsg().contains(u"planted failure")) << care.sErrMsg().toStdString();
    EXPECT_EQ(texts("SELECT COUNT(*) FROM RIYOUSHA_SUB WHERE cCareName = 'third'"),
              QStringList{"0"});
    EXPECT_EQ(care.iDataUpdate_ToRiyousha(&cm, 0, false), -1);
    EXPECT_EQ(texts("SELECT COUNT(*) FROM RIYOUSHA_SUB WHERE cCareName = 'third'"),
              QStringList{"2"});
}

// Doctor "9" is written into the first consent fields where iIsiCd is 9, and into the second where
// iIsiCd2 is 9. Each pair is written and stamped on its own.
TEST_F(PartnerCopiesTest, DoctorIntoTheConsentDoctorFieldsInTwoSteps) {
    cD_DOCTOR d;
    d.cIDno(QStringLiteral("9"));
    d.cName(QStringLiteral("医師9"));
    d.cKikan(QStringLiteral("K'9"));
    d.cAddress1(QStringLiteral("A9"));
    d.cAddress2(QStringLiteral("B9"));
    const QString fields = QStringLiteral(
        "SELECT iKyotenCd || '-' || nIDNo, cDouiIsiName1, cDouiIsiKikan1, cDouiIsiAdd1, "
        "cDouiIsiName2, cDouiIsiKikan2, cDouiIsiAdd2 FROM RIYOUSHA WHERE nIDNo <> 103 ORDER BY "
        "iKyotenCd, nIDNo");
    const QStringList before = texts(fields);

    // The second statement pair fails: with own transactions the first pair is committed.
    failUpdatesOf("RIYOUSHA", "cDouiIsiName2");
    EXPECT_EQ(doctor.iDataUpdate_ToRiyousha(&d, 0, true), -1);
    EXPECT_EQ(texts(fields),
              (QStringList{"1-101|医師9|K'9|A9|old2|NULL|NULL", before[1], before[2]}));
    EXPECT_EQ(stamped(), QStringList{"1-101"});

    db.exec("DROP TRIGGER planted");
    // Once the trigger is dropped, 2-101's second fields are written. 1-101's second fields stay
    // "old2", because its second doctor is "10", not "9".
    ASSERT_EQ(doctor.iDataUpdate_ToRiyousha(&d, 0, true), 0) << doctor.sErrMsg().toStdString();
    EXPECT_EQ(texts(fields), (QStringList{"1-101|医師9|K'9|A9|old2|NULL|NULL", before[1],
                                          "2-101|old1|NULL|NULL|医師9|K'9|A9"}));
    EXPECT_EQ(stamped(), (QStringList{"1-101", "2-101"}));

    // A doctor whom nobody names changes nothing.
    d.cIDno(QStringLiteral("404"));
    const QStringList now = texts(fields);
    ASSERT_EQ(doctor.iDataUpdate_ToRiyousha(&d, 0), 0);
    EXPECT_EQ(texts(fields), now);
}

// Only patients that name facility 12 as their referrer get its phone, so 1-102, which names 7,
// stays NULL.
TEST_F(PartnerCopiesTest, FacilityIntoItsReferringPatientsCareManagersAndConsultants) {
    db.insert("CAREMANE", {{"nIDNo", 1010001}, {"iSisetsuCode", 12}, {"cName", "cm1"}});
    db.insert("CAREMANE",
              {{"nIDNo", 1010002}, {"iSisetsuCode", 7}, {"iJigyosyoCode", 12}, {"cTelNo", "x"}});
    db.insert("SOUDAN", {{"nIDNo", 1}, {"iSisetsuCode", 12}});
    db.insert("SOUDAN", {{"nIDNo", 2}, {"iSisetsuCode", 7}});
    cD_SISETSU f;
    f.nIDNo(12);
    f.cShamei1(QStringLiteral("施設'12"));
    f.cShameiKana1(QStringLiteral("ｼｾﾂ"));
    f.cYubinNo(QStringLiteral("100-0001"));
    f.cAddress1(QStringLiteral("住所1"));
    f.cTelNo(QStringLiteral("03-12"));
    f.cFaxNo(QString());

    ASSERT_EQ(facility.iDataUpdate_ToRiyousha(&f, 0, true), 0) << facility.sErrMsg().toStdString();
    EXPECT_EQ(texts("SELECT iKyotenCd || '-' || nIDNo, cSyoukaiTelNo FROM RIYOUSHA_SUB ORDER BY "
                    "iKyotenCd, nIDNo"),
              (QStringList{"1-101|03-12", "1-102|NULL", "2-101|03-12"}));
    EXPECT_EQ(stamped(), (QStringList{"1-101", "2-101"}));

    // The stamps are reset so that the next check shows ToCareMane stamping the patients of its
    // care managers again.
    db.exec(QStringLiteral("UPDATE RIYOUSHA SET tUpDateTime = '%1'").arg(kOld));
    // Only care manager 1010001, whose iSisetsuCode is 12, is updated; 1010002 names 12 only in
    // iJigyosyoCode and is left. Fields the record leaves unset or null are written as empty
    // strings, and its patients get the phone but keep cCareName.
    ASSERT_EQ(facility.iDataUpdate_ToCareMane(&f, 0), 0) << facility.sErrMsg().toStdString();
    EXPECT_EQ(texts("SELECT nIDNo, cYubinNo, cAdress1, cAdress2, cTelNo, cFaxNo, tUpDateTime FROM "
                    "CAREMANE ORDER BY nIDNo"),
              (QStringList{QStringLiteral("1010001|100-0001|住所1||03-12||") + kNow,
                           "1010002|NULL|NULL|NULL|x|NULL|NULL"}));
    EXPECT_EQ(texts("SELECT iKyotenCd || '-' || nIDNo, cCareName, cCareTelNo FROM RIYOUSHA_SUB "
                    "ORDER BY iKyotenCd, nIDNo"),
              (QStringList{"1-101|oldcare|03-12", "1-102|oldcare|NULL", "2-101|oldcare|03-12"}));
    EXPECT_EQ(stamped(), (QStringList{"1-101", "2-101"}));

    // With the patient tables emptied, this step shows only the effect on SOUDAN: row 1 (facility
    // 12) is rewritten and row 2 (facility 7) stays NULL.
    db.exec("DELETE FROM RIYOUSHA; DELETE FROM RIYOUSHA_SUB");
    ASSERT_EQ(facility.iDataUpdate_ToSoudan(&f, 0, true), 0) << facility.sErrMsg().toStdString();
    EXPECT_EQ(texts("SELECT nIDNo, cKikan, cKikanKana, cYubinNo, cAdress1, cTelNo, tUpDateTime "
                    "FROM SOUDAN ORDER BY nIDNo"),
              (QStringList{QStringLiteral("1|施設'12|ｼｾﾂ|100-0001|住所1|03-12|") + kNow,
                           "2|NULL|NULL|NULL|NULL|NULL|NULL"}));
}

// Doctors 9 and 10 belong to facility 5 and doctor 11 to facility 6. Patients are matched through
// their doctors: for the first fields 1-101 names 9 and 1-102 names 10, and for the second fields
// 1-101 names 10 and 2-101 names 9.
TEST_F(PartnerCopiesTest, MedicalInstitutionIntoItsDoctorsAndTheirPatients) {
    db.insert("DOCTOR", {{"cIDno", "9"}, {"iSisetsuCode", 5}});
    db.insert("DOCTOR", {{"cIDno", "10"}, {"iSisetsuCode", 5}});
    db.insert("DOCTOR", {{"cIDno", "11"}, {"iSisetsuCode", 6}, {"cKikan", "other"}});
    cD_SISETSU f;
    f.nIDNo(5);
    f.cShamei1(QStringLiteral("病院"));
    f.cAddress1(QStringLiteral("住所"));
    f.cAddress2(QStringLiteral("二行目"));
    const QString consentFields = QStringLiteral(
        "SELECT iKyotenCd || '-' || nIDNo, cDouiIsiKikan1, cDouiIsiAdd1, cDouiIsiKikan2, "
        "cDouiIsiAdd2 FROM RIYOUSHA WHERE nIDNo <> 103 ORDER BY iKyotenCd, nIDNo");

    // Statement 4 fails: the doctors and the first consentFields are committed, the second
    // consentFields not.
    failUpdatesOf("RIYOUSHA", "cDouiIsiKikan2");
    EXPECT_EQ(facility.iDataUpdate_ToRiyousha_Iryou(&f, 0, true), -1);
    EXPECT_EQ(texts(consentFields),
              (QStringList{"1-101|病院|住所|NULL|NULL", "1-102|病院|住所|NULL|NULL",
                           "2-101|NULL|NULL|NULL|NULL"}));
    EXPECT_EQ(texts("SELECT cIDno, cKikan, cAddress2 FROM DOCTOR ORDER BY cIDno"),
              (QStringList{"10|病院|二行目", "11|other|NULL", "9|病院|二行目"}));

    // On the retry the second consent fields reach 1-101 and 2-101, and all three patients end up
    // stamped.
    db.exec("DROP TRIGGER planted");
    ASSERT_EQ(facility.iDataUpdate_ToRiyousha_Iryou(&f, 0, true), 0)
        << facility.sErrMsg().toStdString();
    EXPECT_EQ(texts(consentFields),
              (QStringList{"1-101|病院|住所|病院|住所", "1-102|病院|住所|NULL|NULL",
                           "2-101|NULL|NULL|病院|住所"}));
    EXPECT_EQ(stamped(), (QStringList{"1-101", "1-102", "2-101"}));
}

// Facility 5 exists under a stored name, and gKyotenCd is 3, so the log rows show base 3 and the
// caller's name rather than the stored one. The boxes member records every message box.
class FacilityDeleteTest : public PartnerCopiesTest {
protected:
    void SetUp() override {
        PartnerCopiesTest::SetUp();
        db.insert("SISETSU", {{"nIDNo", 5}, {"cShamei1", "stored name"}});
        gKyotenCd = 3;
    }
    QStringList log() {
        return texts(
            "SELECT nIDNo, iKyotenCd, iKyotenEb, cShamei1, deleteLoginID, deleteDate "
            "FROM SISETSU_DELETE_LOG");
    }
    int facilities() { return db.queryValue("SELECT COUNT(*) FROM SISETSU").toInt(); }
    ui::MsgBoxScript boxes;
};

TEST_F(FacilityDeleteTest, LogsWhoDeletedOnlyWhenARowWentAway) {
    // The first LoginId in the file, u01, is logged; the u02 on the second line is not.
    db.programFolder()->write("loginuser.qov",
                              "[UserName]=山田,[LoginId]=u01,[Other]=x\r\n[LoginId]=u02\r\n");
    cD_SISETSU f;
    f.nIDNo(5);
    f.cShamei1(QStringLiteral("the caller's name"));
    ASSERT_EQ(facility.iData削除(&f, 0, true), 0) << facility.sErrMsg().toStdString();
    EXPECT_EQ(facilities(), 0);
    EXPECT_EQ(log(), QStringList{QStringLiteral("5|3|1|the caller's name|u01|") + kNow});
    // No row, no log row.
    ASSERT_EQ(facility.iData削除(&f, 0, true), 0);
    EXPECT_EQ(log().size(), 1);
    EXPECT_TRUE(boxes.shown().empty());
}

// When the file has no LoginId key, "" is logged and no box is shown. When the file is missing,
// "-1" is logged and one critical box is shown, yet both deletes return 0.
TEST_F(FacilityDeleteTest, TheLoginIdWhenTheFileHasNoneOrIsMissing) {
    cD_SISETSU f;
    f.nIDNo(5);
    db.programFolder()->write("loginuser.qov", "[UserName]=山田\r\n");
    ASSERT_EQ(facility.iData削除(&f, 0), 0);
    db.insert("SISETSU", {{"nIDNo", 5}});
    QFile::remove(db.programFolder()->file("loginuser.qov"));
    ASSERT_EQ(facility.iData削除(&f, 0), 0);
    EXPECT_EQ(texts("SELECT deleteLoginID FROM SISETSU_DELETE_LOG"), (QStringList{"", "-1"}));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              QStringLiteral("ログイン情報取得時にエラーが発生しました。"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("予想外のエラー"));
    EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
}

// The log insert is refused. With its own transaction the delete is undone and the facility
// remains. Without one, the row is already gone and the result is still -1.
TEST_F(FacilityDeleteTest, AFailingLogRowUndoesTheDeleteInItsOwnTransaction) {
    db.programFolder()->write("loginuser.qov", "[LoginId]=u01\r\n");
    db.exec(
        "CREATE TRIGGER planted BEFORE INSERT ON SISETSU_DELETE_LOG BEGIN SELECT "
        "RAISE(ABORT, 'planted failure'); END");
    cD_SISETSU f;
    f.nIDNo(5);
    EXPECT_EQ(facility.iData削除(&f, 0, true), -1);
    EXPECT_TRUE(facility.sErrMsg().contains(u"planted failure"));
    EXPECT_EQ(facilities(), 1);
    EXPECT_EQ(facility.iData削除(&f, 0, false), -1);
    EXPECT_EQ(facilities(), 0);  // the caller's to roll back
}

}  // namespace
