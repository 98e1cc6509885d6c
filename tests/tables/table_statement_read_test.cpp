// The base's read over a whole statement of the class's (cursor of its choice, a step once
// the statement is open, work of its own per row before the record is filled), and the
// per-column option that reads a 16-bit value out of range as 0 in a strict list.
#include <gtest/gtest.h>

#include "runtime_error_of.h"
#include "table_fixture.h"
#include "tables/cD_PARKING.h"

namespace {

class cT_PLACES : public tables::TableClass<cD_PARKING> {
public:
    std::shared_ptr<cD_PARKING> clsPARKING(int32_t nIdx) const { return row(nIdx); }
    using TableClass::readStatement;
};

class StatementReadTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
        for (int id : {3, 1, 2})
            db.insert("PARKING", {{"iKyotenCd", 1},
                                  {"iKyotenEb", 1},
                                  {"nIDNo", id},
                                  {"cParkingName", QStringLiteral(" P%1 ").arg(id)}});
    }
    cT_PLACES t;
};

TEST_F(StatementReadTest, CursorOpenedStepAndPerRowWork) {
    const cols::Selection sel = cD_PARKING::columns().only({"nIDNo", "cParkingName"});
    int32_t counted = -1;
    QStringList seen;
    ASSERT_EQ(t.readStatement(
                  {"SELECT nIDNo, cParkingName FROM PARKING WHERE nIDNo > ? ORDER BY nIDNo", {1}},
                  db::adOpenKeyset, sel,
                  [&](db::Recordset& rs) {
                      rs.moveLast();  // a keyset cursor counts and moves back
                      counted = rs.recordCount();
                      rs.moveFirst();
                  },
                  [&](db::Recordset& rs, int32_t r) {
                      seen << QString::number(r) + ":" + rs.value("cParkingName").toString();
                  }),
              0)
        << t.sErrMsg().toStdString();
    EXPECT_EQ(counted, 2);
    EXPECT_EQ(seen, (QStringList{"0: P2 ", "1: P3 "}));
    EXPECT_EQ(t.nデータ数(), 2);
    EXPECT_EQ(t.clsPARKING(1)->cParkingName(), "P3");  // the record through the list's rules

    // Work of the class's that fails on the second row: the first record stays, counted.
    EXPECT_EQ(t.readStatement({"SELECT nIDNo, cParkingName FROM PARKING ORDER BY nIDNo", {}},
                              db::adOpenForwardOnly, sel, {},
                              [&](db::Recordset&, int32_t r) {
                                  if (r == 1) vb::raise(vb::err::SubscriptOutOfRange);
                              }),
              -1);
    EXPECT_EQ(t.sErrMsg(), "9\r\nインデックスが有効範囲にありません。");
    EXPECT_EQ(t.nデータ数(), 1);

    // A statement the engine refuses keeps the records of the read before.
    EXPECT_EQ(
        t.readStatement({"SELECT nosuch FROM PARKING", {}}, db::adOpenForwardOnly, sel, {}, {}),
        -1);
    EXPECT_EQ(t.nデータ数(), 1);
}

TEST(ColumnReadOptions, Lenient16BitColumnInAStrictList) {
    const cols::Column strict{"iSmall", "iSmall", cols::Kind::Int16};
    const cols::Column lenient{"iSmall", "iSmall", cols::Kind::Int16, cols::Lenient};
    EXPECT_EQ(testsupport::errorOf(
                  [&] { cols::readValue(strict, QVariant(40000), cols::Numbers::Strict16); }),
              6);
    EXPECT_EQ(cols::readValue(lenient, QVariant(40000), cols::Numbers::Strict16).toInt(), 0);
    EXPECT_EQ(cols::readValue(lenient, QVariant(-7), cols::Numbers::Strict16).toInt(), -7);
    EXPECT_EQ(cols::readValue(lenient, QVariant(), cols::Numbers::Strict16).toInt(), 0);
}

}  // namespace
