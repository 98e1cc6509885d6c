// The CSV export: field forms by column type, Null against empty, header and base name,
// the progress event, the two-query form, and files that are only replaced when whole.
#include "services/cls_JetDB2CSV.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include "foundation/cT_ADODB.h"
#include "platform/db/ado.h"
#include "platform/text/ansi.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/currency.h"
#include "report_programs.h"
#include "test_database.h"

using namespace servicestest;

namespace {

// fieldText is checked with bare values and no database: numbers, booleans and dates are written
// bare, texts and the bigint, tinyint and GUID types quoted with inner quotes doubled, and a Null
// of any type as an empty field.
TEST(CsvFieldForm, EachTypeCodeGivesItsForm) {
    struct Case {
        int32_t type;
        QVariant value;
        const char* field;
    };
    const QDateTime noon(QDate(2024, 4, 1), QTime(13, 5, 9));
    // Dates are written year/month/day with slashes; a timestamp at midnight gives the date alone,
    // and the type given as 134 writes its time with an unpadded hour.
    const std::vector<Case> cases = {
        {db::adSmallInt, QVariant(int(-12)), "-12"},
        {db::adInteger, QVariant(int(2147483647)), "2147483647"},
        {db::adSingle, QVariant(float(1.5f)), "1.5"},
        {db::adDouble, QVariant(0.1), "0.1"},
        {db::adDouble, QVariant(1e20), "1E+20"},
        {db::adDouble, QVariant(-2.5), "-2.5"},
        {db::adCurrency, QVariant::fromValue(vb::Currency::fromScaled(123450)), "12.345"},
        {db::adBoolean, QVariant(true), "True"},
        {db::adBoolean, QVariant(false), "False"},
        {db::adUnsignedTinyInt, QVariant(int(255)), "255"},
        {db::adDecimal, QVariant(12.25), "12.25"},
        {db::adNumeric, QVariant(3.0), "3"},
        {db::adDate, QVariant(noon), "2024/04/01 13:05:09"},
        {db::adDBDate, QVariant(QDate(2024, 4, 1)), "2024/04/01"},
        {134, QVariant(QTime(9, 0, 5)), "9:00:05"},
        {db::adDBTimeStamp, QVariant(QDateTime(QDate(2024, 12, 31), QTime(0, 0))), "2024/12/31"},
        {db::adDBTimeStamp, QVariant(noon), "2024/04/01 13:05:09"},
        {db::adVarChar, QVariant(QString("abc")), "\"abc\""},
        {db::adVarWChar, QVariant(QString("山\"田\"")), "\"山\"\"田\"\"\""},
        {db::adLongVarChar, QVariant(QString("a,b")), "\"a,b\""},
        {db::adLongVarWChar, QVariant(QString("x\r\ny")), "\"x\r\ny\""},
        {db::adChar, QVariant(QString("01  ")), "\"01  \""},
        {db::adWChar, QVariant(QString("")), "\"\""},
        {db::adBigInt, QVariant(qlonglong(9000000000LL)), "\"9000000000\""},
        {db::adTinyInt, QVariant(int(-3)), "\"-3\""},
        {db::adGUID, QVariant(QString("{0A}")), "\"{0A}\""},
        {db::adVarWChar, QVariant(int(5)), "\"5\""},
        // Formula characters are written as they are.
        {db::adVarWChar, QVariant(QString("=1+2")), "\"=1+2\""},
        // Null: an empty field whatever the type.
        {db::adVarWChar, QVariant(), ""},
        {db::adInteger, QVariant(QMetaType::fromType<int>()), ""},
        {db::adDBTimeStamp, QVariant(QMetaType::fromType<QDateTime>()), ""},
        // A text in a column typed as a number is quoted, so it cannot split the line.
        {db::adInteger, QVariant(QString("1,2")), "\"1,2\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cls_JetDB2CSV::fieldText(c.type, c.value), QString::fromUtf8(c.field))
            << "type " << c.type << " value " << c.value.toString().toStdString();
}

// Each test gets a fresh database with table T, one row of values and one of Nulls and empty
// texts, and a message-box script whose shown() list records each box.
class CsvExport : public ::testing::Test {
protected:
    void SetUp() override {
        db.exec(
            "CREATE TABLE T (s SMALLINT, i INT, b BIGINT, f FLOAT, m MONEY, n DECIMAL(10,2), "
            "flag BIT, t DATETIME, d DATE, c CHAR(4), v VARCHAR(10), w NVARCHAR(20), "
            "tx NTEXT, k TINYINT)");
        // The values cover each column type: x"y checks quote doubling and the BIGINT value needs
        // more than 32 bits.
        db.exec(
            "INSERT INTO T VALUES (1, 100, 5000000000, 1.5, 12.5, 3.25, 1, "
            "'2024/04/01 09:30:00', '2024/05/06', 'AB', 'x\"y', '山田', 'メモ', 7)");
        // Empty texts in v and w tell an empty string from the Null that fills every other column.
        db.exec(
            "INSERT INTO T VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "'', '', NULL, NULL)");
    }
    QString out(const QString& name = "out.csv") const { return db.folder() + "/" + name; }

    testsupport::TestDatabase db;
    ui::MsgBoxScript boxes;
};

TEST_F(CsvExport, ColumnsTakeTheAdoTypesOfTheirDeclaredTypes) {
    cls_JetDB2CSV x;
    int32_t n = -1;
    // iInitJ2C runs the query and puts its row count in n before anything is written; 0 means
    // success.
    ASSERT_EQ(
        x.iInitJ2C("SELECT s, i, b, f, m, n, flag, t, d, c, v, w, tx, k FROM T ORDER BY i DESC",
                   out(), n),
        0);
    EXPECT_EQ(n, 2);
    // true asks for a header line of quoted column names.
    ASSERT_EQ(x.iExecJ2C(true), 0) << x.CsErrStr.toStdString();
    const QStringList lines = crlfLines(out());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(
        lines[0],
        "\"s\",\"i\",\"b\",\"f\",\"m\",\"n\",\"flag\",\"t\",\"d\",\"c\",\"v\",\"w\",\"tx\",\"k\"");
    // The DATETIME is written with an unpadded hour (9:30:00), the BIGINT quoted as text, and the
    // CHAR(4) value as stored, AB with no padding.
    EXPECT_EQ(lines[1],
              "1,100,\"5000000000\",1.5,12.5,3.25,True,2024/04/01 9:30:00,2024/05/06,\"AB\","
              "\"x\"\"y\",\"山田\",\"メモ\",7");
    // Null gives an empty field, an empty text two quotes.
    EXPECT_EQ(lines[2], ",,,,,,,,,,\"\",\"\",,");
}

// Expression columns have no declared type. They take the type of their values as the
// engine reports it (from the first value that is not Null): whole numbers bare, other
// numbers bare, text quoted, a column of Nulls empty.
TEST_F(CsvExport, ExpressionColumnsFollowTheirValues) {
    db.exec("CREATE TABLE E (id INT, name NVARCHAR(10))");
    db.exec("INSERT INTO E VALUES (1, 'a'), (2, 'b,c')");
    cls_JetDB2CSV x;
    int32_t n = 0;
    // dbl holds whole numbers, q decimals, nm text whose comma stays inside quotes, z only Nulls,
    // and late is Null on the first row, so its type comes from the second row's 'x'.
    ASSERT_EQ(x.iInitJ2C("SELECT id * 2 AS dbl, id / 4.0 AS q, name + '!' AS nm, NULL AS z, "
                         "CASE WHEN id = 1 THEN NULL ELSE 'x' END AS late FROM E ORDER BY id",
                         out(), n),
              0)
        << boxes.shown().back().prompt.toStdString();
    // false leaves the header out, so the file holds data lines only.
    ASSERT_EQ(x.iExecJ2C(false), 0) << x.CsErrStr.toStdString();
    EXPECT_EQ(crlfLines(out()), (QStringList{"2,0.25,\"a!\",,", "4,0.5,\"b,c!\",,\"x\""}));
}

TEST_F(CsvExport, HeaderAndBaseName) {
    struct Case {
        const char* name;
        bool header;
        QString kyoten;
        QStringList lines;
    };
    // A base name that is not blank adds a quoted 拠点名 header column and is appended bare to each
    // data line; blanks alone count as none.
    const std::vector<Case> cases = {
        {"header, no base", true, "", {"\"i\",\"w\"", "100,\"山田\""}},
        {"blank base is none", true, "   ", {"\"i\",\"w\"", "100,\"山田\""}},
        {"base name bare at the end",
         true,
         "東 部",
         {"\"i\",\"w\",\"拠点名\"", "100,\"山田\",東 部"}},
        {"no header: first line is data", false, "本店", {"100,\"山田\",本店"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cls_JetDB2CSV x;
        int32_t n = 0;
        ASSERT_EQ(x.iInitJ2C("SELECT i, w FROM T WHERE i = 100", out(), n), 0);
        // nExecJ2C returns the number of data lines written, 1 here.
        EXPECT_EQ(x.nExecJ2C(c.header, c.kyoten), 1);
        EXPECT_EQ(crlfLines(out()), c.lines);
    }
}

TEST_F(CsvExport, FileIsCp932WithCrLfAndNoByteOrderMark) {
    cls_JetDB2CSV x;
    int32_t n = 0;
    ASSERT_EQ(x.iInitJ2C("SELECT w FROM T WHERE i = 100", out(), n), 0);
    ASSERT_EQ(x.iExecJ2C(true), 0);
    // The whole file is compared as bytes, so a byte order mark or LF-only line ends would fail.
    EXPECT_EQ(bytesOf(out()), text::toAnsi("\"w\"\r\n\"山田\"\r\n"));
}

TEST_F(CsvExport, ProgressEventAfterEachLine) {
    // Five more rows make seven in T, all of them selected.
    for (int k = 0; k < 5; ++k) db.exec("INSERT INTO T (i, w) VALUES (1, 'z')");
    cls_JetDB2CSV x;
    int32_t n = 0;
    ASSERT_EQ(x.iInitJ2C("SELECT i FROM T", out(), n), 0);
    EXPECT_EQ(n, 7);
    std::vector<int32_t> seen;
    QObject::connect(&x, &cls_JetDB2CSV::evtCnvProcessUp, [&](int32_t now) {
        seen.push_back(now);
        // The line is counted once it has been built, before the next row is read.
        EXPECT_EQ(now, static_cast<int32_t>(seen.size()));
    });
    EXPECT_EQ(x.nExecJ2C(true, ""), 7);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(CsvExport, EmptyResult) {
    for (bool header : {true, false}) {
        cls_JetDB2CSV x;
        int32_t n = -1;
        ASSERT_EQ(x.iInitJ2C("SELECT i, w FROM T WHERE i = -5", out(), n), 0);
        EXPECT_EQ(n, 0);
        int events = 0;
        QObject::connect(&x, &cls_JetDB2CSV::evtCnvProcessUp, [&](int32_t) { ++events; });
        // With no rows the header alone is written when asked for, and no progress event fires;
        // without a header the file is empty.
        EXPECT_EQ(x.iExecJ2C(header), 0);
        EXPECT_EQ(bytesOf(out()), header ? QByteArray("\"i\",\"w\"\r\n") : QByteArray());
        EXPECT_EQ(events, 0);
    }
}

TEST_F(CsvExport, TwoQueriesSideBySide) {
    db.exec("CREATE TABLE U (x INT, y NVARCHAR(5))");
    db.exec("INSERT INTO U VALUES (1, 'p'), (2, 'q'), (3, 'r')");
    cls_JetDB2CSV x;
    int32_t n = 0;
    // Each line joins a row of the first query with the same row of the second; the Null i sorts
    // last under DESC here.
    ASSERT_EQ(x.iInitJ2C_WSQL("SELECT i, w FROM T ORDER BY i DESC", "SELECT y FROM U ORDER BY x",
                              out(), n),
              0);
    EXPECT_EQ(n, 3);  // the count of the second query
    // Lines stop with the first query's two rows; the second query's third row 'r' is not written.
    EXPECT_EQ(x.nExecJ2C_WSQL(true), 2);
    EXPECT_EQ(crlfLines(out()),
              (QStringList{"\"i\",\"w\",\"y\"", "100,\"山田\",\"p\"", ",\"\",\"q\""}));
}

// A failed export leaves an existing file as it was.
TEST_F(CsvExport, FailedExportKeepsTheOldFile) {
    struct Case {
        const char* name;
        QString sql1, sql2;
        const char* err;
    };
    QStringList many;
    // 258 columns, the "too many columns" case, fail with (9).
    for (int i = 0; i < 258; ++i) many << QString("i AS c%1").arg(i);
    const std::vector<Case> cases = {
        {"second result shorter", "SELECT i FROM T", "SELECT i FROM T WHERE i = 100", "(3021)"},
        {"too many columns", "SELECT " + many.join(", ") + " FROM T", "", "(9)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old file is written again in each round so each case starts from the same content.
        db.programFolder()->write("out.csv", "old\r\n");
        cls_JetDB2CSV x;
        int32_t n = 0;
        if (c.sql2.isEmpty()) {
            ASSERT_EQ(x.iInitJ2C(c.sql1, out(), n), 0);
            EXPECT_EQ(x.nExecJ2C(false, ""), -1);
        } else {
            ASSERT_EQ(x.iInitJ2C_WSQL(c.sql1, c.sql2, out(), n), 0);
            EXPECT_EQ(x.nExecJ2C_WSQL(false), -1);
        }
        EXPECT_TRUE(x.CsErrStr.startsWith(c.err)) << x.CsErrStr.toStdString();
        EXPECT_EQ(bytesOf(out()), QByteArray("old\r\n"));
        // No other file whose name starts with out.csv is left beside it, hidden files included.
        EXPECT_EQ(QDir(db.folder()).entryList({"out.csv*"}, QDir::Files | QDir::Hidden),
                  QStringList{"out.csv"});
    }
    // These export failures report only through CsErrStr and -1, never a message box.
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CsvExport, MissingOutputFolderIsARunTimeFailure) {
    cls_JetDB2CSV x;
    int32_t n = 0;
    // Set-up succeeds; the missing folder matters only when the file is written.
    ASSERT_EQ(x.iInitJ2C("SELECT i FROM T", db.folder() + "/no/such/out.csv", n), 0);
    EXPECT_EQ(x.iExecJ2C(true), -1);
    EXPECT_EQ(x.CsErrStr, "(76)パスが見つかりません。");
    EXPECT_TRUE(boxes.shown().empty());
}

// With one query a set-up failure shows one critical box starting with the method name and leaves
// CsErrStr empty; the same failure in the two-query set-up shows no box, so the count stays at
// one.
TEST_F(CsvExport, SetUpFailuresOfOneQueryAreShownOfTwoQueriesSilent) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString sql;
        const char* detail;
    };
    auto* pf = db.programFolder();
    const std::vector<Case> cases = {
        {"no adodb.ini", [&] { QFile::remove(pf->file("adodb.ini")); }, "SELECT i FROM T",
         "指定されたIni（"},
        {"empty connection string", [&] { pf->writeAdodbIni("   "); }, "SELECT i FROM T",
         "接続文字列取得できません。"},
        {"database missing", [&] { pf->writeAdodbIni("Provider=SQLite;Data Source=nothing.db"); },
         "SELECT i FROM T", ""},
        {"bad statement", [] {}, "SELECT nosuch FROM T", "SQL=SELECT nosuch FROM T"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restores a working connection file first, then breaks one thing.
        pf->writeAdodbIni(db.connectionString());
        c.prepare();
        boxes.clear();
        {
            cls_JetDB2CSV x;
            int32_t n = 0;
            EXPECT_EQ(x.iInitJ2C(c.sql, out(), n), -1);
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_TRUE(boxes.shown()[0].prompt.startsWith("iInitJ2C() でエラー\r\n"));
            EXPECT_TRUE(boxes.shown()[0].prompt.contains(QString::fromUtf8(c.detail)));
            EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
            EXPECT_TRUE(x.CsErrStr.isEmpty());
            // iEndJ2C still returns 0 after a failed set-up.
            EXPECT_EQ(x.iEndJ2C(), 0);
        }  // released after a failed set-up
        cls_JetDB2CSV y;
        int32_t n = 0;
        EXPECT_EQ(y.iInitJ2C_WSQL("SELECT i FROM T", c.sql, out(), n), -1);
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
}

}  // namespace
