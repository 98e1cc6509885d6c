// The configurable patient list over the tables its column kinds join in: care manager,
// care office, the facility of the address in use, the doctor's facility, staff members 2
// to 5 and the failure-support code, each kind's cell for a patient who has the row and
// for one who has none; and the phone condition, whose text is matched as typed.
#include <gtest/gtest.h>

#include "patient_example.h"
#include "patient_list_fixture.h"

namespace {

class PatientGridKindsTest : public tablestest::PatientListFixture {
protected:
    void staff(int id, const char* name, int cd = 1) {
        db.insert("STAFF", {{"iKyotenCd", cd}, {"iKyotenEb", 1}, {"nIDNo", id}, {"cName", name}});
    }
    void facility(int id, const char* name) {
        db.insert("SISETSU",
                  {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nIDNo", id}, {"cShamei1", name}});
    }
};

TEST_F(PatientGridKindsTest, EachKindShowsItsJoinedRowsCell) {
    patient(1, {{"cName", "山田"},
                {"iSejutsuKubun", 0},
                {"nTantou2", 12},
                {"nTantou3", 13},
                {"nTantou4", 14},
                {"nTantou5", 15}});
    patient(2, {{"cName", "川野"}, {"iSejutsuKubun", 1}});  // no sub row, no staff
    sub(1, {{"iCareCd", 5},
            {"iCareSisetsuCd", 60},
            {"iAddressSet", 1},
            {"iAddressSisetsuCd", 70},
            {"iAddressSisetsuCd2", 71},
            {"iIsiCd", "8"},
            {"iFailureSupportType", 2},
            {"iCareType", 2}});
    db.insert("CAREMANE", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nIDNo", 5}, {"cName", "ケア五"}});
    facility(60, "事業所六十");
    facility(70, "住所一の施設");
    facility(71, "住所二の施設");
    facility(80, "医院八十");
    db.insert("DOCTOR", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"cIDno", "8"}, {"iSisetsuCode", 80}});
    for (int id : {12, 13, 14, 15}) {
        staff(id, QStringLiteral("担当%1").arg(id).toUtf8().constData());
        staff(id, "他拠点", 2);  // the same number at another base: not joined
    }
    db.insert("CODE", {{"iBunrui", 9}, {"nIDNo", 2}, {"cName", "支援二"}});
    db.insert("CODE", {{"iBunrui", 8}, {"nIDNo", 2}, {"cName", "介護二"}});

    struct Case {
        const char* line;  // of "FieldSet01.ini"
        const char* cell;  // of patient 1; patient 2 has none
    } const cases[] = {
        {"1,ケアマネ,cName,1,1,2", "ケア五"},
        {"1,事業所,cShamei1,1,1,3", "事業所六十"},
        {"1,住所の施設,cShamei1,1,1,5", "住所二の施設"},
        {"1,医師の施設,cShamei1,1,1,7", "医院八十"},
        {"1,担当2,a,1,1,11", "担当12"},
        {"1,担当3,b,1,1,12", "担当13"},
        {"1,担当4,c,1,1,13", "担当14"},
        {"1,担当5,d,1,1,14", "担当15"},
        {"1,支援,e,1,1,16", "支援二"},
    };
    QString lines =
        QStringLiteral("1,ID,nIDNo,1,1,0\r\n1,氏名,cName,1,1,0\r\n1,区分,iSejutsuKubun,1,1,0\r\n");
    for (const Case& c : cases) lines += QString::fromUtf8(c.line) + QStringLiteral("\r\n");
    db.programFolder()->write("FieldSet01.ini", lines);
    const cD_RIYOUSHA d = testsupport::anyPatient();
    ASSERT_EQ(t.iDataReadGrid(&d), 0) << t.sErrMsg().toStdString();
    ASSERT_EQ(ids(), (QList<int>{1, 2}));
    int j = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(gGridData(0, j).toStdString(), c.cell);
        EXPECT_EQ(gGridData(1, j).toStdString(), "");
        ++j;
    }
}

TEST_F(PatientGridKindsTest, ThePhoneNumberIsMatchedAsTyped) {
    patient(1, {{"cName", "山田"}, {"iSejutsuKubun", 0}, {"cTelNo", "03-1234-5678"}});
    struct Case {
        const char* phone;
        QList<int> found;
    } const cases[] = {
        {"03-1234", {1}}, {"0312345678", {1}},  // without the hyphens stored
        {"03_1234", {}},                        // no wildcard of LIKE: a character of its own
        {"03%5678", {}},  {"[0]3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phone);
        cD_RIYOUSHA d = testsupport::anyPatient();
        d.cTelNo(QString::fromUtf8(c.phone));
        ASSERT_EQ(t.iDataReadGrid(&d), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), c.found);
    }
}

}  // namespace
