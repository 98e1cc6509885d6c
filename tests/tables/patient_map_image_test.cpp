// The patient's three map pictures through the patient writes: written with the insert,
// replaced slot by slot by the full update, left alone by the reduced update, removed with
// the patient; and the picture files of a write that fails (a statement, or the commit
// itself, for patients and offices) kept for the next try.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <map>

#include "failing_commit.h"
#include "platform/sys/clock.h"
#include "platform/ui/msgbox.h"
#include "table_fixture.h"
#include "tables/cT_CORP.h"
#include "tables/cT_RIYOUSHA.h"
#include "tables/map_image_store.h"

namespace {

using tables::MapImageStore;
using Files = std::map<int, QByteArray>;  // slot → picture file's bytes

// Each picture is a fixed ten-byte header plus its tag, so every test picture is distinct; the
// explicit size of 10 keeps the embedded zero byte, where a plain C-string constructor would stop.
QByteArray pic(const char* tag) { return QByteArray("GIF89a\x00'\r\n", 10) + tag; }

// Fixture for the map-picture tests: the patient table runs on a connection whose commits a test
// can refuse, with the clock tied to the member now and a login user file in the program folder.
class PatientMapImageTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        // Connections whose commits a test can refuse: the table's and the map's own.
        const QString cs = testsupport::failingCommitString(db.connectionString());
        // The same connection string goes into adodb.ini, which is where the map step's own
        // connection comes from, so a refused commit can reach that connection too.
        db.programFolder()->writeAdodbIni(cs);
        // A fresh connection replaces the base fixture's one so that its commits also pass through
        // the failing-commit string; the table is initialised on it only after it has connected.
        ado = std::make_shared<cT_ADODB>();
        ASSERT_EQ(ado->iInit(cs), 0);
        ASSERT_EQ(ado->iConnect(), 0) << ado->sErrMsg().toStdString();
        ASSERT_EQ(t.iInit(ado), 0);
        gsMapImageMode = QStringLiteral("1");
        ASSERT_TRUE(QDir(db.folder()).mkpath(QStringLiteral("Vostramel")));
        // The lambda reads now at each call, so a test moves the stamps written to RIYOUSHA_MAP
        // just by assigning now; left unchanged it gives 09:00:00.
        sys::setClock([this] { return now; });
        db.programFolder()->write("loginuser.qov", "[LoginId]=u01\r\n");
    }
    // Writes each given slot's bytes to the owner's picture file, truncating any file already
    // there; an empty QByteArray leaves an empty file, which the first test relies on.
    void leave(const MapImageStore& owner, const Files& files) {
        for (const auto& [slot, bytes] : files) {
            if (owner.pictureFile(slot).isEmpty()) continue;  // the owner has no such picture
            QFile f(owner.pictureFile(slot));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
    }
    // The slots whose picture file is there.
    QList<int> left(const MapImageStore& owner) {
        QList<int> out;
        // Only slots 1 to 3 exist, and a slot without a file path counts as not there.
        for (int slot = 1; slot <= 3; ++slot)
            if (!owner.pictureFile(slot).isEmpty() && QFile::exists(owner.pictureFile(slot)))
                out << slot;
        return out;
    }
    // "id|bAddr1|bAddr2|bAddr3|dTimeStamp" per map row of the current base, pictures in hex.
    QStringList mapRows() {
        QStringList out;
        // Binary picture columns become hex so rows compare as text, and ordering by base code
        // then id keeps the lists stable; e.g. id 8 with only slot 2 reads "8|00|<hex of
        // c2>|00|2024/05/01 16:00:00".
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT nIDNo, bAddr1, bAddr2, bAddr3, dTimeStamp FROM "
                                    "RIYOUSHA_MAP ORDER BY iKyotenCd, nIDNo")))
            out << r[0].toString() + QLatin1Char('|') + hex(r[1]) + QLatin1Char('|') + hex(r[2]) +
                       QLatin1Char('|') + hex(r[3]) + QLatin1Char('|') + r[4].toString();
        return out;
    }
    static QString hex(const QVariant& v) { return QString::fromLatin1(v.toByteArray().toHex()); }
    static QString row(int id, const QByteArray& a, const QByteArray& b, const QByteArray& c,
                       const char* stamp) {
        // Builds the expected line in the same form as mapRows(), from the raw bytes.
        return QString::number(id) + QLatin1Char('|') + QString::fromLatin1(a.toHex()) +
               QLatin1Char('|') + QString::fromLatin1(b.toHex()) + QLatin1Char('|') +
               QString::fromLatin1(c.toHex()) + QLatin1Char('|') + QString::fromUtf8(stamp);
    }
    // Only the id and the name are set; every other field keeps the default of cD_RIYOUSHA.
    cD_RIYOUSHA patient(int32_t id) {
        cD_RIYOUSHA r;
        r.nIDNo(id);
        r.cName(QStringLiteral("患者 %1").arg(id));
        return r;
    }
    QStringList patients() {
        return texts(QStringLiteral("SELECT nIDNo FROM RIYOUSHA ORDER BY 1"));
    }

    QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0));
    cT_RIYOUSHA t;
    // Gives the paths of the patient's three picture files that the tests plant and check.
    MapImageStore patientFiles{MapImageStore::Owner::Patient};
    // Collects each message box that is shown; every test checks its count at the end.
    ui::MsgBoxScript boxes;
};

