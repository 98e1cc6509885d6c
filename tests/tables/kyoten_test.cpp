// Bases: the read of all bases and the three grid loaders (one database, the monthly
// closing state, every site database of "DB.ini").

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "foundation/cT_ADODB.h"
#include "foundation/globals.h"
#include "platform/db/connection_string.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/spread.h"
#include "platform/vb/runtime_error.h"
#include "program_folder.h"
#include "tables/cT_KyotenDbAcs.h"
#include "tables/site_databases.h"
#include "tds_listener.h"
#include "test_database.h"

using testsupport::TestDatabase;

namespace {

// One KYOTEN row. `cd` and `eb` are the code and the branch, and `usedFlg` is stored as
// `iUsedFlg`, which the loaders select on.
struct Base {
    int cd;
    int eb;
    QString name;
    int usedFlg;
};

// Every base gets the area " 地区 " with spaces around it. The expected reads show "地区", so the area
// name comes back trimmed.
void addBases(TestDatabase& db, const QList<Base>& bases) {
    for (const Base& b : bases)
        db.insert(QStringLiteral("KYOTEN"), {{"iKyotenCd", b.cd},
                                             {"iKyotenEb", b.eb},
                                             {"cAreaName", QStringLiteral(" 地区 ")},
                                             {"cKyotenName", b.name},
                                             {"iUsedFlg", b.usedFlg}});
}

// The grid's rows as "name|col2|cd|eb".
QStringList gridRows(const ui::Spread& grid) {
    // Rows are taken from 1 to `maxRows`, each as columns 1 to 4 joined by "|". An empty grid
    // gives an empty list.
    QStringList rows;
    for (int r = 1; r <= grid.maxRows(); ++r)
        rows << grid.text(1, r) + QLatin1Char('|') + grid.text(2, r) + QLatin1Char('|') +
                    grid.text(3, r) + QLatin1Char('|') + grid.text(4, r);
    return rows;
}

// A grid prepared as a caller prepares it, holding one earlier row.
struct Grid {
    // The grid holds one earlier row, "前の行". A loader that fails before clearing the grid leaves
    // that row in place, and the tests can see it.
    Grid() {
        spread.setMaxCols(4);
        spread.setMaxRows(1);
        spread.setText(1, 1, QStringLiteral("前の行"));
    }
    ui::Spread spread;
};

// The rows are inserted out of order so that sorting shows. 1/0 is branch zero, 1/2 has flag 2,
// 3/1 has flag 0, and " 東 " carries spaces that the reads trim.
const QList<Base> kMixed = {{2, 1, QStringLiteral("西"), 1},
                            {1, 2, QStringLiteral("東二"), 2},
                            {1, 1, QStringLiteral(" 東 "), 1},
                            {1, 0, QStringLiteral("本部"), 1},
                            {3, 1, QStringLiteral("休止"), 0}};

}  // namespace

TEST(KyotenRead, ReadsEveryBaseButBranchZeroInCodeOrder) {
    TestDatabase db;
    gKyotenCd = 9;  // not limited to the current base
    gKyotenEb = 9;
    auto con = std::make_shared<cT_ADODB>();
    ASSERT_EQ(con->iInit(db.connectionString()), 0);
    ASSERT_EQ(con->iConnect(), 0);
    cT_KyotenDbAcs t;
    ASSERT_EQ(t.iInit(con), 0);
    cD_Kyoten example;

    // On an empty table the read succeeds with no records, and asking for record 0 raises a
    // run-time error.
    ASSERT_EQ(t.iDataRead(&example), 0);
    EXPECT_EQ(t.nデータ数(), 0);
    EXPECT_THROW(t.clsKyoten(0), vb::RuntimeError);

    addBases(db, kMixed);
    ASSERT_EQ(t.iDataRead(&example), 0);
    // Five rows give four records. Branch 0 is skipped, base 3/1 is kept even with flag 0, and the
    // order is by code, then by branch.
    ASSERT_EQ(t.nデータ数(), 4);
    QStringList got;
    for (int i = 0; i < t.nデータ数(); ++i) {
        const auto k = t.clsKyoten(i);
        got << QStringLiteral("%1/%2 %3 [%4] [%5]")
                   .arg(k->KyotenCd())
                   .arg(k->KyotenEd())
                   .arg(k->KyotenName(), k->AreaName(), k->Comment());
    }
    EXPECT_EQ(got, QStringList({"1/1 東 [地区] []", "1/2 東二 [地区] []", "2/1 西 [地区] []",
                                "3/1 休止 [地区] []"}));

    // A null example fails with -1 and its message, and keeps the four records of the read before.
    EXPECT_EQ(t.iDataRead(nullptr), -1);
    EXPECT_EQ(t.sErrMsg(), QStringLiteral("Kyotenが無効です。"));
    EXPECT_EQ(t.nデータ数(), 4);
}

