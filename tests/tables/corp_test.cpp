// The office table: the conditions and columns of its four reads, its labels, the record's
// defaults as the insert stores them, and the writes' map-image step switched off or without
// a picture.
#include <QDir>
#include <QFile>

#include "platform/sys/program.h"
#include "table_fixture.h"
#include "tables/cT_CORP.h"

namespace {

// Each test gets the fixture's database and its connection `ado`, with `t` bound to it by `iInit`.
// `office` adds one CORP row, and `ids` lists the ids that the last read of `t` kept, in read
// order.
class CorpTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // `TableFixture::SetUp` must run first, because `ado` only exists after it. A failing
        // `iInit` stops the test before any read runs against an unbound table.
        ASSERT_EQ(t.iInit(ado), 0);
    }
    // Every row gets branch 1, the bank "bank", bank branch 2 and the receipt name "receipt " plus
    // the name. The reads can then be told apart by which of those columns they fill. `kana` and
    // `surcharge` default to empty and 0.
    void office(int cd, int id, int type, const QString& name, const QString& kana = {},
                int surcharge = 0) {
        db.insert("CORP", {{"iKyotenCd", cd},
                           {"iKyotenEb", 1},
                           {"nIDNo", id},
                           {"iType", type},
                           {"cShamei1", name},
                           {"cShameiKana1", kana},
                           {"cJigyouReceiptName", "receipt " + name},
                           {"cKinyuName", "bank"},
                           {"iKinSiten", 2},
                           {"iTokubetsuTikiKasan", surcharge}});
    }
    QList<int> ids() const { return tablestest::idsOf(t, &cT_CORP::clsCORP); }
    cT_CORP t;
};

// Base 1 holds ids 7, 0, 5 and 2, and base 2 holds a second id 5. No expected list ever shows that
// second 5 twice, so each read keeps to base 1.
TEST_F(CorpTest, EachReadHasItsConditionsAndItsColumns) {
    office(1, 7, 3, "group 100%");
    office(1, 0, 0, "head", "ホンシャ");
    office(1, 5, 0, "second head", "ニバン", 1);
    office(1, 2, 1, "agent", "ダイリ");
    office(2, 5, 0, "other base");

    // Each case fills the example with `id` and `type`, where -1 is how a case leaves a condition
    // out, and with `name` and `kana`, where empty is left out.
    enum Read { Full, Chk, Grid, Jouken };
    struct Case {
        const char* what;
        Read read;
        int id, type;
        const char *name, *kana;
        QList<int> found;
    } const cases[] = {
        {"fresh example: every office of the base", Full, -1, -1, "", "", {0, 2, 5, 7}},
        {"id 0 is a condition", Full, 0, -1, "", "", {0}},
        {"head offices", Full, -1, 0, "", "", {0, 5}},
        {"id and kind", Full, 5, 0, "", "", {5}},
        {"the other head offices", Chk, 5, 0, "", "", {0}},
        {"no other office of the kind", Chk, 7, 3, "", "", {}},
        {"all but one", Chk, 2, -1, "", "", {0, 5, 7}},
        {"list", Grid, 0, 0, "", "", {0, 2, 5, 7}},
        {"search: id 0 sets no condition", Jouken, 0, -1, "", "", {0, 2, 5, 7}},
        {"search by id", Jouken, 2, -1, "", "", {2}},
        {"search by name part", Jouken, -1, -1, "head", "", {0, 5}},
        {"name and kana both", Jouken, -1, -1, "head", "ニ", {5}},
        {"a percent sign is literal", Jouken, -1, -1, "100%", "", {7}},
        {"nothing matches", Jouken, -1, -1, "%x", "", {}},
    };
    // Each case builds a fresh example. A field left over from the case before would otherwise add
    // a condition to this one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cD_CORP example;
        example.nIDNo(c.id);
        example.iType(c.type);
        example.cShamei1(QString::fromUtf8(c.name));
        example.cShameiKana1(QString::fromUtf8(c.kana));
        // The list read takes no example, so it ignores every condition field of the case.
        const int16_t r = c.read == Full   ? t.iDataRead(&example)
                          : c.read == Chk  ? t.iDataReadChk(&example)
                          : c.read == Grid ? t.iDataReadGrid()
                                           : t.iDataReadGrid_Jouken(&example);
        ASSERT_EQ(r, 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), c.found);
        // For example, in "head offices" the full read keeps ids 0 and 5. Only id 5 must carry
        // surcharge 1, and both must carry the bank and the receipt name.
        for (int i = 0; i < t.nデータ数(); ++i) {
            const auto o = t.clsCORP(i);
            // Only the full read takes the surcharge switch; only the full read and the
            // check take the bank; the search leaves the receipt name out.
            EXPECT_EQ(o->iTokubetsuTikiKasan(), c.read == Full && o->nIDNo() == 5 ? 1 : 0);
            const bool bank = c.read == Full || c.read == Chk;
            EXPECT_EQ(o->cKinyuName(), bank ? QStringLiteral("bank") : QString());
            // A read that skips the bank columns leaves `iKinSiten` at -1, the same value a fresh
            // record stores for it.
            EXPECT_EQ(o->iKinSiten(), bank ? 2 : -1);
            EXPECT_EQ(o->cJigyouReceiptName().isEmpty(), c.read == Jouken);
            EXPECT_FALSE(o->cShamei1().isEmpty());
        }
    }

    // A null example fails both reads with -1. The check read leaves a fixed message, while the
    // search read leaves a message that starts with its own code line.
    EXPECT_EQ(t.iDataReadChk(nullptr), -1);
    EXPECT_EQ(t.sErrMsg(), QStringLiteral("CORPが無効です。"));
    EXPECT_EQ(t.iDataReadGrid_Jouken(nullptr), -1);  // no test of its own: the error form
    EXPECT_TRUE(t.sErrMsg().startsWith(QStringLiteral("91\r\n")));
    // The largest id in the table is 7, so the maximum read returns 7.
    int32_t max = 0;
    ASSERT_EQ(t.iGetMaxIDNo(max), 0);
    EXPECT_EQ(max, 7);
}

