// The office writes with map pictures switched on: the picture goes into the base's map row
// with the office, in one transaction, and its file is removed only once both are committed.
#include <QDir>
#include <QFile>

#include "platform/ui/msgbox.h"
#include "table_fixture.h"
#include "tables/cT_CORP.h"
#include "tables/map_image_store.h"

namespace {

QByteArray picture(char tag) {
    QByteArray b("GIF89a\x00'\r\n\xff", 11);
    b.append(tag);
    return b;
}

class CorpMapImageTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
        gsMapImageMode = QStringLiteral("1");
        ASSERT_TRUE(QDir(db.folder()).mkpath(QStringLiteral("Vostramel")));
    }
    void leavePicture(const QByteArray& bytes) {
        QFile f(tables::MapImageStore(tables::MapImageStore::Owner::Office).pictureFile(1));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    bool pictureLeft() const {
        return QFile::exists(
            tables::MapImageStore(tables::MapImageStore::Owner::Office).pictureFile(1));
    }
    // "base|id|picture" per map row.
    QStringList mapRows() {
        QStringList out;
        for (const QVariantList& r : db.rows(QStringLiteral(
                 "SELECT iKyotenCd, nIDNo, bAddr1 FROM RIYOUSHA_MAP ORDER BY iKyotenCd, nIDNo")))
            out << r[0].toString() + QLatin1Char('|') + r[1].toString() + QLatin1Char('|') +
                       QString::fromLatin1(r[2].toByteArray().toHex());
        return out;
    }
    static QString row(int base, const QByteArray& bytes) {
        return QString::number(base) + QStringLiteral("|0|") + QString::fromLatin1(bytes.toHex());
    }
    QStringList offices() { return texts(QStringLiteral("SELECT nIDNo FROM CORP ORDER BY nIDNo")); }
    cD_CORP record(int id) {
        cD_CORP r;
        r.nIDNo(id);
        r.cShamei1(QStringLiteral("office %1").arg(id));
        return r;
    }
    cT_CORP t;
};

}  // namespace

