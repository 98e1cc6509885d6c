// The patient record: its one column list (307 fields, 256 of them columns of RIYOUSHA),
// the initial values of each kind of field, and the two setters that refuse values.
#include <gtest/gtest.h>

#include "runtime_error_of.h"
#include "tables/cD_RIYOUSHA.h"

namespace {

using cols::Kind;

TEST(PatientRecord, OneListDeclaresEveryFieldAndItsColumn) {
    const auto& list = cD_RIYOUSHA::columns();
    EXPECT_EQ(list.table(), QStringLiteral("RIYOUSHA"));
    EXPECT_EQ(list.columns().size(), 307u);
    EXPECT_EQ(list.all().size(), 256u);  // the one-patient read's 255 and nAfterIDNo
    const auto column = [&](const char* property) {
        return list.columns()[size_t(list.indexOf(QString::fromLatin1(property)))];
    };
    struct Case {
        const char* property;
        Kind kind;
        bool hasColumn;
    } const cases[] = {
        {"cFMCode", Kind::Int32, true},           {"mJoseiFutanTanka", Kind::Int32, false},
        {"mJoseiKingaku", Kind::Currency, false}, {"iHokouType", Kind::Int16, true},
        {"iReportGroupNo", Kind::Int32, false},   {"tBirthday", Kind::DateText, true},
        {"tHatsubyou", Kind::Text, true},         {"tDouiYM", Kind::Text, false},
        {"iTourokuKbn", Kind::Int16, true},       {"cHokenName", Kind::Text, false},
        {"nHokui2", Kind::Int32, false},          {"iOuryouKyoka", Kind::Int16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(column(c.property).kind, c.kind);
        EXPECT_EQ(!column(c.property).has(cols::NoColumn), c.hasColumn);
    }
    EXPECT_TRUE(column("cBikou02").has(cols::AsIs));
    EXPECT_TRUE(column("tIDKirikaeDate").has(cols::AsIs));
    EXPECT_FALSE(column("cBikou").has(cols::AsIs));
    EXPECT_TRUE(column("cPcName").has(cols::PcName));
    EXPECT_TRUE(column("tUpDateTime").has(cols::Stamp));
}

TEST(PatientRecord, AFreshRecordHoldsTheInitialValueOfEachGroup) {
    const cD_RIYOUSHA r;
    const auto& list = cD_RIYOUSHA::columns();
    int minusOnes = 0, zeros = 0, texts = 0;
    for (size_t i = 0; i < list.columns().size(); ++i) {
        const QVariant v = list.value(r, int(i));
        if (list.columns()[i].isText()) {
            EXPECT_EQ(v.toString(), QString()) << list.columns()[i].property.toStdString();
            ++texts;
        } else if (list.columns()[i].kind != Kind::Currency) {
            (v.toInt() == -1 ? minusOnes : zeros) += 1;
        }
    }
    EXPECT_EQ(texts, 181);
    EXPECT_EQ(minusOnes, 87);
    EXPECT_EQ(zeros, 13 + 22 + 1 + 2);  // 32-bit and 16-bit zeros, iTourokuKbn, specials
    EXPECT_EQ(r.nIDNo(), -1);
    EXPECT_EQ(r.nTantou10(), -1);
    EXPECT_EQ(r.cFMCode(), 0);
    EXPECT_EQ(r.nAfterIDNo(), 0);
    EXPECT_EQ(r.iSejutuEnd(), 0);
    EXPECT_EQ(r.iTourokuKbn(), 1);
    EXPECT_EQ(r.iReportGroupNo(), QStringLiteral("0"));
    EXPECT_EQ(r.iHokouType(), 0);
    EXPECT_EQ(r.mJoseiKingaku().toDouble(), 0.0);
}

TEST(PatientRecord, SettersStoreUnchangedAndTheTwoNarrowingOnesRefuse) {
    cD_RIYOUSHA r;
    r.cName(QStringLiteral("  山田 "));  // no trimming
    EXPECT_EQ(r.cName(), QStringLiteral("  山田 "));
    r.iAddressSet(int16_t(-32768));
    EXPECT_EQ(r.iAddressSet(), -32768);

    struct HokouCase {
        int32_t value;
        int error;  // 0: kept
        int32_t after;
    } const hokou[] = {{32767, 0, 32767},   {32768, 6, 32767}, {-32768, 0, -32768},
                       {-32769, 6, -32768}, {7, 0, 7},         {2147483647, 6, 7}};
    for (const HokouCase& c : hokou) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(testsupport::errorOf([&] { r.iHokouType(c.value); }), c.error);
        EXPECT_EQ(r.iHokouType(), c.after);
    }

    struct GroupCase {
        const char* text;
        int error;
        const char* after;
    } const group[] = {{"12", 0, "12"},
                       {"", 13, "12"},
                       {"abc", 13, "12"},
                       {"2147483648", 6, "12"},
                       {"-2147483648", 0, "-2147483648"},
                       {"0", 0, "0"}};
    for (const GroupCase& c : group) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(testsupport::errorOf([&] { r.iReportGroupNo(QString::fromLatin1(c.text)); }),
                  c.error);
        EXPECT_EQ(r.iReportGroupNo(), QString::fromLatin1(c.after));
    }
}

}  // namespace
