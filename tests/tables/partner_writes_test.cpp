// The partner tables' frame and writes: the departures of each class (its absent-record
// text, the doctor's kept records, the consultant's copy that writes nothing), the computer
// name, what the inserts and updates store, and a quote in every text column.
#include <gtest/gtest.h>

#include "platform/vb/runtime_error.h"
#include "table_fixture.h"
#include "tables/cT_CAREMANE.h"
#include "tables/cT_DOCTOR.h"
#include "tables/cT_SISETSU.h"
#include "tables/cT_SOUDAN.h"

namespace {

class PartnerWritesTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(care.iInit(ado), 0);
        ASSERT_EQ(doctor.iInit(ado), 0);
        ASSERT_EQ(facility.iInit(ado), 0);
        ASSERT_EQ(consultant.iInit(ado), 0);
    }
    cT_CAREMANE care;
    cT_DOCTOR doctor;
    cT_SISETSU facility;
    cT_SOUDAN consultant;
};

// Every call gets a null record and returns -1. The text starts with the table name and the same
// suffix, except that the facility copy names "SISETU" and the facility list returns the numbered
// error form instead.
TEST_F(PartnerWritesTest, EachClassNamesItsAbsentRecord) {
    struct Case {
        const char* what;
        std::function<int16_t()> call;
        std::function<QString()> text;
        const char* expected;  // the start of the text
    };
    const auto c = [&] { return care.sErrMsg(); };
    const auto d = [&] { return doctor.sErrMsg(); };
    const auto f = [&] { return facility.sErrMsg(); };
    const auto s = [&] { return consultant.sErrMsg(); };
    const Case cases[] = {
        {"care read", [&] { return care.iDataReadGrid(nullptr); }, c, "CAREMANEが無効です。"},
        {"care copy", [&] { return care.iDataUpdate_ToRiyousha(nullptr, 0); }, c,
         "CAREMANEが無効です。"},
        {"doctor delete", [&] { return doctor.iData削除(nullptr, 0); }, d, "DOCTORが無効です。"},
        {"consultant copy", [&] { return consultant.iDataUpdate_ToRyousha(nullptr, 0); }, s,
         "SOUDANが無効です。"},
        {"facility key read", [&] { return facility.iDataRead(nullptr); }, f,
         "Sisetsuが無効です。"},
        {"facility delete", [&] { return facility.iData削除(nullptr, 0); }, f,
         "Sisetsuが無効です。"},
        {"facility copy", [&] { return facility.iDataUpdate_ToSoudan(nullptr, 0); }, f,
         "SISETUが無効です。"},
        {"facility list: no test, the error form", [&] { return facility.iDataReadGrid(nullptr); },
         f, "91\r\n"},
    };
    // k.call() runs inside the first expectation, so the error text read on the next line is the
    // one that call left behind.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(k.call(), -1);
        EXPECT_TRUE(k.text().startsWith(QString::fromUtf8(k.expected))) << k.text().toStdString();
    }
}

TEST_F(PartnerWritesTest, InsertsUpdatesAndCopiesNeedTheComputerNameDeletesDoNot) {
    // The computer name source now returns an empty string, so every write below except the delete
    // reaches the name check.
    tables::ScopedComputerName none{[] { return QString(); }};
    const QString text = QStringLiteral("コンピューター名の取得に失敗しました。");
    cD_CAREMANE cm;
    cD_SOUDAN so;
    cD_SISETSU si;
    EXPECT_EQ(care.iDataInsert(&cm, 0), -1);
    EXPECT_EQ(care.sErrMsg(), text);
    EXPECT_EQ(consultant.iDataUpdate_ToRyousha(&so, 0), -1);
    EXPECT_EQ(consultant.sErrMsg(), text);
    EXPECT_EQ(facility.iDataUpdate_ToRiyousha_Iryou(&si, 0), -1);
    EXPECT_EQ(facility.sErrMsg(), text);
    // The delete succeeds without a computer name. The count is 0 because the insert at 588 stored
    // nothing.
    EXPECT_EQ(care.iData削除(&cm, 0), 0);
    EXPECT_EQ(texts("SELECT COUNT(*) FROM CAREMANE"), QStringList{"0"});
}