TEST(KyotenLoad, UseKindSelectorAndAllFlag) {
    struct Case {
        int16_t usedKind;
        int16_t allFlag;
        QStringList rows;
    };
    // With `iAllFlag` 0, `giUsedKind` 0 shows flag 1 only, 1 shows flag 2 only, and 2 or -1 show
    // both. Any nonzero `iAllFlag`, 1 or -1, shows flag 0 too, whatever the selector. Column 2
    // stays empty throughout.
    const QList<Case> cases = {
        {0, 0, {"東||1|1", "西||2|1"}},
        {1, 0, {"東二||1|2"}},
        {2, 0, {"東||1|1", "東二||1|2", "西||2|1"}},
        {-1, 0, {"東||1|1", "東二||1|2", "西||2|1"}},
        {0, 1, {"東||1|1", "東二||1|2", "西||2|1", "休止||3|1"}},
        {1, -1, {"東||1|1", "東二||1|2", "西||2|1", "休止||3|1"}},
    };
    TestDatabase db;
    addBases(db, kMixed);
    auto con = std::make_shared<cT_ADODB>();
    ASSERT_EQ(con->iInit(db.connectionString()), 0);
    ASSERT_EQ(con->iConnect(), 0);
    cT_KyotenDbAcs t;
    ASSERT_EQ(t.iInit(con), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "giUsedKind " << c.usedKind << " iAllFlag " << c.allFlag);
        giUsedKind = c.usedKind;
        Grid g;
        ui::MsgBoxScript boxes;
        EXPECT_EQ(t.iLoadKyoten(g.spread, c.allFlag), 0);
        EXPECT_EQ(gridRows(g.spread), c.rows);
        // The grid ends redrawing after every call, and no case shows a box.
        EXPECT_TRUE(g.spread.reDraw());
        EXPECT_TRUE(boxes.shown().empty());
    }
    // The loader keeps no records.
    EXPECT_EQ(t.nデータ数(), 0);
}

TEST(KyotenLoad, StatementThatCannotOpenLeavesTheGridAlone) {
    TestDatabase db;
    // With KYOTEN gone the statement cannot open. The loader returns -1 quietly, with no box and
    // no message, and the grid still holds its earlier row.
    db.exec(QStringLiteral("DROP TABLE KYOTEN"));
    auto con = std::make_shared<cT_ADODB>();
    ASSERT_EQ(con->iInit(db.connectionString()), 0);
    ASSERT_EQ(con->iConnect(), 0);
    cT_KyotenDbAcs t;
    ASSERT_EQ(t.iInit(con), 0);
    Grid g;
    ui::MsgBoxScript boxes;
    EXPECT_EQ(t.iLoadKyoten(g.spread, 0), -1);
    EXPECT_EQ(gridRows(g.spread), QStringList({"前の行|||"}));
    EXPECT_TRUE(g.spread.reDraw());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(t.sErrMsg().isEmpty());
}

