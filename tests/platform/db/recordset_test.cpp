/*
 * Exercises db::Recordset against a temporary database that the fixture builds. It covers how each
 * cursor type moves and fails, client-side cursors that outlive their connection, field lookup by
 * position and by name, and writes through updatable recordsets. Every test opens its recordsets
 * on the fixture's shared connection con_. Failures are checked by the ADO-style error number that
 * errorOf reports for the call that throws.
 */
#include <gtest/gtest.h>

#include "db_test_util.h"

using dbtest::errorOf;
using dbtest::TempDb;

namespace {

// Table T has a primary key. Table NOKEY has none, and its two rows share a = 1 and differ only in
// b, so an update there must pick out its row by every value it holds.
class RecordsetTest : public ::testing::Test {
protected:
    // db_ is declared before con_, so the database file exists before the constructor body opens
    // the connection to it.
    RecordsetTest()
        : db_(QStringLiteral(
              "CREATE TABLE T (nIDNo INT PRIMARY KEY, iPtype INT, cName NVARCHAR(20));"
              "INSERT INTO T VALUES (1, 10, 'a'), (2, 20, 'b'), (3, 30, NULL);"
              "CREATE TABLE NOKEY (a INT, b NVARCHAR(5)); INSERT INTO NOKEY VALUES (1, 'x'), (1, "
              "'y');")) {
        con_.open(db_.connectionString());
    }
    // Returns the first column of the first row, read through a fresh default recordset. Tests use
    // it after closing an updatable recordset to check what actually reached the file.
    QVariant single(const QString& sql) {
        db::Recordset rs;
        rs.open(sql, con_);
        return rs.value(0);
    }
    TempDb db_;
    db::Connection con_;
};

TEST_F(RecordsetTest, ForwardOnlyCursor) {
    db::Recordset rs;
    rs.open(QStringLiteral("SELECT nIDNo FROM T ORDER BY nIDNo"), con_);
    // A forward-only cursor reports -1 as its record count. Its first row is already current right
    // after open, so bof is false.
    EXPECT_EQ(rs.recordCount(), -1);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.value(0).toInt(), 1);
    rs.moveNext();
    // After one moveNext, moving back on a forward-only cursor raises NoBackwardFetch instead of
    // being ignored.
    EXPECT_EQ(errorOf([&] { rs.movePrevious(); }), db::adoerr::NoBackwardFetch);
    rs.moveNext();
    rs.moveNext();
    // With rows 1, 2 and 3, the third moveNext leaves the cursor past the end. From there, both
    // reading a value and moving on raise NoCurrentRecord.
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(errorOf([&] { rs.value(0); }), db::adoerr::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.moveNext(); }), db::adoerr::NoCurrentRecord);
    rs.close();
    // Closing twice is an error, and so is asking eof of a closed recordset.
    EXPECT_EQ(errorOf([&] { rs.close(); }), db::adoerr::ObjectClosed);
    EXPECT_EQ(errorOf([&] { rs.eof(); }), db::adoerr::ObjectClosed);
}

TEST_F(RecordsetTest, StaticAndKeysetCursorsMoveBothWays) {
    // Both scrollable types know their row count up front. From row 3, three movePrevious calls
    // land before row 1, so bof is true while eof stays false.
    for (db::CursorType type : {db::adOpenStatic, db::adOpenKeyset}) {
        db::Recordset rs;
        rs.open(QStringLiteral("SELECT nIDNo FROM T ORDER BY nIDNo"), con_, type);
        EXPECT_EQ(rs.recordCount(), 3);
        rs.moveLast();
        EXPECT_EQ(rs.value(0).toInt(), 3);
        EXPECT_EQ(rs.absolutePosition(), 3);
        rs.movePrevious();
        rs.movePrevious();
        rs.movePrevious();
        EXPECT_TRUE(rs.bof());
        EXPECT_FALSE(rs.eof());
        EXPECT_EQ(errorOf([&] { rs.movePrevious(); }), db::adoerr::NoCurrentRecord);
        rs.moveFirst();
        EXPECT_EQ(rs.value(0).toInt(), 1);
    }
    db::Recordset empty;
    // An empty result is bof and eof at the same time, with a count of 0.
    empty.open(QStringLiteral("SELECT nIDNo FROM T WHERE nIDNo < 0"), con_, db::adOpenStatic);
    EXPECT_TRUE(empty.bof());
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.recordCount(), 0);
}

TEST_F(RecordsetTest, ClientCursorKeepsItsRowsAfterTheConnectionClosed) {
    db::Recordset rs;
    // With the client cursor location the recordset keeps its rows, so closing con_ right after
    // open does not stop the reads. Row 3's NULL cName still reads as a null QVariant.
    rs.setCursorLocation(db::adUseClient);
    rs.open(QStringLiteral("SELECT nIDNo, cName FROM T ORDER BY nIDNo"), con_);
    con_.close();
    EXPECT_EQ(rs.recordCount(), 3);
    rs.moveLast();
    EXPECT_TRUE(rs.value(QStringLiteral("cName")).isNull());
    EXPECT_EQ(errorOf([&] {
                  db::Recordset r2;
                  r2.open(QStringLiteral("SELECT 1"), con_);
              }),
              db::adoerr::ConnectionClosed);
}

