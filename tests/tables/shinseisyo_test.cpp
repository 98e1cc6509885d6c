// Application forms: print types 0 and 1 shared by every base and stored under base 0/0,
// the others kept to the current base; the list's conditions, the read by number, the
// highest number of a print type, and writes that find a row by number, print type and base.
#include "table_fixture.h"
#include "tables/cT_SHINSEISYO.h"

namespace {

class ShinseisyoTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
        form(0, 0, 1, 0, 0, 13, "  R06@a.wfd  ");
        form(0, 0, 2, 0, QVariant(), 0, "b.wfd");
        form(0, 0, 3, 0, 1, 13, "withdrawn.wfd");
        form(0, 0, 4, 0, 0, 0, "c.wfd");
        form(0, 0, 7, 1, 0, 0, "type1.wfd");
        form(1, 1, 5, 2, 0, 0, "own base");
        form(2, 1, 6, 2, 0, 0, "other base");
        form(2, 1, 9, 5, 0, 0, "other base, type 5");
    }
    void form(int cd, int eb, int id, int type, const QVariant& del, int state, const char* file) {
        db.insert("SHINSEISYO", {{"iKyotenCd", cd},
                                 {"iKyotenEb", eb},
                                 {"nIDNo", id},
                                 {"iPrintType", type},
                                 {"iDelFlg", del},
                                 {"iStateNo", state},
                                 {"cFileName", QString::fromUtf8(file)},
                                 {"tUpDateTime", "2024/04/01 09:30:00"}});
    }
    QList<int> ids() const { return tablestest::idsOf(t, &cT_SHINSEISYO::clsSHINSEISYO); }
    cT_SHINSEISYO t;
};

TEST_F(ShinseisyoTest, ListsAndReadsByPrintType) {
    struct Case {
        const char* what;
        bool grid;
        int id, type, del, state;
        QList<int> found;
    } const cases[] = {
        {"fresh list: type 0 in use, every prefecture", true, 0, 0, 0, 0, {1, 2, 4}},
        {"any deleted flag lists withdrawn ones too", true, 0, 0, 1, 0, {1, 2, 3, 4}},
        {"one prefecture", true, 0, 0, 1, 13, {1, 3}},
        {"type 1 is shared by every base", true, 0, 1, 0, 0, {7}},
        {"type 2 keeps to the current base", true, 0, 2, 0, 0, {5}},
        {"fresh read: number 0 of type 0", false, 0, 0, 0, 0, {}},
        {"negative number: the whole type, withdrawn too", false, -1, 0, 0, 0, {1, 2, 3, 4}},
        {"one number", false, 3, 0, 0, 0, {3}},
        {"another base's number of a scoped type", false, 6, 2, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cD_SHINSEISYO example;
        example.nIDNo(c.id);
        example.iPrintType(c.type);
        example.iDelFlg(c.del);
        example.iStateNo(c.state);
        ASSERT_EQ(c.grid ? t.iDataReadGrid(&example) : t.iDataRead(&example), 0)
            << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), c.found);
    }
    cD_SHINSEISYO one;
    one.nIDNo(1);
    ASSERT_EQ(t.iDataRead(&one), 0);
    const auto r = t.clsSHINSEISYO(0);
    EXPECT_EQ(r->cFileName(), QStringLiteral("R06@a.wfd"));  // blanks at both ends gone
    EXPECT_EQ(r->iStateNo(), 13);
    EXPECT_EQ(r->tUpDateTime(), QStringLiteral("2024/04/01 9:30:00"));
    EXPECT_EQ(t.clsSHINSEISYO(0), r);  // the held record itself

    EXPECT_EQ(t.iDataRead(nullptr), -1);
    EXPECT_EQ(t.sErrMsg(), QStringLiteral("SHINSEISYOが無効です。"));
    EXPECT_EQ(t.nデータ数(), 1);
    EXPECT_EQ(t.iDataReadGrid(nullptr), -1);  // no check of its own: the error form
    EXPECT_TRUE(t.sErrMsg().startsWith(QStringLiteral("91\r\n"))) << t.sErrMsg().toStdString();
}

