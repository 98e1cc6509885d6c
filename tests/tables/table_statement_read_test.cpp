// The base's read over a whole statement of the class's (cursor of its choice, a step once
// the statement is open, work of its own per row before the record is filled), and the
// per-column option that reads a 16-bit value out of range as 0 in a strict list.
#include <gtest/gtest.h>

#include "runtime_error_of.h"
#include "table_fixture.h"
#include "tables/cD_PARKING.h"

namespace {

// A table class over cD_PARKING that gives the base's row getter the clsPARKING name and makes
// readStatement public, so the tests can call the base's statement read directly.
class cT_PLACES : public tables::TableClass<cD_PARKING> {
public:
    // Returns the shared record the table holds at nIdx, so a test can keep a second reference and
    // later compare pointers to see whether a read replaced that object.
    std::shared_ptr<cD_PARKING> clsPARKING(int32_t nIdx) const { return row(nIdx); }
    using TableClass::readStatement;
};

// Every test starts from the same table class bound to the fixture's connected wrapper, and from
// three PARKING rows of base 1-1.
class StatementReadTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // iInit must succeed before any read. It takes the wrapper that TableFixture::SetUp
        // connected, so the base SetUp has to run first.
        ASSERT_EQ(t.iInit(ado), 0);
        // The ids go in as 3, 1, 2, so only the ORDER BY of each statement decides the read order.
        // Each name is padded with one blank on both sides, so the tests can tell the raw value
        // from the stored one.
        for (int id : {3, 1, 2})
            db.insert("PARKING", {{"iKyotenCd", 1},
                                  {"iKyotenEb", 1},
                                  {"nIDNo", id},
                                  {"cParkingName", QStringLiteral(" P%1 ").arg(id)}});
    }
    cT_PLACES t;
};

TEST_F(StatementReadTest, CursorOpenedStepAndPerRowWork) {
    // Only these two columns are filled into the records. Every other member keeps its default.
    const cols::Selection sel = cD_PARKING::columns().only({"nIDNo", "cParkingName"});
    int32_t counted = -1;
    QStringList seen;
    // The arguments are a statement with positional parameters, the cursor type, the column
    // selection, a step run once the statement is open, and work run per row before its record is
    // filled. The read returns 0 on success; on failure it returns -1 and sets sErrMsg.
    ASSERT_EQ(t.readStatement(
                  {"SELECT nIDNo, cParkingName FROM PARKING WHERE nIDNo > ? ORDER BY nIDNo", {1}},
                  db::adOpenKeyset, sel,
                  [&](db::Recordset& rs) {
                      // Moving to the last row lets the keyset cursor report its count. moveFirst
                      // is needed afterwards, or the fill would start past the last row and read
                      // nothing.
                      rs.moveLast();  // a keyset cursor counts and moves back
                      // The parameter 1 leaves ids 2 and 3, so the count taken here is 2.
                      counted = rs.recordCount();
                      rs.moveFirst();
                  },
                  [&](db::Recordset& rs, int32_t r) {
                      // The per-row work gets the row index from 0 and the raw result value. That
                      // is why " P2 " still has its blanks here.
                      seen << QString::number(r) + ":" + rs.value("cParkingName").toString();
                  }),
              0)
        << t.sErrMsg().toStdString();
    EXPECT_EQ(counted, 2);
    EXPECT_EQ(seen, (QStringList{"0: P2 ", "1: P3 "}));
    EXPECT_EQ(t.nデータ数(), 2);
    // The seen value was " P3 ", but the record holds "P3": the list's rules trim the text when it
    // is stored.
    EXPECT_EQ(t.clsPARKING(1)->cParkingName(), "P3");  // the record through the list's rules

    // Work of the class's that fails on the second row: the first record stays, counted.
    EXPECT_EQ(t.readStatement({"SELECT nIDNo, cParkingName FROM PARKING ORDER BY nIDNo", {}},
                              db::adOpenForwardOnly, sel, {},
                              [&](db::Recordset&, int32_t r) {
                                  // Raising on row index 1 stops the read after row 0 was filled.
                                  // The read returns -1 and keeps that one record.
                                  if (r == 1) vb::raise(vb::err::SubscriptOutOfRange);
                              }),
              -1);
    // sErrMsg holds the raised error number and its description, joined by CRLF.
    EXPECT_EQ(t.sErrMsg(), "9\r\nインデックスが有効範囲にありません。");
    EXPECT_EQ(t.nデータ数(), 1);

    // A statement the engine refuses keeps the records of the read before.
    EXPECT_EQ(
        t.readStatement({"SELECT nosuch FROM PARKING", {}}, db::adOpenForwardOnly, sel, {}, {}),
        -1);
    // The engine refuses the statement before any row is read, so the single record of the partial
    // read before stays.
    EXPECT_EQ(t.nデータ数(), 1);
}