// The doctor's reads keep the records of the read before when they find none; the other
// tables drop them.
TEST_F(PartnerWritesTest, OnlyTheDoctorKeepsItsRecordsAfterAnEmptyRead) {
    // The doctor rows are inserted without base columns. The list returns both, with key "1"
    // first.
    db.insert("DOCTOR", {{"cIDno", "1"}, {"cName", "first"}});
    db.insert("DOCTOR", {{"cIDno", "2"}});
    db.insert("CAREMANE", {{"nIDNo", 1}});
    cD_DOCTOR d;
    ASSERT_EQ(doctor.iDataReadGrid(&d), 0);
    const auto first = doctor.clsDOCTOR(0);
    d.cIDno(QStringLiteral("3"));
    ASSERT_EQ(doctor.iDataRead(&d), 0);
    EXPECT_EQ(doctor.nデータ数(), 0);
    // The empty key read leaves the earlier record in place, the same object, although nデータ数
    // reports 0.
    EXPECT_EQ(doctor.clsDOCTOR(0), first);
    EXPECT_EQ(doctor.clsDOCTOR(0)->cName(), QStringLiteral("first"));

    cD_CAREMANE c;
    ASSERT_EQ(care.iDataReadGrid(&c), 0);
    ASSERT_EQ(care.nデータ数(), 1);
    c.nIDNo(5);
    // Care key read of the absent id 5: afterwards even index 0 is out of range.
    ASSERT_EQ(care.iDataRead(&c), 0);
    try {
        (void)care.clsCAREMANE(0);
        ADD_FAILURE() << "no out-of-range error";
    } catch (const vb::RuntimeError& e) {
        // The out-of-range access raises vb::RuntimeError with number 9.
        EXPECT_EQ(e.number(), 9);
    }
}

TEST_F(PartnerWritesTest, TheConsultantCopyWritesNothing) {
    cD_SOUDAN so;
    so.nIDNo(5);
    // A row is inserted first so that an unchanged table proves the copy wrote nothing.
    ASSERT_EQ(consultant.iDataInsert(&so, 0), 0);
    const QStringList before = texts("SELECT * FROM SOUDAN");
    EXPECT_EQ(consultant.iDataUpdate_ToRyousha(&so, 0, true), 0);
    EXPECT_EQ(texts("SELECT * FROM SOUDAN"), before);
}

TEST_F(PartnerWritesTest, WhatTheWritesStore) {
    // Care manager: the current base, an empty birthday as Null, the base kept by an update.
    cD_CAREMANE cm;
    cm.nIDNo(1010001);
    cm.cName(QStringLiteral("ケア"));
    // The insert stores the current base 1-1, as the expected "1|1" shows. The computer name comes
    // from the fixture's default, "PC-1".
    ASSERT_EQ(care.iDataInsert(&cm, 0), 0) << care.sErrMsg().toStdString();
    // The base changes before the update, and the stored base stays 1: the update does not write
    // the base columns.
    gKyotenCd = 2;
    cm.cAdressKana(QStringLiteral("ｱﾄﾞﾚｽ"));
    cm.sBirthday(QStringLiteral("1950/5/6"));
    cm.iChusiFlg(1);
    ASSERT_EQ(care.iDataUpdate(&cm, 0), 0) << care.sErrMsg().toStdString();
    // The birthday "1950/5/6" is stored as the full timestamp "1950/05/06 00:00:00".
    EXPECT_EQ(texts("SELECT iKyotenCd, iKyotenEb, cAdressKana, tBirthday, iChusiFlg, cPcName "
                    "FROM CAREMANE"),
              QStringList{"1|1|ｱﾄﾞﾚｽ|1950/05/06 00:00:00|1|PC-1"});
    cm.sBirthday(QString());
    ASSERT_EQ(care.iDataUpdate(&cm, 0), 0);
    EXPECT_EQ(texts("SELECT tBirthday FROM CAREMANE"), QStringList{"NULL"});

    // Consultant: the codes left at -1 stored as such; empty dates Null; an empty employee
    // number Null when inserted and empty text when updated.
    cD_SOUDAN so;
    so.nIDNo(1);
    // This insert runs with gKyotenCd still 2. iSisetsuCode left unset is stored as 0, while the
    // other codes stay at -1.
    ASSERT_EQ(consultant.iDataInsert(&so, 0), 0) << consultant.sErrMsg().toStdString();
    EXPECT_EQ(texts("SELECT iKyotenCd, iChusiFlg, iYaku, tBirthday, tRday, cEmployeeNumber, "
                    "iSisetsuCode FROM SOUDAN"),
              QStringList{"2|-1|-1|NULL|NULL|NULL|0"});
    so.cEmail(QStringLiteral("a@b"));
    // The update turns the inserted Null employee number into empty text and leaves tKousinDay
    // Null.
    ASSERT_EQ(consultant.iDataUpdate(&so, 0), 0);
    EXPECT_EQ(texts("SELECT cEmployeeNumber, tKousinDay, cMail1 FROM SOUDAN"),
              QStringList{"|NULL|a@b"});

    // Facility: an update from a list-read record writes its initial values back.
    cD_SISETSU si;
    si.nIDNo(4);
    si.cAddressKana(QStringLiteral("kana"));
    si.nLat(100);
    si.iKikanShubetsu(-32768);
    ASSERT_EQ(facility.iDataInsert(&si, 0), 0) << facility.sErrMsg().toStdString();
    cD_SISETSU e;
    e.nIDNo(4);
    ASSERT_EQ(facility.iDataReadGrid(&e), 0);
    // The list-read record lacks the kana and coordinates, so the update writes "" and -1 over the
    // stored "kana" and 100. The kind -32768 was read by the list and survives.
    ASSERT_EQ(facility.iDataUpdate(facility.clsSisetsu(0).get(), 0), 0);
    EXPECT_EQ(texts("SELECT iKyotenCd, cAddressKana, nLat, nLon, iKikanShubetsu FROM SISETSU"),
              QStringList{"2||-1|-1|-32768"});

    // An update or a delete of an id without a row succeeds and changes nothing.
    cm.nIDNo(77);
    // The trailing true is passed on both calls; the id 77 has no row and the result is still 0.
    EXPECT_EQ(care.iDataUpdate(&cm, 0, true), 0);
    EXPECT_EQ(care.iData削除(&cm, 0, true), 0);
    cD_DOCTOR d;
    d.cIDno(QStringLiteral("77"));
    EXPECT_EQ(doctor.iDataUpdate(&d, 0), 0);
    // The single care row is 1010001 from above; DOCTOR stays empty after updating the absent key
    // "77".
    EXPECT_EQ(texts("SELECT COUNT(*) FROM CAREMANE UNION ALL SELECT COUNT(*) FROM DOCTOR"),
              (QStringList{"1", "0"}));
}