TEST_F(RecordsetTest, FieldsByPositionAndByNameWithoutRegardToCaseOrWidth) {
    db::Recordset rs;
    rs.open(
        QStringLiteral("SELECT nIDNo, iPtype, cName AS Ｎame, nIDNo AS ｶﾅ FROM T WHERE nIDNo = 2"),
        con_);
    // Name lookup ignores case and full/half width. The full-width alias matches "NAME", the
    // half-width katakana alias matches its full-width spelling, and both "iptype" and its
    // full-width upper case find iPtype. field(4) is past the last of 4 fields and raises
    // ItemNotFound, the same error as an unknown name.
    EXPECT_EQ(rs.fieldCount(), 4);
    EXPECT_EQ(rs.value(QStringLiteral("カナ")).toInt(), 2);
    EXPECT_EQ(rs.value(QStringLiteral("iptype")).toInt(), 20);
    EXPECT_EQ(rs.value(QStringLiteral("ＩＰＴＹＰＥ")).toInt(), 20);
    EXPECT_EQ(rs.value(QStringLiteral("NAME")).toString(), QStringLiteral("b"));
    EXPECT_EQ(rs.field(1).name(), QStringLiteral("iPtype"));
    EXPECT_EQ(errorOf([&] { rs.field(QStringLiteral("nosuch")); }), db::adoerr::ItemNotFound);
    EXPECT_EQ(errorOf([&] { rs.field(4); }), db::adoerr::ItemNotFound);
}

TEST_F(RecordsetTest, UpdatableRecordsetAddsAndUpdatesRows) {
    db::Recordset rs;
    // A keyset cursor with optimistic locking can be written. update stores iPtype 21 on row 2.
    // addNew with id 4 then grows recordCount from 1 to 2, leaving iPtype unset on the new row.
    rs.open(QStringLiteral("SELECT nIDNo, iPtype, cName FROM T WHERE nIDNo = 2"), con_,
            db::adOpenKeyset, db::adLockOptimistic);
    rs.field(QStringLiteral("iPtype")).setValue(21);
    rs.update();
    EXPECT_EQ(rs.value(QStringLiteral("iPtype")).toInt(), 21);
    rs.addNew();
    rs.field(QStringLiteral("nIDNo")).setValue(4);
    rs.field(QStringLiteral("cName")).setValue(QStringLiteral("新規"));
    rs.update();
    EXPECT_EQ(rs.recordCount(), 2);
    rs.close();
    // The recordset is closed first, and each check reads the file through single on a new
    // recordset.
    EXPECT_EQ(single(QStringLiteral("SELECT iPtype FROM T WHERE nIDNo = 2")).toInt(), 21);
    EXPECT_EQ(single(QStringLiteral("SELECT cName FROM T WHERE nIDNo = 4")).toString(),
              QStringLiteral("新規"));
    // Only row 2 has iPtype 21, so the added row did not take row 2's edited value.
    EXPECT_EQ(single(QStringLiteral("SELECT COUNT(*) FROM T WHERE iPtype = 21")).toInt(), 1);

    // Without a key, the row is found by all of its values: only that row changes.
    db::Recordset nk;
    nk.open(QStringLiteral("SELECT a, b FROM NOKEY WHERE b = 'y'"), con_, db::adOpenStatic,
            db::adLockOptimistic);
    nk.field(0).setValue(2);
    nk.update();
    // Both NOKEY rows started with a = 1. After the update exactly one row still has it.
    EXPECT_EQ(single(QStringLiteral("SELECT COUNT(*) FROM NOKEY WHERE a = 1")).toInt(), 1);
}

TEST_F(RecordsetTest, ChangesAfterTheConnectionWasReleasedAreRefused) {
    // A wrapper may release its connection object while the caller still holds a recordset.
    auto con = std::make_unique<db::Connection>();
    con->open(db_.connectionString());
    db::Recordset rs;
    rs.open(QStringLiteral("SELECT nIDNo, iPtype FROM T WHERE nIDNo = 1"), *con, db::adOpenKeyset,
            db::adLockOptimistic);
    rs.field(QStringLiteral("iPtype")).setValue(11);
    // Once the connection object is gone, update and deleteCurrent both raise ConnectionClosed.
    // The buffered edit stays readable in rs, and the file still holds 10.
    con.reset();
    EXPECT_EQ(errorOf([&] { rs.update(); }), db::adoerr::ConnectionClosed);
    EXPECT_EQ(errorOf([&] { rs.deleteCurrent(); }), db::adoerr::ConnectionClosed);
    EXPECT_EQ(rs.value(QStringLiteral("iPtype")).toInt(), 11);  // the edit is still there
    EXPECT_EQ(single(QStringLiteral("SELECT iPtype FROM T WHERE nIDNo = 1")).toInt(), 10);
}

TEST_F(RecordsetTest, ReadOnlyAndJoinedRecordsetsRefuseChanges) {
    db::Recordset ro;
    // A default open is read-only, so addNew and setValue both raise NotUpdatable. A join is
    // refused too, even when opened with a keyset cursor and optimistic locking.
    ro.open(QStringLiteral("SELECT nIDNo FROM T"), con_);
    EXPECT_EQ(errorOf([&] { ro.addNew(); }), db::adoerr::NotUpdatable);
    EXPECT_EQ(errorOf([&] { ro.field(0).setValue(5); }), db::adoerr::NotUpdatable);
    db::Recordset joined;
    joined.open(QStringLiteral("SELECT A.nIDNo, B.a FROM T A JOIN NOKEY B ON B.a = A.nIDNo"), con_,
                db::adOpenKeyset, db::adLockOptimistic);
    EXPECT_EQ(errorOf([&] { joined.addNew(); }), db::adoerr::NotUpdatable);
}

}  // namespace
