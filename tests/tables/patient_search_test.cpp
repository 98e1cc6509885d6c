// The consent-date patient list, the general patient search over the stored condition of
// "GeneralSearchTerms.ini", and the patient address read.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "patient_list_fixture.h"

namespace {

// Adds helpers that write and remove files in the program folder, where the tables look for their
// ini files.
class PatientListsTest : public tablestest::PatientListFixture {
protected:
    void file(const char* name, const QString& content) {
        db.programFolder()->write(name, content);
    }
    void removeFile(const char* name) { QFile::remove(db.programFolder()->file(name)); }
};

class PatientSearchTest : public PatientListsTest {
protected:
    // Patients 1 to 3 are in the current base. Patient 4 goes to base 2 through the last argument
    // and must never be listed.
    void SetUp() override {
        PatientListsTest::SetUp();
        // Patient 3's nBeforeIDNo 9 is checked later in the fixed cells of the search grid.
        patient(3, {{"cName", "O'Brien"}, {"iSejutsuKubun", 1}, {"iSex", 2}, {"nBeforeIDNo", 9}});
        patient(1, {{"cName", "山田"},
                    {"iSejutsuKubun", 0},
                    {"iSex", 1},
                    {"tBirthday", "2023/04/01 00:00:00"},
                    {"cAdress1", " 港区 "},
                    {"iHoken", 4}});
        patient(2, {{"cName", "川野"}, {"iSejutsuKubun", 1}, {"nTantou", 10}});
        patient(4, {{"cName", "other base"}, {"iSejutsuKubun", 1}}, 2);
        // The sub row gives patient 1 the facility code 70 that the configured iSisetsuCd column
        // shows.
        sub(1, {{"cCareName", "ケア"}, {"iSisetsuCd", 70}});
        // Staff 10 resolves patient 2's nTantou to the name 担当.
        db.insert("STAFF", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nIDNo", 10}, {"cName", "担当"}});
        // Insurance type 4 resolves patient 1's iHoken to the short name 協, which the search puts
        // in cHokenName.
        db.insert("HOKEN", {{"iType", 4}, {"cRyaku", "協"}});
    }
};

// Consent dates of base 1-1 (and one patient of base 2-1) around April to June 2024.
class ConsentListTest : public PatientListsTest {
protected:
    void SetUp() override {
        PatientListsTest::SetUp();
        patient(1, {{"cName", "山田"},
                    {"cNameKana", "ﾔﾏﾀﾞ"},
                    {"iSejutsuKubun", 0},
                    {"tDouiDay1", "2024/04/15 00:00:00"},
                    {"cDouiIsiName1", "医師A"}});
        patient(2, {{"cName", "O'Brien"},
                    {"iSejutsuKubun", 1},
                    {"tDouishoSaishutokuTo", "2024/06/30 00:00:00"},
                    {"cDouiIsiName2", "医師B"}});
        patient(3, {{"cName", "以前"}, {"tDouiKaryoE2", "2021/01/31 00:00:00"}});
        patient(4, {{"cName", "other base"}, {"tDouiDay1", "2024/04/15 00:00:00"}}, 2);
        record(1, "2024/04", 0, "tDouiDay1", "2024/04/15");
        record(1, "2024/05", 0, "tDouiDay1", "2024/05/01");
        record(1, "2024/05", 1, "tDouiDay2", "2024/05/20");
        record(1, "2024/06", 1, "tDouiDay1", "2024/06/03");  // record 1 shows its tDouiDay2 only
        record(4, "2024/04", 0, "tDouiDay1", "2024/04/15", 2);
        record(3, "2024/05", 0, "tDouiDay1", "2024/05/02");  // of a patient not listed
        // The month is spelled "2024/6" without a leading zero, so it matches no month of the list
        // and the record never shows.
        record(2, "2024/6", 0, "tDouiDay1", "2024/06/02");   // no month of the list
    }
    void record(int id, const char* month, int no, const char* column, const char* day,
                int cd = 1) {
        db.insert("DOUIKIROKU", {{"iKyotenCd", cd},
                                 {"iKyotenEb", 1},
                                 {"nIDNo", id},
                                 {"tDouiYM", month},
                                 {"iDouiNo", no},
                                 {column, QString::fromUtf8(day) + " 00:00:00"}});
    }
    // A condition record that asks for nothing.
    static cD_RIYOUSHA open() {
        // nIDNo is set to 0 because the record's default of -1 would be taken as an id and find
        // nobody.
        cD_RIYOUSHA d;
        d.nIDNo(0);
        return d;
    }
    // Copies one grid row into a list, across all of the grid's columns.
    QStringList row(int r) const {
        QStringList out;
        for (int c = 0; c < gGridData.cols(); ++c) out << gGridData(r, c);
        return out;
    }
};

TEST_F(ConsentListTest, TwoColumnsPerMonthOfThePeriod) {
    struct Case {
        const char* from;
        const char* to;
        // For example, April alone gives M = 1 and 16 columns. April to September gives M = 6 and
        // 26. January 2020 to December 2024 gives M = 60 and 134, and there April 2024 lies 51
        // months after the first month, so it sits in column 13 + 51.
        int columns;  // 2M + 14
        QList<int> found;
        int april;  // the column of April's record 0 (-1: not in the period)
    } const cases[] = {
        {"2024/04/01", "2024/04/30", 16, {1}, 13},
        {"2024/4/1", "2024/09/30", 26, {1, 2}, 13},
        {"2020/01/01", "2024/12/31", 134, {1, 2, 3}, 13 + 51},
        {"2024/06/01", "2024/06/30", 16, {2}, -1},
    };
    const cD_RIYOUSHA d = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + std::string(" - ") + c.to);
        ASSERT_EQ(t.iDataReadGrid_Douisho(&d, c.from, c.to), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), c.found);
        EXPECT_EQ(gGridData.cols(), c.columns);
        // The grid always holds one row more than the patients found; a read that finds nobody
        // leaves just that one empty row.
        EXPECT_EQ(gGridData.rows(), c.found.size() + 1);
        if (c.april >= 0) {
            // Record 0 of each month fills the first M columns from 13 on, and record 1 fills the
            // next M.
            const int months = (c.columns - 14) / 2;
            const QStringList r = row(0);
            // The leading cells are the id, the name, the treatment kind and tDouiDay1 as a date.
            EXPECT_EQ(r.mid(0, 4), (QStringList{"1", "山田", "0", "2024/04/15"}));
            // Cell 7 holds the first consent doctor's name.
            EXPECT_EQ(r[7], "医師A");
            EXPECT_EQ(r[c.april], "2024/04/15");
            EXPECT_EQ(r[c.april + months], "");  // no record 1 in April
            if (months > 1) {
                EXPECT_EQ(r[c.april + 1], "2024/05/01");
                EXPECT_EQ(r[c.april + months + 1], "2024/05/20");
                EXPECT_EQ(r[c.april + 2], "");  // June has record 1 only
                EXPECT_EQ(r[c.april + months + 2], "");
            }
            // The last cell stays empty, since the latest month has no record 1 date in column 13
            // + 2M - 1 except in one-month periods.
            EXPECT_EQ(r.last(), "");
            if (c.found.size() > 1 && c.found[1] == 2) {
                EXPECT_EQ(row(1).mid(13).join(QString()), "");  // patient 2 has no record
            }
        }
    }
    // A period in which nobody has consent data: two months give 2 × 2 + 14 = 18 columns, and only
    // the one empty row.
    ASSERT_EQ(t.iDataReadGrid_Douisho(&d, "2030/01/01", "2030/02/28"), 0);
    EXPECT_EQ(gGridData.rows(), 1);
    EXPECT_EQ(gGridData.cols(), 18);
    EXPECT_EQ(t.nデータ数(), 0);
}