// Each label function maps a code to its text and gives the empty string for any code it does not
// know. For example, `sType` gives the same text for 1 and 2, and nothing for -1 or 4.
TEST(CorpLabels, EachCodeHasItsLabelAndOthersNone) {
    struct Case {
        QString (*label)(int32_t);
        int32_t code;
        const char* text;
    } const cases[] = {
        {cD_CORP::sType, 0, "本社（往療基点）"},
        {cD_CORP::sType, 1, "受領代理人"},
        {cD_CORP::sType, 2, "受領代理人"},
        {cD_CORP::sType, 3, "団体請求"},
        {cD_CORP::sType, -1, ""},
        {cD_CORP::sType, 4, ""},
        {cD_CORP::sKinSiten, 1, "本店"},
        {cD_CORP::sKinSiten, 5, "出張所"},
        {cD_CORP::sKinSiten, 0, ""},
        {cD_CORP::sKinSyubetsu, 1, "銀行"},
        {cD_CORP::sKinSyubetsu, 4, "郵便局"},
        {cD_CORP::sKinSyubetsu, 5, ""},
        {cD_CORP::sKozaType, 1, "普通"},
        {cD_CORP::sKozaType, 4, "別段"},
        {cD_CORP::sKozaType, 5, ""},
    };
    // Streaming the code into the failure names which case failed, since the loop has no trace.
    for (const Case& c : cases) EXPECT_EQ(c.label(c.code), QString::fromUtf8(c.text)) << c.code;
}

