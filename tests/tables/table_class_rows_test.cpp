// The table-class base's row-by-row read that leaves the held records alone (eachRow), and an
// insert that writes columns the record does not carry.
#include <gtest/gtest.h>

#include "platform/vb/runtime_error.h"
#include "table_fixture.h"
#include "tables/table_class.h"

namespace {

// Each entry is expanded by the three macros below, so a column added here reaches the record's
// properties, its fields and its column list together.
#define ROWS_COLUMNS(C) \
    C(Int32, nIDNo, -1) \
    C(Text, cName, {})

class cD_ROWS {
public:
    PK_RECORD_PROPERTIES(ROWS_COLUMNS)
    static const cols::RecordColumns<cD_ROWS>& columns();

private:
    PK_RECORD_FIELDS(ROWS_COLUMNS)
};
// Binds the record to ROWSAMPLE. The table made in SetUp also has iKyotenCd, iKyotenEb, cExtra and
// nExtra, which the record does not carry; only insertWith fills the last two.
PK_DEFINE_RECORD_COLUMNS(cD_ROWS, "ROWSAMPLE", cols::BaseScoped, cols::Numbers::Strict16,
                         ROWS_COLUMNS)

class cT_ROWS : public tables::TableClass<cD_ROWS> {
public:
    // Reads every row with no condition into the held records. The test runs it first, so each
    // eachRow run can be checked against three held rows.
    int16_t readAll() {
        cD_ROWS e;
        return readRows(&e, tables::Example::Tested, columns().all(), {});
    }
    // The names of the rows in id order, up to the first that `stopAt` names; `failAt` raises.
    int16_t names(const QString& table, QStringList& out, const QString& stopAt = {},
                  const QString& failAt = {}) {
        // The step's return value decides whether the walk goes on. Returning false at stopAt ends
        // the walk only after that name is added, so stopping at "b" sees a and b.
        return eachRow({"SELECT cName FROM " + table + " ORDER BY nIDNo", {}},
                       [&](db::Recordset& rs) {
                           const QString name = rs.value("cName").toString();
                           // The raise comes before the name is added. Failing at "c" therefore
                           // yields a and b and a status of -1.
                           if (name == failAt) vb::raise(vb::err::Overflow);
                           out << name;
                           return name != stopAt;
                       });
    }
    // The extra values are passed through to the column list's insert, which adds them after the
    // record's own columns.
    int16_t insertWith(const cD_ROWS& r, const cols::Extra& extra) {
        return writeFrame(true, false, true,
                          [&](const QString&) { return columns().insert(r, QString(), extra); });
    }
    using TableClass::row;
};

class TableRowsTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        db.exec(
            "CREATE TABLE ROWSAMPLE (iKyotenCd SMALLINT NOT NULL, iKyotenEb SMALLINT NOT NULL, "
            "nIDNo INT NOT NULL, cName NVARCHAR(20), cExtra NVARCHAR(20), nExtra INT)");
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
        // The held rows are expected in this order, since row(2) is checked to be "c".
        for (const char* name : {"a", "b", "c"}) db.insert("ROWSAMPLE", {{"cName", name}});
    }
    cT_ROWS t;
};

TEST_F(TableRowsTest, EachRowRunsUntilToldToStopAndKeepsTheHeldRecords) {
    ASSERT_EQ(t.readAll(), 0);
    const struct {
        const char* what;
        const char* table;
        const char* stopAt;
        const char* failAt;
        int16_t status;
        QStringList seen;
    } cases[] = {
        {"to the end", "ROWSAMPLE", "", "", 0, {"a", "b", "c"}},
        {"stopped", "ROWSAMPLE", "b", "", 0, {"a", "b"}},
        {"a failure in the step", "ROWSAMPLE", "", "c", -1, {"a", "b"}},
        {"no such table", "NOSUCH", "", "", -1, {}},
    };
    // Every case runs on the same t. A stop, a raising step and a missing table all leave the
    // three held records as readAll left them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList seen;
        EXPECT_EQ(t.names(c.table, seen, c.stopAt, c.failAt), c.status);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(t.nデータ数(), 3);
        EXPECT_EQ(t.row(2)->cName(), "c");
    }
    // After the loop the message is the one from the last case, the missing table.
    EXPECT_TRUE(t.sErrMsg().contains("NOSUCH")) << t.sErrMsg().toStdString();
}

TEST_F(TableRowsTest, AnInsertWritesTheExtraColumnsAfterTheRecords) {
    cD_ROWS r;
    r.nIDNo(9);
    r.cName("n");
    ASSERT_EQ(t.insertWith(r, {{"cExtra", "x"}, {"nExtra", 5}}), 0) << t.sErrMsg().toStdString();
    // The texts helper joins a row's columns with "|", so this row reads "n|x|5".
    EXPECT_EQ(texts("SELECT cName, cExtra, nExtra FROM ROWSAMPLE WHERE nIDNo = 9"),
              QStringList{"n|x|5"});
}

}  // namespace