TEST(KyotenMonthly, ClosingStateOfTheMonth) {
    TestDatabase db;
    addBases(db, kMixed);
    // Base 1/1 closed 202404 and base 2/1 closed 202403. Column 2 shows "実行済" when a base's
    // closing month equals the requested month, and "－未－" otherwise. A month with spaces around
    // it, such as " 202403 ", still matches.
    db.insert(QStringLiteral("月間実績管理"),
              {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"締処理年月", 202404}});
    db.insert(QStringLiteral("月間実績管理"),
              {{"iKyotenCd", 2}, {"iKyotenEb", 1}, {"締処理年月", 202403}});
    struct Case {
        QString month;
        QStringList rows;
    };
    const QList<Case> cases = {
        {"202404", {"東|実行済|1|1", "西|－未－|2|1"}},
        {" 202403 ", {"東|－未－|1|1", "西|実行済|2|1"}},
        {"202405", {"東|－未－|1|1", "西|－未－|2|1"}},
    };
    // The monthly loader opens its own connection from "adodb.ini", as the failure test further
    // down shows, so `t` is never bound.
    cT_KyotenDbAcs t;  // needs no iInit
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month.toStdString());
        Grid g;
        ui::MsgBoxScript boxes;
        ASSERT_EQ(t.iDataLoadKyoten(g.spread, c.month), 0);
        EXPECT_EQ(gridRows(g.spread), c.rows);
        // Every filled row gets a height of 12.
        EXPECT_DOUBLE_EQ(g.spread.rowHeight(1), 12);
        EXPECT_DOUBLE_EQ(g.spread.rowHeight(2), 12);
        EXPECT_TRUE(g.spread.reDraw());
        EXPECT_TRUE(boxes.shown().empty());
    }
    // The selector applies whatever the caller wants.
    giUsedKind = 1;
    Grid g;
    ASSERT_EQ(t.iDataLoadKyoten(g.spread, QStringLiteral("202404")), 0);
    EXPECT_EQ(gridRows(g.spread), QStringList({"東二|－未－|1|2"}));
}

TEST(KyotenMonthly, MonthThatIsNoWholeNumberFailsQuietly) {
    TestDatabase db;
    addBases(db, kMixed);
    cT_KyotenDbAcs t;
    // Each month here is refused before any statement runs: empty, a separator, letters, a
    // fraction, an inner space, a value beyond the integer range, or a trailing ";". Each returns
    // -1 with no box and leaves the grid as it was.
    for (const QString& month :
         {QString(), QStringLiteral("2024/04"), QStringLiteral("abc"), QStringLiteral("202404.5"),
          QStringLiteral("2024 04"), QStringLiteral("99999999999"), QStringLiteral("202404;")}) {
        SCOPED_TRACE(month.toStdString());
        Grid g;
        ui::MsgBoxScript boxes;
        EXPECT_EQ(t.iDataLoadKyoten(g.spread, month), -1);
        EXPECT_EQ(gridRows(g.spread), QStringList({"前の行|||"}));
        EXPECT_TRUE(g.spread.reDraw());
        EXPECT_TRUE(boxes.shown().empty());
    }
}

TEST(KyotenMonthly, FailuresOfItsOwnConnectionAndStatement) {
    TestDatabase db;
    cT_KyotenDbAcs t;
    {
        // The statement cannot be opened: no message, grid unchanged.
        db.exec(QStringLiteral("DROP TABLE 月間実績管理"));
        Grid g;
        ui::MsgBoxScript boxes;
        EXPECT_EQ(t.iDataLoadKyoten(g.spread, QStringLiteral("202404")), -1);
        EXPECT_EQ(gridRows(g.spread), QStringList({"前の行|||"}));
        EXPECT_TRUE(boxes.shown().empty());
    }
    {
        // With "adodb.ini" gone, the loader's own connection cannot be set up. Unlike a statement
        // failure, this shows a critical box naming the loader and the missing ini.
        QFile::remove(db.folder() + QStringLiteral("/adodb.ini"));
        Grid g;
        ui::MsgBoxScript boxes;
        EXPECT_EQ(t.iDataLoadKyoten(g.spread, QStringLiteral("202404")), -1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(
            QStringLiteral("iDataLoadKyoten() でエラー\r\n指定されたIni（")));
        EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
        EXPECT_EQ(gridRows(g.spread), QStringList({"前の行|||"}));
    }
}

// --- every site database ---------------------------------------------------------------

namespace {

// A program folder whose main database "main.db" has "adodb.ini", with site databases
// beside it.
struct Sites {
    // `main` is the program's database. Its folder is where the site databases and "DB.ini" are
    // written.
    Sites() : main() {}
    // Each site is a database file named after the site, placed beside the main one. Making it
    // overwrites "adodb.ini", so the main connection string is written back straight after.
    TestDatabase& site(const QString& name, const QList<Base>& bases) {
        sites.push_back(
            std::make_unique<TestDatabase>(main.folder(), name + QStringLiteral(".db")));
        addBases(*sites.back(), bases);
        // The site's constructor wrote its own "adodb.ini"; the program keeps the main one.
        main.programFolder()->writeAdodbIni(main.connectionString());
        return *sites.back();
    }
    void dbIni(const QString& text) { main.programFolder()->write(QStringLiteral("DB.ini"), text); }
    TestDatabase main;
    std::vector<std::unique_ptr<TestDatabase>> sites;
};

}  // namespace

