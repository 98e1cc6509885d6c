// The partner tables' reads: each read's conditions, its columns and the joined facility
// values, on a few rows of several bases (the partner tables are shared by every base).
#include <gtest/gtest.h>

#include "table_fixture.h"
#include "tables/cT_CAREMANE.h"
#include "tables/cT_DOCTOR.h"
#include "tables/cT_SISETSU.h"
#include "tables/cT_SOUDAN.h"

namespace {

// The fixture stores four facilities, all at base 1-1, for the care managers, doctors and
// consultants to join on. Ids 12 and 7 serve as facility and office.
class PartnerReadsTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        facility(12, "施設A", "居宅介護", "施設住所1", "施設住所2", 3);
        facility(7, "事業所B", "包括", "事業所住所1", "事業所住所2", 0);
        // Facility 8 puts a quote and a percent sign in the name to check escaping. Its type "7"
        // and facility 9's " 07 " are later read as the number 7.
        facility(8, "O'Hara 100%", "7", "", "", 2);
        facility(9, "病院C", " 07 ", "", "", 1);
    }
    void facility(int id, const char* name, const char* type, const char* a1, const char* a2,
                  int kind) {
        // nLat is stored as 5 and nLon is left Null, which the key read later returns as 0.
        db.insert("SISETSU", {{"iKyotenCd", 1},
                              {"iKyotenEb", 1},
                              {"nIDNo", id},
                              {"cShamei1", name},
                              {"cShameiKana1", QStringLiteral("ｶﾅ") + QString::number(id)},
                              {"cSisetsuType", type},
                              {"cAddress1", a1},
                              {"cAddress2", a2},
                              {"iKikanShubetsu", kind},
                              {"cComment", "comment"},
                              {"nLat", 5},
                              {"cPcName", "PC-0"},
                              {"tUpDateTime", "2024/04/01 10:00:00"}});
    }
};

