// The demo program folder: settings files the programs can read, a wallpaper, and a
// database with the schema's tables and a sample that exercises both tools.

#include "demo_builder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "demo_map.h"
#include "foundation/globals.h"
#include "platform/db/ado.h"
#include "platform/map/gazetteer.h"
#include "platform/text/ansi.h"
#include "test_database.h"
#include "tools/pelmark/frmPelmark.h"

namespace {

// A read-only look into a built database.
class Db {
public:
    // sqlite3_open_v2 can return a handle even when it fails, so the handle is closed and db_ is
    // set to null. ok() then reports false, and later queries fail to prepare.
    explicit Db(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
        }
    }
    // sqlite3_close_v2 is a no-op on a null handle, so a failed open needs no special case here.
    ~Db() { sqlite3_close_v2(db_); }
    bool ok() const { return db_ != nullptr; }

    // Returns every result row as text, with SQL NULL written as <null>. A statement that fails to
    // prepare, including any statement on a failed open, records a gtest failure and returns no
    // rows.
    QList<QStringList> rows(const QString& sql) const {
        QList<QStringList> out;
        sqlite3_stmt* st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, utf8.constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << utf8.constData();
            return out;
        }
        // A step error ends the loop just as SQLITE_DONE does, and the rows read so far are still
        // returned.
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            // Every column is read as UTF-8 text, so numbers come back as decimal strings: a count
            // of 200 comes back as "200".
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                row.append(sqlite3_column_type(st, i) == SQLITE_NULL
                               ? QStringLiteral("<null>")
                               : QString::fromUtf8(
                                     reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            out.append(row);
        }
        sqlite3_finalize(st);
        return out;
    }
    // Reads the first column of the first row as an int, for COUNT(*) queries. It returns -1 when
    // no row came back, so a failed query never equals a count of 0.
    int count(const QString& sql) const {
        const auto r = rows(sql);
        return r.isEmpty() ? -1 : r.first().first().toInt();
    }

private:
    sqlite3* db_ = nullptr;
};

// Rows with a proposed successor form in Pelmark's extraction (frmPelmark::
// CreateSqlSelectKanjaData) for the demo base 1/1, both treatment kinds, ended patients
// included, forms that are not 2024 forms yet: of 本申請 (iPtype) or of 医療助成 (iPtype2).
int pelmarkProposals(const QString& dbFile, bool aid) {
    // The extraction is for the demo base 1/1, so the process-wide base is set before any window
    // builds its statement.
    gKyotenCd = 1;
    gKyotenEb = 1;
    db::Connection con;
    con.open(QStringLiteral("Provider=SQLite;Data Source=") + dbFile);
    int proposed = 0;
    // One window is made per treatment kind. Each run ticks that kind's button, the
    // application-kind button (optShinseiKBN_1 for aid, _0 otherwise) and both check boxes, and
    // the two runs' counts are added together.
    for (const char* kind : {"optSejutuKbn_0", "optSejutuKbn_1"}) {
        frmPelmark window;
        for (const char* name :
             {kind, aid ? "optShinseiKBN_1" : "optShinseiKBN_0", "chkEndKanja", "chkR06Miwari"})
            window.findChild<QAbstractButton*>(QString::fromLatin1(name))->setChecked(true);
        // The extraction returns its statement text and puts the user texts into params. Both go
        // together to Recordset::open.
        db::Parameters params;
        const QString sql = window.CreateSqlSelectKanjaData(params);
        db::Recordset rs;
        rs.open(sql, con, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText, params);
        // A row counts as a proposal only when its nNewShosikiNo column is not NULL.
        for (; !rs.eof(); rs.moveNext())
            if (!rs.value(QStringLiteral("nNewShosikiNo")).isNull()) ++proposed;
    }
    return proposed;
}

