// The address gazetteer: normal form, longest-prefix matching, CSV import and filling from
// the rows that carry an address and a position.

#include "platform/map/gazetteer.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/db/ado.h"
#include "platform/map/geo.h"
#include "platform/map/map_settings.h"
#include "platform/text/ansi.h"
#include "program_folder.h"
#include "test_database.h"

namespace {

using mapgazetteer::Gazetteer;
using mapgazetteer::normaliseAddress;

// The table pairs raw addresses with their expected normal form. Blanks and tabs of either width
// are removed. Full-width digits and letters become ASCII, with letters lower-cased. Every
// dash-like mark and the long-vowel mark become '-', and half-width katakana is widened. So
// "ｾﾝﾀｰﾋﾞﾙ" and "センタービル" reach the same form, and an empty input stays empty.
TEST(GazetteerNormalForm, BlanksWidthsDashesAndLongVowels) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"東京都 千代田区", "東京都千代田区"},
        {"東京都　千代田区\t丸の内", "東京都千代田区丸の内"},
        {"丸の内１−９−１", "丸の内1-9-1"},
        {"丸の内1‐9‐1", "丸の内1-9-1"},
        {"丸の内1ー9ー1", "丸の内1-9-1"},
        {"丸の内1―9－1", "丸の内1-9-1"},
        {"ｾﾝﾀｰﾋﾞﾙ", "センタ-ビル"},
        {"センタービル", "センタ-ビル"},
        {"ＡＢＣハイツ１０１", "abcハイツ101"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Labels each failure with its input, since a failing row would otherwise not say which
        // case it came from.
        SCOPED_TRACE(c.in);
        EXPECT_EQ(normaliseAddress(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

// Entries are stored in normal form, and match returns the stored entry with the longest key that
// is a prefix of the normalised address, with that entry's position and level.
TEST(GazetteerMatch, TheLongestEntryThatIsAPrefixOfTheAddress) {
    testsupport::TempProgramFolder folder;
    // Passing true lets a file that does not exist yet be opened here; the test below, built
    // without it, shows that a missing file stays closed.
    Gazetteer g(folder.file("gazetteer.db"), true);
    ASSERT_TRUE(g.isOpen()) << g.error().toStdString();
    // The three entries nest, each key beginning with the one before, so the cases can tell which
    // prefix length wins.
    ASSERT_TRUE(g.add(QStringLiteral("東京都千代田区"), 128443000, 503136000, 2));
    ASSERT_TRUE(g.add(QStringLiteral("東京都千代田区丸の内1丁目"), 128452000, 503161000, 4));
    // Full-width digits and the dash normalise to 1丁目9-1, so half-width queries reach this entry
    // too.
    ASSERT_TRUE(g.add(QStringLiteral("東京都千代田区丸の内１丁目９−１"), 128452700, 503161600, 9));
    // An address that normalises to empty is refused, and so is a latitude past
    // mapgeo::kMaxLatMas.
    EXPECT_FALSE(g.add(QStringLiteral("  "), 1, 1, 1));                             // no address
    EXPECT_FALSE(g.add(QStringLiteral("北極の先"), mapgeo::kMaxLatMas + 1, 0, 1));  // off the earth
    struct Case {
        const char* address;
        int32_t lat;  // 0: no match
        int level;
    } cases[] = {
        {"東京都千代田区丸の内１丁目９−１ 北口", 128452700, 9},
        {"東京都千代田区丸の内1丁目9-1", 128452700, 9},
        {"東京都　千代田区丸の内１丁目５", 128452000, 4},
        {"東京都千代田区永田町", 128443000, 2},
        {"東京都千代", 0, 0},  // shorter than every entry
        {"大阪府大阪市", 0, 0},
        {"", 0, 0},
    };
    // A lat of 0 marks a row expected to find nothing. "東京都千代" is shorter than every key, so no
    // key is its prefix. The first row's " 北口" is harmless, because after the blank is dropped the
    // address still starts with the level-9 key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const auto m = g.match(QString::fromUtf8(c.address));
        if (c.lat == 0) {
            EXPECT_FALSE(m.has_value());
        } else {
            ASSERT_TRUE(m.has_value());
            EXPECT_EQ(m->lat, c.lat);
            EXPECT_EQ(m->level, c.level);
        }
    }
    // A later entry of the same normal form replaces the earlier one.
    ASSERT_TRUE(g.add(QStringLiteral("東京都 千代田区"), 1, 2, 3));
    // "東京都 千代田区" has the same normal form as the level-2 entry and replaces it. The match now
    // gives lat 1, and the count stays 3.
    EXPECT_EQ(g.match(QStringLiteral("東京都千代田区永田町"))->lat, 1);
    EXPECT_EQ(g.count(), 3);
}

// Without the create flag a missing path leaves the gazetteer closed, match finds nothing and no
// file is made.
TEST(GazetteerMatch, AMissingFileMatchesNothingAndIsNotCreated) {
    testsupport::TempProgramFolder folder;
    Gazetteer g(folder.file("gazetteer.db"));
    EXPECT_FALSE(g.isOpen());
    EXPECT_FALSE(g.match(QStringLiteral("東京都")).has_value());
    EXPECT_FALSE(QFile::exists(folder.file("gazetteer.db")));
}

// Each data line is either added or gives one problem, while the header and the blank last line
// give neither. The row in decimal degrees is converted with mapgeo::fromDegrees, the integer rows
// are stored as written, and a row without a fourth item gets level 5.
TEST(GazetteerImport, CsvLinesAreTakenOrReportedOneByOne) {
    testsupport::TempProgramFolder folder;
    folder.write("places.csv",
                 "住所,緯度,経度,レベル\r\n"
                 "東京都千代田区,128443000,503136000,2\r\n"
                 "東京都港区芝公園4-2-8,35.658581,139.745433\r\n"     // degrees
                 "\"東京都中央区銀座4,5\",128433000,503195000,7\r\n"  // quoted comma
                 "東京都台東区,128500000\r\n"                         // too few items
                 "東京都墨田区,abc,503300000\r\n"                     // not a number
                 "東京都江東区,999999999,503300000\r\n"               // off the earth
                 ",128400000,503300000\r\n"                           // no address
                 "東京都新宿区,128460000,502860000,x\r\n"             // bad level
                 "\r\n");
    Gazetteer g(folder.file("gazetteer.db"), true);
    const auto r = g.importCsv(folder.file("places.csv"));
    // The added rows are 千代田区, the 芝公園 row in degrees, and the quoted 銀座 row whose comma belongs
    // to the address. Each of the five broken rows is one problem.
    EXPECT_EQ(r.added, 3);
    ASSERT_EQ(r.problems.size(), 5) << r.problems.join('\n').toStdString();
    EXPECT_TRUE(r.problems[0].startsWith(QStringLiteral("places.csv 5行目")));
    EXPECT_FALSE(
        g.match(QStringLiteral("東京都港区芝公園4丁目")).has_value());  // no entry is its prefix
    const auto tower = g.match(QStringLiteral("東京都港区芝公園４−２−８"));
    ASSERT_TRUE(tower.has_value());
    EXPECT_EQ(tower->lat, mapgeo::fromDegrees(35.658581));
    EXPECT_EQ(tower->lon, mapgeo::fromDegrees(139.745433));
    EXPECT_EQ(tower->level, 5);
    // The quoted comma stays in the address, so this query reaches that entry and its level 7.
    EXPECT_EQ(g.match(QStringLiteral("東京都中央区銀座4,5丁目"))->level, 7);

    // UTF-8 with its byte-order mark is read too; a missing file is reported.
    folder.writeBytes("utf8.csv",
                      QByteArray("\xEF\xBB\xBF") +
                          QStringLiteral("大阪府大阪市北区,124200000,487800000\n").toUtf8());
    // The file begins with the UTF-8 byte-order mark; the match below shows that the address was
    // stored without it.
    EXPECT_EQ(g.importCsv(folder.file("utf8.csv")).added, 1);
    EXPECT_TRUE(g.match(QStringLiteral("大阪府大阪市北区梅田")).has_value());
    // A file that cannot be opened gives exactly one problem.
    EXPECT_EQ(g.importCsv(folder.file("none.csv")).problems.size(), 1);
}

// Rows come from CORP, SISETSU and PARKING through cAddress1, nLat and nLon, and from RIYOUSHA
// through cAdress1, nHokui and nToukei. The PARKING row at 0,0 and the SISETSU row with a NULL
// address are skipped without a problem, leaving three added.
TEST(GazetteerImport, FilledFromTheRowsThatCarryAnAddressAndAPosition) {
    testsupport::TestDatabase db;
    for (const char* t : {"CORP", "SISETSU", "PARKING"})
        db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (nIDNo INT, cAddress1 NVARCHAR(100), "
                               "nLat INT, nLon INT)")
                    .arg(QString::fromLatin1(t)));
    db.insert(
        "CORP",
        {{"cAddress1", "東京都千代田区丸の内1-9-1"}, {"nLat", 128452700}, {"nLon", 503161600}});
    db.insert("PARKING",
              {{"cAddress1", "東京都港区芝公園4-2-8"}, {"nLat", 128370890}, {"nLon", 503083559}});
    db.insert("PARKING", {{"cAddress1", "東京都台東区"}, {"nLat", 0}, {"nLon", 0}});  // no position
    db.insert("SISETSU", {{"cAddress1", QVariant()}, {"nLat", 1}, {"nLon", 1}});      // no address
    // A patient's address and position are cAdress1, nHokui and nToukei.
    db.insert(
        "RIYOUSHA",
        {{"cAdress1", "東京都江東区豊洲2-4-9"}, {"nHokui", 128340000}, {"nToukei", 503304000}});
    db::Connection con;
    con.open(db.connectionString());
    // The gazetteer file is created in the test database's program folder.
    Gazetteer g(db.programFolder()->file("gazetteer.db"), true);
    const auto r = g.fillFromDatabase(con);
    EXPECT_EQ(r.added, 3);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(g.match(QStringLiteral("東京都港区芝公園４−２−８"))->lat, 128370890);
    EXPECT_EQ(g.match(QStringLiteral("東京都江東区豊洲2-4-9"))->lon, 503304000);
    // 台東区 was skipped for its 0,0 position, so no entry is a prefix of this address.
    EXPECT_FALSE(g.match(QStringLiteral("東京都台東区上野")).has_value());
}

}  // namespace