// A read makes the records of the read before again in place where only the table holds
// them: each starts from its defaults (nothing of the record it replaces shows through),
// and a record that the caller still holds stays as it was.
TEST_F(StatementReadTest, RecordsOfTheReadBeforeNeverShowThrough) {
    // The first read fills every column, including the name and the base code, which the second
    // read does not select.
    ASSERT_EQ(t.readStatement({"SELECT * FROM PARKING ORDER BY nIDNo", {}}, db::adOpenForwardOnly,
                              cD_PARKING::columns().all(), {}, {}),
              0);
    // kept is a second reference to record 0, so the table is no longer the only holder of that
    // object.
    const std::shared_ptr<cD_PARKING> kept = t.clsPARKING(0);
    ASSERT_EQ(kept->cParkingName(), "P1");
    ASSERT_EQ(t.clsPARKING(2)->iKyotenCd(), 1);

    // The second read selects only nIDNo in descending order. If the records were reused without a
    // reset, the names and base codes of the first read would show through.
    ASSERT_EQ(t.readStatement({"SELECT nIDNo FROM PARKING ORDER BY nIDNo DESC", {}},
                              db::adOpenForwardOnly, cD_PARKING::columns().only({"nIDNo"}), {}, {}),
              0);
    ASSERT_EQ(t.nデータ数(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        // With DESC the ids 3, 2, 1 land at indices 0, 1, 2.
        EXPECT_EQ(t.clsPARKING(i)->nIDNo(), 3 - i);
        EXPECT_EQ(t.clsPARKING(i)->cParkingName(), "") << i;
        EXPECT_EQ(t.clsPARKING(i)->iKyotenCd(), 0) << i;
    }
    // Record 0 was still held by kept, so the read put a new object in that place instead of
    // overwriting it.
    EXPECT_NE(t.clsPARKING(0).get(), kept.get());
    // The record the caller kept still has the id and name of the first read.
    EXPECT_EQ(kept->nIDNo(), 1);
    EXPECT_EQ(kept->cParkingName(), "P1");
}

// The two columns differ only in the Lenient option. Both are read from a list whose numbers are
// Strict16.
TEST(ColumnReadOptions, Lenient16BitColumnInAStrictList) {
    const cols::Column strict{"iSmall", "iSmall", cols::Kind::Int16};
    const cols::Column lenient{"iSmall", "iSmall", cols::Kind::Int16, cols::Lenient};
    // errorOf returns the run-time error number that the lambda raises. 40000 is above the 16-bit
    // maximum of 32767, so the strict column raises 6.
    EXPECT_EQ(testsupport::errorOf(
                  [&] { cols::readValue(strict, QVariant(40000), cols::Numbers::Strict16); }),
              6);
    // With Lenient, the same out-of-range 40000 reads as 0, even though the list is Strict16.
    EXPECT_EQ(cols::readValue(lenient, QVariant(40000), cols::Numbers::Strict16).toInt(), 0);
    // A value inside the 16-bit range passes unchanged, negative values included.
    EXPECT_EQ(cols::readValue(lenient, QVariant(-7), cols::Numbers::Strict16).toInt(), -7);
    // Null reads as 0 for a Lenient 16-bit column.
    EXPECT_EQ(cols::readValue(lenient, QVariant(), cols::Numbers::Strict16).toInt(), 0);
}

// The reads store each value straight into its member: the member must end as the value
// converted by readValue would leave it (trims, Null, the 16-bit limits, dates as text), and
// a strict conversion must still fail.
TEST(ColumnReadOptions, StoredStraightAsReadValueConvertsIt) {
    using cols::Kind;
    // The columns cover each Kind and text option that readInto handles: plain, right-trim only,
    // as-is, fixed width 4, date text, and both 16-bit modes.
    const std::vector<cols::Column> columns{{"c", "c", Kind::Text},
                                            {"c", "c", Kind::Text, cols::RTrimOnly},
                                            {"c", "c", Kind::Text, cols::AsIs},
                                            {"c", "c", Kind::FixedText, cols::width(4)},
                                            {"t", "t", Kind::DateText},
                                            {"i", "i", Kind::Int32},
                                            {"s", "s", Kind::Int16},
                                            {"s", "s", Kind::Int16, cols::Lenient},
                                            {"d", "d", Kind::DateTime}};
    // The raw values mix Null, a null and an empty string, blanks, padded text, digits and
    // numbers. Among the numbers, -32768 fits in 16 bits and 32768 does not. The rest are a 64-bit
    // integer, date-times with and without a time, and a plain date.
    const std::vector<QVariant> raws{QVariant(),
                                     QString(),
                                     QString(""),
                                     QString("   "),
                                     QString(" a b "),
                                     QString("ab "),
                                     QString(" ab"),
                                     QString("12"),
                                     QVariant(7),
                                     QVariant(-32768),
                                     QVariant(32768),
                                     QVariant(qlonglong(5)),
                                     QDateTime(QDate(2024, 2, 29), QTime(0, 0)),
                                     QDateTime(QDate(2024, 2, 29), QTime(7, 5, 9)),
                                     QDate(1999, 12, 31)};
    // outcome runs one step and returns (0, value), or (error number, invalid QVariant) if a
    // vb::RuntimeError escapes, so failures compare by number alone.
    const auto outcome = [](auto store) -> std::pair<int, QVariant> {
        try {
            return {0, store()};
        } catch (const vb::RuntimeError& e) {
            return {e.number(), QVariant()};
        }
    };
    for (const cols::Column& c : columns) {
        for (const QVariant& raw : raws) {
            for (const auto n : {cols::Numbers::Strict16, cols::Numbers::Lenient}) {
                // The expected side converts readValue's result the way the member type would hold
                // it. For Int16 the value is narrowed through int16_t as a store into the member
                // does.
                const auto expected = outcome([&] {
                    const QVariant v = cols::readValue(c, raw, n);
                    switch (c.kind) {
                        case Kind::Int32:
                            return QVariant(v.toInt());
                        case Kind::Int16:
                            return QVariant(int(int16_t(v.toInt())));
                        case Kind::DateTime:
                            return QVariant(v.toDateTime());
                        default:
                            return QVariant(v.toString());
                    }
                });
                // Each member starts from a value no raw input produces: 99, the current time, or
                // "old". A path that leaves the member untouched therefore shows up as a mismatch.
                const auto stored = outcome([&] {
                    switch (c.kind) {
                        case Kind::Int32: {
                            int32_t m = 99;
                            cols::readInto(m, c, raw, n);
                            return QVariant(int(m));
                        }
                        case Kind::Int16: {
                            int16_t m = 99;
                            cols::readInto(m, c, raw, n);
                            return QVariant(int(m));
                        }
                        case Kind::DateTime: {
                            QDateTime m = QDateTime::currentDateTime();
                            cols::readInto(m, c, raw, n);
                            return QVariant(m);
                        }
                        default: {
                            QString m = QStringLiteral("old");
                            cols::readInto(m, c, raw, n);
                            return QVariant(m);
                        }
                    }
                });
                // The error numbers must match, so a conversion that raises through readValue also
                // raises through readInto.
                EXPECT_EQ(stored.first, expected.first) << qPrintable(raw.toString());
                EXPECT_EQ(stored.second, expected.second)
                    << int(c.kind) << ' ' << c.options << ' ' << qPrintable(raw.toString());
                // A QString comparison treats a null string and an empty one as equal, so for text
                // results their nullness is compared on its own.
                if (stored.second.typeId() == QMetaType::QString) {
                    EXPECT_EQ(stored.second.toString().isNull(),
                              expected.second.toString().isNull());
                }
            }
        }
    }
}

// A value taken straight from the result (readView) ends in the member as readInto leaves
// it from the same value as a QVariant, Null and emptiness included; what readView leaves to
// readInto leaves the member untouched.
TEST(ColumnReadOptions, ReadFromTheResultAsFromItsValue) {
    using cols::Kind;
    // AsIs and DateTime columns are left out of this list, unlike the list above.
    const std::vector<cols::Column> columns{{"c", "c", Kind::Text},
                                            {"c", "c", Kind::Text, cols::RTrimOnly},
                                            {"c", "c", Kind::FixedText, cols::width(4)},
                                            {"t", "t", Kind::DateText},
                                            {"i", "i", Kind::Int32},
                                            {"s", "s", Kind::Int16},
                                            {"s", "s", Kind::Int16, cols::Lenient}};
    // Besides the values above, these raws add a 2^40 integer, 2.5, and a date in year 10000.
    const std::vector<QVariant> raws{QVariant(),
                                     QString(" a "),
                                     QVariant(7),
                                     QVariant(-32768),
                                     QVariant(32768),
                                     QVariant(qlonglong(1) << 40),
                                     QVariant(2.5),
                                     QDateTime(QDate(2024, 2, 29), QTime(0, 0)),
                                     QDateTime(QDate(2024, 2, 29), QTime(7, 5, 9)),
                                     QDateTime(QDate(10000, 1, 1), QTime(1, 0)),
                                     QDate(1999, 12, 31)};
    // The store is reset to one column per raw value before the single row goes in, so column k of
    // row 0 holds raws[k].
    db::RowStore store;
    store.reset(int(raws.size()));
    store.appendRow(raws);
    for (const cols::Column& c : columns) {
        for (int k = 0; k < int(raws.size()); ++k) {
            // The view and the QVariant both come from the same cell, so the two read paths start
            // from equal data.
            const db::CellView v = store.view(0, k);
            const QVariant raw = store.value(0, k);
            // If readView returns false, it has left the cell to readInto and must not touch the
            // member. Otherwise the member must equal what readInto leaves from the cell's
            // QVariant under Strict16.
            const auto check = [&](auto fresh) {
                auto viewed = fresh;
                if (!cols::readView(viewed, c, v)) {
                    EXPECT_EQ(viewed, fresh) << k;
                    return;
                }
                auto read = fresh;
                cols::readInto(read, c, raw, cols::Numbers::Strict16);
                EXPECT_EQ(viewed, read) << int(c.kind) << ' ' << k;
                // if constexpr limits the nullness check to QString, the only fresh type here with
                // isNull.
                if constexpr (std::is_same_v<decltype(fresh), QString>) {
                    EXPECT_EQ(viewed.isNull(), read.isNull()) << k;
                }
            };
            // The sentinel 99 or "old" differs from every value that can be read, so an untouched
            // member is visible.
            if (c.kind == Kind::Int32)
                check(int32_t(99));
            else if (c.kind == Kind::Int16)
                check(int16_t(99));
            else
                check(QStringLiteral("old"));
        }
    }
}

}  // namespace