// Returns the whole file, or an empty array when the file can't be opened. The settings test
// asserts non-empty before decoding.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds one demo folder in a temporary directory for the whole suite. Every test of the suite
// reads that folder and first asserts result_->ok.
class DemoFolder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        // Built without forcing, into a fresh folder under the temporary directory.
        result_ = new demo::BuildResult(demo::buildDemoFolder(dir_->filePath("demo"), false));
    }
    // The result is deleted first. Deleting the directory then removes the folder and everything
    // built into it.
    static void TearDownTestSuite() {
        delete result_;
        delete dir_;
    }
    // Gives a path inside the built folder: file("demo.db") is <temporary dir>/demo/demo.db.
    static QString file(const QString& name) { return dir_->filePath("demo/" + name); }

    static QTemporaryDir* dir_;
    static demo::BuildResult* result_;
};
QTemporaryDir* DemoFolder::dir_ = nullptr;
demo::BuildResult* DemoFolder::result_ = nullptr;

}  // namespace

TEST_F(DemoFolder, SettingsFilesAreCp932WithCrLfAndTheKeysTheProgramsRead) {
    ASSERT_TRUE(result_->ok) << result_->error.toStdString();
    struct Expect {
        const char* file;
        QStringList lines;
    };
    // BASEID=0101 is the base the startup window parses: characters 1-2 give base code 1 and
    // characters 3-4 give 1, the same base 1/1 that the extraction tests use.
    const Expect files[] = {
        {"Massage.ini",
         {"SYSTEM_SYS=\\SYS", "SYSTEM_TMP=\\TMP", "SYSTEM_ICON=\\ICON", "SYSTEM_DATA=\\DATA",
          "WALLPAPER=wall.png", "BASEID=0101", "JOBCODE=1", "LAST_CALC_FLG=0", "和タイプ=0",
          "終了患者施術期間=3"}},
        {"adodb.ini", {"[接続情報]", "接続情報=Provider=SQLite;Data Source=demo.db"}},
    };
    // Each file must be non-empty and decode by text::decodeAnsiStrict. Every \n must be part of a
    // \r\n, so a file with one bare \n fails. The file must have no UTF-8 byte-order mark and hold
    // exactly these lines in this order.
    for (const Expect& e : files) {
        const QByteArray bytes = readBytes(file(e.file));
        ASSERT_FALSE(bytes.isEmpty()) << e.file;
        const auto decoded = text::decodeAnsiStrict(bytes);
        ASSERT_TRUE(decoded.has_value()) << e.file;
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << e.file;
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << e.file;
        EXPECT_EQ(text::splitLines(*decoded), e.lines) << e.file;
    }
    // loginuser.qov is only checked for holding these three items. Their order and any other lines
    // are not checked.
    const QByteArray login = readBytes(file("loginuser.qov"));
    const auto loginText = text::decodeAnsiStrict(login);
    ASSERT_TRUE(loginText.has_value());
    const QStringList items = text::splitLines(*loginText);
    EXPECT_TRUE(items.contains("[kyotenCd]=1"));
    EXPECT_TRUE(items.contains("[kyotenEb]=1"));
    EXPECT_TRUE(items.contains("[LoginId]=demo"));
}

TEST_F(DemoFolder, FormCsvOffersOneKnownAndSomeNewForms) {
    ASSERT_TRUE(result_->ok);
    const QByteArray bytes = readBytes(file("REPORT/RECEPT/申請書設定.csv"));
    const auto decoded = text::decodeAnsiStrict(bytes);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    const QStringList lines = text::splitLines(*decoded);
    // The first line is taken as a header and skipped below, so at least two form lines must
    // follow it.
    ASSERT_GE(lines.size(), 3);
    Db db(file("demo.db"));
    int known = 0, fresh = 0;
    // Each form line must have five comma-separated fields. Its first field is looked up as the
    // cFileName of an iPrintType 0 form: exactly one line may match a form already in demo.db, and
    // at least two must be new.
    for (const QString& line : lines.mid(1)) {
        const QStringList f = line.split(',');
        ASSERT_EQ(f.size(), 5) << line.toStdString();
        const int n = db.count(
            QStringLiteral(
                "SELECT COUNT(*) FROM SHINSEISYO WHERE iPrintType = 0 AND cFileName = '%1'")
                .arg(f[0]));
        (n > 0 ? known : fresh)++;
    }
    EXPECT_EQ(known, 1);
    EXPECT_GE(fresh, 2);
}