// Each case starts from the open condition and sets only the fields it names, so every result
// shows the effect of a single filter.
TEST_F(ConsentListTest, TheExampleFilters) {
    struct Case {
        const char* what;
        std::function<void(cD_RIYOUSHA&)> example;
        QList<int> found;
    } const cases[] = {
        {"nothing asked", {}, {1, 2}},
        {"the record's default id -1 finds nobody", [](cD_RIYOUSHA& d) { d.nIDNo(-1); }, {}},
        {"one id", [](cD_RIYOUSHA& d) { d.nIDNo(2); }, {2}},
        {"name part", [](cD_RIYOUSHA& d) { d.cName("田"); }, {1}},
        {"a name with a quote", [](cD_RIYOUSHA& d) { d.cName("O'B"); }, {2}},
        {"% matches itself", [](cD_RIYOUSHA& d) { d.cName("%"); }, {}},
        {"kana part", [](cD_RIYOUSHA& d) { d.cNameKana("ﾔﾏ"); }, {1}},
        {"treatment kind", [](cD_RIYOUSHA& d) { d.iSejutsuKubun(1); }, {2}},
        {"both doctors: either one",
         [](cD_RIYOUSHA& d) { d.cDouiIsiName1("x"), d.cDouiIsiName2("医師B"); },
         {2}},
        {"one doctor alone: no doctor condition",
         [](cD_RIYOUSHA& d) { d.cDouiIsiName1("x"); },
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cD_RIYOUSHA d = open();
        if (c.example) c.example(d);
        ASSERT_EQ(t.iDataReadGrid_Douisho(&d, "2024/04/01", "2024/06/30"), 0)
            << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), c.found);
    }
}

