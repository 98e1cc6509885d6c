// The patient-record loader: one row of the current base copied member by member.
#include <gtest/gtest.h>

#include <QFile>

#include "foundation/globals.h"
#include "foundation/modDB.h"
#include "platform/ui/msgbox.h"
#include "test_database.h"

namespace {

// The fixed-width members as a row of Nulls leaves them: blanks only.
typRiyousha blankFixedRecord(int32_t id) {
    // Starts from a default record, so every member not set here keeps its default.
    typRiyousha r;
    r.nIDNo = id;
    // Postal-code members are fixed at 8 characters, so a Null column leaves 8 blanks.
    for (QString* m :
         {&r.cYubinNo, &r.cSetaiYubinNo, &r.cHTIryoYubin, &r.cSyoumeiYubin, &r.cSinseiYubin})
        *m = QString(8, u' ');
    // Telephone and fax members are fixed at 14 characters.
    for (QString* m : {&r.cTelNo, &r.cFaxNo, &r.cMobNo, &r.cSetaiTelNo, &r.cSetaiFaxNo,
                       &r.cSetaiMobNo, &r.cSyoumeiTel, &r.cSinseiTel})
        *m = QString(14, u' ');
    return r;
}

// Each test gets its own database. The base code and branch set here are used with the id to
// choose the row, as the no-row test shows.
class PatientRecordLoader : public ::testing::Test {
protected:
    void SetUp() override {
        gKyotenCd = 3;
        gKyotenEb = 1;
    }
    testsupport::TestDatabase db;
};

TEST_F(PatientRecordLoader, CopiesTheRowByColumnName) {
    // The values exercise conversion rules: 40000 into a 16-bit member, a short and an over-long
    // value into fixed members, dates with and without a time, a date into a text member, and
    // 70000 into a 32-bit member.
    db.insert("RIYOUSHA", {{"iKyotenCd", 3},
                           {"iKyotenEb", 1},
                           {"nIDNo", 10},
                           {"cName", QStringLiteral(" 山田 太郎 ")},
                           {"cNameKana", QStringLiteral("ヤマダ")},
                           {"iSex", 40000},  // does not fit 16 bits: stays 0
                           {"iHoken", 2},
                           {"cYubinNo", "123"},
                           {"cTelNo", "0312345678901234"},
                           {"tBirthday", QDate(1940, 5, 6)},
                           {"tHenKeEday", QDateTime(QDate(2024, 4, 1), QTime(9, 30, 0))},
                           {"tHatsubyou", QStringLiteral("令和6年頃")},
                           {"tSyoryoDay", QDate(2024, 4, 1)},
                           {"nTantou", 123456},
                           {"nTantou10", 7},
                           {"cFMCode", 24100001},
                           {"iOuryoCalType", 2},
                           {"iHoseUmu", 70000},
                           {"cAdress1", QStringLiteral("東京都")}});
    // Same id under another branch; this row must not be the one loaded.
    db.insert("RIYOUSHA",
              {{"iKyotenCd", 3}, {"iKyotenEb", 2}, {"nIDNo", 10}, {"cName", "other base"}});

    ui::MsgBoxScript boxes;
    typRiyousha rec;
    // Preset values that a successful load must overwrite, Null columns included.
    rec.reserved02 = QStringLiteral("left over");
    rec.iPtype = 9;
    ASSERT_TRUE(modDB::bGetRiyoushaRec(10, rec));

    EXPECT_EQ(rec.nIDNo, 10);
    EXPECT_EQ(rec.cName, QStringLiteral(" 山田 太郎 "));  // not trimmed
    EXPECT_EQ(rec.cNameKana, QStringLiteral("ヤマダ"));
    EXPECT_EQ(rec.iSex, 0);
    EXPECT_EQ(rec.iHoken, 2);
    // A 3-character value is padded with blanks to 8, and the 16-character phone number is cut to
    // its first 14.
    EXPECT_EQ(rec.cYubinNo, QStringLiteral("123     "));
    EXPECT_EQ(rec.cTelNo, QStringLiteral("03123456789012"));
    EXPECT_EQ(rec.cFaxNo, QString(14, u' '));
    // A date column comes back as a date-time at midnight.
    EXPECT_EQ(rec.tBirthday, QDateTime(QDate(1940, 5, 6), QTime(0, 0)));
    EXPECT_EQ(rec.tHenKeEday, QDateTime(QDate(2024, 4, 1), QTime(9, 30, 0)));
    EXPECT_FALSE(rec.tSetaiBirthday.isValid());
    EXPECT_EQ(rec.tHatsubyou, QStringLiteral("令和6年頃"));
    // tSyoryoDay is a text member, so the date arrives in "yyyy/MM/dd" form.
    EXPECT_EQ(rec.tSyoryoDay, QStringLiteral("2024/04/01"));
    EXPECT_EQ(rec.nTantou, 123456);
    EXPECT_EQ(rec.nTantou10, 7);
    EXPECT_EQ(rec.cFMCode, 24100001);
    EXPECT_EQ(rec.iOuryoCalType, 2);
    EXPECT_EQ(rec.iHoseUmu, 70000);  // a 32-bit member
    EXPECT_EQ(rec.cAdress1, QStringLiteral("東京都"));
    EXPECT_EQ(rec.iPtype, 0);              // Null column
    EXPECT_EQ(rec.reserved02, QString());  // replaced as a whole
    EXPECT_TRUE(boxes.shown().empty());

    // Loading into a fresh record gives an equal record, so the result does not depend on what the
    // target held before.
    typRiyousha again;
    ASSERT_TRUE(modDB::bGetRiyoushaRec(10, again));
    EXPECT_TRUE(again == rec);
}

// A row whose non-key columns are all Null matches blankFixedRecord: defaults everywhere except
// the blank-padded fixed members.
TEST_F(PatientRecordLoader, RowOfNullsGivesZerosEmptyTextsAndBlankFixedMembers) {
    db.insert("RIYOUSHA", {{"iKyotenCd", 3}, {"iKyotenEb", 1}, {"nIDNo", 11}});
    typRiyousha rec;
    ASSERT_TRUE(modDB::bGetRiyoushaRec(11, rec));
    EXPECT_TRUE(rec == blankFixedRecord(11));
}

// Id 20 exists only under another branch, 21 only under another base, and 99 nowhere. Each returns
// false, leaves the caller's record as it was, and shows no box.
TEST_F(PatientRecordLoader, NoRowLeavesTheRecordAsItWas) {
    db.insert("RIYOUSHA",
              {{"iKyotenCd", 3}, {"iKyotenEb", 2}, {"nIDNo", 20}, {"cName", "other branch"}});
    db.insert("RIYOUSHA",
              {{"iKyotenCd", 4}, {"iKyotenEb", 1}, {"nIDNo", 21}, {"cName", "other base"}});
    ui::MsgBoxScript boxes;
    for (int32_t id : {20, 21, 99}) {
        typRiyousha rec;
        rec.cName = QStringLiteral("caller's");
        EXPECT_FALSE(modDB::bGetRiyoushaRec(id, rec));
        EXPECT_EQ(rec.cName, QStringLiteral("caller's"));
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PatientRecordLoader, AColumnTheRowLacksIsAnErrorNotASkippedMember) {
    db.insert("RIYOUSHA",
              {{"iKyotenCd", 3}, {"iKyotenEb", 1}, {"nIDNo", 12}, {"cAdress2", "2-chome"}});
    // After the rename, the table lacks a column the loader reads by name, so the load fails as a
    // whole instead of skipping that member.
    db.exec("ALTER TABLE RIYOUSHA RENAME COLUMN cAdress2 TO cAddress2");
    ui::MsgBoxScript boxes;
    typRiyousha rec;
    rec.cName = QStringLiteral("caller's");
    EXPECT_FALSE(modDB::bGetRiyoushaRec(12, rec));
    EXPECT_EQ(rec.cName, QStringLiteral("caller's"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The failure is reported in one box whose prompt starts with "Read Error:", and the record
    // stays untouched.
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("Read Error:")));
}

// A missing settings file and an empty connection string both return false and leave gsDbErrMsg
// unchanged. A database that cannot be opened returns false and sets gsDbErrMsg. None of the three
// shows a box.
TEST_F(PatientRecordLoader, NoConnectionIsFalseWithoutAMessage) {
    db.insert("RIYOUSHA", {{"iKyotenCd", 3}, {"iKyotenEb", 1}, {"nIDNo", 1}, {"cName", "x"}});
    ui::MsgBoxScript boxes;
    typRiyousha rec;
    rec.cName = QStringLiteral("caller's");

    // No "adodb.ini", then an empty connection string: the error text stays as it was.
    modDB::gsDbErrMsg = QStringLiteral("earlier");
    QFile::remove(db.folder() + QStringLiteral("/adodb.ini"));
    EXPECT_FALSE(modDB::bGetRiyoushaRec(1, rec));
    db.programFolder()->writeAdodbIni(QString());
    EXPECT_FALSE(modDB::bGetRiyoushaRec(1, rec));
    EXPECT_EQ(modDB::gsDbErrMsg, QStringLiteral("earlier"));

    // A database that cannot be opened: its error text is kept.
    db.programFolder()->writeAdodbIni(QStringLiteral("Provider=SQLite;Data Source=missing.db"));
    EXPECT_FALSE(modDB::bGetRiyoushaRec(1, rec));
    EXPECT_NE(modDB::gsDbErrMsg, QStringLiteral("earlier"));
    EXPECT_FALSE(modDB::gsDbErrMsg.isEmpty());

    // No failed call touched the record.
    EXPECT_EQ(rec.cName, QStringLiteral("caller's"));
    EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