TEST(KyotenAllDb, SiteDatabasesOneAfterAnother) {
    Sites s;
    addBases(s.main, {{9, 9, QStringLiteral("本体"), 1}});
    s.site(QStringLiteral("SiteA"),
           {{2, 1, QStringLiteral("A西"), 1}, {1, 1, QStringLiteral("A東"), 1}});
    s.site(QStringLiteral("SiteB"),
           {{1, 1, QStringLiteral("B東"), 1}, {1, 2, QStringLiteral("B二"), 2}});
    // Each line of "DB.ini" holds a label, a server and a database name. A quoted label keeps its
    // comma as part of one item.
    s.dbIni(
        QStringLiteral("一番,srv1\\SQLEXPRESS,SiteA\r\n\"二番, 別\",srv2\\SQLEXPRESS,SiteB\r\n"));
    cT_KyotenDbAcs t;
    Grid g;
    ui::MsgBoxScript boxes;
    // The sites are loaded in file order, and each site's bases are sorted by code and branch.
    // Column 2 names the site's database. Base 9/9 of the main database never appears.
    ASSERT_EQ(t.iLoadKyoten_ALLDB(g.spread, 0), 0);
    EXPECT_EQ(gridRows(g.spread), QStringList({"A東|SiteA|1|1", "A西|SiteA|2|1", "B東|SiteB|1|1"}));
    EXPECT_TRUE(g.spread.reDraw());
    EXPECT_TRUE(boxes.shown().empty());

    Grid all;
    // With flag 0, SiteB's base 1/2 (flag 2) is left out. Flag 1 lists it after B東.
    ASSERT_EQ(t.iLoadKyoten_ALLDB(all.spread, 1), 0);
    EXPECT_EQ(gridRows(all.spread),
              QStringList({"A東|SiteA|1|1", "A西|SiteA|2|1", "B東|SiteB|1|1", "B二|SiteB|1|2"}));
}

TEST(KyotenAllDb, UnreachableSiteAfterAGoodOneKeepsItsRows) {
    Sites s;
    s.site(QStringLiteral("SiteA"), {{1, 1, QStringLiteral("A東"), 1}});
    s.site(QStringLiteral("SiteC"), {{5, 1, QStringLiteral("C"), 1}});
    s.dbIni(QStringLiteral("a,srv\\i,SiteA\r\nb,srv\\i,Gone\r\nc,srv\\i,SiteC\r\n"));
    cT_KyotenDbAcs t;
    Grid g;
    ui::MsgBoxScript boxes;
    // SiteA's rows stay in the grid. The missing "Gone" stops the load, so SiteC is never read,
    // and one critical box names "Gone.db".
    EXPECT_EQ(t.iLoadKyoten_ALLDB(g.spread, 0), -1);
    EXPECT_EQ(gridRows(g.spread), QStringList({"A東|SiteA|1|1"}));
    EXPECT_TRUE(g.spread.reDraw());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(
        boxes.shown()[0].prompt.startsWith(QStringLiteral("iLoadKyoten_ALLDB() でエラー\r\n")));
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("Gone.db")));
    EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
    EXPECT_TRUE(boxes.shown()[0].title.isEmpty() || boxes.shown()[0].title == ui::appTitle());
}

TEST(KyotenAllDb, SemicolonInDbIniAddsNoConnectionKey) {
    Sites s;
    s.site(QStringLiteral("Other"), {{7, 1, QStringLiteral("別の拠点"), 1}});
    // Read as two items of a string, the ";" would name another file as the data source.
    s.dbIni(QStringLiteral("a,srv\\i,\"Nope;Data Source=Other.db\"\r\n"));
    cT_KyotenDbAcs t;
    Grid g;
    ui::MsgBoxScript boxes;
    // The quoted name stays a single database name with ".db" added. No such file exists, so the
    // load fails. The grid is already empty at that point, which shows it was cleared before the
    // first site opened.
    EXPECT_EQ(t.iLoadKyoten_ALLDB(g.spread, 0), -1);
    EXPECT_EQ(gridRows(g.spread), QStringList());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("Nope;Data Source=Other.db.db")))
        << boxes.shown()[0].prompt.toStdString();

    // A name that leaves the folder of the main database is refused outright.
    s.dbIni(QStringLiteral("a,srv\\i,../Other\r\n"));
    boxes.clear();
    EXPECT_EQ(t.iLoadKyoten_ALLDB(g.spread, 0), -1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(
        boxes.shown()[0].prompt.contains(QStringLiteral("データベース名が正しくありません")));
}