// The fresh record was never given a value. So the columns show the record's own defaults, plus
// what the insert adds itself, such as `cPcName` "PC-1" and base 1/1.
TEST_F(CorpTest, AFreshRecordStoresItsDefaultsAndEveryColumnRoundTrips) {
    cD_CORP fresh;
    ASSERT_EQ(t.iDataInsert(&fresh, 0), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(texts("SELECT iKyotenCd, iKyotenEb, iKinSiten, iKinSyubetsu, iKozaKubun, iKozaType, "
                    "iType, nIDNo, nLat, nLon, iKyotenToshiNo, iTokubetsuTikiKasan, cPcName, "
                    "cShamei1 FROM CORP"),
              QStringList{"1|1|-1|-1|-1|-1|-1|-1|-1|-1|0|0|PC-1|"});

    // Every property set to a value of its own lands in its column and reads back.
    const auto& list = cD_CORP::columns();
    // `n` counts up so that each integer property gets its own value, 1 to 8. A column written
    // into the wrong place then reads back as a different number.
    cD_CORP full;
    int n = 0;
    full.cAddress1("a1");
    full.cAddress2("a2");
    full.cAddressKana("ak");
    full.cDaihyo("d");
    full.cDaihyoKana("dk");
    full.cFaxNo("f");
    full.cKinyuName("kn");
    full.cKinyuSiten("ks");
    full.cKozaBangou("kb");
    full.cKozaKana("kk");
    full.cKozaMeigi1("m1");
    full.cKozaMeigi2("m2");
    full.cShamei1("s1");
    full.cShamei2("s2");
    full.cShameiKana1("sk1");
    full.cShameiKana2("sk2");
    full.cTelNo("t");
    full.cYubinNo("y");
    full.iKinSiten(++n);
    full.iKinSyubetsu(++n);
    full.iKozaKubun(++n);
    full.iKozaType(++n);
    full.iType(++n);
    // The id is fixed at 9 so the read further down can find this one office among the two just
    // inserted.
    full.nIDNo(9);
    full.nLat(++n);
    full.nLon(++n);
    full.cKinyuNo("kno");
    full.cKinyuSitenNo("ksno");
    full.cJigyousyoNo("j1");
    full.cJigyousyoNo2("j2");
    full.cJigyouReceiptName("jr");
    full.cMailDestination("md");
    full.cMailDestinationZipNo("mz");
    full.cHokenTourokuKubetsu("hk");
    full.cPersonalNumberCorp("pn");
    full.iKyotenToshiNo(++n);
    full.cKokuhoTourokuNo("kt");
    full.cEmail("e");
    // The surcharge switch is set to 1. The full read is the only read that returns that column,
    // so a missing value would show up here.
    full.iTokubetsuTikiKasan(1);
    ASSERT_EQ(t.iDataInsert(&full, 0), 0);
    cD_CORP example;
    example.nIDNo(9);
    // The example only sets `nIDNo`. Its other conditions keep the fresh defaults, and the full
    // read treats those as no condition.
    ASSERT_EQ(t.iDataRead(&example), 0);
    ASSERT_EQ(t.nデータ数(), 1);
    cD_CORP back = *t.clsCORP(0);
    EXPECT_EQ(back.cPcName(), QStringLiteral("PC-1"));
    EXPECT_FALSE(back.tUpDateTime().isEmpty());
    // The PC name and the stamp columns are set by the insert itself, not taken from `full`, so
    // they are checked on their own above and skipped here.
    for (int i : list.all()) {
        const cols::Column& c = list.columns()[i];
        if (c.has(cols::PcName) || c.has(cols::Stamp)) continue;
        EXPECT_EQ(list.value(back, i), list.value(full, i)) << c.name.toStdString();
    }

    // The update writes every column again, the delete removes the office.
    full.cShamei1("renamed");
    full.iType(0);
    // The update finds the office by `nIDNo` 9 and rewrites its name and kind.
    ASSERT_EQ(t.iDataUpdate(&full, 0), 0);
    EXPECT_EQ(texts("SELECT cShamei1, iType FROM CORP WHERE nIDNo = 9"), QStringList{"renamed|0"});
    // After the delete, the fresh record's row is the only one left, so the count is 1.
    ASSERT_EQ(t.iData削除(&full, 0), 0);
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM CORP").toInt(), 1);
}

TEST_F(CorpTest, MapImageStepNeedsTheSwitchAndAPicture) {
    office(1, 3, 0, "head");
    // The base's map row starts with an old picture and an old stamp. Every step of this test
    // checks that this row reads back unchanged.
    db.insert("RIYOUSHA_MAP", {{"iKyotenCd", 1},
                               {"iKyotenEb", 1},
                               {"nIDNo", 0},
                               {"bAddr1", QByteArray("old")},
                               {"dTimeStamp", "2020/01/01 00:00:00"}});
    const auto mapRow = [&] { return texts("SELECT bAddr1, dTimeStamp FROM RIYOUSHA_MAP"); };
    // The row is taken as text before any write, so each later check compares against the same
    // snapshot.
    const QStringList before = mapRow();
    cD_CORP r;
    r.nIDNo(3);
    r.cShamei1("head office");

    // Switched on, but the map window left no picture: the update touches no map row.
    gsMapImageMode = QStringLiteral("1");
    ASSERT_EQ(t.iDataUpdate(&r, 0), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(mapRow(), before);

    // Switched off, a picture present: no step runs and the file stays.
    gsMapImageMode = QStringLiteral("0");
    // The picture is created under the program folder in "Vostramel". With the switch at "0",
    // neither the update nor the insert may remove that file or rewrite the map row.
    ASSERT_TRUE(QDir(sys::programFolder()).mkpath("Vostramel"));
    QFile pic(sys::programFolder() + "/Vostramel/zenrin.gif");
    ASSERT_TRUE(pic.open(QIODevice::WriteOnly));
    pic.write("GIF89a");
    pic.close();
    ASSERT_EQ(t.iDataUpdate(&r, 0), 0);
    // Changing the id to 4 makes the insert add a second office rather than collide with id 3.
    r.nIDNo(4);
    ASSERT_EQ(t.iDataInsert(&r, 0), 0);
    EXPECT_TRUE(pic.exists());
    EXPECT_EQ(mapRow(), before);

    // Deleting an office leaves the base's map row.
    ASSERT_EQ(t.iData削除(&r, 0), 0);
    EXPECT_EQ(mapRow(), before);
    EXPECT_EQ(texts("SELECT nIDNo, cShamei1 FROM CORP ORDER BY nIDNo"),
              QStringList{"3|head office"});
}

}  // namespace
