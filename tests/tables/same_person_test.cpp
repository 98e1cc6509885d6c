// The same-person search of the patient insert: name, sex and birthday must all agree, in
// this base as in a site database, before a person's code is offered for taking over.
#include <gtest/gtest.h>

#include "patient_sites.h"
#include "platform/sys/clock.h"
#include "platform/ui/msgbox.h"
#include "table_fixture.h"
#include "tables/cT_RIYOUSHA.h"

namespace {

class SamePersonTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
        sys::setClock([] { return QDateTime(QDate(2024, 6, 1), QTime(9, 0)); });
    }
    // A person registered with a code, of the given sex, in `where` (base 1-1).
    static void registered(testsupport::TestDatabase& where, int sex) {
        where.insert("RIYOUSHA", {{"iKyotenCd", 1},
                                  {"iKyotenEb", 1},
                                  {"nIDNo", 3},
                                  {"cName", "山田 花子"},
                                  {"iSex", sex},
                                  {"tBirthday", "1950/01/02"},
                                  {"iSejutsuKubun", 0},
                                  {"cFMCode", 23500007}});
    }
    static cD_RIYOUSHA newcomer(int32_t id) {
        cD_RIYOUSHA r;
        r.nIDNo(id);
        r.cName(QStringLiteral("山田 花子"));
        r.iSex(1);
        r.tBirthday(QStringLiteral("1950/1/2"));
        r.iSejutsuKubun(0);
        return r;
    }
    cT_RIYOUSHA t;
    ui::MsgBoxScript boxes;
    tablestest::PatientSites sites{db};
};

TEST_F(SamePersonTest, APersonOfTheOtherSexIsNotOffered) {
    struct Case {
        const char* what;
        testsupport::TestDatabase& where;
        int sex;
        const char* offered;  // the databases named by the confirmations
    } const cases[] = {
        {"this base, the same sex", db, 1, "この拠点"},
        {"this base, the other sex", db, 2, ""},
        {"a site database, the same sex", sites.siteA, 1, "サイトA"},
        {"a site database, the other sex", sites.siteA, 2, ""},
    };
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (testsupport::TestDatabase* d : {&db, &sites.siteA}) d->exec("DELETE FROM RIYOUSHA");
        registered(c.where, c.sex);
        boxes.clear();
        cD_RIYOUSHA r = newcomer(++id);
        ASSERT_EQ(t.iDataInsert(&r), 0) << t.sErrMsg().toStdString();
        QStringList offered;
        for (const ui::ShownBox& b : boxes.shown())
            offered << b.prompt.section(QStringLiteral("データベース：　"), 1).section(u'\r', 0, 0);
        EXPECT_EQ(offered.join(u',').toStdString(), c.offered);
        // Offered (and taken, Yes being the default), or a code of its own drawn.
        if (*c.offered == 0)
            EXPECT_EQ(r.cFMCode() / 100000, 245);
        else
            EXPECT_EQ(r.cFMCode(), 23500007);
    }
}

}  // namespace
