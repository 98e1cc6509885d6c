// The configurable patient list: every condition on a small set of patients, the consent and
// age-75 windows on an injected server date, the configured cells of "FieldSet01.ini" with
// their display texts, the thirteen fixed cells, and the failures.
#include "tables/patient_grid.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "patient_example.h"
#include "patient_list_fixture.h"
#include "platform/sys/clock.h"
#include "table_fixture.h"

namespace {

using Values = testsupport::TestDatabase::Values;

// Every read here runs with today fixed at 2024/05/10 noon unless a case moves the clock.
class PatientGridTest : public tablestest::PatientListFixture {
protected:
    void SetUp() override {
        PatientListFixture::SetUp();
        sys::setClock([] { return QDateTime(QDate(2024, 5, 10), QTime(12, 0)); });
    }
    // A condition record that asks for nothing but patients still treated.
    static cD_RIYOUSHA open() { return testsupport::anyPatient(); }
    // Each read takes up the file's current lines, so a case can change the columns between two
    // reads by writing it again.
    void fieldSet(const QString& lines) { db.programFolder()->write("FieldSet01.ini", lines); }
};

// The patients of the condition cases (base 1-1 unless said otherwise; today 2024/05/10).
class PatientGridConditions : public PatientGridTest {
protected:
    // Patients 5 and 6 differ only after "100", so "100%" finding 5 alone shows % taken literally;
    // "F1" is patient 5's insurer number and patients 1's and 6's payer number, and HOKENJA flags
    // F1 and 123456 for delegation while 99 stays unflagged, which the last three cases trace.
    void SetUp() override {
        PatientGridTest::SetUp();
        patient(1, {{"cName", "山田 太郎"},
                    {"cNameKana", "ﾔﾏﾀﾞ ﾀﾛｳ"},
                    {"iSejutsuKubun", 0},
                    {"iSex", 1},
                    {"iHoken", 1},
                    {"nTantou", 10},
                    {"iTenki", 5},
                    {"tBirthday", "1944/05/10 00:00:00"},
                    {"cAdress1", "東京都港区"},
                    {"cAdress2", "芝1-1"},
                    {"cTelNo", "03-1234-5678"},
                    {"cHokenNo", "123456"},
                    {"nSyoukai", 3},
                    {"nHokui", 100},
                    {"nToukei", 200},
                    {"cFutanNo", "F1"}});
        patient(2, {{"cName", "O'Brien"},
                    {"cNameKana", "ｶﾜﾉ"},
                    {"iSejutsuKubun", 1},
                    {"iSex", 2},
                    {"iHoken", 17},
                    {"tBirthday", "1943/05/10 00:00:00"},
                    {"cAdress1", "東京都港区南"},
                    {"cHokenNo", "99"}});
        patient(3, {{"cName", "終了"},
                    {"tExpireDay", "2024/01/01 00:00:00"},
                    {"tBirthday", "1943/05/11 00:00:00"}});
        patient(4, {{"cName", "other base"}}, 2);
        patient(5, {{"cName", "100%果汁"},
                    {"cNameKana", "ｶﾞｰﾄﾞ"},
                    {"cHokenNo", "F1"},
                    {"tBirthday", "1949/06/30 00:00:00"},
                    {"iHoken", 3}});
        patient(6, {{"cName", "1000果汁"},
                    {"cNameKana", "ｷﾑﾗ"},
                    {"tBirthday", "1949/07/01 00:00:00"},
                    {"cFutanNo", "F1"}});
        // Patient 1's sub row carries report group 12 and facility 50 in its second address slot,
        // which the report-group and any-address cases find; patient 2's sub row has only an
        // insurance validity date.
        sub(1, {{"iReportGroupNo", 12}, {"iAddressSisetsuCd2", 50}});
        sub(2, {{"tHokenYukouYmd", "2024/06/15 00:00:00"}});
        // Patient 1 has a check with status 1 and patient 2 one with status 0; the card-check case
        // finds 2, 5 and 6, so status 0 counts the same as no check at all.
        db.insert(
            "HOKENSHOU_CHECK",
            {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nRiyoushaIDNo", 1}, {"iHokenshouStatus", 1}});
        db.insert(
            "HOKENSHOU_CHECK",
            {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nRiyoushaIDNo", 2}, {"iHokenshouStatus", 0}});
        db.insert("HOKENJA", {{"cIDNo", "123456"}, {"iIninSankaFlg", 1}});
        db.insert("HOKENJA", {{"cIDNo", "F1"}, {"iIninSankaFlg", 1}});
        db.insert("HOKENJA", {{"cIDNo", "99"}, {"iIninSankaFlg", 0}});
    }
};

// The read's trailing arguments in call order; a default-built Request gives the same result as
// the no-condition case, and by aggregate order {{}, 9, 2} sets iAdress to 2 and {{}, 9, 9, 0, 9,
// 9, 1} sets iJuryoIninFlg to 1.
struct Request {
    QString cAnk;
    int16_t dCid = 9, iAdress = 9, iDouiType = 0, iKirikae = 9, iHokenCHK = 9, iJuryoIninFlg = 0;
};

// Kana rows: "ｷｶ" finds ｶﾜﾉ, the voiced ｶﾞｰﾄﾞ and ｷﾑﾗ, while "ﾔ" finds ﾔﾏﾀﾞ alone; the birth month
// takes characters 2 and 3 of "x05", so May births 1 and 2 are found and patient 3, also born in
// May, stays out as ended.
TEST_F(PatientGridConditions, EachConditionSelectsItsPatients) {
    // "same address 1" with iAdress 0 finds patient 1 but not patient 2's "東京都港区南", so it asks for
    // the whole text, while the plain cAdress1 "港区" finds both; iAdress 2 instead matches patient
    // 1's nHokui and nToukei pair.
    struct Case {
        const char* what;
        std::function<void(cD_RIYOUSHA&)> example;
        Request request;
        QList<int> found;
    } const cases[] = {
        {"no condition: the current base's patients still treated", {}, {}, {1, 2, 5, 6}},
        {"ended ones too", [](cD_RIYOUSHA& d) { d.iSejutuEnd(1); }, {}, {1, 2, 3, 5, 6}},
        {"a fresh record finds nobody", [](cD_RIYOUSHA& d) { d = cD_RIYOUSHA(); }, {}, {}},
        {"name part", [](cD_RIYOUSHA& d) { d.cName("田 太"); }, {}, {1}},
        {"name with a quote", [](cD_RIYOUSHA& d) { d.cName("O'B"); }, {}, {2}},
        {"% in a name matches itself", [](cD_RIYOUSHA& d) { d.cName("100%"); }, {}, {5}},
        {"kana part", [](cD_RIYOUSHA& d) { d.cNameKana("ﾀﾛｳ"); }, {}, {1}},
        {"kana rows ｷ and ｶ, voiced included", {}, {"ｷｶ"}, {2, 5, 6}},
        {"one kana row: no empty alternative", {}, {"ﾔ"}, {1}},
        {"treatment kind", [](cD_RIYOUSHA& d) { d.iSejutsuKubun(1); }, {}, {2}},
        {"address parts", [](cD_RIYOUSHA& d) { d.cAdress1("港区"); }, {}, {1, 2}},
        {"address 2 part", [](cD_RIYOUSHA& d) { d.cAdress2("芝"); }, {}, {1}},
        {"same address 1", [](cD_RIYOUSHA& d) { d.cAdress1("東京都港区"); }, {{}, 9, 0}, {1}},
        {"same position", [](cD_RIYOUSHA& d) { d.nHokui(100), d.nToukei(200); }, {{}, 9, 2}, {1}},
        {"exactly 80 today: 1944/05/10 yes, 1943/05/10 (81 today) no, 1943/05/11 yes",
         [](cD_RIYOUSHA& d) { d.nAge(80), d.iSejutuEnd(1); },
         {},
         {1, 3}},
        {"staff", [](cD_RIYOUSHA& d) { d.nTantou(10); }, {}, {1}},
        {"sex", [](cD_RIYOUSHA& d) { d.iSex(2); }, {}, {2}},
        {"insurance", [](cD_RIYOUSHA& d) { d.iHoken(3); }, {}, {5}},
        {"birth month from characters 2 and 3",
         [](cD_RIYOUSHA& d) { d.tBirthday("x05"); },
         {},
         {1, 2}},
        {"insurer number part", [](cD_RIYOUSHA& d) { d.cHokenNo("345"); }, {}, {1}},
        {"referrer", [](cD_RIYOUSHA& d) { d.nSyoukai(3); }, {}, {1}},
        {"outcome", [](cD_RIYOUSHA& d) { d.iTenki(5); }, {}, {1}},
        {"id", [](cD_RIYOUSHA& d) { d.nIDNo(6); }, {}, {6}},
        {"phone without hyphens", [](cD_RIYOUSHA& d) { d.cTelNo("0312345678"); }, {}, {1}},
        {"phone as stored", [](cD_RIYOUSHA& d) { d.cTelNo("1234-5"); }, {}, {1}},
        {"report group", [](cD_RIYOUSHA& d) { d.iReportGroupNo("12"); }, {}, {1}},
        {"facility of any address", [](cD_RIYOUSHA& d) { d.nSisetsuCd(50); }, {}, {1}},
        {"without a card check (status 0 or none)", {}, {{}, 9, 9, 0, 9, 1}, {2, 5, 6}},
        {"insurer in the delegation scheme", {}, {{}, 9, 9, 0, 9, 9, 1}, {1, 5}},
        {"payer in the delegation scheme", {}, {{}, 9, 9, 0, 9, 9, 2}, {1, 6}},
        {"either", {}, {{}, 9, 9, 0, 9, 9, 3}, {1, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the open condition record, so no edit of one case leaks into the
        // next.
        cD_RIYOUSHA d = open();
        if (c.example) c.example(d);
        const Request& r = c.request;
        // The sixth argument is passed as 9 in every case, since Request carries no field for it.
        ASSERT_EQ(t.iDataReadGrid(&d, r.cAnk, r.dCid, r.iAdress, r.iDouiType, r.iKirikae, 9,
                                  r.iHokenCHK, r.iJuryoIninFlg),
                  0)
            << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), c.found);
    }
}

// The windows on the server's clock: consent dates within two months or past, and the
// patients turning 75 or whose insurance card runs out in a month, at month ends and leap
// days.
TEST_F(PatientGridTest, ConsentAndSwitchWindowsOnTheServersDate) {
    // Patients 1 to 5 carry period ends E1 and E2 around today; patient 5's E1 is past but its E2
    // (06/05) is not, and it is found as coming within two months and not as past, while patient
    // 2, with both dates past, is the only past one.
    patient(1, {{"tDouiKaryoE1", "2024/06/01 00:00:00"}});  // within two months
    patient(2, {{"tDouiKaryoE1", "2024/05/01 00:00:00"}, {"tDouiKaryoE2", "2024/04/01 00:00:00"}});
    patient(3, {{"tDouiKaryoE1", "2024/06/20 00:00:00"}, {"tDouiKaryoE2", "2024/06/20 00:00:00"}});
    patient(4, {{"tDouiKaryoE2", "2024/08/01 00:00:00"}});  // beyond two months
    patient(5, {{"tDouiKaryoE1", "2024/04/01 00:00:00"}, {"tDouiKaryoE2", "2024/06/05 00:00:00"}});
    // Patients 6 and 7 feed kinds 2 and 3: patient 6's consent date 05/09 lies a day back and its
    // re-acquisition end 07/09 is coming, while patient 7's re-acquisition end 03/01 is past.
    patient(
        6, {{"tDouiDay1", "2024/05/09 00:00:00"}, {"tDouishoSaishutokuTo", "2024/07/09 00:00:00"}});
    patient(7, {{"tDouishoSaishutokuTo", "2024/03/01 00:00:00"}});
    struct Case {
        const char* what;
        int16_t type, dCid;
        QList<int> found;
    } const windows[] = {
        {"period end within two months; equal dates count", 1, 0, {1, 3, 5}},
        {"period end past", 1, 1, {2}},
        {"either", 1, 2, {1, 2, 3, 5}},
        {"dCid 9: no window", 1, 9, {1, 2, 3, 4, 5, 6, 7}},
        {"consent date past", 2, 1, {6}},
        {"re-acquisition set and past or coming", 3, 2, {6, 7}},
        {"re-acquisition coming", 3, 0, {6}},
    };
    for (const Case& c : windows) {
        SCOPED_TRACE(c.what);
        cD_RIYOUSHA d = open();
        // iDouiType comes from the case's type; the address argument stays 9.
        ASSERT_EQ(t.iDataReadGrid(&d, {}, c.dCid, 9, c.type), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), c.found);
    }

    // Only the RIYOUSHA rows go; the switch cases add their own patients and sub rows from id 11
    // on.
    db.exec("DELETE FROM RIYOUSHA");
    // Born around February 1949, these patients turn 75 in early 2024; patient 16 (born April
    // 1949) lies two months after February.
    patient(11, {{"tBirthday", "1949/01/31 00:00:00"}, {"iHoken", 1}});
    patient(12, {{"tBirthday", "1949/02/01 00:00:00"}, {"iHoken", 1}});
    patient(13, {{"tBirthday", "1949/02/28 00:00:00"}, {"iHoken", 1}});
    patient(14, {{"tBirthday", "1949/03/01 00:00:00"}, {"iHoken", 1}});
    patient(15, {{"tBirthday", "1949/02/15 00:00:00"}, {"iHoken", 17}});
    patient(16, {{"tBirthday", "1949/04/30 00:00:00"}, {"iHoken", 1}});
    // Cards end 2024/02/29, 03/01 and 01/31 for patients 11, 12 and 13: on 2024/01/01 kind 4 takes
    // 13 (this month) and kind 6 takes 12 (two months on).
    sub(11, {{"tHokenYukouYmd", "2024/02/29 00:00:00"}});
    sub(12, {{"tHokenYukouYmd", "2024/03/01 00:00:00"}});
    sub(13, {{"tHokenYukouYmd", "2024/01/31 00:00:00"}});
    // On 2024/02/29 kind 1 takes the February births 12 and 13 but not 11 (January 31) or 14
    // (March 1); kind 2 from 2024/01/31 reaches the same February, and kind 3 from 2023/12/31 as
    // well.
    struct Switch {
        QDate today;
        int16_t iKirikae;
        QList<int> found;
    } const switches[] = {
        {QDate(2024, 2, 29), 1, {12, 13}},   // born in February 1949, kind 17 left out
        {QDate(2024, 1, 31), 2, {12, 13}},   // the month after a month end
        {QDate(2023, 12, 31), 3, {12, 13}},  // across the year
        {QDate(2024, 2, 1), 3, {16}},
        {QDate(2024, 2, 29), 4, {11}},  // the card runs out this month
        {QDate(2024, 1, 31), 5, {11}},
        {QDate(2024, 1, 1), 4, {13}},
        {QDate(2024, 1, 1), 6, {12}},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.today.toString().toStdString() + " " + std::to_string(s.iKirikae));
        // Each case moves the clock to the last second of its day before reading.
        sys::setClock([day = s.today] { return QDateTime(day, QTime(23, 59, 59)); });
        cD_RIYOUSHA d = open();
        ASSERT_EQ(t.iDataReadGrid(&d, {}, 9, 9, 0, s.iKirikae), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), s.found);
    }
    cD_RIYOUSHA d = open();
    EXPECT_EQ(t.iDataReadGrid(&d, {}, 9, 9, 0, 0), -1);  // no such window
    EXPECT_FALSE(t.sErrMsg().isEmpty());
}

// Each settings line gives a title, a column and, last, a kind; the grid gets gnGridColCnt +
// gnGridColAdd + 1 columns, namely the configured cells, one empty column, then gnGridColAdd more,
// of which the first thirteen take the fixed cells.
TEST_F(PatientGridTest, ConfiguredCellsShowTheirDisplayTexts) {
    // Patient 1's values each feed one display text: the birthday 2024/05/01 becomes 令和06年05月01日,
    // nLenFix 1505 becomes "1.51 km", iTenki 15 becomes "休止", and the three sub-row disease flags
    // are joined with the free name in brackets.
    patient(1, {{"cName", " 山田 "},
                {"iSejutsuKubun", 0},
                {"tBirthday", "2024/05/01 00:00:00"},
                {"iTenki", 15},
                {"nLenFix", 1505},
                {"cHKSyobyouName", "X"},
                {"iHinkaiKeikaku", 1},
                {"cHinkaiKeikakuYM", "2024/05"},
                {"iHoken", 1},
                {"nTantou", 10},
                {"tDouiKaryoE1", "2024/06/01 00:00:00"},
                {"nBeforeIDNo", 7},
                {"cAdress1", " 港区 "},
                {"nHokui", 100},
                {"iKaigoLv", 2},
                {"iTourokuKbn", 3}});
    patient(2, {{"cName", "空"}, {"iSejutsuKubun", 1}});
    // The sub row's iCareType 4 leads to CODE group 8 entry 4 in the kind-15 cell, and cStation2
    // fills the kind-17 cell.
    sub(1, {{"iFBUmu", 1},
            {"iHKSyobyou01Flg", 1},
            {"iHKSyobyou03Flg", 1},
            {"iHKSyobyou07Flg", 1},
            {"iAddressSet", 1},
            {"cStation2", "品川"},
            {"iCareType", 4}});
    // The short name is stored padded; the kind-4 cell shows it trimmed, unlike the fixed-column
    // list's cHokenName.
    db.insert("HOKEN", {{"iType", 1}, {"cRyaku", " 国保 "}});
    db.insert("STAFF", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nIDNo", 10}, {"cName", "担当者"}});
    db.insert("CODE", {{"iBunrui", 8}, {"nIDNo", 4}, {"cName", "要介護"}});
    db.insert("CODE", {{"iBunrui", 11}, {"nIDNo", 3}, {"cName", "登録3"}});
    db.insert("CODE", {{"iBunrui", 11}, {"nIDNo", 0}, {"cName", "未登録"}});
    // A status-1 check gives patient 1 the "○" of the kind-8 cell; patient 2 has no check and
    // shows empty.
    db.insert("HOKENSHOU_CHECK",
              {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nRiyoushaIDNo", 1}, {"iHokenshouStatus", 1}});
    fieldSet(
        "1,ID,nIDNo,1,1,0\r\n"
        "1,氏名,cName,1,1,0\r\n"
        "1,区分,iSejutsuKubun,1,1,0\r\n"
        "1,誕生日,tBirthday,1,1,0\r\n"
        "1,転帰,iTenki,1,1,0\r\n"
        "1,固定距離,nLenFix,1,1,0\r\n"
        "1,病名,cHKSyobyouName,1,1,0\r\n"
        "1,頻回,iHinkaiKeikaku,1,1,0\r\n"
        "1,頻回年月,cHinkaiKeikakuYM,1,1,0\r\n"
        "1,FB,iFBUmu,1,1,1\r\n"
        "1,保険,cRyaku,1,1,4\r\n"
        "1,担当,x,1,1,6\r\n"
        "1,確認,HokenChk_CNT,1,1,8\r\n"
        "1,介護,y,1,1,15\r\n"
        "1,駅,,1,1,17\r\n"
        "1,登録,cName,1,1,18\r\n"
        "1,なし,cName,1,1,9\r\n"
        "1,区分2,iSejutsuKubun,1,1,0\r\n");
    cD_RIYOUSHA d = open();
    // The condition record is reused below, after the marker appears, so the second read differs
    // only by it.
    ASSERT_EQ(t.iDataReadGrid(&d), 0) << t.sErrMsg().toStdString();
    ASSERT_EQ(ids(), (QList<int>{1, 2}));
    // gnGridColCnt counts all 18 lines, the kind-18 and kind-9 cells that stay empty for patient 1
    // included.
    EXPECT_EQ(gnGridColCnt, 18);
    EXPECT_EQ(gGridData.rows(), 3);  // one more row than read
    EXPECT_EQ(gGridData.cols(), 18 + 13 + 1);
    QStringList row1, row2;
    for (int j = 0; j < 18; ++j) row1 << gGridData(0, j), row2 << gGridData(1, j);
    EXPECT_EQ(row1, (QStringList{"1", "山田", "0", "令和06年05月01日", "休止", "1.51 km",
                                 "神経痛 頸腕症候群 その他（X）", "提出済", "令和06年05月", "あり",
                                 "国保", "担当者", "○", "要介護", "品川", "",  // no marker
                                 "", "0"}));
    // Patient 2 has no sub row and few values: the frequent-visit plan and its month show "-"
    // rather than empty.
    EXPECT_EQ(row2, (QStringList{"2", "空", "1", "", "", "", "", "-", "-", "", "", "", "", "", "",
                                 "", "", "1"}));
    // Columns 18 to 31 hold the empty column after the configured cells, then the thirteen fixed
    // cells, such as the consent end as a plain date at 19, nBeforeIDNo at 21, the trimmed
    // cAdress1 at 22 and nHokui at 25.
    QStringList fixed;
    for (int j = 18; j <= 18 + 13; ++j) fixed << gGridData(0, j);
    EXPECT_EQ(fixed, (QStringList{"", "2024/06/01", "", "7", "港区", "", "", "100", "", "", "", "",
                                  "", "2"}));
    // Patient 2 sets no nBeforeIDNo and its cell reads "0", not empty.
    EXPECT_EQ(gGridData(1, 18 + 3), "0");
    // The record keeps the trimmed name and plain-date texts, while cAdress1 stays empty although
    // a fixed cell shows the address.
    const auto p = t.clsRIYOUSHA(0);
    EXPECT_EQ(p->nIDNo(), 1);
    EXPECT_EQ(p->cName(), "山田");
    EXPECT_EQ(p->tDouiKaryoE1(), "2024/06/01");
    EXPECT_EQ(p->nBeforeIDNo(), 7);
    EXPECT_EQ(p->tBirthday(), "2024/05/01");
    EXPECT_EQ(p->nTantou(), -1);  // not filled by the list
    EXPECT_EQ(p->cAdress1(), QString());

    // An empty WENK.QOV beside the program is enough for kind 18 to show the CODE group 11 name of
    // iTourokuKbn.
    db.programFolder()->write("WENK.QOV", "");
    ASSERT_EQ(t.iDataReadGrid(&d), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(gGridData(0, 15), "登録3");
    EXPECT_EQ(gGridData(1, 15), "未登録");  // Null counts as code 0
    EXPECT_EQ(gGridData(0, 17), "0");       // later cells keep their columns either way
}

// With no settings file, the preset gnGridColCnt of 5 drops to 0, column 0 is the empty one and
// the fixed cells follow from 1: the trimmed kana at 6, tDouiDay2 as a plain date at 10, and the
// record still gets its name.
TEST_F(PatientGridTest, WithoutTheSettingsFileTheFixedCellsStillCome) {
    patient(1, {{"cName", "a"}, {"cNameKana", " ｱ "}, {"tDouiDay2", "2024/01/02 00:00:00"}});
    gnGridColCnt = 5;
    cD_RIYOUSHA d = open();
    ASSERT_EQ(t.iDataReadGrid(&d), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(gnGridColCnt, 0);
    EXPECT_EQ(gGridData(0, 0), "");
    EXPECT_EQ(gGridData(0, 6), "ｱ");
    EXPECT_EQ(gGridData(0, 10), "2024/01/02");
    EXPECT_EQ(t.clsRIYOUSHA(0)->cName(), "a");
}

TEST_F(PatientGridTest, FailuresAndWhatTheyLeave) {
    patient(1, {{"cName", "a"}});
    patient(2, {{"cName", "b"}});
    cD_RIYOUSHA d = open();
    // A null condition record fails before any reading, with the same message as the fixed-column
    // list.
    EXPECT_EQ(t.iDataReadGrid(nullptr), -1);
    EXPECT_EQ(t.sErrMsg(), "RIYOUSHAが無効です。");

    // Too few reserved columns: nothing found is fine, a patient found fails at its fixed cells.
    gnGridColAdd = 0;
    // With no reserve, a read that finds nobody succeeds and leaves one row; a read that finds a
    // patient fails with error 9 and keeps no record.
    cD_RIYOUSHA nobody = open();
    nobody.nIDNo(99);
    EXPECT_EQ(t.iDataReadGrid(&nobody), 0);
    EXPECT_EQ(gGridData.rows(), 1);
    EXPECT_EQ(t.iDataReadGrid(&d), -1);
    EXPECT_EQ(t.sErrMsg(), "9\r\nインデックスが有効範囲にありません。");
    EXPECT_EQ(t.nデータ数(), 0);
    // The reserve goes back to 13, which every later read here needs.
    gnGridColAdd = 13;

    // A column name that is no plain identifier: refused before any statement runs.
    ASSERT_EQ(t.iDataReadGrid(&d), 0);
    fieldSet("1,ID,nIDNo,1,1,0\r\n1,x,\"cName FROM STAFF --\",1,1,0\r\n");
    EXPECT_EQ(t.iDataReadGrid(&d), -1);
    EXPECT_EQ(t.sErrMsg(), "FieldSet01.ini の 2 行目の列名が正しくありません: cName FROM STAFF --");
    EXPECT_EQ(gnGridColCnt, 0);  // as the read before left it
    EXPECT_EQ(t.nデータ数(), 2);

    // A column its table lacks: the server refuses the statement.
    fieldSet("1,ID,nIDNo,1,1,0\r\n1,x,cNoSuchColumn,1,1,0\r\n");
    // The count of configured cells is already 2 when the server refuses, yet the two records of
    // the read before stay, unlike the next case, where a failing row leaves none.
    EXPECT_EQ(t.iDataReadGrid(&d), -1);
    EXPECT_EQ(gnGridColCnt, 2);
    EXPECT_EQ(t.nデータ数(), 2);

    // Without cName in the result the first row fails; no record is kept.
    fieldSet("1,ID,nIDNo,1,1,0\r\n1,x,iSejutsuKubun,1,1,0\r\n");
    // Without cName the first row fails and the records of the earlier read go as well.
    EXPECT_EQ(t.iDataReadGrid(&d), -1);
    EXPECT_EQ(t.nデータ数(), 0);

    fieldSet("1,ID,nIDNo,1,1,0\r\n1,x,cName,1,1,0\r\n1,x,iSejutsuKubun,1,1,0\r\n");
    // Out-of-range arguments fail each: iAdress 5, iJuryoIninFlg 4, and dCid 3 with consent kind
    // 1.
    EXPECT_EQ(t.iDataReadGrid(&d, {}, 9, 5), -1);
    EXPECT_EQ(t.sErrMsg(), "iAdressの値が正しくありません: 5");
    EXPECT_EQ(t.iDataReadGrid(&d, {}, 9, 9, 0, 9, 9, 9, 4), -1);
    EXPECT_EQ(t.iDataReadGrid(&d, {}, 3, 9, 1), -1);
    d.tBirthday("xab");
    EXPECT_EQ(t.iDataReadGrid(&d), -1);
    EXPECT_EQ(t.sErrMsg(), "13\r\n型が一致しません。");
}

// The cells are written over read after read: nothing of a read before shows through, not
// after fewer rows, other columns or a read that fails half-way, and a text a caller took
// from a cell keeps its value.
TEST_F(PatientGridTest, NothingOfTheReadBeforeShowsThrough) {
    // Returns where the first non-empty cell lies, scanning row by row from (row, col) to the end
    // of the grid, or an empty string when there is none, so a failing check names the cell.
    const auto allEmptyFrom = [](int row, int col) {
        for (int r = row; r < gGridData.rows(); ++r)
            for (int c = r == row ? col : 0; c < gGridData.cols(); ++c)
                if (!gGridData(r, c).isEmpty())
                    return QStringLiteral("(%1, %2) holds %3")
                        .arg(r)
                        .arg(c)
                        .arg(gGridData(r, c))
                        .toStdString();
        return std::string();
    };
    // Long texts and a six-digit nLenFix fill many cells, so any leftover of this read would show
    // in a later, shorter one.
    for (int id = 1; id <= 3; ++id)
        patient(id, {{"cName", QStringLiteral("長い名前の利用者 %1").arg(id)},
                     {"cAdress1", "東京都港区芝公園四丁目"},
                     {"tBirthday", "1950/01/02 00:00:00"},
                     {"nLenFix", 123456}});
    fieldSet(
        "1,ID,nIDNo,1,1,0\r\n1,氏名,cName,1,1,0\r\n1,距離,nLenFix,1,1,0\r\n"
        "1,誕生日,tBirthday,1,1,0\r\n1,区分,iSejutsuKubun,1,1,0\r\n");
    cD_RIYOUSHA d = open();
    ASSERT_EQ(t.iDataReadGrid(&d), 0) << t.sErrMsg().toStdString();
    ASSERT_EQ(gGridData(2, 1), "長い名前の利用者 3");
    // The copy is compared after the next read, which writes that cell anew.
    const QString taken = gGridData(0, 1);

    // Fewer columns and one patient: the cells move, the old texts go.
    fieldSet("1,ID,nIDNo,1,1,0\r\n1,氏名,cName,1,1,0\r\n1,区分,iSejutsuKubun,1,1,0\r\n");
    // Only patient 2 and three configured cells: the grid shrinks to 2 rows, column 3 becomes the
    // empty column and the address moves to 3 + 1 + 3 = 7.
    d.nIDNo(2);
    ASSERT_EQ(t.iDataReadGrid(&d), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(gGridData.rows(), 2);
    EXPECT_EQ(gGridData(0, 1), "長い名前の利用者 2");
    EXPECT_EQ(gGridData(0, 3), "");
    EXPECT_EQ(gGridData(0, 3 + 1 + 3), "東京都港区芝公園四丁目");
    EXPECT_EQ(allEmptyFrom(1, 0), "");
    EXPECT_EQ(taken, "長い名前の利用者 1");

    // The first row fails at its fixed cells: what it wrote stays, nothing after it.
    fieldSet(
        "1,ID,nIDNo,1,1,0\r\n1,氏名,cName,1,1,0\r\n1,距離,nLenFix,1,1,0\r\n"
        "1,区分,iSejutsuKubun,1,1,0\r\n");
    // With the id condition set to 0 all three patients come back, and this read sizes the grid
    // for them.
    d.nIDNo(0);
    ASSERT_EQ(t.iDataReadGrid(&d), 0);
    // Without a reserve, row 0 writes its configured cells 0 to 3, 123456 shown as "123.46 km",
    // then fails at its fixed cells; the grid keeps 4 rows and from column 5 on nothing is left.
    gnGridColAdd = 0;
    EXPECT_EQ(t.iDataReadGrid(&d), -1);
    EXPECT_EQ(gGridData.rows(), 4);
    EXPECT_EQ(gGridData(0, 0), "1");
    EXPECT_EQ(gGridData(0, 2), "123.46 km");
    EXPECT_EQ(allEmptyFrom(0, 5), "");
}

// Cells a read gives no text are emptied by it all the same: the cell of a configured line
// that adds no item (a kind the list does not know, or kind 18 without "WENK.QOV") and the
// columns the calling screen reserves behind the thirteen fixed ones. Each case reads once
// with those cells filled, reads again and finds them empty.
TEST_F(PatientGridTest, CellsWithoutAnItemAndTheReservedOnesAreEmptyAfterARead) {
    for (int id : {1, 2})
        patient(id, {{"cName", "山田"},
                     {"iSejutsuKubun", 0},
                     {"cAdress1", "港区"},
                     {"cNameKana", "ﾔﾏﾀﾞ"},
                     {"iTourokuKbn", 3},
                     {"tDouishoSaishutokuFrom", "2024/01/02 00:00:00"},
                     {"tDouishoSaishutokuTo", "2024/03/04 00:00:00"},
                     {"iKaigoLv", 2}});
    db.insert("CODE", {{"iBunrui", 11}, {"nIDNo", 3}, {"cName", "登録3"}});
    // The three lines every read here needs; a list without cName fails at its first row.
    const QString needed =
        QStringLiteral("1,ID,nIDNo,1,1,0\r\n1,氏名,cName,1,1,0\r\n1,区分,iSejutsuKubun,1,1,0\r\n");
    struct Read {
        QString more;  // the lines of "FieldSet01.ini" behind the three the list needs
        bool marker;   // "WENK.QOV" beside the program
        int32_t add;   // gnGridColAdd
    };
    struct Case {
        const char* what;
        Read first, again;
        bool screenWrites;   // the screen writes its reserved cells after the first read
        QList<int> columns;  // the cells filled by the first read and empty after the second
    } const cases[] = {
        {"a kind the list does not know",
         {"1,住所,cAdress1,1,1,0\r\n", false, 13},
         {"1,住所,cAdress1,1,1,99\r\n", false, 13},
         false,
         {3}},
        {"kind 18 once WENK.QOV is gone",
         {"1,登録,cName,1,1,18\r\n", true, 13},
         {"1,登録,cName,1,1,18\r\n", false, 13},
         false,
         {3}},
        // Behind three configured cells, the empty one and the thirteen fixed ones, a reserve
        // of 16 leaves columns 17 to 19 to the screen.
        {"reserved columns where the read before had its last fixed cells",
         {"1,住所,cAdress1,1,1,0\r\n1,カナ,cNameKana,1,1,0\r\n1,x,cAdress2,1,1,0\r\n", false, 13},
         {"", false, 16},
         false,
         {17, 18, 19}},
        {"reserved columns the screen wrote", {"", false, 16}, {"", false, 16}, true, {17, 18, 19}},
    };
    const cD_RIYOUSHA d = open();
    // Each read rewrites the settings, puts or removes the marker and sets the reserve before
    // reading with the same condition record.
    const auto read = [&](const Read& r) {
        fieldSet(needed + r.more);
        if (r.marker)
            db.programFolder()->write("WENK.QOV", "");
        else
            QFile::remove(db.programFolder()->file("WENK.QOV"));
        gnGridColAdd = r.add;
        return t.iDataReadGrid(&d);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first read must fill each listed column for both patients, or the later emptiness
        // would prove nothing.
        ASSERT_EQ(read(c.first), 0) << t.sErrMsg().toStdString();
        ASSERT_EQ(ids(), (QList<int>{1, 2}));
        for (int r = 0; r < 2; ++r)
            for (int j : c.columns) {
                // In the last case the screen writes "画面" into columns 17 to 19; the next read
                // empties them although it writes no text there.
                if (c.screenWrites) gGridData(r, j) = QStringLiteral("画面");
                ASSERT_FALSE(gGridData(r, j).isEmpty()) << r << ", " << j;
            }
        // In the reserve case the first read has 6 configured cells and reserve 13, the second 3
        // cells and reserve 16, so both give 6 + 13 + 1 = 3 + 16 + 1 = 20 columns and the shape
        // check holds.
        const int32_t cols = gGridData.cols();
        ASSERT_EQ(read(c.again), 0) << t.sErrMsg().toStdString();
        // The grid keeps its shape: each cell is written over where it was.
        ASSERT_EQ(gGridData.rows(), 3);
        ASSERT_EQ(gGridData.cols(), cols);
        for (int r = 0; r < 2; ++r)
            for (int j : c.columns) EXPECT_EQ(gGridData(r, j).toStdString(), "") << r << ", " << j;
    }
}

// Patient 1 has one check of status 1, three of status 2 (one without a date) and two of status 3
// without dates.
TEST_F(PatientGridTest, CheckStatusesListAPatientOncePerStatusOnlyWhenTheCellsDiffer) {
    patient(1, {{"cName", "a"}, {"iSejutsuKubun", 0}});
    const struct {
        int status;
        QVariant day;
    } checks[] = {{1, "2024/01/05 00:00:00"},
                  {2, "2024/02/01 00:00:00"},
                  {2, "2024/03/04 00:00:00"},
                  {2, QVariant()},
                  {3, QVariant()},
                  {3, QVariant()}};
    for (const auto& c : checks)
        db.insert("HOKENSHOU_CHECK", {{"iKyotenCd", 1},
                                      {"iKyotenEb", 1},
                                      {"nRiyoushaIDNo", 1},
                                      {"iHokenshouStatus", c.status},
                                      {"tBeforeDay", c.day}});
    fieldSet("1,ID,nIDNo,1,1,0\r\n1,x,cName,1,1,0\r\n1,x,iSejutsuKubun,1,1,0\r\n");
    cD_RIYOUSHA d = open();
    ASSERT_EQ(t.iDataReadGrid(&d), 0) << t.sErrMsg().toStdString();
    // Without a check column the patient comes once.
    EXPECT_EQ(ids(), QList<int>{1});
    fieldSet(
        "1,ID,nIDNo,1,1,0\r\n1,x,cName,1,1,0\r\n1,x,iSejutsuKubun,1,1,0\r\n"
        "1,x,HokenChk_CNT,1,1,8\r\n");
    // With the check column the patient comes once for each of its three statuses.
    ASSERT_EQ(t.iDataReadGrid(&d), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(ids(), (QList<int>{1, 1, 1}));
    // Each status once, with the latest date of its checks as a date (none for status 3).
    fieldSet(
        "1,ID,nIDNo,1,1,0\r\n1,x,cName,1,1,0\r\n1,x,iSejutsuKubun,1,1,0\r\n"
        "1,x,HokenChk_CNT,1,1,8\r\n1,x,tBeforeDay,1,1,8\r\n");
    ASSERT_EQ(t.iDataReadGrid(&d), 0) << t.sErrMsg().toStdString();
    QStringList rows;
    // The rows are sorted before comparing, so the order of the result plays no part; only status
    // 1 shows "○", the others a space.
    for (int r = 0; r < t.nデータ数(); ++r) rows << gGridData(r, 3) + "|" + gGridData(r, 4);
    rows.sort();
    EXPECT_EQ(rows, (QStringList{" |", " |令和06年03月04日", "○|令和06年01月05日"}));
}

}  // namespace

namespace {

// The list cells' writers, each over a field of each kind the result gives.
class ListCellWriters : public tablestest::TableFixture {};

TEST_F(ListCellWriters, WriteEachKindOfFieldAsTheListsShowIt) {
    // tBirthday carries a time of day and tDouiDay1 midnight; tExpireDay is left Null.
    db.insert("RIYOUSHA", {{"iKyotenCd", 1},
                           {"iKyotenEb", 1},
                           {"nIDNo", 7},
                           {"cName", QStringLiteral(" 山田 ")},
                           {"tBirthday", "2024/04/01 10:11:12"},
                           {"tDouiDay1", "2024/04/02 00:00:00"}});
    db::Recordset rs;
    ASSERT_EQ(ado->iOpenRecSet(rs,
                               "SELECT nIDNo, cName, tBirthday, tDouiDay1, tExpireDay "
                               "FROM RIYOUSHA",
                               0, 1, 1),
              0);
    db::Field& id = rs.field(0);
    db::Field& name = rs.field(1);
    db::Field& birthday = rs.field(2);
    db::Field& consent = rs.field(3);
    db::Field& none = rs.field(4);
    // The cell starts with text so that each write, the empty one for Null included, must replace
    // it.
    QString cell = QStringLiteral("before");
    const struct {
        db::Field* field;
        const char16_t* put;     // tables::put
        const char16_t* putDay;  // tables::putDay
    } cases[] = {
        {&id, u"7", u"7"},
        {&name, u"山田", u"山田"},
        {&birthday, u"2024/04/01 10:11:12", u"2024/04/01"},
        {&consent, u"2024/04/02", u"2024/04/02"},
        {&none, u"", u""},
    };
    // put keeps the time of day of tBirthday but shows the midnight tDouiDay1 as a date alone;
    // putDay gives the date in both, and Null empties the cell.
    for (const auto& c : cases) {
        tables::put(cell, *c.field);
        EXPECT_EQ(cell, QString::fromUtf16(c.put)) << c.field->name().toStdString();
        tables::putDay(cell, *c.field);
        EXPECT_EQ(cell, QString::fromUtf16(c.putDay)) << c.field->name().toStdString();
    }
    QDate day;
    // dayOf fills the date from a date-time field and reports false for Null.
    EXPECT_TRUE(tables::dayOf(birthday, day));
    EXPECT_EQ(day, QDate(2024, 4, 1));
    EXPECT_FALSE(tables::dayOf(none, day));
    QString held;
    // textOf returns the stored text untrimmed, and a number as its digits.
    EXPECT_EQ(tables::textOf(name, held), QStringLiteral(" 山田 "));  // as it is, not trimmed
    EXPECT_EQ(tables::textOf(id, held), QStringLiteral("7"));
    // putNumber writes the sign with the digits.
    tables::putNumber(cell, -12);
    EXPECT_EQ(cell, QStringLiteral("-12"));
    rs.close();
}

// After redim(1, 2) the loops fill rows 0 to 1 and columns 0 to 2; clearRow(0, 1) empties row 0
// from column 1 to its end.
TEST(ListCells, ARowIsClearedFromAColumnOn) {
    tables::GridCells cells;
    cells.redim(1, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) cells(r, c) = QStringLiteral("x");
    cells.clearRow(0, 1);
    EXPECT_EQ(cells(0, 0), QStringLiteral("x"));
    EXPECT_TRUE(cells(0, 1).isEmpty());
    EXPECT_TRUE(cells(0, 2).isEmpty());
    EXPECT_EQ(cells(1, 0), QStringLiteral("x"));  // the next row untouched
}

}  // namespace
