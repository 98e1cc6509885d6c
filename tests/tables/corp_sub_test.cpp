// The per-base settings: every statement concerns all rows of the current base, the update
// leaves the consent-document columns and base keys alone, two properties have no column,
// texts read back trimmed except cHoseiStartYM, and a 16-bit overflow ends the read.
#include "table_fixture.h"
#include "tables/cT_CORP_SUB.h"

namespace {

// The twelve columns that the update leaves alone; the first test checks there are exactly twelve.
const QStringList kConsent = {"iSyokaiDouiON",    "iSyokaiDouiMasTypeNo", "iSyokaiDouiHariTypeNo",
                              "iSaiDouiON",       "iSaiDouiMasTypeNo",    "iSaiDouiHariTypeNo",
                              "iDouiiraiON",      "iDouiiraiMasTypeNo",   "iDouiiraiHariTypeNo",
                              "iDouiDispSejyutu", "iDouiDispIshidata",    "iDouiDispRiyouNo"};

class CorpSubTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
    }
    // A record whose every column holds a value of its own: numbers 1000 + position (+ shift),
    // texts "v<position>".
    cD_CORP_SUB distinct(int shift) {
        cD_CORP_SUB r;
        const auto& list = cD_CORP_SUB::columns();
        for (int i : list.all()) {
            const cols::Column& c = list.columns()[i];
            // Int16 values start at 100 so that they stay within the 16-bit range.
            if (c.kind == cols::Kind::Int32)
                setValue(r, c.property, QVariant(1000 + i + shift));
            else if (c.kind == cols::Kind::Int16)
                setValue(r, c.property, QVariant(100 + i + shift));
            else
                setValue(r, c.property, QStringLiteral("v%1").arg(i + shift));
        }
        return r;
    }
    static void setValue(cD_CORP_SUB& r, const QString& property, const QVariant& v);
    int rowsOfBase(int cd) {
        return db.queryValue("SELECT COUNT(*) FROM CORP_SUB WHERE iKyotenCd = ?", {cd}).toInt();
    }
    cT_CORP_SUB t;
};

// Goes through the column list by property name, so it works for any column without naming its
// setter.
void CorpSubTest::setValue(cD_CORP_SUB& r, const QString& property, const QVariant& v) {
    const auto& list = cD_CORP_SUB::columns();
    list.set(r, list.indexOf(property), v);
}

TEST_F(CorpSubTest, EveryColumnIsWrittenAndReadBackAndTheUpdateKeepsTheConsentColumns) {
    cD_CORP_SUB empty;
    // With no row stored, the read holds nothing, yet iKihonRyou still reads 1 and iAnbunCalc 0.
    ASSERT_EQ(t.iDataRead(&empty), 0);
    EXPECT_EQ(t.nデータ数(), 0);
    EXPECT_EQ(empty.iKihonRyou(), 1);
    EXPECT_EQ(empty.iAnbunCalc(), 0);

    cD_CORP_SUB first = distinct(0);
    // The write stores the current base's keys, so these 7s come back as 1.
    first.iKyotenCd(7);  // another base: ignored by the writes
    first.iKyotenEb(7);
    // The stamp is replaced at write time, so this old value must not come back.
    first.tUpDateTime("1999/01/01");
    ASSERT_EQ(t.iDataInsert(&first, 0), 0) << t.sErrMsg().toStdString();
    ASSERT_EQ(t.iDataRead(&empty), 0);
    ASSERT_EQ(t.nデータ数(), 1);
    const auto& list = cD_CORP_SUB::columns();
    const auto back = t.clsCORP_SUB(0);
    for (int i : list.all()) {
        const cols::Column& c = list.columns()[i];
        if (c.has(cols::BaseKey)) {
            EXPECT_EQ(list.value(*back, i).toInt(), 1) << c.name.toStdString();
        } else if (c.has(cols::Stamp)) {
            EXPECT_NE(list.value(*back, i).toString(), QStringLiteral("1999/01/01"));
            EXPECT_FALSE(list.value(*back, i).toString().isEmpty());
        } else {
            EXPECT_EQ(list.value(*back, i), list.value(first, i)) << c.name.toStdString();
        }
    }
    // These two come back as 1 and 0 whatever distinct set, since they are not read from any
    // column.
    EXPECT_EQ(back->iKihonRyou(), 1);
    EXPECT_EQ(back->iAnbunCalc(), 0);

    // The update writes every column but the base keys and the twelve consent columns.
    cD_CORP_SUB second = distinct(1);
    ASSERT_EQ(t.iDataUpdate(&second, 0), 0) << t.sErrMsg().toStdString();
    ASSERT_EQ(t.iDataRead(&empty), 0);
    const auto updated = t.clsCORP_SUB(0);
    int changed = 0, kept = 0;
    for (int i : list.all()) {
        const cols::Column& c = list.columns()[i];
        if (c.has(cols::BaseKey) || c.has(cols::Stamp)) continue;
        const bool consent = kConsent.contains(c.name);
        EXPECT_EQ(list.value(*updated, i), list.value(consent ? first : second, i))
            << c.name.toStdString();
        ++(consent ? kept : changed);
    }
    EXPECT_EQ(kept, 12);
    // Every index is a consent column, a changed column, or one of the 3 skipped as a base key or
    // stamp.
    EXPECT_EQ(changed + kept + 3, int(list.all().size()));
}

