// The numbering of new partner records: empty bases, serials, the base prefix, full ranges
// and the free-number search, facilities across bases, doctor keys read as numbers.
#include <gtest/gtest.h>

#include "table_fixture.h"
#include "tables/cT_CAREMANE.h"
#include "tables/cT_DOCTOR.h"
#include "tables/cT_SISETSU.h"
#include "tables/cT_SOUDAN.h"

namespace {

class PartnerIdsTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(care.iInit(ado), 0);
        ASSERT_EQ(doctor.iInit(ado), 0);
        ASSERT_EQ(facility.iInit(ado), 0);
        ASSERT_EQ(consultant.iInit(ado), 0);
    }
    // Rows of `table` with the ids `first` to `last` (a serial range), but `except`, stored
    // by base cd-eb; DOCTOR's keys as their decimal text.
    void ids(const char* table, int cd, int eb, qint64 first, qint64 last, qint64 except = -1) {
        // DOCTOR keeps its key in the text column cIDno, while the other three tables use the
        // numeric nIDNo, so this flag picks both the column name and the cast of the generated
        // number.
        const bool doctor = QString::fromLatin1(table) == u"DOCTOR";
        // A recursive CTE counts from `first` to `last` and inserts one row per number, skipping
        // `except`. The default of -1 skips nothing in the positive ranges used here. For example,
        // ids("DOCTOR", 1, 1, 9, 12, 11) stores the texts '9', '10' and '12'. The two-argument arg
        // fills %3 and %4 together.
        db.exec(QStringLiteral("WITH RECURSIVE s(n) AS (SELECT %1 UNION ALL SELECT n + 1 FROM s "
                               "WHERE n < %2) INSERT INTO %3 (iKyotenCd, iKyotenEb, %4) SELECT "
                               "%5, %6, %7 FROM s WHERE n <> %8")
                    .arg(first)
                    .arg(last)
                    .arg(QString::fromLatin1(table), doctor ? "cIDno" : "nIDNo")
                    .arg(cd)
                    .arg(eb)
                    .arg(doctor ? "CAST(n AS TEXT)" : "n")
                    .arg(except));
    }
    // The four results as "status:value" (the failure text instead of the value).
    QString maxOf(const char* table) {
        const QString t = QString::fromLatin1(table);
        // The status and the output values start at -1 and -7, so a call that leaves them
        // untouched is still visible in the result.
        int16_t r = -1;
        QString value, err;
        // These three tables report the highest id through an int32_t; DOCTOR reports it through a
        // double in the else branch.
        if (t == u"CAREMANE" || t == u"SISETSU" || t == u"SOUDAN") {
            int32_t n = -7;
            r = t == u"CAREMANE"  ? care.iGetMaxIDNo(n)
                : t == u"SISETSU" ? facility.iGetMaxIDNo(n)
                                  : consultant.iGetMaxIDNo(n);
            value = QString::number(n);
            err = t == u"CAREMANE"  ? care.sErrMsg()
                  : t == u"SISETSU" ? facility.sErrMsg()
                                    : consultant.sErrMsg();
        } else {
            double d = -7;
            r = doctor.iGetMaxIDNo(d);
            // The fixed format with no decimals prints a double such as 1010000 as "1010000"
            // rather than in exponent form.
            value = QString::number(d, 'f', 0);
            err = doctor.sErrMsg();
        }
        // On success this gives, for example, "0:1010000". On failure the value is replaced by the
        // table's error text, as in kFull.
        return QString::number(r) + u':' + (r == 0 ? value : err);
    }

    cT_CAREMANE care;
    cT_DOCTOR doctor;
    cT_SISETSU facility;
    cT_SOUDAN consultant;
};

// This is the expected result when a base has no number left to hand out: status -1 with the limit
// text.
const char* const kFull = "-1:データ登録の上限に達しました";

