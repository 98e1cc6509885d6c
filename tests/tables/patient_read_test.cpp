// The one-patient read: the whole row of one id of the current base, trimmed and converted as
// its column list says, the registration category only with "WENK.QOV", and the failures
// that keep the records of the read before.
#include <gtest/gtest.h>

#include "table_fixture.h"
#include "tables/cT_RIYOUSHA.h"

namespace {

class PatientReadTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
    }
    void patient(int cd, int id, testsupport::TestDatabase::Values more = {}) {
        testsupport::TestDatabase::Values row{{"iKyotenCd", cd}, {"iKyotenEb", 1}, {"nIDNo", id}};
        db.insert("RIYOUSHA", row + more);
    }
    int16_t read(int32_t id) {
        cD_RIYOUSHA example;
        example.nIDNo(id);
        return t.iDataRead(&example);
    }
    QList<int> ids() const { return tablestest::idsOf(t, &cT_RIYOUSHA::clsRIYOUSHA); }

    cT_RIYOUSHA t;
};

TEST_F(PatientReadTest, ReadsTheWholeRowTrimmedWithNullsAsEmpty) {
    patient(1, 5,
            {{"cName", "  山田 太郎  "},
             {"cBikou02", "  keeps its blanks "},
             {"cHokenJname", " 協会 "},
             {"iHTumu", 1},
             {"iPcnt", 4},
             {"iSeiKyuKubun", 2},
             {"iZenkiumu", 3},
             {"tHenKeEday2", "2024/06/30 00:00:00"},
             {"tBirthday", "1940/05/10 00:00:00"},
             {"tUpDateTime", "2024/04/01 09:30:00"},
             {"tHatsubyou", " 令和6年頃 "},
             {"cFMCode", 24100001},
             {"iHokouType", -2},
             {"iOuryouKyoka", 40000},
             {"iHinkaiKeikaku", 1},
             {"nAfterIDNo", 501},
             {"nBeforeIDNo", 3}});
    patient(1, 6, {});  // every column but the key Null
    patient(2, 5, {{"cName", "other base"}});

    cD_RIYOUSHA example;
    example.nIDNo(5);
    example.cName(QStringLiteral("not a condition"));
    ASSERT_EQ(t.iDataRead(&example, true), 0) << t.sErrMsg().toStdString();
    ASSERT_EQ(ids(), QList<int>{5});
    EXPECT_EQ(example.cName(), QStringLiteral("not a condition"));  // the example is not filled
    const auto p = t.clsRIYOUSHA(0);
    EXPECT_EQ(p->cName(), QStringLiteral("山田 太郎"));
    EXPECT_EQ(p->cBikou02(), QStringLiteral("  keeps its blanks "));
    EXPECT_EQ(p->cHokenJName(), QStringLiteral("協会"));
    EXPECT_EQ(p->iHtumu(), 1);
    EXPECT_EQ(p->iPCnt(), 4);
    EXPECT_EQ(p->iSeikyuKubun(), 2);
    EXPECT_EQ(p->iZenkiUmu(), 3);
    EXPECT_EQ(p->tHenkeEday2(), QStringLiteral("2024/06/30"));
    EXPECT_EQ(p->tBirthday(), QStringLiteral("1940/05/10"));
    EXPECT_EQ(p->tUpDateTime(), QStringLiteral("2024/04/01 9:30:00"));
    EXPECT_EQ(p->tHatsubyou(), QStringLiteral("令和6年頃"));
    EXPECT_EQ(p->cFMCode(), 24100001);
    EXPECT_EQ(p->iHokouType(), -2);
    EXPECT_EQ(p->iOuryouKyoka(), 0);  // out of 16 bits: 0, not a failure
    EXPECT_EQ(p->iHinkaiKeikaku(), 1);
    EXPECT_EQ(p->nBeforeIDNo(), 3);
    EXPECT_EQ(p->nAfterIDNo(), 0);   // not read by this read
    EXPECT_EQ(p->iTourokuKbn(), 1);  // without the marker file: the initial value
    EXPECT_EQ(p->cHokenName(), QString());

    ASSERT_EQ(read(6), 0);
    const auto empty = t.clsRIYOUSHA(0);
    EXPECT_EQ(empty->cName(), QString());
    EXPECT_EQ(empty->tBirthday(), QString());
    EXPECT_EQ(empty->nTantou(), 0);  // Null reads as 0, not the record's -1
    EXPECT_EQ(empty->cFMCode(), 0);
    EXPECT_EQ(empty->iSex(), 0);
}

TEST_F(PatientReadTest, OnlyTheIdOfTheCurrentBaseFinds) {
    patient(1, 3);
    patient(1, 7);
    patient(2, 9);
    struct Case {
        int32_t id;
        QList<int> found;
    } const cases[] = {{-1, {}}, {0, {}}, {9, {}}, {7, {7}}, {3, {3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(read(c.id), 0);
        EXPECT_EQ(ids(), c.found);
    }
    int32_t max = -5;
    ASSERT_EQ(t.iGetMaxIDNo(max), 0);
    EXPECT_EQ(max, 7);
    gKyotenCd = 3;
    ASSERT_EQ(t.iGetMaxIDNo(max), 0);
    EXPECT_EQ(max, 0);
}

TEST_F(PatientReadTest, RegistrationCategoryOnlyWithTheMarkerFile) {
    patient(1, 1, {{"iTourokuKbn", 4}});
    patient(1, 2, {});
    ASSERT_EQ(read(1), 0);
    EXPECT_EQ(t.clsRIYOUSHA(0)->iTourokuKbn(), 1);
    db.programFolder()->write("WENK.QOV", "");
    ASSERT_EQ(read(1), 0);
    EXPECT_EQ(t.clsRIYOUSHA(0)->iTourokuKbn(), 4);
    ASSERT_EQ(read(2), 0);
    EXPECT_EQ(t.clsRIYOUSHA(0)->iTourokuKbn(), 0);  // Null
}

TEST_F(PatientReadTest, FailuresKeepTheRecordsOfTheReadBefore) {
    patient(1, 1, {{"cName", "one"}});
    patient(1, 2, {{"iHinkaiKeikaku", 40000}});
    ASSERT_EQ(read(1), 0);
    const auto one = t.clsRIYOUSHA(0);

    EXPECT_EQ(t.iDataRead(nullptr), -1);
    EXPECT_EQ(t.sErrMsg(), QStringLiteral("RIYOUSHAが無効です。"));
    EXPECT_EQ(ids(), QList<int>{1});

    // A 16-bit column out of range fails the read with the overflow, no record kept.
    EXPECT_EQ(read(2), -1);
    EXPECT_EQ(t.sErrMsg(), QStringLiteral("6\r\nオーバーフローしました。"));
    EXPECT_EQ(t.nデータ数(), 0);
    EXPECT_EQ(one->cName(), QStringLiteral("one"));  // a record handed out stays valid

    ASSERT_EQ(read(1), 0);
    ado->iDisConnect();
    EXPECT_EQ(read(1), -1);
    EXPECT_FALSE(t.sErrMsg().isEmpty());
    EXPECT_EQ(ids(), QList<int>{1});
}

}  // namespace