// A read after another shows nothing of it: the same period for one patient fewer.
TEST_F(ConsentListTest, NothingOfTheReadBeforeShowsThrough) {
    cD_RIYOUSHA d = open();
    ASSERT_EQ(t.iDataReadGrid_Douisho(&d, "2024/04/01", "2024/06/30"), 0);
    ASSERT_EQ(ids(), (QList<int>{1, 2}));
    ASSERT_EQ(row(0)[13], "2024/04/15");
    // The same record narrowed to one id; the grid must be rebuilt, not overwritten in place.
    d.nIDNo(2);
    ASSERT_EQ(t.iDataReadGrid_Douisho(&d, "2024/04/01", "2024/06/30"), 0);
    ASSERT_EQ(ids(), (QList<int>{2}));
    EXPECT_EQ(row(0).mid(0, 2), (QStringList{"2", "O'Brien"}));
    // Patient 2's month cells are empty even though patient 1 filled them in the read before.
    EXPECT_EQ(row(0).mid(13).join(QString()), "");
    EXPECT_EQ(row(1).join(QString()), "");
}

// The record dates come from the engine as dates in any stored spelling; a text that a date
// column holds and that is no date shows as it is.
TEST_F(ConsentListTest, RecordDatesInAnyStoredSpelling) {
    // A date stored with dashes still shows as yyyy/MM/dd among the other record dates.
    record(1, "2024/04", 1, "tDouiDay2", "2024-04-20");
    db.insert("DOUIKIROKU", {{"iKyotenCd", 1},
                             {"iKyotenEb", 1},
                             {"nIDNo", 2},
                             {"tDouiYM", "2024/05"},
                             {"iDouiNo", 0},
                             {"tDouiDay1", " 不明 "}});
    const cD_RIYOUSHA d = open();
    ASSERT_EQ(t.iDataReadGrid_Douisho(&d, "2024/04/01", "2024/06/30"), 0);
    ASSERT_EQ(ids(), (QList<int>{1, 2}));
    // April to June: record 0 in columns 13 to 15, record 1 in 16 to 18 (June's record 1
    // has no tDouiDay2).
    EXPECT_EQ(row(0).mid(13),
              (QStringList{"2024/04/15", "2024/05/01", "", "2024/04/20", "2024/05/20", "", ""}));
    // A date column holding non-date text shows it trimmed, in the cell of its month and record.
    EXPECT_EQ(row(1).mid(13), (QStringList{"", "不明", "", "", "", "", ""}));
}