TEST(KyotenAllDb, DatabaseListAndItsFailures) {
    struct Case {
        const char* what;
        QString dbIni;  // null: no "DB.ini"
        QString serverName;
        bool adodb;
        QStringList rows;  // empty: the list fails with "DBの読み込みに失敗しました"
        QString refusal = QString();  // the line after it, for a refused value
    };
    const QString nul(QChar(0));
    // The server file's "[DBServer]" host replaces the server's host but needs an instance after
    // "\". Without "DB.ini", "adodb.ini" alone names the one database and the override is not
    // used. An empty list or a short last record fails the whole list.
    const QList<Case> cases = {
        {"DB.ini naming the main file", "a,srv\\i,test\r\n", QString(), true, {"本|test|1|1"}},
        {"override with instance",
         "a,srv\\i,test\r\n",
         "[DBServer]=host\r\n",
         true,
         {"本|test|1|1"}},
        {"no DB.ini: adodb.ini, override ignored",
         QString(),
         "[DBServer]=host\r\n",
         true,
         {"本|test|1|1"}},
        {"empty DB.ini", "", QString(), true, {}},
        {"last record short", "a,srv\\i,test\r\nb,srv\\i\r\n", QString(), true, {}},
        {"override without instance", "a,srv,test\r\n", "[DBServer]=host\r\n", true, {}},
        {"neither DB.ini nor adodb.ini", QString(), QString(), false, {}},
        // A NUL never cuts a name: cut after the join, "host\0x" + "\i" would lose the
        // instance and name the server "host".
        {"NUL in the override host",
         "a,srv\\i,test\r\n",
         "[DBServer]=host" + nul + "x\r\n",
         true,
         {},
         "ServerName.qov の [DBServer] に NUL 文字が含まれています。"},
        {"override of a lone NUL",
         "a,srv\\i,test\r\n",
         "[DBServer]=" + nul + "\r\n",
         true,
         {},
         "ServerName.qov の [DBServer] に NUL 文字が含まれています。"},
        {"NUL in a DB.ini server",
         "a,srv" + nul + "x\\i,test\r\n",
         QString(),
         true,
         {},
         "DB.ini の サーバー名 に NUL 文字が含まれています。"},
        {"NUL in a DB.ini database",
         "a,srv\\i,test" + nul + "x\r\n",
         QString(),
         true,
         {},
         "DB.ini の データベース名 に NUL 文字が含まれています。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase db;
        addBases(db, {{1, 1, QStringLiteral("本"), 1}});
        auto* folder = db.programFolder();
        // A null `dbIni` or `serverName` writes no file at all, which is different from writing an
        // empty one.
        if (!c.dbIni.isNull()) folder->write(QStringLiteral("DB.ini"), c.dbIni);
        if (!c.serverName.isNull()) folder->write(QStringLiteral("ServerName.qov"), c.serverName);
        if (!c.adodb) QFile::remove(folder->file(QStringLiteral("adodb.ini")));
        cT_KyotenDbAcs t;
        Grid g;
        ui::MsgBoxScript boxes;
        // A failing list leaves the earlier row in place and shows exactly one critical box. Its
        // text is the read-failure line, plus a second line when the case names a refused value.
        if (c.rows.isEmpty()) {
            EXPECT_EQ(t.iLoadKyoten_ALLDB(g.spread, 0), -1);
            EXPECT_EQ(gridRows(g.spread), QStringList({"前の行|||"}));
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].prompt,
                      QStringLiteral("DBの読み込みに失敗しました") +
                          (c.refusal.isEmpty() ? QString() : "\r\n" + c.refusal));
            EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
        } else {
            EXPECT_EQ(t.iLoadKyoten_ALLDB(g.spread, 0), 0);
            EXPECT_EQ(gridRows(g.spread), c.rows);
            EXPECT_TRUE(boxes.shown().empty());
        }
        EXPECT_TRUE(g.spread.reDraw());
    }
}