TEST_F(PartnerReadsTest, CareManagers) {
    auto care = [&](int cd, int id, const char* name, const QVariant& chusi, int facility,
                    int office) {
        db.insert("CAREMANE", {{"iKyotenCd", cd},
                               {"iKyotenEb", 1},
                               {"nIDNo", id},
                               {"cName", name},
                               {"cNameKana", "ｶﾅ"},
                               {"iChusiFlg", chusi},
                               {"iSisetsuCode", facility},
                               {"iJigyosyoCode", office},
                               {"tBirthday", "1960/02/03"},
                               {"cPcName", "PC-0"},
                               {"tUpDateTime", "2024/04/01 10:00:00"}});
    };
    care(1, 1010001, "山田", 0, 12, 7);
    // A Null discontinued flag counts as in service, because 1010002 is found under the in-service
    // condition. Facility 99 has no SISETSU row.
    care(1, 1010002, "山本", QVariant(), 99, 0);
    care(1, 1010003, "田中", 1, 0, 0);
    // This row is at base 12 to show that the list returns every base's rows, not just the current
    // one.
    care(12, 12010001, "O'Brien 100%", 0, 0, 0);
    cT_CAREMANE t;
    ASSERT_EQ(t.iInit(ado), 0);

    struct Case {
        const char* what;
        int id, chusi, facility, office;
        const char* name;
        QList<int> found;
    } const cases[] = {
        {"fresh record: in service, every base", -1, 0, 0, 0, "", {1010001, 1010002, 12010001}},
        {"discontinued too", 0, 1, 0, 0, "", {1010001, 1010002, 1010003, 12010001}},
        {"a name part", -1, 0, 0, 0, "山", {1010001, 1010002}},
        {"a percent sign and a quote match themselves", -1, 0, 0, 0, "'Brien 100%", {12010001}},
        {"a lone percent sign", -1, 1, 0, 0, "%", {12010001}},
        {"an id", 1010002, 0, 0, 0, "", {1010002}},
        {"a discontinued id with the in-service condition", 1010003, 0, 0, 0, "", {}},
        {"facility and office", -1, 0, 12, 7, "", {1010001}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cD_CAREMANE e;
        e.nIDNo(c.id);
        e.iChusiFlg(c.chusi);
        e.nSisetsuCode(c.facility);
        e.iJigyosyoCode(c.office);
        e.cName(QString::fromUtf8(c.name));
        ASSERT_EQ(t.iDataReadGrid(&e), 0) << t.sErrMsg().toStdString();
        // The expectations show that chusi 0 excludes the flag-1 row 1010003 while 1 includes it.
        // "%" found only 12010001, so the percent sign matches literally. The facility and office
        // conditions combine with AND.
        EXPECT_EQ(tablestest::idsOf(t, &cT_CAREMANE::clsCAREMANE), c.found);
    }

    cD_CAREMANE e;
    // Row 0 of this unfiltered list is 1010001, whose facility 12 and office 7 give the joined
    // texts checked below.
    ASSERT_EQ(t.iDataReadGrid(&e), 0);
    auto r = t.clsCAREMANE(0);
    EXPECT_EQ(r->SISETSUSHAMEI(), QStringLiteral("施設A"));
    EXPECT_EQ(r->SISETSUSHURUI(), QStringLiteral("居宅介護"));
    EXPECT_EQ(r->JIGYOSYOSHAMEI(), QStringLiteral("事業所B"));
    EXPECT_EQ(r->JIGYOSYOSHURUI(), QStringLiteral("包括"));
    EXPECT_EQ(r->JIGYOSYOADD1(), QStringLiteral("事業所住所1"));
    EXPECT_EQ(r->JIGYOSYOADD2(), QStringLiteral("事業所住所2"));
    EXPECT_EQ(r->sBirthday(), QStringLiteral("1960/02/03"));
    EXPECT_EQ(r->cPcName(), QString());  // the list leaves the stamps empty
    EXPECT_EQ(r->tUpDateTime(), QString());
    EXPECT_EQ(t.clsCAREMANE(1)->SISETSUSHAMEI(), QString());  // facility 99 has no row

    // The key read: the id whatever its value, the stamps, two of the joined values.
    e.nIDNo(-1);
    // Unlike the list, where -1 sets no condition, the key read uses -1 as the id and finds no
    // row.
    ASSERT_EQ(t.iDataRead(&e), 0);
    EXPECT_EQ(t.nデータ数(), 0);
    e.nIDNo(1010001);
    e.iChusiFlg(0);
    // The name and flag are set here to show that the key read ignores them and selects by id
    // alone.
    e.cName(QStringLiteral("not a condition"));
    ASSERT_EQ(t.iDataRead(&e), 0);
    ASSERT_EQ(t.nデータ数(), 1);
    r = t.clsCAREMANE(0);
    EXPECT_EQ(r->cPcName(), QStringLiteral("PC-0"));
    EXPECT_EQ(r->tUpDateTime(), QStringLiteral("2024/04/01 10:00:00"));
    EXPECT_EQ(r->SISETSUSHAMEI(), QStringLiteral("施設A"));
    EXPECT_EQ(r->JIGYOSYOSHAMEI(), QStringLiteral("事業所B"));
    // The key read fills only the two joined names; the type and address values stay empty.
    EXPECT_EQ(r->SISETSUSHURUI(), QString());
    EXPECT_EQ(r->JIGYOSYOADD1(), QString());
    e.nIDNo(1010003);
    ASSERT_EQ(t.iDataRead(&e), 0);
    EXPECT_EQ(t.nデータ数(), 1);  // discontinued, still read by key
}

TEST_F(PartnerReadsTest, Doctors) {
    auto doc = [&](const char* key, const char* name, const char* kikan, int facility) {
        // Every doctor is stored at base 2, away from the current base, and the list still finds
        // them all.
        db.insert("DOCTOR", {{"iKyotenCd", 2},
                             {"iKyotenEb", 1},
                             {"cIDno", key},
                             {"cName", name},
                             {"cKikan", kikan},
                             {"iSisetsuCode", facility},
                             {"iDouiDispRiyouNo", 3},
                             {"cWeb", "web"}});
    };
    // Doctors 9 and 10 join facility 9, whose name is 病院C. Doctor 12 joins no facility.
    doc("9", "医師A", "病院C", 9);
    doc("10", "O'Neil", "病院C", 9);
    doc("12", "医師B", "医院", 0);
    cT_DOCTOR t;
    ASSERT_EQ(t.iInit(ado), 0);
    // This collects the keys of the current records in result order, comma-joined, e.g. "9,10,12".
    auto keys = [&] {
        QStringList out;
        for (int32_t i = 0; i < t.nデータ数(); ++i) out << t.clsDOCTOR(i)->cIDno();
        return out.join(u',');
    };
    struct Case {
        const char* what;
        const char *key, *name, *kikan;
        int facility;
        const char* found;
    } const cases[] = {
        {"fresh record: every doctor by numeric key", "", "", "", 0, "9,10,12"},
        {"the key wins over the name", "12", "O'Neil", "", 0, "12"},
        {"a leading zero and blanks", " 012 ", "", "", 0, "12"},
        {"a fraction rounds to even", "9.5", "", "", 0, "10"},
        {"a name part with a quote", "", "'Ne", "", 0, "10"},
        {"institution and facility", "", "", "病院", 9, "9,10"},
        {"facility -1 sets no condition", "", "", "", -1, "9,10,12"},
    };
    // The list parses the key as a number: " 012 " matches 12, and "9.5" rounds to 10. The key
    // overrides the name, so "12" with O'Neil still finds 12. The institution is matched by a
    // part, so "病院" misses 医院. Facility 0 and facility -1 both set no condition.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cD_DOCTOR e;
        e.cIDno(QString::fromUtf8(c.key));
        e.cName(QString::fromUtf8(c.name));
        e.cKikan(QString::fromUtf8(c.kikan));
        e.nSisetsuCd(c.facility);
        ASSERT_EQ(t.iDataReadGrid(&e), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(keys(), QString::fromUtf8(c.found));
    }
    cD_DOCTOR e;
    ASSERT_EQ(t.iDataReadGrid(&e), 0);
    // The list joins the facility name but not its kana. It leaves cWeb empty and fills
    // iDouiDispRiyouNo.
    EXPECT_EQ(t.clsDOCTOR(0)->SISETSUSHAMEI(), QStringLiteral("病院C"));
    EXPECT_EQ(t.clsDOCTOR(0)->SISETSUSHAMEIKANA(), QString());  // the list leaves it out
    EXPECT_EQ(t.clsDOCTOR(0)->cWeb(), QString());
    EXPECT_EQ(t.clsDOCTOR(0)->iDouiDispRiyouNo(), 3);
    EXPECT_EQ(t.clsDOCTOR(2)->SISETSUSHAMEI(), QString());

    // The key read compares the text: 012 is not 12; it orders by text.
    for (auto [key, found] : {std::pair{"012", ""}, {"12", "12"}, {"", ""}}) {
        // The empty key, which sets no condition in the list, finds nothing in the key read.
        e.cIDno(QString::fromUtf8(key));
        ASSERT_EQ(t.iDataRead(&e), 0);
        EXPECT_EQ(keys(), QString::fromUtf8(found)) << key;
    }
    e.cIDno(QStringLiteral("9"));
    ASSERT_EQ(t.iDataRead(&e), 0);
    // The key read joins the kana and fills cWeb, which the list left out.
    EXPECT_EQ(t.clsDOCTOR(0)->SISETSUSHAMEIKANA(), QStringLiteral("ｶﾅ9"));
    EXPECT_EQ(t.clsDOCTOR(0)->cWeb(), QStringLiteral("web"));

    // A key that is no whole number fails before any statement; the records stay.
    for (const char* bad : {"abc", "   ", "2147483648"}) {
        // "   " fails even though an empty key sets no condition. "2147483648" is one past the
        // int32 maximum, so an out-of-range number also counts as bad.
        e.cIDno(QString::fromUtf8(bad));
        EXPECT_EQ(t.iDataReadGrid(&e), -1) << bad;
        EXPECT_TRUE(t.sErrMsg().contains(u"\r\n")) << t.sErrMsg().toStdString();
        // Each failure leaves the single record "9" from the earlier key read in place.
        EXPECT_EQ(keys(), QStringLiteral("9")) << bad;
    }
    // A stored key that is no number makes the server refuse the list.
    db.insert("DOCTOR", {{"cIDno", "X1"}});
    e.cIDno(QString());
    EXPECT_EQ(t.iDataReadGrid(&e), -1);
    EXPECT_TRUE(t.sErrMsg().contains(u"to numeric")) << t.sErrMsg().toStdString();
    // A stored setting beyond 16 bits fails the read, the rows before it kept.
    db.exec(
        "DELETE FROM DOCTOR WHERE cIDno = 'X1'; UPDATE DOCTOR SET iSaiDouiON = 40000 WHERE "
        "cIDno = '12'");
    EXPECT_EQ(t.iDataReadGrid(&e), -1);
    // By numeric key order, doctors 9 and 10 are read before 12 whose setting overflows, so two
    // records remain.
    EXPECT_EQ(t.nデータ数(), 2);
}

TEST_F(PartnerReadsTest, Facilities) {
    cT_SISETSU t;
    ASSERT_EQ(t.iInit(ado), 0);
    // This gives the facility ids of the current records in result order.
    auto ids = [&] { return tablestest::idsOf(t, &cT_SISETSU::clsSisetsu); };
    struct Case {
        const char* what;
        bool key;
        int id, kind;
        const char *name, *type;
        QList<int> found;
    } const cases[] = {
        {"list: fresh record", false, -1, 0, "", "", {7, 8, 9, 12}},
        {"list: id 0 sets no condition", false, 0, 0, "", "", {7, 8, 9, 12}},
        {"list: a quote and a percent sign match themselves", false, -1, 0, "'Hara 100%", "", {8}},
        {"list: kind", false, -1, 2, "", "", {8}},
        {"list: 'any type' sets no condition", false, -1, 0, "", "－指定なし－", {7, 8, 9, 12}},
        {"list: the word between ASCII hyphens is a condition", false, -1, 0, "", "-指定なし-", {}},
        {"list: a type part", false, -1, 0, "", "介護", {12}},
        {"key: -1 and no type: everything", true, -1, 0, "", "", {7, 8, 9, 12}},
        {"key: id 0 is a condition", true, 0, 0, "", "", {}},
        {"key: id", true, 12, 0, "", "", {12}},
        {"key: name is no condition", true, 12, 0, "x", "", {12}},
    };
    // In the list, id 0 and kind 0 set no condition; in the key read, id 0 is a condition. The
    // full-width "－指定なし－" is treated as no type, while the same word with ASCII hyphens is a real
    // condition that matches nothing. A type part such as "介護" matches by containment in the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cD_SISETSU e;
        e.nIDNo(c.id);
        e.iKikanShubetsu(c.kind);
        e.cShamei1(QString::fromUtf8(c.name));
        e.cSisetsuType(QString::fromUtf8(c.type));
        ASSERT_EQ(c.key ? t.iDataRead(&e) : t.iDataReadGrid(&e), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), c.found);
    }
    // A numeric type compares as a number: "7" and " 07 " are both 7; the stored types that
    // are no number would stop the server, so those rows are left out of this table first.
    db.exec("UPDATE SISETSU SET cSisetsuType = '3' WHERE nIDNo IN (7, 12)");
    // After the update, rows 7 and 12 hold '3', row 8 holds '7' and row 9 holds ' 07 '. The key
    // read accepts " 007 " and "+7" as 7, and "-7" matches nothing. Texts that are not a plain
    // integer set no type condition and return all four, including "7 OR 1=1", so the text never
    // reaches the statement as SQL.
    for (auto [type, found] : {std::pair{"7", QList<int>{8, 9}},
                               {" 007 ", QList<int>{8, 9}},
                               {"+7", QList<int>{8, 9}},
                               {"-7", QList<int>{}},
                               {"7.0", QList<int>{7, 8, 9, 12}},
                               {"&H7", QList<int>{7, 8, 9, 12}},
                               {"7e0", QList<int>{7, 8, 9, 12}},
                               {"(7)", QList<int>{7, 8, 9, 12}},
                               {"￥7", QList<int>{7, 8, 9, 12}},
                               {"7 OR 1=1", QList<int>{7, 8, 9, 12}}}) {
        cD_SISETSU e;
        e.cSisetsuType(QString::fromUtf8(type));
        ASSERT_EQ(t.iDataRead(&e), 0) << type << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), found) << type;
    }

    // The list fills 17 properties; the key read every column.
    cD_SISETSU e;
    e.nIDNo(12);
    ASSERT_EQ(t.iDataReadGrid(&e), 0);
    auto r = t.clsSisetsu(0);
    EXPECT_EQ(r->cShameiKana1(), QStringLiteral("ｶﾅ12"));
    EXPECT_EQ(r->iKikanShubetsu(), 3);
    EXPECT_EQ(r->cComment(), QString());
    // The list does not read nLat, so it keeps the record's initial -1 rather than the stored 5.
    EXPECT_EQ(r->nLat(), -1);
    EXPECT_EQ(r->cPcName(), QString());
    ASSERT_EQ(t.iDataRead(&e), 0);
    r = t.clsSisetsu(0);
    EXPECT_EQ(r->cComment(), QStringLiteral("comment"));
    EXPECT_EQ(r->nLat(), 5);
    EXPECT_EQ(r->nLon(), 0);  // Null
    EXPECT_EQ(r->cPcName(), QStringLiteral("PC-0"));
    // iType stays -1 even after the key read that fills every column.
    EXPECT_EQ(r->iType(), -1);
}