TEST_F(ConsentListTest, RefusedPeriodsAndRecords) {
    const cD_RIYOUSHA d = open();
    // A successful read first leaves 2 patients and 3 rows, so each refusal below can be seen to
    // keep them.
    ASSERT_EQ(t.iDataReadGrid_Douisho(&d, "2024/04/01", "2024/06/30"), 0);
    struct Case {
        const char* from;
        const char* to;
        const char* error;
    } const cases[] = {
        {"2024/06/01", "2024/04/30",
         "期間の終了日（2024/04/30）が開始日（2024/06/01）より前です。"},
        {"2024/06/10", "2024/06/09",
         "期間の終了日（2024/06/09）が開始日（2024/06/10）より前です。"},
        {"2024/13/01", "2024/06/30", "13\r\n型が一致しません。"},
        {"2024/04/01'--", "2024/06/30", "13\r\n型が一致しません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(t.iDataReadGrid_Douisho(&d, c.from, c.to), -1);
        EXPECT_EQ(t.sErrMsg(), QString::fromUtf8(c.error));
        EXPECT_EQ(t.nデータ数(), 2);  // the read before stays
        EXPECT_EQ(gGridData.rows(), 3);
    }
    // A null condition is refused with the message the other reads give.
    EXPECT_EQ(t.iDataReadGrid_Douisho(nullptr, "2024/04/01", "2024/06/30"), -1);
    EXPECT_EQ(t.sErrMsg(), "RIYOUSHAが無効です。");
}

TEST_F(PatientSearchTest, TheStoredConditionSelectsThePatientsOfTheCurrentBase) {
    struct Case {
        const char* what;
        // Each case writes its own file and the loop removes it afterwards, so a null here really
        // means no file.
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
        // redim(0, 0) leaves a single cell, and it is marked so a failed search can be seen to
        // leave the grid untouched.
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
        // Removed after every case, so the next case starts without the file unless it writes one.
        removeFile("GeneralSearchTerms.ini");
    }
}

TEST_F(PatientSearchTest, ConfiguredColumnsOfTheSearchKindsThenTheFixedCells) {
    // Each line's last field is the kind of the column. Only kinds 0 and 1 become cells here, and
    // kinds 8 and 6 add none.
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
    // The configured cells come first, then 13 fixed cells and one more: 7 + 13 + 1 = 21 columns.
    EXPECT_EQ(gGridData.cols(), n + 13 + 1);
    QStringList row1, row2;
    for (int j = 0; j <= n; ++j) row1 << gGridData(0, j), row2 << gGridData(1, j);
    // Values are formatted for display: sex 1 shows as 男性 and the birthday in the era form.
    EXPECT_EQ(row1, (QStringList{"1", "山田", "0", "男性", "令和05年04月01日", "70", "", ""}));
    EXPECT_EQ(row2, (QStringList{"2", "川野", "1", "", "", "", "担当", ""}));  // Null stays empty
    // The fixed cells follow the configured ones. The address, trimmed, is the fourth of them at n
    // + 4.
    EXPECT_EQ(gGridData(0, n + 4), "港区");
    EXPECT_EQ(gGridData(2, n + 3), "9");  // nBeforeIDNo
    EXPECT_EQ(t.clsRIYOUSHA(0)->cHokenName(), "協");
    EXPECT_EQ(t.clsRIYOUSHA(2)->nBeforeIDNo(), 9);

    // Without the column file: no configured cell, the fixed cells in columns 1 to 13.
    removeFile("FieldSet01.ini");
    // Without FieldSet01.ini no cell is configured, so the fixed cells start right after column 0
    // and the address lands in column 4.
    ASSERT_EQ(t.iDataReadGridSearch(), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(gnGridColCnt, 0);
    EXPECT_EQ(gGridData(0, 0), "");
    EXPECT_EQ(gGridData(0, 4), "港区");
    EXPECT_EQ(t.clsRIYOUSHA(0)->cName(), "山田");

    // Nothing found: the one empty row.
    file("GeneralSearchTerms.ini", "where RIYOUSHA.nIDNo = 99");
    ASSERT_EQ(t.iDataReadGridSearch(), 0);
    EXPECT_EQ(gGridData.rows(), 1);
    // No configured cell: 0 + 13 + 1 = 14 columns, and the one empty row.
    EXPECT_EQ(gGridData.cols(), 14);
    EXPECT_EQ(t.nデータ数(), 0);
}

TEST_F(PatientSearchTest, RefusedColumnsAndParameters) {
    // A column name carrying SQL text is refused before any read, and the message names the file's
    // line and the text.
    file("FieldSet01.ini", "1,ID,nIDNo,1,1,0\r\n1,x,\"cName FROM STAFF --\",1,1,0\r\n");
    EXPECT_EQ(t.iDataReadGridSearch(), -1);
    EXPECT_EQ(t.sErrMsg(), "FieldSet01.ini の 2 行目の列名が正しくありません: cName FROM STAFF --");
    file("FieldSet01.ini", "1,ID,nIDNo,1,1,0\r\n1,x,cName,1,1,0\r\n1,x,iSejutsuKubun,1,1,0\r\n");
    // iKirikae 4 is accepted and leaves the list as wide as without it.
    EXPECT_EQ(t.iDataReadGridSearch({}, 9, 9, 0, 4), 0);  // a switch window narrows nothing
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3}));
    // An unsupported iKirikae value is refused, and the message names it.
    EXPECT_EQ(t.iDataReadGridSearch({}, 9, 9, 0, 7), -1);
    EXPECT_EQ(t.sErrMsg(), "iKirikaeの値が正しくありません: 7");
    gnGridColAdd = 12;  // too few reserved columns: the first row fails, nothing counted
    EXPECT_EQ(t.iDataReadGridSearch(), -1);
    EXPECT_EQ(t.sErrMsg(), "9\r\nインデックスが有効範囲にありません。");
    EXPECT_EQ(t.nデータ数(), 0);
}

// The address read fills only the address fields, from RIYOUSHA and RIYOUSHA_SUB, into a new
// record.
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
    // The name is not part of the address read, so it stays empty.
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
    // Patient 4 belongs to base 2, so nothing is found and no record is kept.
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
        // 32767 still fits in 16 bits and reads; 32768 in either table fails the whole read with
        // error 6.
        db.exec(QStringLiteral("UPDATE %1 SET %2 = 32767").arg(c.table, c.column));
        ASSERT_EQ(t.iDataRead_Address(&d), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(t.nデータ数(), 1);
        db.exec(QStringLiteral("UPDATE %1 SET %2 = 32768").arg(c.table, c.column));
        EXPECT_EQ(t.iDataRead_Address(&d), -1);
        EXPECT_EQ(t.sErrMsg(), "6\r\nオーバーフローしました。");
        EXPECT_EQ(t.nデータ数(), 0);
        // The column is reset so the next case's table is the only one out of range.
        db.exec(QStringLiteral("UPDATE %1 SET %2 = 0").arg(c.table, c.column));
    }
}

}  // namespace