// What a map column holds for a slot without a picture, as the insert of id 8 with slot 2 only
// shows in slots 1 and 3.
const QByteArray kNone(1, '\0');

TEST_F(PatientMapImageTest, ThreePicturesWrittenReplacedAndRemoved) {
    enum Op { Insert, Update, Reduced, Delete };
    struct Case {
        const char* what;
        Op op;
        int id;
        Files files;
        QStringList rows;  // afterwards (the clock is at the case's hour)
        QList<int> left;   // picture files still there
    };
    const QByteArray a1 = pic("a1"), a2 = pic("a2"), a3 = pic("a3"), b1 = pic("b1"), b2 = pic("b2"),
                     b3 = pic("b3"), c2 = pic("c2");
    const Case cases[] = {
        {"insert with three pictures",
         Insert,
         7,
         {{1, a1}, {2, a2}, {3, a3}},
         {row(7, a1, a2, a3, "2024/05/01 10:00:00")},
         {}},
        {"update of slot 2", Update, 7, {{2, b2}}, {row(7, a1, b2, a3, "2024/05/01 11:00:00")}, {}},
        {"update of slots 1 and 3",
         Update,
         7,
         {{1, b1}, {3, b3}},
         {row(7, b1, b2, b3, "2024/05/01 12:00:00")},
         {}},
        {"an empty file and a zero byte are no picture, consumed all the same",
         Update,
         7,
         {{1, QByteArray()}, {2, kNone}},
         {row(7, b1, b2, b3, "2024/05/01 13:00:00")},
         {}},
        {"no file: no map step", Update, 7, {}, {row(7, b1, b2, b3, "2024/05/01 13:00:00")}, {}},
        {"the reduced update leaves the pictures",
         Reduced,
         7,
         {{1, c2}},
         {row(7, b1, b2, b3, "2024/05/01 13:00:00")},
         {1}},
        {"insert with slot 2 only",
         Insert,
         8,
         {{2, c2}},
         {row(7, b1, b2, b3, "2024/05/01 13:00:00"),
          row(8, kNone, c2, kNone, "2024/05/01 16:00:00")},
         {}},
        {"an update of an id without a row stores nothing",
         Update,
         9,
         {{3, a3}},
         {row(7, b1, b2, b3, "2024/05/01 13:00:00"),
          row(8, kNone, c2, kNone, "2024/05/01 16:00:00")},
         {3}},
        {"the reserved id consumes its pictures and stores none",
         Insert,
         99999999,
         {{1, a1}},
         {row(7, b1, b2, b3, "2024/05/01 13:00:00"),
          row(8, kNone, c2, kNone, "2024/05/01 16:00:00")},
         {}},
        {"the delete removes the patient's row",
         Delete,
         7,
         {},
         {row(8, kNone, c2, kNone, "2024/05/01 16:00:00")},
         {}},
    };
    // Each case runs an hour after the one before, from 10:00, so a row's stamp tells which case
    // last wrote it: id 7 stays at 13:00 through the cases at 14:00 and 15:00 because neither
    // touches the map.
    int hour = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        now = QDateTime(QDate(2024, 5, 1), QTime(hour++, 0, 0));
        // All three files are removed first so that a file left by an earlier case, such as slot 1
        // after the reduced update, does not carry into the next.
        for (int slot = 1; slot <= 3; ++slot) QFile::remove(patientFiles.pictureFile(slot));
        leave(patientFiles, c.files);
        cD_RIYOUSHA r = patient(c.id);
        const int16_t rc = c.op == Insert    ? t.iDataInsert(&r)
                           : c.op == Update  ? t.iDataUpdate(&r)
                           : c.op == Reduced ? t.iDataUpdateDifferentBase(&r)
                                             : t.iData削除(&r);
        // Only the update of id 9, which has no patient row, fails with -1; its slot 3 file is
        // then kept.
        EXPECT_EQ(rc, c.id == 9 ? -1 : 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(mapRows(), c.rows);
        EXPECT_EQ(left(patientFiles), c.left);
    }
    // No case, the failing one included, shows a box.
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PatientMapImageTest, AFailedWriteKeepsThePictures) {
    cD_RIYOUSHA seven = patient(7);
    ASSERT_EQ(t.iDataInsert(&seven), 0);  // no picture yet: a row of zero bytes
    // The map rows after that insert; every failing case below must leave them exactly so.
    const QStringList before = mapRows();
    cT_CORP office;
    ASSERT_EQ(office.iInit(ado), 0);
    // Office pictures have their own paths, from the store with the Office owner.
    const MapImageStore officeFiles(MapImageStore::Owner::Office);
    cD_CORP corp;
    corp.nIDNo(1);
    struct Case {
        const char* what;
        const MapImageStore& owner;
        // How many commits ScopedCommitFailure refuses during the write; 0 when the failure comes
        // from the planted trigger instead.
        int commitsRefused;
        const char* trigger;  // a planted statement failure
        // The write under test, returning its result code; it runs against t or office.
        std::function<int16_t()> write;
        const char* error;  // sErrMsg begins with
    };
    const Case cases[] = {
        {"patient insert: the map row refused", patientFiles, 0, "BEFORE INSERT ON RIYOUSHA_MAP",
         [&] {
             cD_RIYOUSHA r = patient(8);
             return t.iDataInsert(&r);
         },
         "ERR:iExecSQL"},
        {"patient insert: the commit refused", patientFiles, 1, nullptr,
         [&] {
             cD_RIYOUSHA r = patient(8);
             return t.iDataInsert(&r);
         },
         "ERR:CommitTrans ("},
        {"patient update: the commit refused", patientFiles, 1, nullptr,
         [&] { return t.iDataUpdate(&seven); }, "ERR:CommitTrans ("},
        {"patient insert without a transaction: the map's own commit refused", patientFiles, 1,
         nullptr,
         [&] {
             cD_RIYOUSHA r = patient(8);
             // The false argument makes the insert run without the table's transaction, so its
             // patient row is committed on its own.
             const int16_t rc = t.iDataInsert(&r, 0, false);
             // The patient's statements stood on their own; only the pictures failed.
             db.exec(QStringLiteral("DELETE FROM RIYOUSHA WHERE nIDNo = 8"));
             return rc;
         },
         "ERR:CommitTrans ("},
        {"office insert: the commit refused", officeFiles, 1, nullptr,
         [&] { return office.iDataInsert(&corp, 0); }, "ERR:CommitTrans ("},
        {"office update: the commit refused", officeFiles, 1, nullptr,
         [&] { return office.iDataUpdate(&corp, 0); }, "ERR:CommitTrans ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Slots 1 and 3 are planted before each case; an owner without a path for a slot skips it,
        // so the expected set is read back with left() rather than assumed.
        leave(c.owner, {{1, pic("x1")}, {3, pic("x3")}});
        const QList<int> files = left(c.owner);
        // The trigger has one fixed name, so it is dropped at the end of its case before another
        // could be planted.
        if (c.trigger)
            db.exec(QStringLiteral("CREATE TRIGGER planted ") + QString::fromUtf8(c.trigger) +
                    QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'planted failure'); END"));
        {
            // The refusal lasts only for this block, so the checks below read the database
            // normally.
            testsupport::ScopedCommitFailure refuse(c.commitsRefused);
            EXPECT_EQ(c.write(), -1);
        }
        // The owner's address tells which table made the write, so the error text is read from
        // that table.
        const QString err = &c.owner == &officeFiles ? office.sErrMsg() : t.sErrMsg();
        EXPECT_TRUE(err.startsWith(QString::fromUtf8(c.error))) << err.toStdString();
        // Whichever step failed, the planted files stay, the map rows and tables are unchanged and
        // no transaction is left open.
        EXPECT_EQ(left(c.owner), files);
        EXPECT_EQ(mapRows(), before);
        EXPECT_EQ(patients(), QStringList{"7"});
        EXPECT_TRUE(texts(QStringLiteral("SELECT nIDNo FROM CORP")).isEmpty());
        EXPECT_FALSE(ado->connection().engine()->inTransaction());
        if (c.trigger) db.exec(QStringLiteral("DROP TRIGGER planted"));
    }
    EXPECT_TRUE(boxes.shown().empty());

    // Once a write goes through, the pictures that waited are stored and their files go.
    ASSERT_EQ(t.iDataUpdate(&seven), 0) << t.sErrMsg().toStdString();
    // The files planted in the patient cases waited through every failure, so this update stores
    // x1 and x3 with a zero byte in slot 2, stamped 09:00 as the clock never moved.
    EXPECT_EQ(mapRows(), QStringList{row(7, pic("x1"), kNone, pic("x3"), "2024/05/01 09:00:00")});
    EXPECT_TRUE(left(patientFiles).isEmpty());
}

TEST_F(PatientMapImageTest, InsideTheCallersTransaction) {
    // Rollback runs first, then commit; both must leave slot 2's file in place.
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        leave(patientFiles, {{2, pic("p2")}});
        // No box and no connection of its own: the caller's connection carries the row.
        QFile::remove(db.folder() + QStringLiteral("/adodb.ini"));
        cD_RIYOUSHA r = patient(7);
        ASSERT_EQ(ado->iBeginTrans(), 0);
        ASSERT_EQ(t.iDataInsert(&r, 0, false), 0) << t.sErrMsg().toStdString();
        EXPECT_EQ(left(patientFiles), QList<int>{2});  // not committed yet
        if (commit) {
            ASSERT_EQ(ado->iCommitTrans(), 0);
            EXPECT_EQ(patients(), QStringList{"7"});
            EXPECT_EQ(mapRows(),
                      QStringList{row(7, kNone, pic("p2"), kNone, "2024/05/01 09:00:00")});
        } else {
            // The rollback takes the map row away with the patient, so both went through the
            // caller's connection.
            ASSERT_EQ(ado->iRollback(), 0);
            EXPECT_TRUE(patients().isEmpty());
            EXPECT_TRUE(mapRows().isEmpty());
        }
        // The patient write cannot see its caller's end, so the file stays either way.
        EXPECT_EQ(left(patientFiles), QList<int>{2});
        EXPECT_TRUE(boxes.shown().empty());
    }
}

