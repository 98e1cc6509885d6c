// The fee tables: unit prices and travel-fee bands by month, and the fee of a distance
// from OURYOUHI, all read through the embedded engine from tables built from schema/.

#include <gtest/gtest.h>

#include <QFile>
#include <stdexcept>

#include "map/clsOuryohi.h"
#include "map/clsTanka.h"
#include "map/modOuryohi.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"
#include "test_database.h"

namespace {

using testsupport::TestDatabase;

// Inserts one row into the 往療費区分 band table of db: the period's first and last day as "yyyy/MM/dd"
// text, the band's distance limit nMaxLen and its fee nKingakuOuryou.
void addBand(TestDatabase& db, const QString& from, const QString& to, int maxLen, int fee) {
    db.insert(
        QStringLiteral("往療費区分"),
        {{"cStartDate", from}, {"cEndDate", to}, {"nMaxLen", maxLen}, {"nKingakuOuryou", fee}});
}

// Inserts one row into the 療養費単価 table; the price is a QVariant so that a test can pass an empty
// QVariant and store a row whose price is NULL.
void addPrice(TestDatabase& db, const QString& from, const QString& to, int kbn, int code,
              QVariant price) {
    db.insert(QStringLiteral("療養費単価"), {{"cStartDate", from},
                                             {"cEndDate", to},
                                             {"iTankaKbn", kbn},
                                             {"nTankaCode", code},
                                             {"nTanka", price}});
}

// The prompt of the failure box of iGetOuryohi. Its group and code fields stay blank, while the
// unit-price failure box fills both with numbers.
const QString kReadBoxBands = QStringLiteral("往療金額の取得に失敗しました。\r区分:  コード：");

// The month filter compares the year and month of both dates as six-character text: a
// month is inside from the start month to the end month, both included.
TEST(FeeMonthFilter, BandsOfAMonthAreThoseWhosePeriodCoversIt) {
    TestDatabase db;
    // The first band runs to 2024/05/31 and the second starts mid-June, so no day of early June
    // 2024 is covered, yet month 202406 still matches the second band: 202406 lies from 202406 to
    // 209912.
    addBand(db, "2022/06/01", "2024/05/31", 1000, 100);
    addBand(db, "2024/06/15", "2099/12/31", 1000, 200);
    // One month to filter by, the number of bands expected, and the fee of the first band, which
    // is checked only when at least one band matches.
    struct Case {
        const char* month;
        int count;
        int fee;
    } cases[] = {
        {"202205", 0, 0},   {"202206", 1, 100}, {"202312", 1, 100},
        {"202405", 1, 100}, {"202406", 1, 200},  // the start day inside the month still counts
        {"209912", 1, 200}, {"210001", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        // The script records every box shown while it lives; one per case keeps each case's
        // shown() to its own load.
        ui::MsgBoxScript script;
        // A fresh object for each case, so no band from an earlier case's load can be counted.
        cls往療費 f;
        // A month with no band is still a successful load: it returns 0 and only the count is 0.
        EXPECT_EQ(f.iGetOuryohiAll(QString::fromLatin1(c.month)), 0);
        EXPECT_EQ(f.i往療区分数(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(f.n往療単価(0), c.fee);
        }
        EXPECT_TRUE(script.shown().empty());
    }
}

TEST(FeeMonthFilter, TextInTheMonthIsAValueNotPartOfTheStatement) {
    TestDatabase db;
    addBand(db, "2024/01/01", "2024/12/31", 1000, 100);
    ui::MsgBoxScript script;
    cls往療費 f;
    // The quoted text reaches the engine as a bound value, so it matches no band's months instead
    // of widening the filter to every row.
    EXPECT_EQ(f.iGetOuryohiAll(QStringLiteral("x' OR 'a'='a")), 0);
    EXPECT_EQ(f.i往療区分数(), 0);
}

class BandsTest : public ::testing::Test {
protected:
    // The bands go in with the larger limit first, so the ascending order the test reads back
    // comes from the load and not from the insert order.
    void SetUp() override {
        addBand(db, "2024/01/01", "2024/12/31", 2000, 300);
        addBand(db, "2024/01/01", "2024/12/31", 1000, 200);
    }
    TestDatabase db;
};

TEST_F(BandsTest, DistancesAtTheEdgesOfTheBands) {
    ui::MsgBoxScript script;
    cls往療費 f;
    ASSERT_EQ(f.iGetOuryohiAll(QStringLiteral("202404")), 0);
    ASSERT_EQ(f.i往療区分数(), 2);
    EXPECT_EQ(f.n往療距離MAX(0), 1000);  // ascending limits
    EXPECT_EQ(f.n往療距離MAX(1), 2000);
    // A distance, the mode, the fee expected, and the distance as iGetOuryohi leaves it, since it
    // takes the distance by reference and may lower it to a band's limit.
    struct Case {
        int32_t len;
        int16_t mode;
        int16_t fee;
        int32_t lenAfter;
    } cases[] = {
        {1, 0, 200, 1},       {1000, 0, 200, 1000}, {1001, 0, 300, 1001},
        {2000, 0, 300, 2000}, {5000, 0, 300, 2000},  // beyond the last band: its limit
        {1500, 1, 200, 1500}, {5000, 1, 200, 2000},  // mode 1: the last band takes the one before
        {1000, 1, 200, 1000}, {1500, 7, 300, 1500},  // an unknown mode is mode 0
        {0, 0, 0, 0},         {-5, 0, 200, -5},      // a negative distance is in the first band
    };
    // Worked through: 5000 in mode 0 is past the 2000 limit, so it takes the last band's 300 and
    // comes back as 2000; in mode 1 the same distance takes the 200 of the band before the last
    // and also comes back as 2000.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.len << " mode " << c.mode);
        int32_t len = c.len;
        int16_t mode = c.mode;
        // The fee comes back as the result; len and mode are locals so the write-back can be
        // checked without touching the case table.
        EXPECT_EQ(f.iGetOuryohi(len, mode), c.fee);
        EXPECT_EQ(len, c.lenAfter);
    }
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(BandsTest, LookupsThatCannotBeMadeReportFailureAfterTheBox) {
    // The case's name, a step run on the fresh object before the lookup, and the distance and mode
    // to look up.
    struct Case {
        const char* name;
        std::function<void(cls往療費&)> prepare;
        int32_t len;
        int16_t mode;
    };
    const Case cases[] = {
        {"never loaded", [](cls往療費&) {}, 100, 0},
        {"month without bands", [](cls往療費& f) { f.iGetOuryohiAll("203001"); }, 100, 0},
        {"mode 1 in the only band",
         [this](cls往療費& f) {
             // Only the 1000 band is left, so mode 1 has no band before the last to fall back on.
             db.exec("DELETE FROM 往療費区分 WHERE nMaxLen = 2000");
             f.iGetOuryohiAll("202404");
         },
         100, 1},
        {"fee beyond 16 bits",
         [this](cls往療費& f) {
             // 40000 is above 32767, the largest value the 16-bit result of iGetOuryohi can hold.
             db.exec("UPDATE 往療費区分 SET nKingakuOuryou = 40000");
             f.iGetOuryohiAll("202404");
         },
         100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cls往療費 f;
        c.prepare(f);
        // The script starts after prepare, so shown() holds only what the lookup itself shows, not
        // anything from the load inside prepare.
        ui::MsgBoxScript script;
        int32_t len = c.len;
        int16_t mode = c.mode;
        EXPECT_EQ(f.iGetOuryohi(len, mode), -1);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].prompt, kReadBoxBands);
        EXPECT_EQ(script.shown()[0].title, QStringLiteral("DB Read Error!!"));
        EXPECT_EQ(script.shown()[0].icon(), ui::vbCritical);
    }
    // Distance 0 is priced 0 without looking at anything.
    ui::MsgBoxScript script;
    // Never loaded: distance 0 is priced 0 with no box, so the zero check comes before any check
    // of the loaded bands.
    cls往療費 f;
    int32_t zero = 0;
    int16_t mode = 0;
    EXPECT_EQ(f.iGetOuryohi(zero, mode), 0);
    EXPECT_TRUE(script.shown().empty());
}

TEST_F(BandsTest, BandsWithTheSameLimitFindTheFirstLoaded) {
    // Only the two bands inserted next remain, both with limit 1000, so a distance of 500 lies in
    // either.
    db.exec("DELETE FROM 往療費区分");
    addBand(db, "2024/01/01", "2024/12/31", 1000, 111);
    addBand(db, "2024/01/01", "2024/12/31", 1000, 222);
    cls往療費 f;
    ASSERT_EQ(f.iGetOuryohiAll("202404"), 0);
    int32_t len = 500;
    int16_t mode = 0;
    // Compared with the fee stored at index 0 rather than with a number, so the lookup must take
    // the first of the equal-limit bands in the stored order.
    EXPECT_EQ(f.iGetOuryohi(len, mode), f.n往療単価(0));
}

TEST_F(BandsTest, AFailedLoadKeepsThePreviousBandsAndTheirCount) {
    // The 2025 rows are two good bands and one whose fee is NULL; loading 2025 fails on that row.
    addBand(db, "2025/01/01", "2025/12/31", 500, 50);
    addBand(db, "2025/01/01", "2025/12/31", 900, 90);
    // The values are given in the table's column order: start, end, limit 1500 and a NULL fee.
    db.exec("INSERT INTO 往療費区分 VALUES ('2025/01/01', '2025/12/31', 1500, NULL)");
    cls往療費 f;
    ASSERT_EQ(f.iGetOuryohiAll("202404"), 0);
    ui::MsgBoxScript script;
    // The failed load shows the unit-price prompt, not the band prompt, and returns -1.
    EXPECT_EQ(f.iGetOuryohiAll("202506"), -1);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt,
              QStringLiteral("往療単価の取得に失敗しました。\r区分:  コード："));
    // The 2024 bands loaded before stay in place: two bands, the second with limit 2000 and fee
    // 300.
    EXPECT_EQ(f.i往療区分数(), 2);
    EXPECT_EQ(f.n往療距離MAX(1), 2000);
    EXPECT_EQ(f.n往療単価(1), 300);
    // A load that finds no band empties the lists to one entry 0 and the count to 0.
    EXPECT_EQ(f.iGetOuryohiAll("203001"), 0);
    EXPECT_EQ(f.i往療区分数(), 0);
    EXPECT_EQ(f.n往療単価(0), 0);
    // After the empty load only index 0 exists, so index 1 is out of range and raises
    // vb::RuntimeError.
    EXPECT_THROW(f.n往療単価(1), vb::RuntimeError);
}

TEST(FeeConnection, LoadsWithoutADatabaseShowTheStepAndReportFailure) {
    struct Case {
        const char* name;
        std::function<void(testsupport::TempProgramFolder&)> prepare;
        QString detail;
    };
    // detail is the text the band load's box must end with; an empty detail means only the
    // prompt's opening is checked.
    const Case cases[] = {
        {"no adodb.ini", [](testsupport::TempProgramFolder&) {}, QString()},
        {"empty connection string",
         [](testsupport::TempProgramFolder& p) { p.writeAdodbIni(QString()); },
         QStringLiteral("接続文字列取得できません。")},
        {"database missing",
         [](testsupport::TempProgramFolder& p) {
             p.writeAdodbIni(QStringLiteral("Provider=SQLite;Data Source=missing.db"));
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A program folder without the test database; each case leaves it with no connection that
        // works.
        testsupport::TempProgramFolder folder;
        c.prepare(folder);
        ui::MsgBoxScript script;
        cls往療費 bands;
        cls単価 prices;
        // Both table loads fail with -1 and a box each that names the function; the distance fee
        // fails with -1 and no box, so exactly two boxes are expected.
        EXPECT_EQ(bands.iGetOuryohiAll("202404"), -1);
        EXPECT_EQ(prices.iGetTanka("202404"), -1);
        EXPECT_EQ(nGetOuryouKingaku(1000), -1);  // shows nothing
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_TRUE(
            script.shown()[0].prompt.startsWith(QStringLiteral("iGetOuryohiAll() でエラー\r\n")));
        EXPECT_TRUE(
            script.shown()[1].prompt.startsWith(QStringLiteral("iGetTanka() でエラー\r\n")));
        if (!c.detail.isEmpty()) {
            EXPECT_TRUE(script.shown()[0].prompt.endsWith(c.detail));
        }
        EXPECT_EQ(script.shown()[0].icon(), ui::vbCritical);
    }
}

TEST(UnitPrices, EveryGroupAndCodeReachesItsProperty) {
    TestDatabase db;
    // Each case pairs a group and code with the cls単価 getter that must return that row's price.
    struct Case {
        int kbn;
        int code;
        int32_t (cls単価::*get)() const;
    } cases[] = {
        {1, 1, &cls単価::nマッサージ},      {1, 2, &cls単価::n変形徒手},
        {1, 3, &cls単価::n温按法},          {1, 4, &cls単価::n電気光線},
        {1, 11, &cls単価::n鍼灸1術},        {1, 12, &cls単価::n鍼灸2術},
        {1, 13, &cls単価::n鍼灸1術初回},    {1, 14, &cls単価::n鍼灸2術初回},
        {1, 15, &cls単価::n電気鍼温灸器},   {1, 16, &cls単価::n鍼灸1術初検料},
        {1, 17, &cls単価::n鍼灸2術初検料},  {1, 18, &cls単価::n施術報告書交付料},
        {1, 101, &cls単価::n訪問施術料1},   {1, 102, &cls単価::n訪問施術料2},
        {1, 103, &cls単価::n訪問施術料3_1}, {1, 104, &cls単価::n訪問施術料3_2},
        {2, 1, &cls単価::n基本往療費},      {2, 2, &cls単価::n加算往療費},
        {9, 1, &cls単価::n定額料金1割},     {9, 2, &cls単価::n定額料金2割},
        {9, 3, &cls単価::n定額料金3割},     {9, 11, &cls単価::n実費施術費},
        {9, 12, &cls単価::n実費交通費},
    };
    // Prices count up from 1000 in case order, so each getter's value tells which row reached it
    // and a swap between two properties shows.
    int price = 1000;
    for (const Case& c : cases) addPrice(db, "2024/06/01", "2099/12/31", c.kbn, c.code, price++);
    // Rows with a group or code that names no property carry 9999; any getter that picked one up
    // would fail its own price check.
    addPrice(db, "2024/06/01", "2099/12/31", 3, 1, 9999);  // other group
    addPrice(db, "2024/06/01", "2099/12/31", 1, 5, 9999);  // other code
    ui::MsgBoxScript script;
    cls単価 t;
    ASSERT_EQ(t.iGetTanka("202406"), 0);
    price = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kbn << "/" << c.code);
        EXPECT_EQ((t.*c.get)(), price++);
    }
    EXPECT_TRUE(script.shown().empty());
}

TEST(UnitPrices, TheLaterPeriodWinsAndFailuresKeepEarlierPrices) {
    TestDatabase db;
    // Two rows for group 1 code 1 both cover 202407; the one with the later start supplies the
    // price, 460 rather than 450.
    addPrice(db, "2022/04/01", "2099/12/31", 1, 1, 450);
    addPrice(db, "2024/06/01", "2099/12/31", 1, 1, 460);
    addPrice(db, "2022/04/01", "2099/12/31", 2, 1, 2300);
    cls単価 t;
    ASSERT_EQ(t.iGetTanka("202407"), 0);
    EXPECT_EQ(t.nマッサージ(), 460);
    EXPECT_EQ(t.n基本往療費(), 2300);

    // A month without rows: the information box, then the failure box with 0 and 0.
    {
        ui::MsgBoxScript script;
        // 202001 comes before every period, so the read finds no rows.
        EXPECT_EQ(t.iGetTanka("202001"), -1);
        ASSERT_EQ(script.shown().size(), 2u);
        EXPECT_EQ(script.shown()[0].prompt, QStringLiteral("単価データがありません。"));
        EXPECT_EQ(script.shown()[0].icon(), ui::vbInformation);
        EXPECT_EQ(script.shown()[1].prompt,
                  QStringLiteral("単価の取得に失敗しました。\r区分:0  コード：0"));
        EXPECT_EQ(script.shown()[1].title, QStringLiteral("DB Read Error!!"));
        // The failed read keeps the price the earlier load stored.
        EXPECT_EQ(t.nマッサージ(), 460);
    }
    // A row without a price: the rows before it are stored, the box names its group and code.
    addPrice(db, "2030/01/01", "2030/12/31", 1, 2, 300);
    addPrice(db, "2030/01/01", "2030/12/31", 1, 3, QVariant());
    addPrice(db, "2030/01/01", "2030/12/31", 1, 4, 500);
    ui::MsgBoxScript script;
    // The read stops at the NULL price with -1; the code 2 row before it is stored, and codes 3
    // and 4 read 0 as they have since this object was made, no load having priced them.
    EXPECT_EQ(t.iGetTanka("203006"), -1);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt,
              QStringLiteral("単価の取得に失敗しました。\r区分:1  コード：3"));
    EXPECT_EQ(t.n変形徒手(), 300);
    EXPECT_EQ(t.n温按法(), 0);
    EXPECT_EQ(t.n電気光線(), 0);
    EXPECT_EQ(t.nマッサージ(), 460);  // 2030 has no row for it: the earlier load's price stays
}