TEST_F(PartnerIdsTest, EachTableNumbersFromItsBaseDigits) {
    struct Case {
        const char* what;
        int cd, eb;
        std::function<void()> rows;
        const char *careMane, *facilities, *consultants, *doctors;
    };
    // The empty-table rows show the start value as cd × 1000000 + eb × 10000, e.g. 1-1 gives
    // 1010000 and 12-3 gives 12030000. A base therefore owns the serials 0001 to 9999 above it.
    const Case cases[] = {
        {"empty tables, base 1-1: the start value", 1, 1, [] {}, "0:1010000", "0:1010000",
         "0:1010000", "0:1010000"},
        {"empty tables, base 12-3", 12, 3, [] {}, "0:12030000", "0:12030000", "0:12030000",
         "0:12030000"},
        {"serials 1 to 5 of base 12-3", 12, 3,
         [&] {
             for (const char* t : {"CAREMANE", "SISETSU", "SOUDAN", "DOCTOR"})
                 ids(t, 12, 3, 12030001, 12030005);
         },
         "0:12030005", "0:12030005", "0:12030005", "0:12030005"},
        {"another base's ids: facilities and doctors follow the whole table", 1, 1,
         [&] {
             // The rows are stored at base 12-3 while the current base is 1-1. Care managers and
             // consultants still answer 1010000 from their own base prefix, whereas facilities and
             // doctors answer the whole table's 12030002.
             for (const char* t : {"CAREMANE", "SISETSU", "SOUDAN", "DOCTOR"})
                 ids(t, 12, 3, 12030001, 12030002);
         },
         "0:1010000", "0:12030002", "0:1010000", "0:12030002"},
        {"a care manager of the base whose id lacks the base prefix is ignored", 1, 1,
         [&] {
             // Of the ids 55, 1010001–1010003 and 2000000, only the three that fall within
             // 1010000–1019999 count. So 1010003 is expected, although 2000000 is larger.
             ids("CAREMANE", 1, 1, 55, 55);
             ids("CAREMANE", 1, 1, 1010001, 1010003);
             ids("CAREMANE", 1, 1, 2000000, 2000000);
         },
         "0:1010003", "0:1010000", "0:1010000", "0:1010000"},
        {"doctor keys 9, 10, 12 compare as numbers", 1, 1, [&] { ids("DOCTOR", 1, 1, 9, 12, 11); },
         "0:1010000", "0:1010000", "0:1010000", "0:12"},
        {"a full range, but one number free (care managers do not search)", 1, 1,
         [&] {
             // With 1010500 missing from a full range, consultants and doctors answer 1010499, the
             // number just below the free one, so the caller's +1 lands on it. Care managers
             // answer kFull. SISETSU gets no rows here, so facilities stay at 1010000.
             for (const char* t : {"CAREMANE", "SOUDAN", "DOCTOR"})
                 ids(t, 1, 1, 1010001, 1019999, 1010500);
         },
         kFull, "0:1010000", "0:1010499", "0:1010499"},
        {"a full range whose first serials are free", 1, 1,
         [&] {
             // 1010001 and 1010002 are free, and the searching tables answer 1010000, whose +1 is
             // the first free serial.
             for (const char* t : {"CAREMANE", "SOUDAN", "DOCTOR"}) ids(t, 1, 1, 1010003, 1019999);
         },
         kFull, "0:1010000", "0:1010000", "0:1010000"},
        {"every number of the range taken", 1, 1,
         [&] {
             // Facilities stay at "0:1010000" here only because no SISETSU rows are inserted in
             // this case.
             for (const char* t : {"CAREMANE", "SOUDAN", "DOCTOR"}) ids(t, 1, 1, 1010001, 1019999);
         },
         kFull, "0:1010000", kFull, kFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from four empty tables so that rows from an earlier case cannot raise
        // a maximum.
        for (const char* t : {"CAREMANE", "SISETSU", "SOUDAN", "DOCTOR"})
            db.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        // iGetMaxIDNo takes the current base from these globals, as the expectations per case
        // show. The rows are inserted after the globals are set, with their base passed
        // explicitly.
        gKyotenCd = static_cast<int16_t>(c.cd);
        gKyotenEb = static_cast<int16_t>(c.eb);
        c.rows();
        EXPECT_EQ(maxOf("CAREMANE"), QString::fromUtf8(c.careMane));
        EXPECT_EQ(maxOf("SISETSU"), QString::fromUtf8(c.facilities));
        EXPECT_EQ(maxOf("SOUDAN"), QString::fromUtf8(c.consultants));
        EXPECT_EQ(maxOf("DOCTOR"), QString::fromUtf8(c.doctors));
    }
}

// The first facility, inserted at base 12-3, takes serial 1 of 12-3; the next, inserted at
// base 1-1, takes serial 2 of 12-3: the whole table's highest id + 1.
TEST_F(PartnerIdsTest, FacilitiesNumberAcrossBases) {
    for (auto [cd, eb, expected] : {std::tuple{12, 3, 12030001}, {1, 1, 12030002}}) {
        gKyotenCd = static_cast<int16_t>(cd);
        gKyotenEb = static_cast<int16_t>(eb);
        int32_t max = 0;
        // The caller's side of the numbering: read the maximum, then store it + 1 as the new
        // record's id.
        ASSERT_EQ(facility.iGetMaxIDNo(max), 0);
        cD_SISETSU f;
        f.nIDNo(max + 1);
        ASSERT_EQ(facility.iDataInsert(&f, 0), 0) << facility.sErrMsg().toStdString();
        EXPECT_EQ(f.nIDNo(), expected);
    }
    // The second row keeps base 1-1 in its base columns even though its id carries the 12-3
    // prefix.
    EXPECT_EQ(texts("SELECT iKyotenCd, iKyotenEb, nIDNo FROM SISETSU ORDER BY nIDNo"),
              (QStringList{"12|3|12030001", "1|1|12030002"}));
}

// A key that is no number stops the server: the doctor numbering fails with its text.
TEST_F(PartnerIdsTest, ADoctorKeyThatIsNoNumberFailsTheNumbering) {
    ids("DOCTOR", 1, 1, 1010001, 1010002);
    // The "A-1" row is inserted without base columns, yet it still breaks the numbering because
    // the server converts every stored key.
    db.insert("DOCTOR", {{"cIDno", "A-1"}});
    EXPECT_TRUE(maxOf("DOCTOR").startsWith(u"-1:")) << maxOf("DOCTOR").toStdString();
    // The failure text carries the server's own conversion message. Note that maxOf runs the
    // numbering again for the streamed message at 154.
    EXPECT_TRUE(doctor.sErrMsg().contains(u"Error converting data type varchar to numeric."))
        << doctor.sErrMsg().toStdString();
}

}  // namespace