TEST_F(DemoFolder, FoldersAndWallpaperExist) {
    ASSERT_TRUE(result_->ok);
    for (const char* sub : {"ICON", "SYS", "TMP", "DATA"})
        EXPECT_TRUE(QDir(file(sub)).exists()) << sub;
    // The wallpaper is the file named by WALLPAPER inside the SYSTEM_ICON folder of Massage.ini.
    // It must load as an image at least 800 pixels wide.
    QImage wall(file("ICON/wall.png"));
    ASSERT_FALSE(wall.isNull());
    EXPECT_GE(wall.width(), 800);
    // Drawn, not blank: the top and the bottom of the gradient differ.
    EXPECT_NE(wall.pixel(10, 10), wall.pixel(10, wall.height() - 10));
}

TEST_F(DemoFolder, TheMapWindowFindsItsIconsGazetteerKeyAndFallbackPicture) {
    ASSERT_TRUE(result_->ok) << result_->error.toStdString();
    QStringList icons = {"ICON/111.ico", "icons/xHome.ico", "icons/303.ico", "icons/pmark01.ico"};
    // Adds ICON/0.ico through ICON/20.ico, 21 files, to the four named icons. Each must load as a
    // 32x32 image.
    for (int i = 0; i <= 20; ++i) icons << QStringLiteral("ICON/%1.ico").arg(i);
    for (const QString& icon : icons)
        EXPECT_EQ(QImage(file(icon)).size(), QSize(32, 32)) << icon.toStdString();
    // The fallback picture must have exactly these pixel dimensions.
    EXPECT_EQ(QImage(file("Vostramel/tokyostation.gif")).size(), QSize(849, 657));
    QString key;
    // EMAPKEY.ini is read as ANSI text and must hold a [キー情報] section whose KeyNo begins with
    // DEMO-. The rest of the key is not checked.
    ASSERT_TRUE(text::readAnsiFile(file("EMAPKEY.ini"), key));
    EXPECT_TRUE(key.contains("[キー情報]\r\nKeyNo=DEMO-"));

    // Every office and parking place with a position is an address of the gazetteer, and so
    // are the invented addresses.
    mapgazetteer::Gazetteer g(file("gazetteer.db"));
    Db db(file(demo::kDatabaseFile));
    // Only rows with a positive nLat are checked. Each address must be found by the gazetteer with
    // the same latitude as the row, compared as an integer.
    const auto rows = db.rows(
        "SELECT cAddress1, nLat, nLon FROM CORP WHERE nLat > 0 UNION ALL "
        "SELECT cAddress1, nLat, nLon FROM PARKING WHERE nLat > 0");
    ASSERT_FALSE(rows.isEmpty());
    for (const QStringList& r : rows) {
        const auto m = g.match(r[0]);
        ASSERT_TRUE(m) << r[0].toStdString();
        EXPECT_EQ(m->lat, r[1].toInt()) << r[0].toStdString();
    }
    for (int i = 0; i < demo::kInventedAddressCount; ++i) {
        // A house number 9-9 is appended to each invented address. The gazetteer must still find
        // it, with the latitude listed for that address.
        const auto m = g.match(QString::fromUtf8(demo::kInventedAddresses[i].address) + "9-9");
        ASSERT_TRUE(m) << demo::kInventedAddresses[i].address;
        EXPECT_EQ(m->lat, demo::kInventedAddresses[i].lat);
    }
}

