// The map-image store with the office's one picture: stored as bytes, one row per base and id,
// the file removed only after the row is committed, and the caller's transaction shared.

#include "tables/map_image_store.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "foundation/cT_ADODB.h"
#include "foundation/globals.h"
#include "platform/sys/clock.h"
#include "platform/ui/msgbox.h"
#include "test_database.h"

using testsupport::TestDatabase;

namespace {

// Every byte value, a quote and a NUL inside: a picture that no text form would carry.
QByteArray samplePicture() {
    // The explicit length 9 makes QByteArray keep the embedded NUL and the bytes after it instead
    // of stopping at the first zero, and the loop then adds all 256 byte values, so the picture is
    // 265 bytes long.
    QByteArray b("GIF89a\x00'\xff", 9);
    for (int i = 0; i < 256; ++i) b.append(static_cast<char>(i));
    return b;
}

// Each test builds its own fixture: gKyotenCd and gKyotenEb are set to 1, the clock is pointed at
// `now`, and a "Vostramel" folder is made under the test database folder before any store is used.
struct MapFixture {
    MapFixture() {
        gKyotenCd = 1;
        gKyotenEb = 1;
        // The lambda reads `now` through `this` on every call, so a test that moves m.now moves
        // the next time stamp, e.g. addDays(1) turns "2024/05/01 09:30:00" into "2024/05/02
        // 09:30:00".
        sys::setClock([this] { return now; });
        QDir(db.folder()).mkpath(QStringLiteral("Vostramel"));
    }
    // The installed lambda captures `this`, so the clock is reset here; otherwise a later call
    // would read a destroyed fixture.
    ~MapFixture() { sys::setClock({}); }

    // Writes the file the office store names for pictureFile(1). A failed open ends only this
    // helper through ASSERT_TRUE, not the calling test.
    void writePicture(const QByteArray& bytes) {
        QFile f(tables::MapImageStore(tables::MapImageStore::Owner::Office).pictureFile(1));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    bool pictureThere() const {
        return QFile::exists(
            tables::MapImageStore(tables::MapImageStore::Owner::Office).pictureFile(1));
    }
    // Rows are ordered by iKyotenCd then nIDNo, so in the two-row checks index 0 is base 1.
    // Columns 3 to 5 are bAddr1 to bAddr3 and column 6 is the time stamp.
    QList<QVariantList> rows() {
        return db.rows(
            QStringLiteral("SELECT iKyotenCd, iKyotenEb, nIDNo, bAddr1, bAddr2, bAddr3, "
                           "dTimeStamp FROM RIYOUSHA_MAP ORDER BY iKyotenCd, nIDNo"));
    }

    TestDatabase db;
    QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0));
};

// A single NUL byte. It is what a save leaves in bAddr2 and bAddr3, and in bAddr1 when there is no
// picture file.
const QByteArray kZero(1, '\0');

}  // namespace

