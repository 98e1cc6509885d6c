// The fixed-column patient list: its conditions (the id alone when set), the join of the
// insurance kind's short name, and the 22 fields of each record with their conversions.
#include <gtest/gtest.h>

#include <functional>

#include "patient_example.h"
#include "platform/sys/clock.h"
#include "table_fixture.h"
#include "tables/cT_RIYOUSHA.h"

namespace {

using Values = testsupport::TestDatabase::Values;

// Each case reads from four patients and one insurance row set up afresh; patient 3's expiry lies
// before the clock's day and patient 4 sits at base 2, and neither appears in a default read.
class PatientFixedListTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // The table must be initialised on the fixture's connection before any read; a nonzero
        // result stops the case here.
        ASSERT_EQ(t.iInit(ado), 0);
        // With today fixed at 2024/05/10, patient 1 (born 1944/05/10) is exactly 80, patient 2
        // (born 1943/05/10) is 81 and patient 3 (born 1943/05/11) is still 80, so the age case
        // finds 1 and 3.
        sys::setClock([] { return QDateTime(QDate(2024, 5, 10), QTime(9, 0)); });
        // The padded name and phone show that the read trims them, and 40000 in iAnbunUmu and
        // iOuryouKyoka lies above 32767, so both read back as 0.
        patient(1, {{"cName", " 山田 "},
                    {"cNameKana", "ﾔﾏﾀﾞ"},
                    {"iSejutsuKubun", 0},
                    {"iSex", 1},
                    {"iHoken", 1},
                    {"tBirthday", "1944/05/10 00:00:00"},
                    {"cAdress2", "芝1-1"},
                    {"iAnbunUmu", 40000},
                    {"iKihonRyou", 3},
                    {"iOuryouKyoka", 40000},
                    {"nTantou", 10},
                    {"cTelNo", " 03 "},
                    {"nBeforeIDNo", 4},
                    {"tDouiKaryoE1", "2024/06/01 00:00:00"},
                    {"cHokenNo", "123"}});
        // The apostrophe checks that a name condition holding a quote still finds its patient.
        patient(2, {{"cName", "O'Brien"},
                    {"iSejutsuKubun", 1},
                    {"iSex", 2},
                    {"iHoken", 9},
                    {"tBirthday", "1943/05/10 00:00:00"},
                    {"nSyoukai", 3},
                    {"iTenki", 5}});
        patient(3, {{"cName", "終了"},
                    {"tExpireDay", "2024/01/01 00:00:00"},
                    {"tBirthday", "1943/05/11 00:00:00"}});
        patient(4, {{"cName", "other base"}}, 2);
        // Only iHoken 1 has a row, so patient 1 gets the padded short name and patient 2 (iHoken
        // 9) an empty one.
        db.insert("HOKEN", {{"iType", 1}, {"cRyaku", " 国保 "}});
    }
    void patient(int id, Values more, int cd = 1) {
        // Base code and branch 1-1 and the id come first and the case's own values follow; patient
        // 4 passes cd 2.
        db.insert("RIYOUSHA", Values{{"iKyotenCd", cd}, {"iKyotenEb", 1}, {"nIDNo", id}} + more);
    }
    QList<int> ids() const { return tablestest::idsOf(t, &cT_RIYOUSHA::clsRIYOUSHA); }
    static cD_RIYOUSHA open() { return testsupport::anyPatient(); }
    cT_RIYOUSHA t;
};