TEST_F(DemoFolder, DatabaseHasEveryTableWithTheDeclaredColumns) {
    ASSERT_TRUE(result_->ok);
    Db db(file("demo.db"));
    ASSERT_TRUE(db.ok());
    // Every table of the schema folder, with the columns it declares in their order.
    QTemporaryDir schemaDir;
    const QString schemaDb = schemaDir.filePath("schema.db");
    // The reference database is built from the schema folder into its own temporary directory,
    // apart from the demo folder.
    testsupport::TestDatabase::createSchema(schemaDb);
    Db schema(schemaDb);
    const auto tables = schema.rows("SELECT name FROM sqlite_master WHERE type = 'table'");
    EXPECT_FALSE(tables.isEmpty());
    for (const QStringList& t : tables) {
        const QString columns =
            QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(t[0]);
        EXPECT_EQ(db.rows(columns), schema.rows(columns)) << t[0].toStdString();
    }
    // Types that decide how the fields read back.
    const auto types = db.rows(
        "SELECT name, type FROM pragma_table_info('RIYOUSHA') "
        "WHERE name IN ('iKyotenCd', 'nIDNo', 'tExpireDay', 'cName', 'iHinkaiKeikaku')"
        " ORDER BY name");
    EXPECT_EQ(types, (QList<QStringList>{{"cName", "NVARCHAR(50)"},
                                         {"iHinkaiKeikaku", "SMALLINT"},
                                         {"iKyotenCd", "SMALLINT"},
                                         {"nIDNo", "INT"},
                                         {"tExpireDay", "DATETIME"}}));
    // Only counts are compared: the builder's list of schema files must be as long as the list of
    // .sql files in PK_SCHEMA_DIR.
    EXPECT_EQ(demo::schemaFileNames().size(),
              QDir(PK_SCHEMA_DIR).entryList({"*.sql"}, QDir::Files).size());
}

TEST_F(DemoFolder, SampleHasPatientsOfBothKindsInTwoBasesAndEndedOnes) {
    ASSERT_TRUE(result_->ok);
    Db db(file("demo.db"));
    // main selects base 1/1, which must have at least 200 patients, at least 50 of each treatment
    // kind, and some with a tExpireDay. Base 2/1 must also have patients.
    const QString main = "FROM RIYOUSHA WHERE iKyotenCd = 1 AND iKyotenEb = 1";
    EXPECT_GE(db.count("SELECT COUNT(*) " + main), 200);
    EXPECT_GE(db.count("SELECT COUNT(*) " + main + " AND iSejutsuKubun = 0"), 50);
    EXPECT_GE(db.count("SELECT COUNT(*) " + main + " AND iSejutsuKubun = 1"), 50);
    EXPECT_GT(db.count("SELECT COUNT(*) " + main + " AND tExpireDay IS NOT NULL"), 0);
    EXPECT_GT(db.count("SELECT COUNT(*) FROM RIYOUSHA WHERE iKyotenCd = 2 AND iKyotenEb = 1"), 0);
    // Exactly six distinct iRiyouHokenKbn values must occur across RIYOUSHA_SUB.
    EXPECT_EQ(db.count("SELECT COUNT(DISTINCT iRiyouHokenKbn) FROM RIYOUSHA_SUB"), 6);
    // Every patient's staff member exists in the patient's own base.
    EXPECT_EQ(
        db.count(
            "SELECT COUNT(*) FROM RIYOUSHA r LEFT JOIN STAFF s ON s.nIDNo = r.nTantou "
            "AND s.iKyotenCd = r.iKyotenCd AND s.iKyotenEb = r.iKyotenEb WHERE s.nIDNo IS NULL"),
        0);
}

