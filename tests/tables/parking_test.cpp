// Parking places: the list's deleted-flag rule and partial matches, the read by number, the
// labels, and writes that keep to the current base whatever the record's base keys say.
#include "table_fixture.h"
#include "tables/cT_PARKING.h"

namespace {

// Base 1 has ids 0 to 3, where id 1 is flagged deleted and id 2 has a Null flag. Base 2 repeats id
// 2, so any leak across bases shows up as a doubled id.
class ParkingTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
        place(1, 0, "自宅前", "東京都港区", 0);
        place(1, 2, "コイン 2", "東京都新宿区", QVariant());
        place(1, 1, "旧駐車場", "東京都港区", 1);
        place(1, 3, "敷地内", "大阪府", 0);
        place(2, 2, "other base", "東京都", 0);
    }
    // Every row gets cPcName "writer" and a fixed tUpDateTime, so the tests can see that reads
    // leave these empty and that an update overwrites cPcName.
    void place(int cd, int id, const QString& name, const QString& address, const QVariant& del) {
        db.insert("PARKING", {{"iKyotenCd", cd},
                              {"iKyotenEb", 1},
                              {"nIDNo", id},
                              {"cParkingName", name},
                              {"cAddress1", address},
                              {"iDelFlg", del},
                              {"cPcName", "writer"},
                              {"tUpDateTime", "2024/01/01 00:00:00"}});
    }
    // The nIDNo of each record now loaded in t, in the order it was read.
    QList<int> ids() const { return tablestest::idsOf(t, &cT_PARKING::clsPARKING); }
    cT_PARKING t;
};

// For the grid list, a flag of 0 selects rows with flag 0 or Null, and any other flag lists
// deleted rows too. Name and address are partial matches that must both hold. For a read, a
// negative number returns every base-1 row and ignores the name.
TEST_F(ParkingTest, ListAndReadByNumber) {
    struct Case {
        const char* what;
        bool grid;
        int id, del;
        const char *name, *address;
        QList<int> found;
    } const cases[] = {
        {"fresh list: in use, Null counts as in use", true, 0, 0, "", "", {0, 2, 3}},
        {"any other flag lists deleted ones too", true, 0, 1, "", "", {0, 1, 2, 3}},
        {"name part", true, 0, 1, "駐車", "", {1}},
        {"name and address must both match", true, 0, 0, "自宅", "港区", {0}},
        {"name matching, address not", true, 0, 0, "自宅", "大阪", {}},
        {"fresh read: number 0", false, 0, 0, "", "", {0}},
        {"negative: every place, deleted too", false, -1, 0, "ignored", "", {0, 1, 2, 3}},
        {"one number", false, 1, 0, "", "", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cD_PARKING example;
        example.nIDNo(c.id);
        example.iDelFlg(c.del);
        example.cParkingName(QString::fromUtf8(c.name));
        example.cAddress1(QString::fromUtf8(c.address));
        ASSERT_EQ(c.grid ? t.iDataReadGrid(&example) : t.iDataRead(&example), 0)
            << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), c.found);
        // Only base-1 rows come back, and cPcName and tUpDateTime are not read, so they stay
        // empty.
        for (int i = 0; i < t.nデータ数(); ++i) {
            const auto p = t.clsPARKING(i);
            EXPECT_EQ(p->iKyotenCd(), 1);
            EXPECT_EQ(p->cPcName(), QString());  // not read
            EXPECT_EQ(p->tUpDateTime(), QString());
        }
    }
    // A null record fails with -1 and the message shown below instead of being read.
    EXPECT_EQ(t.iDataRead(nullptr), -1);
    EXPECT_EQ(t.sErrMsg(), QStringLiteral("PARKINGが無効です。"));
    int32_t max = 0;
    ASSERT_EQ(t.iGetMaxIDNo(max), 0);
    EXPECT_EQ(max, 3);
}

// The record names base 2, yet the update changes base 1's id 2 and writes "PC-1" into cPcName.
// Base 2's id 2 keeps its name and "writer".
TEST_F(ParkingTest, WritesKeepToTheCurrentBase) {
    cD_PARKING r;
    r.iKyotenCd(2);  // not used: the current base is written
    r.iKyotenEb(1);
    r.nIDNo(2);
    r.cParkingName("new name");
    r.iType(3);
    r.iDelFlg(1);  // marking deleted is an update
    ASSERT_EQ(t.iDataUpdate(&r, 0), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(texts("SELECT iKyotenCd, cParkingName, iType, iDelFlg, cPcName FROM PARKING "
                    "WHERE nIDNo = 2 ORDER BY iKyotenCd"),
              (QStringList{"1|new name|3|1|PC-1", "2|other base|NULL|0|writer"}));

    r.nIDNo(4);
    ASSERT_EQ(t.iDataInsert(&r, 0), 0);
    EXPECT_EQ(texts("SELECT iKyotenCd, iKyotenEb FROM PARKING WHERE nIDNo = 4"),
              QStringList{"1|1"});

    // The delete removes the row, deleted flag or not; another base's row stays.
    r.nIDNo(2);
    // Only base 1's id 2 goes; base 2's id 2 is left.
    ASSERT_EQ(t.iData削除(&r, 0), 0);
    EXPECT_EQ(texts("SELECT iKyotenCd FROM PARKING WHERE nIDNo = 2"), QStringList{"2"});
}

// Codes 1 to 6 have labels, while 0, 7 and -1 give an empty string.
TEST(ParkingLabels, KindsOneToSix) {
    const char* labels[] = {"",     "自宅パーキング", "敷地内", "コインパーキング",
                            "私道", "公道上",         "その他", ""};
    for (int code = 0; code <= 7; ++code)
        EXPECT_EQ(cD_PARKING::sType(code), QString::fromUtf8(labels[code])) << code;
    EXPECT_EQ(cD_PARKING::sType(-1), QString());
}

}  // namespace
