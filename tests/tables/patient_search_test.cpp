// The general patient search over the stored condition of "GeneralSearchTerms.ini", and the
// patient address read.
#include <gtest/gtest.h>

#include <QFile>

#include "table_fixture.h"
#include "tables/cT_RIYOUSHA.h"
#include "tables/patient_grid.h"

namespace {

using Values = testsupport::TestDatabase::Values;

class PatientSearchTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
        gnGridColAdd = 13;
        patient(3, {{"cName", "O'Brien"}, {"iSejutsuKubun", 1}, {"iSex", 2}, {"nBeforeIDNo", 9}});
        patient(1, {{"cName", "山田"},
                    {"iSejutsuKubun", 0},
                    {"iSex", 1},
                    {"tBirthday", "2023/04/01 00:00:00"},
                    {"cAdress1", " 港区 "},
                    {"iHoken", 4}});
        patient(2, {{"cName", "川野"}, {"iSejutsuKubun", 1}, {"nTantou", 10}});
        patient(4, {{"cName", "other base"}, {"iSejutsuKubun", 1}}, 2);
        sub(1, {{"cCareName", "ケア"}, {"iSisetsuCd", 70}});
        db.insert("STAFF", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nIDNo", 10}, {"cName", "担当"}});
        db.insert("HOKEN", {{"iType", 4}, {"cRyaku", "協"}});
    }
    void TearDown() override {
        gGridData.erase();
        gnGridColCnt = 0;
        gnGridColAdd = 0;
    }
    void patient(int id, Values more, int cd = 1) {
        db.insert("RIYOUSHA", Values{{"iKyotenCd", cd}, {"iKyotenEb", 1}, {"nIDNo", id}} + more);
    }
    void sub(int id, Values more) {
        db.insert("RIYOUSHA_SUB", Values{{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nIDNo", id}} + more);
    }
    void file(const char* name, const QString& content) {
        db.programFolder()->write(name, content);
    }
    void removeFile(const char* name) { QFile::remove(db.programFolder()->file(name)); }
    QList<int> ids() const { return tablestest::idsOf(t, &cT_RIYOUSHA::clsRIYOUSHA); }

    cT_RIYOUSHA t;
};

TEST_F(PatientSearchTest, TheStoredConditionSelectsThePatientsOfTheCurrentBase) {
    struct Case {
        const char* what;
        const char* terms;  // null: no file
        int result;
        QList<int> found;
        const char* error;
    } const cases[] = {
        {"no file: all of the base, by id", nullptr, 0, {1, 2, 3}, ""},
        {"an empty first line: as without the file",
         "\r\nwhere RIYOUSHA.nIDNo = 1\r\n",
         0,
         {1, 2, 3},
         ""},
        {"an empty file has no line", "", -1, {}, "62\r\nファイルにこれ以上データがありません。"},
        {"one comparison, the base added behind it",
         "where RIYOUSHA.iSejutsuKubun = 1\r\n",
         0,
         {2, 3},
         ""},
        {"alternatives in parentheses stay in the base",
         "where (RIYOUSHA.nIDNo = 1 OR RIYOUSHA.nIDNo = 4)",
         0,
         {1},
         ""},
        {"a joined table's column",
         "where CAREMANE.cName IS NULL AND RIYOUSHA_SUB.iSisetsuCd = 70",
         0,
         {1},
         ""},
        {"a name with a quote", "where RIYOUSHA.cName = 'O''Brien'", 0, {3}, ""},
        {"a line that is no SQL fails at the open", "where RIYOUSHA.nIDNo ===", -1, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.terms) file("GeneralSearchTerms.ini", QString::fromUtf8(c.terms));
        gGridData.redim(0, 0);
        gGridData(0, 0) = "before";
        ASSERT_EQ(t.iDataReadGridSearch(), c.result) << t.sErrMsg().toStdString();
        if (c.result == 0) {
            EXPECT_EQ(ids(), c.found);
            EXPECT_EQ(gGridData.rows(), c.found.size() + 1);
        } else {
            EXPECT_EQ(gGridData(0, 0), "before");  // untouched
            if (c.error)
                EXPECT_EQ(t.sErrMsg(), QString::fromUtf8(c.error));
            else
                EXPECT_FALSE(t.sErrMsg().isEmpty());
        }
        removeFile("GeneralSearchTerms.ini");
    }
}

TEST_F(PatientSearchTest, ConfiguredColumnsOfTheSearchKindsThenTheFixedCells) {
    file("FieldSet01.ini",
         "1,ID,nIDNo,1,1,0\r\n"
         "1,x,cHokenNo,1,1,8\r\n"  // the configurable list's own kind: no item, no cell
         "1,x,cName,1,1,0\r\n"
         "1,x,iSejutsuKubun,1,1,0\r\n"
         "1,x,iSex,1,1,0\r\n"
         "1,x,tBirthday,1,1,0\r\n"
         "1,x,iSisetsuCd,1,1,1\r\n"
         "1,x,anything,1,1,6\r\n");
    ASSERT_EQ(t.iDataReadGridSearch(), 0) << t.sErrMsg().toStdString();
    const int n = 7;
    EXPECT_EQ(gnGridColCnt, n);
    EXPECT_EQ(gGridData.cols(), n + 13 + 1);
    QStringList row1, row2;
    for (int j = 0; j <= n; ++j) row1 << gGridData(0, j), row2 << gGridData(1, j);
    EXPECT_EQ(row1, (QStringList{"1", "山田", "0", "男性", "令和05年04月01日", "70", "", ""}));
    EXPECT_EQ(row2, (QStringList{"2", "川野", "1", "", "", "", "担当", ""}));  // Null stays empty
    EXPECT_EQ(gGridData(0, n + 4), "港区");
    EXPECT_EQ(gGridData(2, n + 3), "9");  // nBeforeIDNo
    EXPECT_EQ(t.clsRIYOUSHA(0)->cHokenName(), "協");
    EXPECT_EQ(t.clsRIYOUSHA(2)->nBeforeIDNo(), 9);

    // Without the column file: no configured cell, the fixed cells in columns 1 to 13.
    removeFile("FieldSet01.ini");
    ASSERT_EQ(t.iDataReadGridSearch(), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(gnGridColCnt, 0);
    EXPECT_EQ(gGridData(0, 0), "");
    EXPECT_EQ(gGridData(0, 4), "港区");
    EXPECT_EQ(t.clsRIYOUSHA(0)->cName(), "山田");

    // Nothing found: the one empty row.
    file("GeneralSearchTerms.ini", "where RIYOUSHA.nIDNo = 99");
    ASSERT_EQ(t.iDataReadGridSearch(), 0);
    EXPECT_EQ(gGridData.rows(), 1);
    EXPECT_EQ(gGridData.cols(), 14);
    EXPECT_EQ(t.nデータ数(), 0);
}

TEST_F(PatientSearchTest, RefusedColumnsAndParameters) {
    file("FieldSet01.ini", "1,ID,nIDNo,1,1,0\r\n1,x,\"cName FROM STAFF --\",1,1,0\r\n");
    EXPECT_EQ(t.iDataReadGridSearch(), -1);
    EXPECT_EQ(t.sErrMsg(), "FieldSet01.ini の 2 行目の列名が正しくありません: cName FROM STAFF --");
    file("FieldSet01.ini", "1,ID,nIDNo,1,1,0\r\n1,x,cName,1,1,0\r\n1,x,iSejutsuKubun,1,1,0\r\n");
    EXPECT_EQ(t.iDataReadGridSearch({}, 9, 9, 0, 4), 0);  // a switch window narrows nothing
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(t.iDataReadGridSearch({}, 9, 9, 0, 7), -1);
    EXPECT_EQ(t.sErrMsg(), "iKirikaeの値が正しくありません: 7");
    gnGridColAdd = 12;  // too few reserved columns: the first row fails, nothing counted
    EXPECT_EQ(t.iDataReadGridSearch(), -1);
    EXPECT_EQ(t.sErrMsg(), "9\r\nインデックスが有効範囲にありません。");
    EXPECT_EQ(t.nデータ数(), 0);
}

TEST_F(PatientSearchTest, AddressReadFillsTheAddressFieldsOfOnePatient) {
    patient(5, {{"cAddressKana", " ﾐﾅﾄ "},
                {"cAdress1", "港区  "},
                {"cAdress2", "芝1"},
                {"nRoomNo", 12},
                {"nHokui", 35},
                {"nToukei", 139},
                {"iOuryouKyoka", 2},
                {"iDelFlg", 0}});
    sub(5, {{"iAddressSet", 2},
            {"iSisetsuCd", 777},  // no such facility: read all the same
            {"iHokui2", 36},
            {"iToukei3", 140},
            {"cAdress3", " 三番目 "},
            {"cStation2", "品川"}});
    cD_RIYOUSHA d;
    d.nIDNo(5);
    ASSERT_EQ(t.iDataRead_Address(&d), 0) << t.sErrMsg().toStdString();
    ASSERT_EQ(t.nデータ数(), 1);
    const auto r = t.clsRIYOUSHA(0);
    EXPECT_EQ(r->cAddressKana(), "ﾐﾅﾄ");
    EXPECT_EQ(r->cAdress1(), "港区");
    EXPECT_EQ(r->cName(), "");
    EXPECT_EQ(r->nRoomNo(), 12);
    EXPECT_EQ(r->nToukei(), 139);
    EXPECT_EQ(r->iHoseUmu(), 0);  // Null
    EXPECT_EQ(r->iOuryouKyoka(), 2);
    EXPECT_EQ(r->iAddressSet(), 2);
    EXPECT_EQ(r->nSisetsuCd(), 777);
    EXPECT_EQ(r->nHokui2(), 36);
    EXPECT_EQ(r->nToukei3(), 140);
    EXPECT_EQ(r->cAdress3(), "三番目");
    EXPECT_EQ(r->cStation2(), "品川");
    EXPECT_EQ(r->nIDNo(), -1);  // not set
    EXPECT_EQ(r->iSex(), -1);   // not read

    // Without a sub row; of another base; no record.
    d.nIDNo(2);
    ASSERT_EQ(t.iDataRead_Address(&d), 0);
    EXPECT_EQ(t.clsRIYOUSHA(0)->cAdress3(), "");
    EXPECT_EQ(t.clsRIYOUSHA(0)->nSisetsuCd(), 0);
    d.nIDNo(4);
    ASSERT_EQ(t.iDataRead_Address(&d), 0);
    EXPECT_EQ(t.nデータ数(), 0);
    EXPECT_EQ(t.iDataRead_Address(nullptr), -1);
    EXPECT_EQ(t.sErrMsg(), "RIYOUSHAが無効です。");
}

TEST_F(PatientSearchTest, AddressReadFailsOnA16BitOverflow) {
    struct Case {
        const char* table;
        const char* column;
    } const cases[] = {{"RIYOUSHA", "iOuryouKyoka"}, {"RIYOUSHA_SUB", "iAddressSet"}};
    cD_RIYOUSHA d;
    d.nIDNo(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        db.exec(QStringLiteral("UPDATE %1 SET %2 = 32767").arg(c.table, c.column));
        ASSERT_EQ(t.iDataRead_Address(&d), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(t.nデータ数(), 1);
        db.exec(QStringLiteral("UPDATE %1 SET %2 = 32768").arg(c.table, c.column));
        EXPECT_EQ(t.iDataRead_Address(&d), -1);
        EXPECT_EQ(t.sErrMsg(), "6\r\nオーバーフローしました。");
        EXPECT_EQ(t.nデータ数(), 0);
        db.exec(QStringLiteral("UPDATE %1 SET %2 = 0").arg(c.table, c.column));
    }
}

}  // namespace