TEST_F(DemoFolder, DatesAreStoredInTheEnginesForm) {
    ASSERT_TRUE(result_->ok);
    Db db(file("demo.db"));
    // A value must have a four-digit year, slashes, a space and a time with seconds. A value
    // written with dashes, or with no time part, fails.
    const QRegularExpression dateTime(R"(^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}$)");
    int checked = 0;
    for (const char* table : {"RIYOUSHA", "RIYOUSHA_SUB", "SHINSEISYO", "STAFF"}) {
        for (const QStringList& col : db.rows(
                 QStringLiteral("SELECT name FROM pragma_table_info('%1') WHERE type = 'DATETIME'")
                     .arg(table))) {
            for (const QStringList& v :
                 db.rows(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL")
                             .arg(col.first(), table))) {
                EXPECT_TRUE(dateTime.match(v.first()).hasMatch())
                    << table << "." << col.first().toStdString() << " = "
                    << v.first().toStdString();
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100);
}

TEST_F(DemoFolder, FormsOfEachRevisionAndProposalsForManyPatients) {
    ASSERT_TRUE(result_->ok);
    Db db(file("demo.db"));
    // Each of the three revision prefixes must begin the cFileName of at least one iPrintType 0
    // form.
    for (const char* prefix : {"H22@", "R02@", "R06@"})
        EXPECT_GT(
            db.count(
                QStringLiteral(
                    "SELECT COUNT(*) FROM SHINSEISYO WHERE iPrintType = 0 AND cFileName LIKE '%1%'")
                    .arg(prefix)),
            0)
            << prefix;
    // Every form a patient refers to is a print-type-0 form of the patient's treatment
    // kind and of the right application kind.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM RIYOUSHA r LEFT JOIN SHINSEISYO s ON s.iPrintType = 0 "
                       "AND s.nIDNo = r.iPtype "
                       "WHERE r.iPtype > 0 AND (s.nIDNo IS NULL OR s.iSejutsuKubun <> "
                       "r.iSejutsuKubun OR s.iHokenType <> 1)"),
              0);
    // iPtype2 is checked like iPtype but against iHokenType 2. The LEFT JOIN leaves s.nIDNo NULL
    // when a form id has no print-type-0 row, and that counts as a failure.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM RIYOUSHA r LEFT JOIN SHINSEISYO s ON s.iPrintType = 0 "
                       "AND s.nIDNo = r.iPtype2 "
                       "WHERE r.iPtype2 > 0 AND (s.nIDNo IS NULL OR s.iSejutsuKubun <> "
                       "r.iSejutsuKubun OR s.iHokenType <> 2)"),
              0);
    // The reassignment tool's own extraction proposes a 2024 successor for many of the
    // demo base's patients, of the main application form and of the aid form.
    EXPECT_GE(pelmarkProposals(file("demo.db"), false), 100);
    // The aid run needs only 20 proposals, against 100 for the main application run. Each count
    // adds up both treatment kinds, with ended patients included.
    EXPECT_GE(pelmarkProposals(file("demo.db"), true), 20);
    // Some patients already hold a 2024 form, and some older forms have no successor.
    EXPECT_GT(db.count("SELECT COUNT(*) FROM RIYOUSHA r JOIN SHINSEISYO s ON s.iPrintType = 0 AND "
                       "s.nIDNo = r.iPtype "
                       "WHERE s.cFileName LIKE 'R06@%'"),
              0);
}

TEST_F(DemoFolder, OtherAnswersWithAndWithoutText) {
    ASSERT_TRUE(result_->ok);
    Db db(file("demo.db"));
    // Takes the base-1 patients whose iGyoumuUmu is 3. Both a NULL or blank cSonotaComment and a
    // non-blank one must occur among them. TRIM makes a comment of only spaces count as blank.
    const QString other =
        "SELECT COUNT(*) FROM RIYOUSHA r JOIN RIYOUSHA_SUB s ON s.iKyotenCd = r.iKyotenCd "
        "AND s.iKyotenEb = r.iKyotenEb AND s.nIDNo = r.nIDNo WHERE r.iKyotenCd = 1 AND "
        "r.iGyoumuUmu = 3 ";
    EXPECT_GT(db.count(other + "AND (s.cSonotaComment IS NULL OR TRIM(s.cSonotaComment) = '')"), 0);
    EXPECT_GT(db.count(other + "AND TRIM(s.cSonotaComment) <> ''"), 0);
    // Some massage patients of base 1 must have a NULL or blank cMasByoumei.
    EXPECT_GT(
        db.count("SELECT COUNT(*) FROM RIYOUSHA r WHERE r.iKyotenCd = 1 AND r.iSejutsuKubun = 0 "
                 "AND (r.cMasByoumei IS NULL OR TRIM(r.cMasByoumei) = '')"),
        0);
}