TEST_F(CorpMapImageTest, OfficeWritesStoreThePictureOnce) {
    db.insert(QStringLiteral("RIYOUSHA_MAP"),
              {{"iKyotenCd", 2}, {"iKyotenEb", 1}, {"nIDNo", 0}, {"bAddr1", QByteArray("x")}});
    ui::MsgBoxScript boxes;

    leavePicture(picture('1'));
    cD_CORP a = record(1);
    ASSERT_EQ(t.iDataInsert(&a, 0), 0) << t.sErrMsg().toStdString();
    EXPECT_FALSE(pictureLeft());
    EXPECT_EQ(mapRows(), QStringList({row(1, picture('1')), row(2, "x")}));

    // A second office stores the base's picture over the row, not beside it.
    leavePicture(picture('2'));
    cD_CORP b = record(2);
    ASSERT_EQ(t.iDataInsert(&b, 0), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(mapRows(), QStringList({row(1, picture('2')), row(2, "x")}));

    leavePicture(picture('3'));
    ASSERT_EQ(t.iDataUpdate(&a, 0), 0) << t.sErrMsg().toStdString();
    EXPECT_FALSE(pictureLeft());
    EXPECT_EQ(mapRows(), QStringList({row(1, picture('3')), row(2, "x")}));

    // An update in a base without a map row stores one.
    gKyotenCd = 3;
    cD_CORP c = record(1);
    ASSERT_EQ(t.iDataInsert(&c, 0), 0);  // no picture: the row holds one zero byte
    EXPECT_EQ(mapRows(),
              QStringList({row(1, picture('3')), row(2, "x"), row(3, QByteArray(1, '\0'))}));
    db.exec(QStringLiteral("DELETE FROM RIYOUSHA_MAP WHERE iKyotenCd = 3"));
    leavePicture(picture('4'));
    ASSERT_EQ(t.iDataUpdate(&c, 0), 0);
    EXPECT_EQ(mapRows(), QStringList({row(1, picture('3')), row(2, "x"), row(3, picture('4'))}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CorpMapImageTest, FailedPictureRollsTheOfficeBackAndKeepsTheFile) {
    db.exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON RIYOUSHA_MAP "
                       "BEGIN SELECT RAISE(ABORT, 'no map rows'); END;"));
    leavePicture(picture('1'));
    cD_CORP a = record(1);
    ui::MsgBoxScript boxes;
    EXPECT_EQ(t.iDataInsert(&a, 0), -1);
    EXPECT_TRUE(t.sErrMsg().startsWith(QStringLiteral("ERR:iExecSQL")))
        << t.sErrMsg().toStdString();
    EXPECT_TRUE(t.sErrMsg().contains(QStringLiteral("no map rows")));
    EXPECT_TRUE(offices().isEmpty());
    EXPECT_TRUE(mapRows().isEmpty());
    EXPECT_TRUE(pictureLeft());
    EXPECT_TRUE(boxes.shown().empty());

    // Once the table takes rows again, the same picture is stored and its file goes.
    db.exec(QStringLiteral("DROP TRIGGER refuse"));
    ASSERT_EQ(t.iDataInsert(&a, 0), 0);
    EXPECT_EQ(offices(), QStringList({"1"}));
    EXPECT_EQ(mapRows(), QStringList({row(1, picture('1'))}));
    EXPECT_FALSE(pictureLeft());
}

TEST_F(CorpMapImageTest, InTheCallersTransaction) {
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        leavePicture(picture('1'));
        cD_CORP a = record(1);
        ASSERT_EQ(ado->iBeginTrans(), 0);
        ASSERT_EQ(t.iDataInsert(&a, 0, false), 0) << t.sErrMsg().toStdString();
        // Not committed: the file waits.
        EXPECT_TRUE(pictureLeft());
        if (commit) {
            ASSERT_EQ(ado->iCommitTrans(), 0);
            EXPECT_EQ(offices(), QStringList({"1"}));
            EXPECT_EQ(mapRows(), QStringList({row(1, picture('1'))}));
        } else {
            ASSERT_EQ(ado->iRollback(), 0);
            EXPECT_TRUE(offices().isEmpty());
            EXPECT_TRUE(mapRows().isEmpty());
        }
        // The office write cannot see its caller's commit, so the file stays either way.
        EXPECT_TRUE(pictureLeft());
    }
}

TEST_F(CorpMapImageTest, WithoutTransactionItsOwnConnection) {
    leavePicture(picture('1'));
    cD_CORP a = record(1);
    ASSERT_EQ(t.iDataInsert(&a, 0, false), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(mapRows(), QStringList({row(1, picture('1'))}));
    EXPECT_FALSE(pictureLeft());

    // That connection comes from "adodb.ini"; without it the step shows its box.
    QFile::remove(db.folder() + QStringLiteral("/adodb.ini"));
    leavePicture(picture('2'));
    ui::MsgBoxScript boxes;
    EXPECT_EQ(t.iDataUpdate(&a, 0, false), -1);
    // The failed look-up is followed by the overwrite, as after any answer but "no row".
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(
        QStringLiteral("iChizuLoad() でエラー：cIni初期化\r\n指定されたIni（")))
        << boxes.shown()[0].prompt.toStdString();
    EXPECT_TRUE(boxes.shown()[1].prompt.startsWith(
        QStringLiteral("iChizuUpdate() でエラー：cIni初期化\r\n指定されたIni（")))
        << boxes.shown()[1].prompt.toStdString();
    EXPECT_EQ(boxes.shown()[1].icon(), ui::vbCritical);
    EXPECT_TRUE(pictureLeft());
    EXPECT_EQ(mapRows(), QStringList({row(1, picture('1'))}));
}