TEST_F(PartnerWritesTest, FacilityKindsAndTheSixteenBitKindCode) {
    for (auto [code, label] :
         {std::pair{0, "本社"}, {1, "支店・営業所"}, {2, "受領代理人"}, {3, ""}, {-1, ""}})
        EXPECT_EQ(cD_SISETSU::sType(code), QString::fromUtf8(label)) << code;
    cD_SISETSU s;
    s.iKikanShubetsu(32767);
    // 32768 and -32769 lie just outside the int16_t range. Each raises vb::RuntimeError 6, and the
    // setter keeps 32767.
    for (int32_t bad : {32768, -32769}) {
        try {
            s.iKikanShubetsu(bad);
            ADD_FAILURE() << bad;
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), 6);
        }
    }
    EXPECT_EQ(s.iKikanShubetsu(), 32767);
}

// Every text column of every partner table keeps a single quote through an insert and the
// key read.
template <class Table, class Rec, class Key, class Row>
void quotesRoundTrip(Table& t, Key setKey, Row row) {
    Rec r;
    setKey(r);
    const auto& list = Rec::columns();
    QStringList names;
    // PcName columns and the doctor's cIDno key are skipped; they keep their own values, and the
    // key read needs the key intact.
    for (int i : list.all()) {
        const cols::Column& c = list.columns()[i];
        if (c.kind != cols::Kind::Text || c.has(cols::PcName) || c.name == u"cIDno") continue;
        // Each text column gets a distinct value such as "it's 'cName'", with quotes before,
        // inside and at the end.
        list.set(r, i, QStringLiteral("it's '") + c.name + u'\'');
        names << c.name;
    }
    // This check makes sure the table has at least one text column, so the round trip actually
    // tests something.
    ASSERT_FALSE(names.isEmpty());
    ASSERT_EQ(t.iDataInsert(&r, 0), 0) << t.sErrMsg().toStdString();
    // The key read runs with the same record, so it selects by the key that setKey gave it.
    ASSERT_EQ(t.iDataRead(&r), 0) << t.sErrMsg().toStdString();
    ASSERT_EQ(t.nデータ数(), 1) << list.table().toStdString();
    // `row` is the table's record accessor, called through the member pointer for the single
    // result.
    const auto back = (t.*row)(0);
    for (int i : list.all()) {
        const cols::Column& c = list.columns()[i];
        // Only the columns written above are compared; skipped and non-text columns hold other
        // values.
        if (!names.contains(c.name)) continue;
        EXPECT_EQ(list.value(*back, i).toString(), QStringLiteral("it's '") + c.name + u'\'');
    }
}

TEST_F(PartnerWritesTest, AQuoteInEveryTextColumnRoundTrips) {
    // Table and Rec are named explicitly, while the key setter and accessor types are deduced from
    // the arguments.
    quotesRoundTrip<cT_CAREMANE, cD_CAREMANE>(
        care, [](cD_CAREMANE& r) { r.nIDNo(1); }, &cT_CAREMANE::clsCAREMANE);
    quotesRoundTrip<cT_DOCTOR, cD_DOCTOR>(
        doctor, [](cD_DOCTOR& r) { r.cIDno(QStringLiteral("1")); }, &cT_DOCTOR::clsDOCTOR);
    quotesRoundTrip<cT_SISETSU, cD_SISETSU>(
        facility, [](cD_SISETSU& r) { r.nIDNo(1); }, &cT_SISETSU::clsSisetsu);
    quotesRoundTrip<cT_SOUDAN, cD_SOUDAN>(
        consultant, [](cD_SOUDAN& r) { r.nIDNo(1); }, &cT_SOUDAN::clsSOUDAN);
}

}  // namespace