TEST(OfficeMapImage, PictureRoundTripOnItsOwnConnection) {
    MapFixture m;
    tables::MapImageStore map(tables::MapImageStore::Owner::Office);
    QString err;
    ui::MsgBoxScript boxes;

    // -2 is the load result when no row exists yet, as opposed to -1 for a failure.
    EXPECT_EQ(map.iChizuLoad({}, 0, err), -2);

    m.writePicture(samplePicture());
    // With no connection passed, the store uses a connection of its own, and the picture file is
    // removed once its write is committed.
    ASSERT_EQ(map.iChizuSave({}, 0, err), 0) << err.toStdString();
    EXPECT_FALSE(m.pictureThere());
    auto rows = m.rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][3].toByteArray(), samplePicture());
    EXPECT_EQ(rows[0][4].toByteArray(), kZero);
    EXPECT_EQ(rows[0][5].toByteArray(), kZero);
    EXPECT_EQ(rows[0][6].toString(), QStringLiteral("2024/05/01 09:30:00"));
    EXPECT_EQ(map.iChizuLoad({}, 0, err), 0);

    // Saving again writes over the row instead of adding one.
    m.now = m.now.addDays(1);
    m.writePicture(QByteArray("second"));
    ASSERT_EQ(map.iChizuSave({}, 0, err), 0);
    rows = m.rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][3].toByteArray(), QByteArray("second"));
    EXPECT_EQ(rows[0][6].toString(), QStringLiteral("2024/05/02 09:30:00"));

    // An empty picture file renews the time stamp only, and goes.
    m.now = m.now.addDays(1);
    m.writePicture(QByteArray());
    // An empty file leaves bAddr1 at "second" and only moves the stamp from 05/02 to 05/03.
    ASSERT_EQ(map.iChizuUpdate({}, 0, err), 0);
    EXPECT_FALSE(m.pictureThere());
    rows = m.rows();
    EXPECT_EQ(rows[0][3].toByteArray(), QByteArray("second"));
    EXPECT_EQ(rows[0][6].toString(), QStringLiteral("2024/05/03 09:30:00"));

    // A picture over the row; other bases and ids are not touched.
    m.db.insert(
        QStringLiteral("RIYOUSHA_MAP"),
        {{"iKyotenCd", 2}, {"iKyotenEb", 1}, {"nIDNo", 0}, {"bAddr1", QByteArray("other")}});
    m.writePicture(samplePicture());
    ASSERT_EQ(map.iChizuUpdate({}, 0, err), 0);
    rows = m.rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][3].toByteArray(), samplePicture());
    EXPECT_EQ(rows[1][3].toByteArray(), QByteArray("other"));
    // None of the calls above showed a message box, including the -2 load.
    EXPECT_TRUE(boxes.shown().empty());

    // Base 3 has no row: the load reports -2, and the update returns 0 without inserting anything,
    // so the count stays at 2.
    gKyotenCd = 3;
    EXPECT_EQ(map.iChizuLoad({}, 0, err), -2);
    EXPECT_EQ(map.iChizuUpdate({}, 0, err), 0);  // no row: nothing changed
    EXPECT_EQ(m.rows().size(), 2);
}

TEST(OfficeMapImage, WithoutPictureFile) {
    MapFixture m;
    tables::MapImageStore map(tables::MapImageStore::Owner::Office);
    QString err;
    ASSERT_EQ(map.iChizuSave({}, 0, err), 0);
    auto rows = m.rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][3].toByteArray(), kZero);
    EXPECT_EQ(rows[0][4].toByteArray(), kZero);
    EXPECT_EQ(rows[0][5].toByteArray(), kZero);
}

