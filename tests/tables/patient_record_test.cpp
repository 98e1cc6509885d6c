// The patient record: its one column list (307 fields, 256 of them columns of RIYOUSHA),
// the initial values of each kind of field, and the two setters that refuse values.
#include <gtest/gtest.h>

#include <QSet>
#include <utility>
#include <vector>

#include "runtime_error_of.h"
#include "tables/cD_RIYOUSHA.h"

namespace {

using cols::Kind;

// Every field of the record, from the lists of RIYOUSHA and RIYOUSHA_SUB (the key once).
std::vector<std::pair<const cols::RecordColumns<cD_RIYOUSHA>*, int>> everyField() {
    // Each entry pairs a column list with the index of one column in it, so a test can read both
    // the declaration and the value through the same list.
    std::vector<std::pair<const cols::RecordColumns<cD_RIYOUSHA>*, int>> out;
    // Property names already taken, so a field declared in both lists, such as the key, is counted
    // only once.
    QSet<QString> seen;
    // RIYOUSHA's list is walked first, so a property that both lists declare keeps RIYOUSHA's
    // entry.
    for (const auto* list : {&cD_RIYOUSHA::columns(), &cD_RIYOUSHA::subColumns()})
        for (int i = 0; i < int(list->columns().size()); ++i)
            if (!seen.contains(list->columns()[size_t(i)].property)) {
                seen << list->columns()[size_t(i)].property;
                out.emplace_back(list, i);
            }
    return out;
}

TEST(PatientRecord, OneListDeclaresEveryFieldAndItsColumn) {
    // 307 distinct properties over the two lists together, of which RIYOUSHA's own list declares
    // 256.
    EXPECT_EQ(everyField().size(), 307u);
    const auto& list = cD_RIYOUSHA::columns();
    EXPECT_EQ(list.table(), QStringLiteral("RIYOUSHA"));
    EXPECT_EQ(list.all().size(), 256u);  // the one-patient read's 255 and nAfterIDNo
    EXPECT_EQ(cD_RIYOUSHA::subColumns().table(), QStringLiteral("RIYOUSHA_SUB"));
    // Looks a property up by name in the given list and returns its declaration.
    const auto column = [](const cols::ColumnList& l, const char* property) {
        return l.columns()[size_t(l.indexOf(QString::fromLatin1(property)))];
    };
    struct Case {
        const char* property;
        const char* column;  // empty: no column of the list's table
        Kind kind;
    } const cases[] = {
        {"cFMCode", "cFMCode", Kind::Int32},
        {"mJoseiFutanTanka", "", Kind::Int32},
        {"mJoseiKingaku", "", Kind::Currency},
        {"iHokouType", "iHokouType", Kind::Int16},
        {"iReportGroupNo", "", Kind::Int32},
        {"tBirthday", "tBirthday", Kind::DateText},
        {"tHatsubyou", "tHatsubyou", Kind::Text},
        {"tDouiYM", "", Kind::Text},
        {"iTourokuKbn", "iTourokuKbn", Kind::Int16},
        {"iOuryouKyoka", "iOuryouKyoka", Kind::Int16},
        {"cHokenJName", "cHokenJname", Kind::Text},
        {"iSeikyuKubun", "iSeiKyuKubun", Kind::Int32},
        {"tHenkeEday2", "tHenKeEday2", Kind::DateText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        const cols::Column col = column(list, c.property);
        EXPECT_EQ(col.kind, c.kind);
        // A field flagged NoColumn compares as an empty name, as the table's empty entries expect.
        // Otherwise the column's name is compared, and it can be spelled differently from the
        // property (cHokenJName is stored in cHokenJname).
        EXPECT_EQ(col.has(cols::NoColumn) ? QString() : col.name, QString::fromLatin1(c.column));
    }
    // cHokenName is not read from RIYOUSHA: its value comes from the HOKEN table's cRyaku column.
    EXPECT_EQ(column(list, "cHokenName").source, QStringLiteral("HOKEN"));
    EXPECT_EQ(column(list, "cHokenName").name, QStringLiteral("cRyaku"));
    // In the sub list the property and the column can differ in their prefix (nHokui2 is stored in
    // iHokui2), while others keep one name.
    EXPECT_EQ(column(cD_RIYOUSHA::subColumns(), "nHokui2").name, QStringLiteral("iHokui2"));
    EXPECT_EQ(column(cD_RIYOUSHA::subColumns(), "cStation3").name, QStringLiteral("cStation3"));
    // AsIs marks a text that the read leaves untrimmed; cBikou, without it, is trimmed.
    EXPECT_TRUE(column(list, "cBikou02").has(cols::AsIs));
    EXPECT_TRUE(column(list, "tIDKirikaeDate").has(cols::AsIs));
    EXPECT_FALSE(column(list, "cBikou").has(cols::AsIs));
    // PcName and Stamp mark the columns the writes fill with the computer's name and the update
    // time rather than with the record's value.
    EXPECT_TRUE(column(list, "cPcName").has(cols::PcName));
    EXPECT_TRUE(column(list, "tUpDateTime").has(cols::Stamp));
}

TEST(PatientRecord, AFreshRecordHoldsTheInitialValueOfEachGroup) {
    const cD_RIYOUSHA r;
    int minusOnes = 0, zeros = 0, texts = 0;
    for (const auto& [list, i] : everyField()) {
        const cols::Column& c = list->columns()[size_t(i)];
        // The value is read through the list's generic accessor, so the check covers every field
        // without naming each getter.
        const QVariant v = list->value(r, i);
        // Every text kind, dates kept as text included, must start as an empty string.
        if (c.isText()) {
            EXPECT_EQ(v.toString(), QString()) << c.property.toStdString();
            ++texts;
        } else if (c.kind != Kind::Currency) {
            (v.toInt() == -1 ? minusOnes : zeros) += 1;
        }
    }
    // The buckets add up to the whole record: 181 + 87 + 38 = 306, and the remaining one of the
    // 307 fields is the single Currency field.
    EXPECT_EQ(texts, 181);
    EXPECT_EQ(minusOnes, 87);
    EXPECT_EQ(zeros, 13 + 22 + 1 + 2);  // 32-bit and 16-bit zeros, iTourokuKbn, specials
    EXPECT_EQ(r.nIDNo(), -1);
    EXPECT_EQ(r.nTantou10(), -1);
    EXPECT_EQ(r.cFMCode(), 0);
    EXPECT_EQ(r.nAfterIDNo(), 0);
    EXPECT_EQ(r.iSejutuEnd(), 0);
    EXPECT_EQ(r.iTourokuKbn(), 1);
    // iReportGroupNo is declared Int32 but its getter returns text, so a fresh record gives "0".
    EXPECT_EQ(r.iReportGroupNo(), QStringLiteral("0"));
    EXPECT_EQ(r.iHokouType(), 0);
    EXPECT_EQ(r.mJoseiKingaku().toDouble(), 0.0);
}

TEST(PatientRecord, SettersStoreUnchangedAndTheTwoNarrowingOnesRefuse) {
    cD_RIYOUSHA r;
    r.cName(QStringLiteral("  山田 "));  // no trimming
    EXPECT_EQ(r.cName(), QStringLiteral("  山田 "));
    // The 16-bit setter stores even the lowest value unchanged.
    r.iAddressSet(int16_t(-32768));
    EXPECT_EQ(r.iAddressSet(), -32768);

    // iHokouType takes a 32-bit value but refuses anything outside the 16-bit range with error 6,
    // leaving the previous value in place.
    struct HokouCase {
        int32_t value;
        int error;  // 0: kept
        int32_t after;
    } const hokou[] = {{32767, 0, 32767},   {32768, 6, 32767}, {-32768, 0, -32768},
                       {-32769, 6, -32768}, {7, 0, 7},         {2147483647, 6, 7}};
    for (const HokouCase& c : hokou) {
        SCOPED_TRACE(c.value);
        // errorOf gives the number of the runtime error the lambda raises, or 0 when it raises
        // none.
        EXPECT_EQ(testsupport::errorOf([&] { r.iHokouType(c.value); }), c.error);
        EXPECT_EQ(r.iHokouType(), c.after);
    }

    // The text setter refuses an empty text or a non-number with 13 and a value beyond 32 bits
    // with 6. In both cases the last accepted text is kept.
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