TEST_F(PatientMapImageTest, WithoutATransactionItsOwnConnection) {
    // That connection comes from "adodb.ini"; without it the map step shows its box.
    const QString ini = db.folder() + QStringLiteral("/adodb.ini");
    // Renamed rather than removed so the second half can put it back.
    QFile::rename(ini, ini + QStringLiteral(".away"));
    leave(patientFiles, {{1, pic("o1")}});
    cD_RIYOUSHA r = patient(7);
    // Without a transaction the failing map step turns the result into -1 while the patient row is
    // already stored.
    EXPECT_EQ(t.iDataInsert(&r, 0, false), -1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The box names iChizuSave() and the failed cIni initialisation.
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(
        QStringLiteral("iChizuSave() でエラー：cIni初期化\r\n指定されたIni（")))
        << boxes.shown()[0].prompt.toStdString();
    EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
    EXPECT_EQ(patients(), QStringList{"7"});  // its statements stood on their own
    EXPECT_TRUE(mapRows().isEmpty());
    EXPECT_EQ(left(patientFiles), QList<int>{1});

    // With it, the update stores the waiting picture there, commits and removes the file.
    QFile::rename(ini + QStringLiteral(".away"), ini);
    // This update also runs without a transaction, so the map step opens its own connection from
    // the restored ini.
    ASSERT_EQ(t.iDataUpdate(&r, 0, false), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(mapRows(), QStringList{row(7, pic("o1"), kNone, kNone, "2024/05/01 09:00:00")});
    EXPECT_TRUE(left(patientFiles).isEmpty());
    // No second box appears.
    EXPECT_EQ(boxes.shown().size(), 1u);
}

}  // namespace