// Every write to the table is refused here. For each case the store must return -1 with an
// "ERR:iExecSQL" message and show no box, keep the picture file, and leave an existing row's bytes
// as they were.
TEST(OfficeMapImage, FailedWriteKeepsTheFile) {
    struct Case {
        const char* what;
        bool rowThere;
        int op;  // 1 save, 2 update
    };
    const QList<Case> cases = {
        {"save as a new row", false, 1},
        {"save over the row", true, 1},
        {"update", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapFixture m;
        if (c.rowThere)
            m.db.insert(
                QStringLiteral("RIYOUSHA_MAP"),
                {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nIDNo", 0}, {"bAddr1", QByteArray("old")}});
        // Both INSERT and UPDATE are refused, so each case fails whichever statement the store
        // picks for a new or an existing row.
        m.db.exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON RIYOUSHA_MAP BEGIN SELECT RAISE(ABORT, "
            "'refused'); END; CREATE TRIGGER refuse2 BEFORE UPDATE ON RIYOUSHA_MAP BEGIN SELECT "
            "RAISE(ABORT, 'refused'); END;"));
        m.writePicture(samplePicture());
        tables::MapImageStore map(tables::MapImageStore::Owner::Office);
        QString err;
        ui::MsgBoxScript boxes;
        EXPECT_EQ(c.op == 1 ? map.iChizuSave({}, 0, err) : map.iChizuUpdate({}, 0, err), -1);
        EXPECT_TRUE(err.startsWith(QStringLiteral("ERR:iExecSQL"))) << err.toStdString();
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_TRUE(m.pictureThere());
        EXPECT_EQ(m.rows().size(), c.rowThere ? 1 : 0);
        if (c.rowThere) {
            EXPECT_EQ(m.rows()[0][3].toByteArray(), QByteArray("old"));
        }
    }
}

// With a caller's connection the store writes inside that connection's open transaction, and the
// file is only removed through written(). OwnCommit removes it, CallersCommit calls written() too
// early and keeps it, and Rollback keeps both the file and an empty table.
TEST(OfficeMapImage, InsideTheOfficeWritesTransaction) {
    enum End { OwnCommit, CallersCommit, Rollback };
    for (End end : {OwnCommit, CallersCommit, Rollback}) {
        SCOPED_TRACE(int(end));
        MapFixture m;
        auto office = std::make_shared<cT_ADODB>();
        ASSERT_EQ(office->iInit(m.db.connectionString()), 0);
        ASSERT_EQ(office->iConnect(), 0);
        tables::MapImageStore map(tables::MapImageStore::Owner::Office);
        QString err;
        m.writePicture(samplePicture());
        ASSERT_EQ(office->iBeginTrans(), 0);
        // No box even without "adodb.ini": the office's connection is used.
        QFile::remove(m.db.folder() + QStringLiteral("/adodb.ini"));
        ui::MsgBoxScript boxes;
        EXPECT_EQ(map.iChizuLoad(office, 0, err), -2);
        ASSERT_EQ(map.iChizuSave(office, 0, err), 0) << err.toStdString();
        EXPECT_EQ(map.iChizuLoad(office, 0, err), 0);
        EXPECT_TRUE(boxes.shown().empty());
        // The save inside the open transaction leaves the file in place; it goes only in written()
        // after the commit.
        EXPECT_TRUE(m.pictureThere());  // not committed yet
        switch (end) {
            case OwnCommit:
                ASSERT_EQ(office->iCommitTrans(), 0);
                map.written(office);
                EXPECT_FALSE(m.pictureThere());
                break;
            case CallersCommit:
                map.written(office);  // the transaction is still open: not ours to end
                EXPECT_TRUE(m.pictureThere());
                ASSERT_EQ(office->iCommitTrans(), 0);
                EXPECT_TRUE(m.pictureThere());
                break;
            case Rollback:
                ASSERT_EQ(office->iRollback(), 0);
                EXPECT_TRUE(m.pictureThere());
                EXPECT_TRUE(m.rows().isEmpty());
                // continue skips the row checks below, since the rollback left no row to check.
                continue;
        }
        ASSERT_EQ(m.rows().size(), 1);
        EXPECT_EQ(m.rows()[0][3].toByteArray(), samplePicture());
    }
}

// Without a caller's connection, each operation opens one from "adodb.ini". In each of the three
// failures the result is -1, exactly one critical box is shown whose prompt starts with the
// expected text, and the picture file stays.
TEST(OfficeMapImage, ConnectionFailuresShowTheirBox) {
    struct Case {
        const char* what;
        int op;         // 0 load, 1 save, 2 update
        // A null string means remove the ini, while "" writes an ini with an empty string; isNull,
        // not isEmpty, tells the two apart.
        QString adodb;  // null: no "adodb.ini"
        QString first;
    };
    const QList<Case> cases = {
        {"no adodb.ini", 1, QString(), "iChizuSave() でエラー：cIni初期化\r\n指定されたIni（"},
        {"empty string", 2, "", "iChizuUpdate() でエラー\r\n接続文字列取得できません。"},
        {"missing database", 0, "Provider=SQLite;Data Source=gone.db",
         "iChizuLoad() でエラー：m_cADOTo接続\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapFixture m;
        m.writePicture(samplePicture());
        if (c.adodb.isNull())
            QFile::remove(m.db.folder() + QStringLiteral("/adodb.ini"));
        else
            m.db.programFolder()->writeAdodbIni(c.adodb);
        tables::MapImageStore map(tables::MapImageStore::Owner::Office);
        QString err;
        ui::MsgBoxScript boxes;
        const int16_t rc = c.op == 0   ? map.iChizuLoad({}, 0, err)
                           : c.op == 1 ? map.iChizuSave({}, 0, err)
                                       : map.iChizuUpdate({}, 0, err);
        EXPECT_EQ(rc, -1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(c.first))
            << boxes.shown()[0].prompt.toStdString();
        EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
        EXPECT_TRUE(m.pictureThere());
    }
}