// The connection string of "adodb.ini" holding a NUL: refused whether it names the one
// database (no "DB.ini") or only tells the engine of the site databases.
// A failure while a loader's box is up ends in the read-failure box, whatever its kind; the
// end of the program raised there ends the program, with no box of the loader's after it.
TEST(KyotenAllDb, AFailureInsideTheLoaderAndTheEndOfTheProgram) {
    // Each case makes the first box itself raise. A run-time error and an exception of any other
    // kind both end in -1 and a second box. Only `sys::ProgramEnded` passes through, after that
    // one box.
    struct Case {
        const char* what;
        std::exception_ptr raised;
        bool ends;
    };
    const Case cases[] = {
        {"a run-time error",
         std::make_exception_ptr(vb::RuntimeError(vb::err::Overflow, QStringLiteral("x"))), false},
        {"an exception of no standard kind", std::make_exception_ptr(42), false},
        {"the end of the program", std::make_exception_ptr(sys::ProgramEnded(0)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDatabase db;
        // An empty "DB.ini" makes the list fail, so the read-failure box is the first one shown.
        db.programFolder()->write(QStringLiteral("DB.ini"), QString());  // no database
        cT_KyotenDbAcs t;
        Grid g;
        ui::MsgBoxScript boxes;
        boxes.raise(c.raised);  // the box "DBの読み込みに失敗しました"
        if (c.ends) {
            EXPECT_THROW(t.iLoadKyoten_ALLDB(g.spread, 0), sys::ProgramEnded);
            ASSERT_EQ(boxes.shown().size(), 1u);
        } else {
            EXPECT_EQ(t.iLoadKyoten_ALLDB(g.spread, 0), -1);
            ASSERT_EQ(boxes.shown().size(), 2u);
            EXPECT_EQ(boxes.shown()[1].prompt, QStringLiteral("拠点情報の読込みに失敗しました。"));
        }
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("DBの読み込みに失敗しました"));
        EXPECT_TRUE(g.spread.reDraw());
    }
}

// A NUL in the connection string is refused either way. Without "DB.ini" the refusal follows the
// read-failure line. With "DB.ini" it follows the loader's own error line. Both times the grid
// keeps its earlier row.
TEST(KyotenAllDb, AdodbIniHoldingANulIsRefused) {
    struct Case {
        bool dbIni;
        QString prompt;
    };
    const QString refusal = QStringLiteral("adodb.ini の [接続情報] に NUL 文字が含まれています。");
    for (const Case& c :
         {Case{false, QStringLiteral("DBの読み込みに失敗しました\r\n") + refusal},
          Case{true, QStringLiteral("iLoadKyoten_ALLDB() でエラー\r\n") + refusal}}) {
        SCOPED_TRACE(c.dbIni);
        TestDatabase db;
        addBases(db, {{1, 1, QStringLiteral("本"), 1}});
        db.programFolder()->writeAdodbIni(db.connectionString() + QChar(0) +
                                          QStringLiteral(";Data Source=other.db"));
        if (c.dbIni)
            db.programFolder()->write(QStringLiteral("DB.ini"),
                                      QStringLiteral("a,srv\\i,test\r\n"));
        cT_KyotenDbAcs t;
        Grid g;
        ui::MsgBoxScript boxes;
        EXPECT_EQ(t.iLoadKyoten_ALLDB(g.spread, 0), -1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, c.prompt);
        EXPECT_EQ(gridRows(g.spread), QStringList({"前の行|||"}));
    }
}

TEST(KyotenAllDb, MissingAdodbIniBesideDbIni) {
    TestDatabase db;
    db.programFolder()->write(QStringLiteral("DB.ini"), QStringLiteral("a,srv\\i,test\r\n"));
    // With "DB.ini" present but no "adodb.ini", the list reads but the loader's connection cannot
    // be set up. The box names the loader and the missing ini.
    QFile::remove(db.programFolder()->file(QStringLiteral("adodb.ini")));
    cT_KyotenDbAcs t;
    Grid g;
    ui::MsgBoxScript boxes;
    EXPECT_EQ(t.iLoadKyoten_ALLDB(g.spread, 0), -1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(
        QStringLiteral("iLoadKyoten_ALLDB() でエラー\r\n指定されたIni（")));
    EXPECT_EQ(gridRows(g.spread), QStringList({"前の行|||"}));
}

TEST(KyotenAllDb, ServerNameFile) {
    struct Case {
        QString content;  // null: no file
        QString server;
    };
    // The value after "[DBServer]=" is trimmed, and the last occurrence wins. It may follow other
    // items on its line after a comma. The key is case-sensitive and needs its "=". A missing file
    // gives the empty name.
    const QList<Case> cases = {
        {QString(), ""},
        {"", ""},
        {"[DBServer]=  host1  \r\n", "host1"},
        {"[DBServer]=host1\r\n[DBServer]=host2\r\n", "host2"},
        {"x=1,[DBServer]=host3\r\n", "host3"},
        {"[dbserver]=host4\r\n", ""},
        {"[DBServer]host5\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        testsupport::TempProgramFolder folder;
        if (!c.content.isNull()) folder.write(QStringLiteral("ServerName.qov"), c.content);
        cT_KyotenDbAcs t;
        EXPECT_EQ(t.cDBserverName2(), c.server);
    }
}

TEST(SiteDatabases, ServerUnderTheOverrideHost) {
    struct Case {
        QString host, server;
        bool ok;
        QString out;
    };
    // An empty host keeps the server as it is. Otherwise the host replaces only the part before
    // the first "\", so "old\A\B" becomes "new\A\B". A server without an instance is refused.
    const QList<Case> cases = {
        {"", "old\\SQLEXPRESS", true, "old\\SQLEXPRESS"},
        {"", "old", true, "old"},
        {"new", "old\\SQLEXPRESS", true, "new\\SQLEXPRESS"},
        {"new", "old\\A\\B", true, "new\\A\\B"},
        {"new", "old", false, ""},
    };
    for (const Case& c : cases) {
        QString out;
        EXPECT_EQ(sitedb::serverUnderHost(c.host, c.server, out), c.ok) << c.server.toStdString();
        if (c.ok) {
            EXPECT_EQ(out, c.out);
        }
    }
}

TEST(SiteDatabases, EveryValueStaysOneKey) {
    const sitedb::Login login{QStringLiteral("sa;Trusted_Connection=yes"),
                              QStringLiteral("pw;d=\"x{")};
    QString cs, detail;
    // The server, database, user and password all carry ";", "=", "{" or "}". Each must still come
    // back as one value under its own key, in the order Provider, Data Source, Database, uid, pwd.
    // `maskPasswords` must hide the password.
    ASSERT_TRUE(sitedb::serverConnectionString(QStringLiteral("host\\I;Database=master"),
                                               QStringLiteral("Base}1=x"), login, cs, detail))
        << detail.toStdString();
    const db::ConnectionString parsed(cs);
    QStringList keys;
    for (const auto& item : parsed.items()) keys << item.first;
    EXPECT_EQ(keys, QStringList({"Provider", "Data Source", "Database", "uid", "pwd"}));
    EXPECT_EQ(parsed.value(QStringLiteral("Data Source")),
              QStringLiteral("host\\I;Database=master"));
    EXPECT_EQ(parsed.value(QStringLiteral("Database")), QStringLiteral("Base}1=x"));
    EXPECT_EQ(parsed.value(QStringLiteral("uid")), login.user);
    EXPECT_EQ(parsed.value(QStringLiteral("pwd")), login.password);
    EXPECT_FALSE(db::maskPasswords(cs).contains(QStringLiteral("pw;d")));
}

// A value the ODBC driver would receive altered is refused, naming where it comes from.
TEST(SiteDatabases, ValueTheDriverCannotReadBackIsRefused) {
    struct Case {
        QString server, database, user, password;
        const char* where;
    };
    // Each value here would reach the driver altered. The refusal starts by naming the file and
    // key the value came from, and never repeats the value: "Ab" appears only in the passwords.
    for (const Case& c : {
             Case{"h\\I", "B", "sa", "Ab;c}d", "sitedb.ini の [Administrator] Password の値が"},
             Case{"h\\I", "B", "{sa}", "p", "sitedb.ini の [Administrator] User ID の値が"},
             Case{"h\\I", "B;}", "sa", "p", "DB.ini のデータベース名 の値が"},
             Case{"h\\I;}", "B", "sa", "p", "DB.ini（ServerName.qov）のサーバー名 の値が"},
             Case{"h\\I", "B", "sa", "Ab" + QString(QChar(0)) + "c",
                  "sitedb.ini の [Administrator] Password の値に NUL"},
         }) {
        SCOPED_TRACE(c.where);
        QString cs, detail;
        EXPECT_FALSE(sitedb::serverConnectionString(c.server, c.database,
                                                    sitedb::Login{c.user, c.password}, cs, detail));
        EXPECT_TRUE(detail.startsWith(QString::fromUtf8(c.where))) << detail.toStdString();
        EXPECT_FALSE(detail.contains(QStringLiteral("Ab"))) << detail.toStdString();
    }
}

TEST(SiteDatabases, AdministratorLoginOnSqlServer) {
    testsupport::TempProgramFolder folder;
    folder.writeAdodbIni(QStringLiteral(
        "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=Base1;User ID=u;Password=pw"));
    // A port where nothing listens: refused at once, no SQL Server Browser asked.
    folder.write(QStringLiteral("DB.ini"), QStringLiteral("a,\"127.0.0.1,1\",Base1\r\n"));
    cT_KyotenDbAcs t;
    {
        // Without the login file the list names what is missing.
        Grid g;
        ui::MsgBoxScript boxes;
        EXPECT_EQ(t.iLoadKyoten_ALLDB(g.spread, 0), -1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(
            boxes.shown()[0].prompt.startsWith(QStringLiteral("iLoadKyoten_ALLDB() でエラー\r\n")));
        EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("sitedb.ini")));
        EXPECT_EQ(gridRows(g.spread), QStringList({"前の行|||"}));
    }
    {
        // With a login the connection is tried and refused. The error box must carry neither part
        // of the password.
        folder.write(QStringLiteral("sitedb.ini"),
                     QStringLiteral("[Administrator]\r\nUser ID=sa\r\nPassword=Zq7;Secret\r\n"));
        Grid g;
        ui::MsgBoxScript boxes;
        EXPECT_EQ(t.iLoadKyoten_ALLDB(g.spread, 0), -1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(
            boxes.shown()[0].prompt.startsWith(QStringLiteral("iLoadKyoten_ALLDB() でエラー\r\n")));
        EXPECT_FALSE(boxes.shown()[0].prompt.contains(QStringLiteral("Zq7")));
        EXPECT_FALSE(boxes.shown()[0].prompt.contains(QStringLiteral("Secret")));
        EXPECT_TRUE(g.spread.reDraw());
    }
}

// On the wire: the site database of "DB.ini" opened with the login of "sitedb.ini" through
// unixODBC and FreeTDS, as a TDS listener on this machine receives it.
TEST(SiteDatabases, AdministratorLoginReachesTheServerAsWritten) {
    // The listener records each login it receives and refuses it, which is why the box quotes a
    // failed login.
    testsupport::useFreeTdsForTests();
    testsupport::TdsListener server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    testsupport::TempProgramFolder folder;
    folder.writeAdodbIni(QStringLiteral(
        "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=Base1;User ID=u;Password=pw"));
    folder.write(QStringLiteral("DB.ini"),
                 QStringLiteral("a,\"127.0.0.1,%1\",拠点データ\r\n").arg(server.port()));
    cT_KyotenDbAcs t;
    struct Case {
        QString password;
        bool sent;
    };
    const QString nul(QChar(0));
    for (const Case& c :
         {Case{"p}w{=x}}", true}, Case{"p}w;x", false}, Case{"pw" + nul + "x", false}}) {
        SCOPED_TRACE(c.password.toStdString());
        folder.write(QStringLiteral("sitedb.ini"),
                     "[Administrator]\r\nUser ID=管理者\r\nPassword=" + c.password + "\r\n");
        const size_t before = server.logins().size();
        Grid g;
        ui::MsgBoxScript boxes;
        EXPECT_EQ(t.iLoadKyoten_ALLDB(g.spread, 0), -1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        const QString prompt = boxes.shown()[0].prompt;
        EXPECT_FALSE(prompt.contains(c.password)) << prompt.toStdString();
        const std::vector<testsupport::TdsLogin> logins = server.logins();
        if (c.sent) {
            ASSERT_EQ(logins.size(), before + 1) << prompt.toStdString();
            EXPECT_EQ(logins.back().userName, QStringLiteral("管理者"));
            EXPECT_EQ(logins.back().password, c.password);
            EXPECT_EQ(logins.back().database, QStringLiteral("拠点データ"));
            // The prompt carries the server's own refusal, so the loader passes the driver's
            // message through.
            EXPECT_TRUE(prompt.contains(QStringLiteral("Login failed for user '管理者'")))
                << prompt.toStdString();
        } else {
            EXPECT_EQ(logins.size(), before);
            EXPECT_TRUE(prompt.contains(QStringLiteral("sitedb.ini の [Administrator] Password")))
                << prompt.toStdString();
        }
    }
}