// Partners of each kind in both bases, each named by some patient, with the copies the
// partner operations keep current.
TEST_F(DemoFolder, PartnersOfEachKindNamedByPatients) {
    ASSERT_TRUE(result_->ok);
    Db db(file("demo.db"));
    // Each of the four partner tables must have rows in exactly two distinct base codes.
    for (const char* t : {"SISETSU", "CAREMANE", "DOCTOR", "SOUDAN"})
        EXPECT_EQ(db.count(QStringLiteral("SELECT COUNT(DISTINCT iKyotenCd) FROM %1").arg(t)), 2)
            << t;
    const QString join =
        "FROM RIYOUSHA r JOIN RIYOUSHA_SUB s ON s.iKyotenCd = r.iKyotenCd AND s.iKyotenEb = "
        "r.iKyotenEb AND s.nIDNo = r.nIDNo ";
    // The care manager's name copied into RIYOUSHA_SUB must equal the name on the CAREMANE row
    // that its iCareCd names, for at least one patient.
    EXPECT_GT(db.count("SELECT COUNT(*) " + join +
                       "JOIN CAREMANE c ON c.nIDNo = s.iCareCd AND c.cName = s.cCareName"),
              0);
    // The doctor's name, institution and address kept on RIYOUSHA must equal the DOCTOR row found
    // by iIsiCd, for at least one patient.
    EXPECT_GT(db.count("SELECT COUNT(*) " + join +
                       "JOIN DOCTOR d ON d.cIDno = s.iIsiCd AND d.cName = r.cDouiIsiName1 AND "
                       "d.cKikan = r.cDouiIsiKikan1 AND d.cAddress1 = r.cDouiIsiAdd1"),
              0);
    // Each remaining partner reference must name an existing row for at least one patient: the
    // second doctor, the referring facility and the consultant.
    EXPECT_GT(db.count("SELECT COUNT(*) " + join + "JOIN DOCTOR d ON d.cIDno = s.iIsiCd2"), 0);
    EXPECT_GT(db.count("SELECT COUNT(*) " + join +
                       "JOIN SISETSU f ON f.nIDNo = "
                       "s.iSyoukaiSisetsuCd"),
              0);
    EXPECT_GT(db.count("SELECT COUNT(*) " + join + "JOIN SOUDAN c ON c.nIDNo = s.iSoudaninId"), 0);
    // No patient names a doctor or care manager that does not exist.
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM RIYOUSHA_SUB s WHERE (s.iIsiCd IS NOT NULL AND NOT "
                       "EXISTS (SELECT 1 FROM DOCTOR d WHERE d.cIDno = s.iIsiCd)) OR (s.iCareCd "
                       "> 0 AND NOT EXISTS (SELECT 1 FROM CAREMANE c WHERE c.nIDNo = s.iCareCd))"),
              0);
}

TEST_F(DemoFolder, AcupunctureDiseaseFlagsAgreeWithTheDiseaseName) {
    ASSERT_TRUE(result_->ok);
    Db db(file("demo.db"));
    const QString join =
        "FROM RIYOUSHA r JOIN RIYOUSHA_SUB s ON s.iKyotenCd = r.iKyotenCd "
        "AND s.iKyotenEb = r.iKyotenEb AND s.nIDNo = r.nIDNo WHERE r.iSejutsuKubun = 1 ";
    // COALESCE counts a NULL flag as 0. So exactly one of the seven flags must be set for each
    // acupuncture patient: flags 02 and 07 both set add up to 2 and fail.
    const QString flagSum =
        "COALESCE(s.iHKSyobyou01Flg,0) + COALESCE(s.iHKSyobyou02Flg,0) + "
        "COALESCE(s.iHKSyobyou03Flg,0) + COALESCE(s.iHKSyobyou04Flg,0) + "
        "COALESCE(s.iHKSyobyou05Flg,0) + COALESCE(s.iHKSyobyou06Flg,0) + "
        "COALESCE(s.iHKSyobyou07Flg,0)";
    EXPECT_EQ(db.count("SELECT COUNT(*) " + join + "AND " + flagSum + " <> 1"), 0);
    // Flags 01-06 name the disease of the row; 07 (その他) carries its text in cHKSyobyouName.
    const char* named[] = {"神経痛", "リウマチ", "頸腕症候群",
                           "五十肩", "腰痛症",   "頸椎捻挫後遺症"};
    for (int i = 0; i < 6; ++i) {
        // The argument pads to two digits: i = 0 gives s.iHKSyobyou01Flg = 1.
        const QString flag =
            QStringLiteral("s.iHKSyobyou%1Flg = 1").arg(i + 1, 2, 10, QLatin1Char('0'));
        // A row with one of flags 01-06 fails when cByoumei is not the disease at that index, or
        // when cHKSyobyouName is set.
        EXPECT_EQ(db.count("SELECT COUNT(*) " + join + "AND " + flag + " AND (r.cByoumei <> '" +
                           QString::fromUtf8(named[i]) + "' OR r.cHKSyobyouName IS NOT NULL)"),
                  0)
            << named[i];
    }
    EXPECT_EQ(db.count("SELECT COUNT(*) " + join +
                       "AND s.iHKSyobyou07Flg = 1 "
                       "AND (r.cHKSyobyouName IS NULL OR r.cHKSyobyouName <> r.cByoumei)"),
              0);
    // At least one flag-07 row must exist, so the check on flag 07 above is not empty.
    EXPECT_GT(db.count("SELECT COUNT(*) " + join + "AND s.iHKSyobyou07Flg = 1"), 0);
    // Massage patients carry no acupuncture disease.
    EXPECT_EQ(
        db.count(
            "SELECT COUNT(*) FROM RIYOUSHA WHERE iSejutsuKubun = 0 AND cHKSyobyouName IS NOT NULL"),
        0);
}