// The end of the program raised while the unit-price read's box is up ends the program: no
// failure box follows, as one does for a failure of any other kind.
TEST(UnitPrices, TheEndOfTheProgramInsideTheReadEndsIt) {
    TestDatabase db;
    // The same read runs twice, once with a plain exception and once with the end of the program
    // raised from the box.
    for (bool ends : {false, true}) {
        SCOPED_TRACE(ends);
        cls単価 t;
        ui::MsgBoxScript script;
        // raise makes the shown box throw the given exception; the first box recorded is the
        // no-data information box.
        script.raise(ends ? std::make_exception_ptr(sys::ProgramEnded(0))
                          : std::make_exception_ptr(std::runtime_error("x")));
        if (ends) {
            // ProgramEnded passes out of iGetTanka, so only the information box is recorded.
            EXPECT_THROW(t.iGetTanka("202001"), sys::ProgramEnded);
            ASSERT_EQ(script.shown().size(), 1u);
        } else {
            // Any other exception is caught inside the read: -1 and a second, failure box with
            // group 0 and code 0.
            EXPECT_EQ(t.iGetTanka("202001"), -1);
            ASSERT_EQ(script.shown().size(), 2u);
            EXPECT_EQ(script.shown()[1].prompt,
                      QStringLiteral("単価の取得に失敗しました。\r区分:0  コード：0"));
        }
        EXPECT_EQ(script.shown()[0].prompt, QStringLiteral("単価データがありません。"));
    }
}

TEST(OuryouKingaku, TheFirstBandHoldingTheDistanceOrTheLastBelowIt) {
    TestDatabase db;
    // Rows with a NULL in them: the 9999 row has no start and never prices anything, and the row
    // from 1001 to 1500 has no fee, so 1500 takes the 500 of the band below it.
    db.exec(
        "INSERT INTO OURYOUHI VALUES (0, 1000, 500), (2000, 3000, 800), "
        "(NULL, 1500, 9999), (1001, 1500, NULL)");
    struct Case {
        int32_t distance;
        int32_t fee;
    } cases[] = {{0, 500},    {1000, 500}, {1500, 500},  // in the gap: the band below it
                 {2000, 800}, {3500, 800}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // const: unlike iGetOuryohi, nGetOuryouKingaku does not change the distance it is given.
        const int32_t d = c.distance;
        EXPECT_EQ(nGetOuryouKingaku(d), c.fee);
        EXPECT_EQ(d, c.distance);
    }
    db.exec("DELETE FROM OURYOUHI");
    // Unlike the band loads, an empty table gives 0 here, not -1.
    EXPECT_EQ(nGetOuryouKingaku(500), 0);  // an empty table prices nothing
}

}  // namespace