TEST_F(ShinseisyoTest, HighestNumberOfAPrintType) {
    struct Case {
        int type;
        int max;
    } const cases[] = {{0, 4}, {1, 7}, {2, 5}, {5, 0}, {3, 0}};
    for (const Case& c : cases) {
        int32_t max = -9;
        ASSERT_EQ(t.iGetMaxIDNo(max, int16_t(c.type)), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(max, c.max) << "print type " << c.type;
    }
    gKyotenCd = 2;  // now the other base's types 2 and 5 count
    int32_t max = 0;
    ASSERT_EQ(t.iGetMaxIDNo(max, 5), 0);
    EXPECT_EQ(max, 9);
}

TEST_F(ShinseisyoTest, WritesFindTheRowByNumberPrintTypeAndBase) {
    // No computer name is needed: the table has no column for it.
    tables::ScopedComputerName none([] { return QString(); });

    cD_SHINSEISYO shared;  // print type 1 goes under base 0/0 whatever the record says
    shared.iKyotenCd(3);
    shared.iKyotenEb(4);
    shared.nIDNo(8);
    shared.iPrintType(1);
    shared.cDispName(QStringLiteral("O'Neil 様式"));
    ASSERT_EQ(t.iDataInsert(&shared, 0), 0) << t.sErrMsg().toStdString();
    cD_SHINSEISYO own = shared;  // print type 4 goes under the current base
    own.iPrintType(4);
    ASSERT_EQ(t.iDataInsert(&own, 0), 0);
    EXPECT_EQ(texts("SELECT iKyotenCd, iKyotenEb, iPrintType, cDispName FROM SHINSEISYO "
                    "WHERE nIDNo = 8 ORDER BY iPrintType"),
              (QStringList{"0|0|1|O'Neil 様式", "1|1|4|O'Neil 様式"}));
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM SHINSEISYO WHERE nIDNo = 8 AND "
                            "tUpDateTime IS NOT NULL")
                  .toInt(),
              2);

    // The update keeps number, type and base, and changes only the row it names.
    form(2, 1, 8, 4, 0, 0, "other base's 8");
    own.cFileName(QStringLiteral("new.wfd"));
    own.iKyotenCd(2);
    own.iStateNo(47);
    ASSERT_EQ(t.iDataUpdate(&own, 0), 0);
    EXPECT_EQ(texts("SELECT iKyotenCd, iPrintType, cFileName, iStateNo FROM SHINSEISYO "
                    "WHERE nIDNo = 8 ORDER BY iPrintType, iKyotenCd"),
              (QStringList{"0|1||0", "1|4|new.wfd|47", "2|4|other base's 8|0"}));
    cD_SHINSEISYO missing;
    missing.nIDNo(99);
    EXPECT_EQ(t.iDataUpdate(&missing, 0), 0);
    EXPECT_EQ(t.iData削除(&missing, 0), 0);

    ASSERT_EQ(t.iData削除(&own, 0), 0);
    ASSERT_EQ(t.iData削除(&shared, 0), 0);
    EXPECT_EQ(texts("SELECT iKyotenCd, iPrintType FROM SHINSEISYO WHERE nIDNo = 8"),
              QStringList{"2|4"});

    for (auto write :
         {&cT_SHINSEISYO::iDataInsert, &cT_SHINSEISYO::iDataUpdate, &cT_SHINSEISYO::iData削除}) {
        EXPECT_EQ((t.*write)(nullptr, 0, true), -1);
        EXPECT_EQ(t.sErrMsg(), QStringLiteral("SHINSEISYOが無効です。"));
    }
    // A number taken within its type and base is refused by the key, not doubled.
    EXPECT_EQ(t.iDataInsert(&shared, 0), 0);
    EXPECT_EQ(t.iDataInsert(&shared, 0), -1);
    EXPECT_TRUE(t.sErrMsg().startsWith(QStringLiteral("ERR:iExecSQL")));
}

}  // namespace