TEST_F(PartnerReadsTest, Consultants) {
    auto cons = [&](int cd, int id, const char* name, const QVariant& chusi, int facility) {
        db.insert("SOUDAN", {{"iKyotenCd", cd},
                             {"iKyotenEb", 1},
                             {"nIDNo", id},
                             {"cName", name},
                             {"cNameKana", "ｿｳﾀﾞﾝ"},
                             {"cKaiNo2", "k2"},
                             {"iChusiFlg", chusi},
                             {"iSisetsuCode", facility},
                             {"tBirthday", "1970/01/02"},
                             {"cMail1", "m@x"}});
    };
    cons(1, 1010001, "相談A", 0, 12);
    // This consultant gets a Null flag and the row-less facility 99; the next is at base 3 with
    // flag 2.
    cons(1, 1010002, "相談B", QVariant(), 99);
    cons(3, 3010001, "O'Kane", 2, 0);
    cT_SOUDAN t;
    ASSERT_EQ(t.iInit(ado), 0);
    auto ids = [&] { return tablestest::idsOf(t, &cT_SOUDAN::clsSOUDAN); };
    struct Case {
        const char* what;
        int id, chusi;
        const char* name;
        QList<int> found;
    } const cases[] = {
        {"fresh record: every consultant, discontinued too",
         -1,
         -1,
         "",
         {1010001, 1010002, 3010001}},
        {"current only", -1, 0, "", {1010001, 1010002}},
        {"1 does not select the discontinued", -1, 1, "", {1010001, 1010002, 3010001}},
        {"id and name both", 1010001, -1, "B", {}},
        {"a quote in the name", 0, -1, "'K", {3010001}},
    };
    // Flag -1 sets no condition. Flag 0 keeps the Null and 0 rows and drops flag 2. Flag 1 is
    // treated as no condition. Id and name combine with AND, so 1010001 with "B" finds none. Id 0
    // sets no condition in the list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cD_SOUDAN e;
        e.nIDNo(c.id);
        e.iChusiFlg(c.chusi);
        e.cName(QString::fromUtf8(c.name));
        ASSERT_EQ(t.iDataReadGrid(&e), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(ids(), c.found);
    }
    cD_SOUDAN e;
    // cSmileCd on the search record is neither a condition nor copied into the result, as the
    // check at 493 shows.
    e.cSmileCd(QStringLiteral("smile"));
    ASSERT_EQ(t.iDataReadGrid(&e), 0);
    auto r = t.clsSOUDAN(0);
    EXPECT_EQ(r->SISETSUSHAMEI(), QStringLiteral("施設A"));
    EXPECT_EQ(r->SISETSUSHAMEIKANA(), QStringLiteral("ｶﾅ12"));
    EXPECT_EQ(r->cNameKana(), QStringLiteral("ｿｳﾀﾞﾝ"));
    EXPECT_EQ(r->cKaiNo2(), QString());  // not in the list
    // The list leaves iSexKubun at its initial -1, whereas the key read returns 0 for the same
    // Null (at 513).
    EXPECT_EQ(r->iSexKubun(), -1);
    EXPECT_EQ(r->cEmail(), QString());
    EXPECT_EQ(r->cSmileCd(), QString());
    EXPECT_EQ(t.clsSOUDAN(1)->SISETSUSHAMEI(), QString());

    // The list reads the flag in 16 bits, the key read in 32.
    db.exec("UPDATE SOUDAN SET iChusiFlg = 40000 WHERE nIDNo = 3010001");
    e.nIDNo(3010001);
    ASSERT_EQ(t.iDataReadGrid(&e), 0);
    // The list gives 0 for the stored 40000, while the key read below returns the full value.
    EXPECT_EQ(t.clsSOUDAN(0)->iChusiFlg(), 0);
    ASSERT_EQ(t.iDataRead(&e), 0);
    EXPECT_EQ(t.clsSOUDAN(0)->iChusiFlg(), 40000);

    e.nIDNo(-1);
    // As with care managers, a key read of id -1 finds no row.
    ASSERT_EQ(t.iDataRead(&e), 0);
    EXPECT_EQ(t.nデータ数(), 0);
    e.nIDNo(1010001);
    ASSERT_EQ(t.iDataRead(&e), 0);
    r = t.clsSOUDAN(0);
    EXPECT_EQ(r->cKaiNo2(), QStringLiteral("k2"));
    EXPECT_EQ(r->sBirthday(), QStringLiteral("1970/01/02"));
    EXPECT_EQ(r->cEmail(), QStringLiteral("m@x"));
    EXPECT_EQ(r->iSexKubun(), 0);  // Null
    EXPECT_EQ(r->SISETSUSHAMEIKANA(), QStringLiteral("ｶﾅ12"));
}

}  // namespace