// The id case sets a name that matches nobody and still finds ended patient 3 without iSejutuEnd,
// so a set id replaces every other condition; the insurer number "2" finds patient 1's "123", a
// part of it.
TEST_F(PatientFixedListTest, ConditionsOfTheExample) {
    struct Case {
        const char* what;
        std::function<void(cD_RIYOUSHA&)> example;
        QList<int> found;
    } const cases[] = {
        {"the current base's patients still treated", {}, {1, 2}},
        {"ended ones too", [](cD_RIYOUSHA& d) { d.iSejutuEnd(1); }, {1, 2, 3}},
        {"a fresh record finds nobody", [](cD_RIYOUSHA& d) { d = cD_RIYOUSHA(); }, {}},
        {"the id alone counts", [](cD_RIYOUSHA& d) { d.nIDNo(3), d.cName("nobody"); }, {3}},
        {"name with a quote", [](cD_RIYOUSHA& d) { d.cName("O'B"); }, {2}},
        {"kana", [](cD_RIYOUSHA& d) { d.cNameKana("ﾔﾏ"); }, {1}},
        {"treatment kind", [](cD_RIYOUSHA& d) { d.iSejutsuKubun(1); }, {2}},
        {"address 2", [](cD_RIYOUSHA& d) { d.cAdress2("芝"); }, {1}},
        {"exactly 80 today", [](cD_RIYOUSHA& d) { d.nAge(80), d.iSejutuEnd(1); }, {1, 3}},
        {"staff", [](cD_RIYOUSHA& d) { d.nTantou(10); }, {1}},
        {"sex", [](cD_RIYOUSHA& d) { d.iSex(2); }, {2}},
        {"insurance", [](cD_RIYOUSHA& d) { d.iHoken(1); }, {1}},
        {"birth month", [](cD_RIYOUSHA& d) { d.tBirthday("-05-"), d.iSejutuEnd(1); }, {1, 2, 3}},
        {"insurer number", [](cD_RIYOUSHA& d) { d.cHokenNo("2"); }, {1}},
        {"referrer", [](cD_RIYOUSHA& d) { d.nSyoukai(3); }, {2}},
        {"outcome", [](cD_RIYOUSHA& d) { d.iTenki(5); }, {2}},
    };
    // Each case starts from the open condition record and edits it; a case with no function reads
    // that record as it is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cD_RIYOUSHA d = open();
        if (c.example) c.example(d);
        // On failure the table's error text is printed with the assertion.
        ASSERT_EQ(t.iDataReadGrid_BK(&d), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), c.found);
    }
}

TEST_F(PatientFixedListTest, TheTwentyTwoFieldsAndTheirConversions) {
    cD_RIYOUSHA d = open();
    ASSERT_EQ(t.iDataReadGrid_BK(&d), 0) << t.sErrMsg().toStdString();
    // The first record is patient 1, the padded entry of the fixture.
    const auto p = t.clsRIYOUSHA(0);
    EXPECT_EQ(p->cName(), "山田");
    EXPECT_EQ(p->cTelNo(), "03");
    EXPECT_EQ(p->cHokenName(), " 国保 ");  // as stored
    EXPECT_EQ(p->tBirthday(), "1944/05/10");
    EXPECT_EQ(p->tDouiKaryoE1(), "2024/06/01");
    EXPECT_EQ(p->iAnbunUmu(), 0);  // beyond 16 bits: 0
    EXPECT_EQ(p->iKihonRyou(), 3);
    EXPECT_EQ(p->iOuryouKyoka(), 0);
    EXPECT_EQ(p->nBeforeIDNo(), 4);
    EXPECT_EQ(p->nHokui(), 0);      // Null
    EXPECT_EQ(p->nTantou(), -1);    // not a field of this list
    EXPECT_EQ(p->cNameKana(), "");  // nor this
    EXPECT_EQ(p->cHokenNo(), "");
    EXPECT_EQ(t.clsRIYOUSHA(1)->cHokenName(), "");  // no HOKEN row

    // A null condition record fails with -1 and a message naming RIYOUSHA.
    EXPECT_EQ(t.iDataReadGrid_BK(nullptr), -1);
    EXPECT_EQ(t.sErrMsg(), "RIYOUSHAが無効です。");
    // A birth-month text whose characters are not a number makes the read fail with error 13 and a
    // type-mismatch message.
    d.tBirthday("xab");
    EXPECT_EQ(t.iDataReadGrid_BK(&d), -1);
    EXPECT_EQ(t.sErrMsg(), "13\r\n型が一致しません。");
    EXPECT_EQ(t.nデータ数(), 2);  // the records of the read before stay
}

}  // namespace