TEST(DemoBuilder, RefusesToOverwriteAnExistingDatabaseUnlessForced) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("d");
    ASSERT_TRUE(demo::buildDemoFolder(folder, false).ok);
    const QString dbPath = folder + "/demo.db";
    // A changed database (as after someone worked with the demo) must survive a plain run.
    {
        // The probe opens the file read-only and closes it again at the brace, which asserts that
        // a database exists before it is changed.
        Db probe(dbPath);
        ASSERT_TRUE(probe.ok());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dbPath.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE RIYOUSHA SET cName = 'changed' WHERE nIDNo = 100", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The hash of the changed file lets the test show that the refused run leaves it unchanged,
    // byte for byte.
    const QByteArray before =
        QCryptographicHash::hash(readBytes(dbPath), QCryptographicHash::Sha256);
    // Massage.ini is removed first. Finding it still missing after the refused run shows that
    // nothing was written at all.
    QFile::remove(folder + "/Massage.ini");

    const demo::BuildResult refused = demo::buildDemoFolder(folder, false);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.error.contains("--force"));
    EXPECT_EQ(QCryptographicHash::hash(readBytes(dbPath), QCryptographicHash::Sha256), before);
    EXPECT_FALSE(QFile::exists(folder + "/Massage.ini"));  // nothing written at all

    // With force the database is rebuilt from the sample, so the changed name is gone. No
    // demo.db.building file may remain afterwards.
    const demo::BuildResult forced = demo::buildDemoFolder(folder, true);
    ASSERT_TRUE(forced.ok) << forced.error.toStdString();
    EXPECT_TRUE(QFile::exists(folder + "/Massage.ini"));
    EXPECT_EQ(Db(dbPath).count("SELECT COUNT(*) FROM RIYOUSHA WHERE cName = 'changed'"), 0);
    EXPECT_FALSE(QFile::exists(dbPath + ".building"));
}

TEST(DemoBuilder, SameSampleEveryTime) {
    QTemporaryDir a, b;
    // Two databases are built in separate folders. They must give the same patient rows in this
    // column order and row order, so the sample does not vary between builds.
    ASSERT_TRUE(demo::createDemoDatabase(a.filePath("x.db"), nullptr));
    ASSERT_TRUE(demo::createDemoDatabase(b.filePath("x.db"), nullptr));
    const QString dump =
        "SELECT iKyotenCd, nIDNo, cName, cNameKana, iSejutsuKubun, iPtype, iPtype2, tBirthday "
        "FROM RIYOUSHA ORDER BY iKyotenCd, nIDNo";
    const auto first = Db(a.filePath("x.db")).rows(dump);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(first, Db(b.filePath("x.db")).rows(dump));
}

TEST(DemoBuilder, EmptyFolderArgumentIsRefused) {
    // A folder name of only blanks must be refused with a non-empty error message.
    const demo::BuildResult r = demo::buildDemoFolder("  ", false);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
}