// Both rows of base 1 are read, updated and deleted by one call each; the base 2 row is never
// touched.
TEST_F(CorpSubTest, TwoRowsOfOneBaseAreReadUpdatedAndDeletedTogether) {
    for (int cd : {1, 1, 2})
        db.insert("CORP_SUB", {{"iKyotenCd", cd}, {"iKyotenEb", 1}, {"iClosingMonth", cd}});
    cD_CORP_SUB r;
    ASSERT_EQ(t.iDataRead(&r), 0);
    EXPECT_EQ(t.nデータ数(), 2);
    r.iClosingMonth(9);
    ASSERT_EQ(t.iDataUpdate(&r, 0), 0);
    EXPECT_EQ(texts("SELECT iKyotenCd, iClosingMonth FROM CORP_SUB ORDER BY iKyotenCd"),
              (QStringList{"1|9", "1|9", "2|2"}));
    ASSERT_EQ(t.iData削除(&r, 0), 0);
    EXPECT_EQ(rowsOfBase(1), 0);
    EXPECT_EQ(rowsOfBase(2), 1);
    // A missing row is no failure; an absent record is.
    EXPECT_EQ(t.iDataUpdate(&r, 0), 0);
    EXPECT_EQ(t.iData削除(nullptr, 0), -1);
    EXPECT_EQ(t.sErrMsg(), QStringLiteral("CORP_SUBが無効です。"));
}

TEST_F(CorpSubTest, TextsNullsAndOverflowAsTheReadTakesThem) {
    db.insert("CORP_SUB", {{"iKyotenCd", 1},
                           {"iKyotenEb", 1},
                           {"cHoseiStartYM", "  2024/04  "},
                           {"cGeninKeika_Def", "  fell  "},
                           {"cSetaiTsuzuki_Def", "O'Neil"}});
    // 40000 is above the 16-bit maximum of 32767, so the read stops at this row; the third row is
    // never reached.
    db.insert("CORP_SUB", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"iTsLockOff", 40000}});
    db.insert("CORP_SUB", {{"iKyotenCd", 1}, {"iKyotenEb", 1}});
    cD_CORP_SUB r;
    EXPECT_EQ(t.iDataRead(&r), -1);
    EXPECT_EQ(t.sErrMsg(), QStringLiteral("6\r\nオーバーフローしました。"));
    ASSERT_EQ(t.nデータ数(), 1);  // the row before the overflow stays
    const auto first = t.clsCORP_SUB(0);
    // Only trailing spaces are removed from cHoseiStartYM, while the other texts lose spaces on
    // both sides.
    EXPECT_EQ(first->cHoseiStartYM(), QStringLiteral("  2024/04"));
    EXPECT_EQ(first->cGeninKeika_Def(), QStringLiteral("fell"));
    EXPECT_EQ(first->cSetaiTsuzuki_Def(), QStringLiteral("O'Neil"));
    // NULL columns come back as an empty text or 0.
    EXPECT_EQ(first->cDouiByoumei1_Def(), QString());  // Null
    EXPECT_EQ(first->nTantou_Def(), 0);                // Null
    EXPECT_EQ(first->tHatsubyou_Def(), QString());

    // A quote and an empty date default are stored as text, never as NULL.
    db.exec("DELETE FROM CORP_SUB");
    cD_CORP_SUB q;
    q.cSetaiTsuzuki_Def("O'Neil");
    ASSERT_EQ(t.iDataInsert(&q, 0), 0);
    // The quote is stored intact, and the unset date default is stored as an empty text.
    EXPECT_EQ(texts("SELECT cSetaiTsuzuki_Def, tHatsubyou_Def FROM CORP_SUB"),
              QStringList{"O'Neil|"});
}

}  // namespace
