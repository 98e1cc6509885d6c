// T-SQL statements in, rows out: each construct the programs use, run through the
// translator and the registered functions on an in-memory SQLite database.

#include "platform/db/sqlite/tsql/tsql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

#include "platform/db/sqlite/tsql/catalog.h"
#include "platform/sys/clock.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

namespace {

using db::tsql::translate;

const char* kFixture = R"(
CREATE TABLE RIYOUSHA (iKyotenCd SMALLINT, iKyotenEb SMALLINT, nIDNo INT, cName NVARCHAR(40), cNameKana NVARCHAR(40),
  iSejutsuKubun SMALLINT, iKaigoLv SMALLINT, tExpireDay DATE, iPtype SMALLINT, iPtype2 SMALLINT, iGyoumuUmu SMALLINT,
  cByoumei NVARCHAR(100), cMasByoumei NVARCHAR(100), tUpDateTime DATETIME);
INSERT INTO RIYOUSHA VALUES
  (1,1,101,'山田太郎','ﾔﾏﾀﾞﾀﾛｳ',0,2,NULL,10,NULL,3,'腰痛',NULL,'2024/03/01 10:00:00'),
  (1,1,102,'ｻﾄｳ 花子','サトウハナコ',0,2,'2024/04/01',11,20,3,'膝痛','  ','2024/03/02 11:00:00'),
  (1,1,103,'Smith','スミス',1,2,'2024/05/15',12,NULL,1,NULL,'','2024/03/03 12:00:00'),
  (1,1,1201,'鈴木','スズキ',0,1,NULL,10,NULL,3,'肩','既存',NULL),
  (2,1,101,'他拠点','タキョテン',0,2,NULL,10,NULL,3,'腰',NULL,NULL);
CREATE TABLE RIYOUSHA_SUB (iKyotenCd SMALLINT, iKyotenEb SMALLINT, nIDNo INT, iRiyouHokenKbn SMALLINT,
  iRiyouJoseiUmu SMALLINT, cSonotaComment NVARCHAR(100), iCareCd INT);
INSERT INTO RIYOUSHA_SUB VALUES (1,1,101,1,0,NULL,5),(1,1,102,3,1,'既存の記入',0),(1,1,103,2,0,'',5),(2,1,101,1,0,NULL,5);
CREATE TABLE SHINSEISYO (nIDNo INT, iPrintType SMALLINT, cFileName NVARCHAR(100), cDispName NVARCHAR(100));
INSERT INTO SHINSEISYO VALUES (10,0,'H22@kaigo.rpt','旧介護'),(11,0,'R02@iryo.rpt','旧医療'),(12,0,'R06@other.rpt','R6その他'),
  (20,0,'R06@kaigo.rpt','R6介護 旧'),(21,0,'R06@kaigo.rpt','R6介護'),(22,0,'r06@IRYO.rpt','R6医療'),(30,1,'R06@kaigo.rpt','印刷1');
CREATE TABLE DOCTOR (cIDno NVARCHAR(10), cName NVARCHAR(20));
INSERT INTO DOCTOR VALUES ('10','B'),('9','A'),(' 11','C');
CREATE TABLE ACCNUMBER (iMaxNumber INT, iHaitaFlg SMALLINT);
INSERT INTO ACCNUMBER VALUES (240000007, 0), (230000100, 0);
CREATE TABLE FEE (cStartDate VARCHAR(10), cEndDate VARCHAR(10), nKingaku INT);
INSERT INTO FEE VALUES ('2023/04/01','2024/03/31',100),('2024/04/01','2099/12/31',120);
CREATE TABLE WORDS (cWord NVARCHAR(20), bData VARBINARY(10));
INSERT INTO WORDS (cWord) VALUES ('abc'),('ABC'),('ａｂｃ'),('ｱｲ'),('あい'),('x');
)";

class TsqlTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        db::tsql::registerFunctions(db_);
        ASSERT_EQ(sqlite3_exec(db_, kFixture, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
        sqlite3_exec(db_,
                     "ATTACH ':memory:' AS Central; CREATE TABLE Central.ACC (n INT); INSERT INTO "
                     "Central.ACC VALUES (7);",
                     nullptr, nullptr, nullptr);
        sys::setClock([] { return QDateTime(QDate(2024, 4, 15), QTime(13, 45, 30)); });
    }
    void TearDown() override {
        sys::setClock({});
        sqlite3_close(db_);
    }

    // Rows as "a|b;c|d", NULL as "NULL"; an error as "ERROR: ...".
    QString run(const QString& tsql, const std::vector<QVariant>& params = {}) {
        db::tsql::SqliteCatalog schema(db_);
        const db::tsql::Translation t = translate(tsql, schema);
        if (!t.ok()) return QStringLiteral("TRANSLATE: ") + t.error;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = t.sql.toUtf8();
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return QStringLiteral("PREPARE: ") + QString::fromUtf8(sqlite3_errmsg(db_)) +
                   QStringLiteral(" in ") + t.sql;
        for (size_t i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            if (v.isNull())
                sqlite3_bind_null(st, int(i + 1));
            else if (v.typeId() == QMetaType::Int)
                sqlite3_bind_int(st, int(i + 1), v.toInt());
            else {
                const QByteArray b = v.toString().toUtf8();
                sqlite3_bind_text(st, int(i + 1), b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
        }
        QStringList rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                cells << (sqlite3_column_type(st, c) == SQLITE_NULL
                              ? QStringLiteral("NULL")
                              : QString::fromUtf8(
                                    reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
            }
            rows << cells.join(u'|');
        }
        QString result = rows.join(u';');
        if (rc != SQLITE_DONE)
            result = QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return result;
    }
    QString raw(const char* sql) {
        QString out;
        sqlite3_exec(
            db_, sql,
            [](void* p, int n, char** v, char**) {
                auto* o = static_cast<QString*>(p);
                QStringList cells;
                for (int i = 0; i < n; ++i)
                    cells << (v[i] ? QString::fromUtf8(v[i]) : QStringLiteral("NULL"));
                if (!o->isEmpty()) *o += u';';
                *o += cells.join(u'|');
                return 0;
            },
            &out, nullptr);
        return out;
    }
    sqlite3* db_ = nullptr;
};

struct Case {
    const char* tsql;
    const char* rows;
};

void runCases(TsqlTest* t, QString (TsqlTest::*run)(const QString&, const std::vector<QVariant>&),
              std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        EXPECT_EQ((t->*run)(QString::fromUtf8(c.tsql), {}), QString::fromUtf8(c.rows)) << c.tsql;
    }
}

#define CASES(...) runCases(this, &TsqlTest::run, {__VA_ARGS__})

TEST_F(TsqlTest, TextComparesUnderTheJapaneseCaseInsensitiveCollation) {
    CASES({"SELECT CASE WHEN 'abc' = 'ABC  ' THEN 1 ELSE 0 END", "1"},
          {"SELECT CASE WHEN 'ＡＢＣ' = 'abc' THEN 1 ELSE 0 END", "1"},
          {"SELECT CASE WHEN 'ｱｲｳ' = 'あいう' THEN 1 ELSE 0 END", "1"},
          {"SELECT CASE WHEN 'ｶﾞｯｺｳ' = 'ガッコウ' THEN 1 ELSE 0 END", "1"},
          {"SELECT CASE WHEN 'a' < 'B' THEN 1 ELSE 0 END", "1"},
          {"SELECT CASE WHEN 'abc' <> 'abd' THEN 1 ELSE 0 END", "1"},
          {"SELECT COUNT(*) FROM WORDS WHERE cWord = 'ABC'", "3"},
          {"SELECT COUNT(*) FROM WORDS WHERE cWord IN ('ＡＢＣ', 'X')", "4"},
          {"SELECT COUNT(*) FROM (SELECT DISTINCT cWord FROM WORDS) d", "3"},
          {"SELECT COUNT(*) FROM WORDS GROUP BY cWord ORDER BY COUNT(*) DESC", "3;2;1"},
          {"SELECT COUNT(*) FROM (SELECT 'a' AS x UNION SELECT 'A') u", "1"},
          {"SELECT COUNT(*) FROM WORDS WHERE cWord LIKE '[a-z]%'", "4"},
          {"SELECT x FROM (SELECT 'b' AS x UNION ALL SELECT 'A' UNION ALL SELECT 'C') t ORDER BY x",
           "A;b;C"},
          {"SELECT x FROM (SELECT 'b' AS x UNION ALL SELECT 'A' UNION ALL SELECT 'C') t ORDER BY x "
           "DESC",
           "C;b;A"});
}

TEST_F(TsqlTest, LikeUsesTsqlPatterns) {
    CASES(
        {"SELECT CASE WHEN 'abc' LIKE 'A%' THEN 1 ELSE 0 END", "1"},
        {"SELECT CASE WHEN 'abc ' LIKE 'abc' THEN 1 ELSE 0 END", "0"},
        {"SELECT CASE WHEN 'b' LIKE '[a-c]' THEN 1 ELSE 0 END", "1"},
        {"SELECT CASE WHEN 'd' LIKE '[^a-c]' THEN 1 ELSE 0 END", "1"},
        {"SELECT CASE WHEN 'b' LIKE '[^abc]' THEN 1 ELSE 0 END", "0"},
        {"SELECT CASE WHEN '50%' LIKE '50[%]' THEN 1 ELSE 0 END", "1"},
        {"SELECT CASE WHEN '505' LIKE '50[%]' THEN 1 ELSE 0 END", "0"},
        {"SELECT CASE WHEN 'a_b' LIKE 'a[_]b' THEN 1 ELSE 0 END", "1"},
        {"SELECT CASE WHEN 'axb' LIKE 'a[_]b' THEN 1 ELSE 0 END", "0"},
        {"SELECT CASE WHEN 'a[b' LIKE 'a[[]b' THEN 1 ELSE 0 END", "1"},
        {"SELECT CASE WHEN '10%' LIKE '10!%' ESCAPE '!' THEN 1 ELSE 0 END", "1"},
        {"SELECT nIDNo FROM RIYOUSHA WHERE cNameKana LIKE N'%やまだ%'", "101"},
        {"SELECT nIDNo FROM RIYOUSHA WHERE iKyotenCd = 1 AND cName NOT LIKE '%smi%' ORDER BY nIDNo",
         "101;102;1201"});
}

TEST_F(TsqlTest, PlusJoinsTextAndAddsNumbers) {
    CASES({"SELECT 'a' + 'b'", "ab"}, {"SELECT 1 + 2", "3"}, {"SELECT '1' + 2", "3"},
          {"SELECT NULL + 'a'", "NULL"},
          {"SELECT cName + N'さん' FROM RIYOUSHA WHERE nIDNo = 103", "Smithさん"},
          {"SELECT nIDNo + '1' FROM RIYOUSHA WHERE nIDNo = 103", "104"},
          {"SELECT cByoumei + '/' FROM RIYOUSHA WHERE nIDNo = 103", "NULL"},
          {"SELECT 'a' + 1",
           "ERROR: Conversion failed when converting the varchar value 'a' to data type int."},
          {"SELECT 7 / 2, 7 % 3, -7 / 2", "3|1|-3"},
          {"SELECT iMaxNumber / 10000000 FROM ACCNUMBER ORDER BY 1", "23;24"});
}

TEST_F(TsqlTest, TextFunctions) {
    CASES({"SELECT LEN('ab  '), LEN(''), LEN(NULL), LEN(12345)", "2|0|NULL|5"},
          {"SELECT LEFT('abcdef', 3), RIGHT('abcdef', 2), LEFT(1201, 2)", "abc|ef|12"},
          {"SELECT SUBSTRING('abc', 0, 2), SUBSTRING('abcdef', 2, 3), SUBSTRING('abc', 5, 1)",
           "a|bcd|"},
          {"SELECT REPLACE(REPLACE('H22@R02@x.rpt', 'h22@', ''), 'R02@', '')", "x.rpt"},
          {"SELECT REPLACE('aXbxcX', 'x', N'ー'), REPLACE('R06@R06@', 'r06@', ''), REPLACE('abc', "
           "'abcd', 'z')",
           "aーbーcー||abc"},
          {"SELECT REPLACE(N'Ｒ06@form', 'r06@', ''), REPLACE('R06@form', N'ｒ０６＠', 'x'), "
           "REPLACE(N'カナかな', N'か', 'k')",
           "form|xform|kナkな"},
          {"SELECT REPLACE(12312, 1, 'x'), REPLACE(1.5, '.', ','), REPLACE('ab', 'b', NULL)",
           "x23x2|1,5|NULL"},
          {"SELECT CHARINDEX('C', 'abcabc'), CHARINDEX('c', 'abcabc', 4), CHARINDEX('z', 'abc')",
           "3|6|0"},
          {"SELECT LTRIM('  a '), RTRIM(' a  ') + '|'", "a | a|"},
          {"SELECT UPPER('abc'), LOWER('ABC')", "ABC|abc"},
          {"SELECT ISNULL(NULL, 'x'), ISNULL(iPtype2, ''), COALESCE(NULL, NULL, 3) FROM RIYOUSHA "
           "WHERE nIDNo = 103",
           "x|0|3"},
          {"SELECT ABS(-3), ROUND(2.345, 2), ROUND(-2.5, 0)", "3|2.35|-3.0"},
          {"SELECT MAX(cWord), MIN(cWord), COUNT(DISTINCT cWord) FROM WORDS WHERE cWord <> 'x'",
           "ｱｲ|abc|2"});
}

TEST_F(TsqlTest, DateFunctionsAndConversions) {
    CASES(
        {"SELECT GETDATE()", "2024/04/15 13:45:30"},
        {"SELECT YEAR(GETDATE()), MONTH(GETDATE()), DAY(GETDATE())", "2024|4|15"},
        {"SELECT DATEADD(month, 1, '2024/01/31'), DATEADD(year, 1, '2024/2/29'), DATEADD(day, -1, "
         "'2024-03-01')",
         "2024/02/29 00:00:00|2025/02/28 00:00:00|2024/02/29 00:00:00"},
        {"SELECT DATEADD(month, 2, tExpireDay) FROM RIYOUSHA WHERE nIDNo = 102", "2024/06/01"},
        {"SELECT DATEDIFF(year, '2023/12/31', '2024/01/01'), DATEDIFF(month, '2024/01/31', "
         "'2024/02/01'),"
         " DATEDIFF(day, '2024/04/01 23:59:59', '2024/04/02 00:00:00'), DATEDIFF(week, "
         "'2024/04/06', '2024/04/07'),"
         " DATEDIFF(hour, '2024/04/01 10:59', '2024/04/01 11:00')",
         "1|1|1|1|1"},
        {"SELECT CONVERT(VARCHAR, tExpireDay, 111), CONVERT(VARCHAR, tExpireDay, 112), "
         "CONVERT(VARCHAR(10), GETDATE(), 111)"
         " FROM RIYOUSHA WHERE nIDNo = 102",
         "2024/04/01|20240401|2024/04/15"},
        {"SELECT CONVERT(VARCHAR, GETDATE(), 120), CONVERT(VARCHAR(7), GETDATE(), 111)",
         "2024-04-15 13:45:30|2024/04"},
        {"SELECT cast((cast(year(getdate()) as varchar(4))+'-'+cast(month(getdate()) as "
         "varchar(2))+'-1') as datetime)",
         "2024/04/01 00:00:00"},
        {"SELECT DATEADD(year, -1, DATEADD(month, 1, cast((cast(year(getdate()) as varchar(4))+'-'+"
         "cast(month(getdate()) as varchar(2))+'-1') as datetime))) AS tKirikaeFrom",
         "2023/05/01 00:00:00"},
        {"SELECT CAST('0012' AS NUMERIC(10)), CAST(12.7 AS INT), CAST(12 AS VARCHAR(5)) + 'x', "
         "CONVERT(INT, '42')",
         "12|12|12x|42"},
        {"SELECT CAST('abc' AS INT)",
         "ERROR: Conversion failed when converting the varchar value 'abc' to data type int."},
        {"SELECT CAST('2024/13/01' AS DATETIME)",
         "TRANSLATE: 日付の形式が正しくありません: '2024/13/01'"},
        {"SELECT CAST(cName AS DATETIME) FROM RIYOUSHA WHERE nIDNo = 103",
         "ERROR: Conversion failed when converting date and/or time from character string."});
}

TEST_F(TsqlTest, DatesCompareAsDatesWhateverTheSpelling) {
    CASES(
        {"SELECT nIDNo FROM RIYOUSHA WHERE tExpireDay = '2024/4/1'", "102"},
        {"SELECT nIDNo FROM RIYOUSHA WHERE tExpireDay = '2024-04-01'", "102"},
        {"SELECT nIDNo FROM RIYOUSHA WHERE tExpireDay = '20240401'", "102"},
        {"SELECT nIDNo FROM RIYOUSHA WHERE tExpireDay = CAST('2024/04/01' AS DATETIME)", "102"},
        {"SELECT nIDNo FROM RIYOUSHA WHERE tExpireDay < GETDATE() ", "102"},
        {"SELECT nIDNo FROM RIYOUSHA WHERE tExpireDay > GETDATE() AND tExpireDay < DATEADD(month, "
         "+2, GETDATE())",
         "103"},
        {"SELECT nIDNo FROM RIYOUSHA WHERE tExpireDay BETWEEN '2024/4/2' AND '2024/5/31'", "103"},
        {"SELECT nIDNo FROM RIYOUSHA WHERE tUpDateTime >= '2024/3/2' ORDER BY nIDNo", "102;103"},
        {"SELECT nIDNo FROM RIYOUSHA WHERE tExpireDay IN ('2024/5/15', '2024/4/1') ORDER BY nIDNo",
         "102;103"},
        {"SELECT nIDNo FROM RIYOUSHA WHERE tExpireDay = '2024/02/30'",
         "TRANSLATE: 日付の形式が正しくありません: '2024/02/30'"});
    EXPECT_EQ(run("SELECT nIDNo FROM RIYOUSHA WHERE tExpireDay >= ?", {QStringLiteral("2024/5/1")}),
              "103");
    // The ended-patients condition of the extraction: still in treatment, or ended this month or
    // later.
    EXPECT_EQ(
        run("SELECT nIDNo FROM RIYOUSHA WHERE iKyotenCd = 1 AND (tExpireDay IS NULL  OR tExpireDay "
            ">= '2024/04/15'"
            " OR ('2024/04' <= SUBSTRING(CONVERT(VARCHAR, tExpireDay, 111),1,7))) ORDER BY nIDNo"),
        "101;102;103;1201");
}

TEST_F(TsqlTest, NumbersAndTextConvertAsTheServerDoes) {
    CASES({"SELECT COUNT(*) FROM RIYOUSHA WHERE nIDNo = '101'", "2"},
          {"SELECT MAX(RIYOUSHA.nIDNo) AS nIDNo FROM RIYOUSHA WHERE iKyotenCd = 1 AND iKyotenEb = "
           "1 AND"
           " (CASE WHEN LEN(nIDNo) > 2 THEN LEFT(nIDNo, LEN(nIDNo) - 2) ELSE nIDNo END) = 12",
           "1201"},
          {"SELECT cName FROM DOCTOR ORDER BY CAST(cIDno AS NUMERIC(10))", "A;B;C"},
          {"SELECT cName FROM DOCTOR WHERE CAST(cIDno AS NUMERIC(10)) = 11", "C"},
          {"SELECT max(CAST(DOCTOR.cIDno AS NUMERIC(10))) as nIDNo FROM DOCTOR", "11"},
          {"SELECT top 1 CAST(DOCTOR.cIDno AS NUMERIC(10)) FROM DOCTOR ORDER BY CAST(DOCTOR.cIDno "
           "AS NUMERIC(10))",
           "9"},
          {"SELECT COUNT(*) FROM RIYOUSHA WHERE LEFT(nIDNo, 3) = '101'", "2"},
          {"SELECT SUM(nKingaku) FROM FEE WHERE SUBSTRING(CONVERT(VARCHAR, cStartDate, "
           "112),1,4)+SUBSTRING(CONVERT(VARCHAR, cStartDate, 112),6,2) <=   '202404'"
           " AND SUBSTRING(CONVERT(VARCHAR, cEndDate, 112),1,4)+SUBSTRING(CONVERT(VARCHAR, "
           "cEndDate, 112),6,2) >=   '202404'",
           "120"});
}

TEST_F(TsqlTest, NamesResolveWhateverTheirSpelling) {
    CASES({"SELECT [cName] FROM [RIYOUSHA] WHERE [nIDNo] = 103", "Smith"},
          {"SELECT ｃＮａｍｅ FROM ＲＩＹＯＵＳＨＡ WHERE ＮＩＤＮＯ = 103", "Smith"},
          {"SELECT r.CNAME AS [名前] FROM riyousha r WHERE r.nidno = 103", "Smith"},
          {"SELECT RIYOUSHA.* FROM RIYOUSHA WHERE nIDNo = 103 AND iKyotenCd = 1",
           "1|1|103|Smith|スミス|1|2|2024/05/15|12|NULL|1|NULL||2024/03/03 12:00:00"},
          {"SELECT n FROM Central.dbo.ACC", "7"}, {"SELECT a.n FROM Central..ACC a", "7"},
          {"-- comment\nSELECT /* block /* nested */ */ N'あ' AS x", "あ"},
          {"SELECT 0x4142", "AB"});
}

TEST_F(TsqlTest, SelectClauses) {
    CASES({"SELECT TOP 2 nIDNo FROM RIYOUSHA WHERE iKyotenCd = 1 ORDER BY nIDNo DESC", "1201;103"},
          {"SELECT DISTINCT iGyoumuUmu FROM RIYOUSHA ORDER BY iGyoumuUmu", "1;3"},
          {"SELECT iSejutsuKubun, COUNT(*) AS Cnt FROM RIYOUSHA GROUP BY iSejutsuKubun HAVING "
           "COUNT(*) > 1",
           "0|4"},
          {"SELECT r.nIDNo, s.iRiyouHokenKbn FROM RIYOUSHA r INNER JOIN RIYOUSHA_SUB s ON s.nIDNo "
           "= r.nIDNo"
           " AND s.iKyotenCd = r.iKyotenCd AND s.iKyotenEb = r.iKyotenEb WHERE r.iKyotenCd = 1 "
           "ORDER BY r.nIDNo",
           "101|1;102|3;103|2"},
          {"SELECT r.nIDNo, s.iRiyouHokenKbn FROM RIYOUSHA_SUB s RIGHT OUTER JOIN RIYOUSHA r ON "
           "s.nIDNo = r.nIDNo"
           " AND s.iKyotenCd = r.iKyotenCd WHERE r.iKyotenCd = 1 ORDER BY r.nIDNo",
           "101|1;102|3;103|2;1201|NULL"},
          {"SELECT nIDNo FROM RIYOUSHA r WHERE EXISTS (SELECT * FROM RIYOUSHA_SUB s WHERE s.nIDNo "
           "= r.nIDNo AND s.iCareCd = 5)"
           " AND r.iKyotenCd = 1 ORDER BY 1",
           "101;103"},
          {"SELECT nIDNo, (SELECT cDispName FROM SHINSEISYO WHERE SHINSEISYO.nIDNo = "
           "RIYOUSHA.iPtype) FROM RIYOUSHA"
           " WHERE nIDNo IN (SELECT nIDNo FROM RIYOUSHA_SUB WHERE iRiyouJoseiUmu = 1)",
           "102|旧医療"},
          {"SELECT nIDNo FROM RIYOUSHA WHERE iKyotenCd = 1 AND nIDNo NOT IN (101, 102) AND "
           "cByoumei IS NOT NULL",
           "1201"},
          {"SELECT nIDNo FROM RIYOUSHA WHERE iKyotenCd = 2 UNION ALL SELECT nIDNo FROM RIYOUSHA "
           "WHERE nIDNo = 103 ORDER BY nIDNo DESC",
           "103;101"},
          {"SELECT CASE iSejutsuKubun WHEN 0 THEN 'マッサージ' ELSE '鍼灸' END kind FROM RIYOUSHA "
           "WHERE nIDNo > 102 ORDER BY kind",
           "マッサージ;鍼灸"},
          {"SELECT Cnt = COUNT(nIDNo) FROM RIYOUSHA WHERE iKyotenCd = 1", "4"},
          {"SELECT nIDNo FROM RIYOUSHA WITH (NOLOCK) WHERE nIDNo BETWEEN 102 AND 1000 AND "
           "iKyotenCd = 1 ORDER BY nIDNo",
           "102;103"});
}

TEST_F(TsqlTest, ParametersKeepTheirOrder) {
    EXPECT_EQ(run("SELECT ? + ?", {QStringLiteral("a"), QStringLiteral("b")}), "ab");
    EXPECT_EQ(run("SELECT nIDNo FROM RIYOUSHA WHERE iKyotenCd = ? AND cName LIKE ?",
                  {1, QStringLiteral("%ｽﾐｽ%")}),
              "");
    EXPECT_EQ(run("SELECT nIDNo FROM RIYOUSHA WHERE iKyotenCd = ? AND cNameKana LIKE ?",
                  {1, QStringLiteral("%ｽﾐｽ%")}),
              "103");
}

TEST_F(TsqlTest, WritesNormaliseDatesAndConvertNumbers) {
    EXPECT_EQ(run("INSERT INTO RIYOUSHA (iKyotenCd, iKyotenEb, nIDNo, cName, tExpireDay, "
                  "tUpDateTime) VALUES (3, 1, '7', N'新規', '2024/4/1', GETDATE())"),
              "");
    EXPECT_EQ(raw("SELECT nIDNo, typeof(nIDNo), tExpireDay, tUpDateTime FROM RIYOUSHA WHERE "
                  "iKyotenCd = 3"),
              "7|integer|2024/04/01|2024/04/15 13:45:30");
    EXPECT_EQ(run("UPDATE RIYOUSHA SET tExpireDay = ?, tUpDateTime = GETDATE() WHERE iKyotenCd = 3",
                  {QStringLiteral("2024-5-6")}),
              "");
    EXPECT_EQ(raw("SELECT tExpireDay FROM RIYOUSHA WHERE iKyotenCd = 3"), "2024/05/06");
    EXPECT_EQ(run("INSERT WORDS (cWord, bData) VALUES ('bin', 0x00FF)"), "");
    EXPECT_EQ(raw("SELECT hex(bData) FROM WORDS WHERE cWord = 'bin'"), "00FF");
    EXPECT_EQ(run("DELETE FROM RIYOUSHA WHERE iKyotenCd = 3 AND cName = N'新規  '"), "");
    EXPECT_EQ(raw("SELECT COUNT(*) FROM RIYOUSHA WHERE iKyotenCd = 3"), "0");
    // The person-code counter finds the year's row by integer division.
    EXPECT_EQ(run("UPDATE ACCNUMBER SET iMaxNumber = 240000008 WHERE (iMaxNumber / 10000000) = 24"),
              "");
    EXPECT_EQ(raw("SELECT iMaxNumber FROM ACCNUMBER ORDER BY 1"), "230000100;240000008");
}

TEST_F(TsqlTest, UnsupportedSyntaxIsNamed) {
    CASES({"MERGE INTO RIYOUSHA USING x ON 1 = 1",
           "TRANSLATE: T-SQL の構文に対応していません: MERGE"},
          {"SELECT * INTO X FROM RIYOUSHA",
           "TRANSLATE: T-SQL の構文に対応していません: SELECT … INTO"},
          {"SELECT FOO(1)", "TRANSLATE: T-SQL の構文に対応していません: 関数 FOO"},
          {"WITH c AS (SELECT 1 AS a) SELECT a FROM c",
           "TRANSLATE: T-SQL の構文に対応していません: WITH"},
          {"SELECT TOP 10 PERCENT nIDNo FROM RIYOUSHA",
           "TRANSLATE: T-SQL の構文に対応していません: TOP … PERCENT"},
          {"EXEC sp_who", "TRANSLATE: T-SQL の構文に対応していません: EXEC"},
          {"SELECT 1; SELECT 2", "TRANSLATE: T-SQL の構文に対応していません: 複数の文"},
          {"SELECT * FROM RIYOUSHA CROSS APPLY x",
           "TRANSLATE: T-SQL の構文に対応していません: CROSS APPLY"},
          {"SELECT ROW_NUMBER() OVER (ORDER BY nIDNo) FROM RIYOUSHA",
           "TRANSLATE: T-SQL の構文に対応していません: OVER"},
          {"SELECT @x", "TRANSLATE: T-SQL の構文に対応していません: 変数 @x"},
          {"SELECT 'abc", "TRANSLATE: T-SQL の構文エラー: 文字列が閉じていません"},
          {"SELECT nIDNo FROM RIYOUSHA WHERE",
           "TRANSLATE: T-SQL の構文エラー: 文が途中で終わっています"},
          {"SELECT DATEADD(fortnight, 1, GETDATE())",
           "TRANSLATE: T-SQL の構文エラー: DATEADD の日付部分 'fortnight'"});
}

// ---- statements of the programs, end to end ----

QString extraction(const QString& extraConditions) {
    return QStringLiteral(
               "SELECT TR.iKyotenCd, TR.iKyotenEb, TR.nIDNo AS nRiyoushaID, TR.cName AS "
               "sRiyoushaName,"
               " TR.iSejutsuKubun AS iSejutsuKubun, TR.tExpireDay AS tExpireDay, "
               "r_sub.iRiyouHokenKbn AS iRiyouHokenKbn,"
               " CASE r_sub.iRiyouHokenKbn WHEN 1 THEN '後期高齢' WHEN 2 THEN '国民健康保険' WHEN "
               "3 THEN '社会保険'"
               " WHEN 4 THEN '協会けんぽ' WHEN 5 THEN 'その他' WHEN 6 THEN '生活保護' END AS "
               "sHokenKBNName,"
               " TR.iPtype AS nOldShosikiNo, SHINSEISYO_hon.cFileName AS sOldFileName, "
               "SHINSEISYO_hon.cDispName AS sOldShosikiName,"
               " SIN_R06_SUB.nIDNo AS nNewShosikiNo, SIN_R06_SUB.cDispName AS sNewShosikiName"
               " FROM RIYOUSHA AS TR"
               " LEFT OUTER JOIN RIYOUSHA_SUB r_sub ON TR.iKyotenCd = r_sub.iKyotenCd AND "
               "TR.iKyotenEb = r_sub.iKyotenEb AND TR.nIDNo = r_sub.nIDNo"
               " LEFT OUTER JOIN SHINSEISYO SHINSEISYO_hon ON SHINSEISYO_hon.iPrintType = 0 AND "
               "SHINSEISYO_hon.nIDNo = TR.iPtype"
               " LEFT OUTER JOIN (SELECT SIN_R06.nIDNo, SIN_R06.cFileName, SIN_R06.cDispName,"
               "   REPLACE(SIN_R06.cFileName,'R06@','') cReplaceFileName FROM SHINSEISYO SIN_R06"
               "   INNER JOIN (SELECT SIN_R06s.cFileName AS cFileName, MAX(SIN_R06s.nIDNo) AS "
               "nIDNo FROM SHINSEISYO SIN_R06s"
               "     WHERE SIN_R06s.iPrintType = 0 AND SIN_R06s.cFileName LIKE 'R06@%' GROUP BY "
               "SIN_R06s.cFileName) SIN_R06MAX"
               "   ON SIN_R06MAX.nIDNo = SIN_R06.nIDNo WHERE SIN_R06.iPrintType = 0) SIN_R06_SUB"
               " ON SIN_R06_SUB.cReplaceFileName = "
               "REPLACE(REPLACE(SHINSEISYO_hon.cFileName,'H22@',''),'R02@','')"
               " WHERE TR.nIDNo > 0 AND TR.iKyotenCd = 1 AND TR.iKyotenEb = 1 AND TR.iSejutsuKubun "
               "= 0 AND TR.iKaigoLv <> 1") +
           extraConditions + QStringLiteral(" ORDER BY TR.iKyotenCd, TR.iKyotenEb, TR.nIDNo");
}

TEST_F(TsqlTest, PelmarkExtractionProposesTheSuccessorForm) {
    EXPECT_EQ(run(extraction(QString())),
              "1|1|101|山田太郎|0|NULL|1|後期高齢|10|H22@kaigo.rpt|旧介護|21|R6介護;"
              "1|1|102|ｻﾄｳ 花子|0|2024/04/01|3|社会保険|11|R02@iryo.rpt|旧医療|22|R6医療");
    EXPECT_EQ(run(extraction(
                  QStringLiteral(" AND TR.cNameKana LIKE '%ヤマダ%' AND TR.tExpireDay IS NULL"))),
              "1|1|101|山田太郎|0|NULL|1|後期高齢|10|H22@kaigo.rpt|旧介護|21|R6介護");
    EXPECT_EQ(run(extraction(QStringLiteral(
                      " AND SHINSEISYO_hon.cFileName NOT LIKE 'R06%' AND TR.iPtype = 11")))
                  .section(u'|', 2, 2),
              "102");
}

TEST_F(TsqlTest, DunsoltBulkUpdatesThroughTheJoin) {
    // The other-answer text goes to patients of the base whose answer is 3 and whose field is
    // empty.
    EXPECT_EQ(run("UPDATE RIYOUSHA_SUB SET cSonotaComment = ? FROM RIYOUSHA_SUB INNER JOIN RIYOUSHA"
                  " ON RIYOUSHA_SUB.iKyotenCd = RIYOUSHA.iKyotenCd AND RIYOUSHA_SUB.iKyotenEb = "
                  "RIYOUSHA.iKyotenEb"
                  " AND RIYOUSHA_SUB.nIDNo = RIYOUSHA.nIDNo WHERE RIYOUSHA_SUB.iKyotenCd = 1 AND "
                  "RIYOUSHA_SUB.iKyotenEb = 1"
                  " AND RIYOUSHA.iGyoumuUmu = 3 AND (ISNULL(RIYOUSHA_SUB.cSonotaComment, '') = '')",
                  {QStringLiteral("交通事故's")}),
              "");
    EXPECT_EQ(
        raw("SELECT iKyotenCd, nIDNo, cSonotaComment FROM RIYOUSHA_SUB ORDER BY iKyotenCd, nIDNo"),
        "1|101|交通事故's;1|102|既存の記入;1|103|;2|101|NULL");
    // A value read from the joined table is taken from the matching row.
    EXPECT_EQ(
        run("UPDATE s SET s.cSonotaComment = r.cName FROM RIYOUSHA_SUB s JOIN RIYOUSHA r ON "
            "r.nIDNo = s.nIDNo"
            " AND r.iKyotenCd = s.iKyotenCd AND r.iKyotenEb = s.iKyotenEb WHERE s.iCareCd = ?",
            {5}),
        "");
    EXPECT_EQ(
        raw("SELECT iKyotenCd, nIDNo, cSonotaComment FROM RIYOUSHA_SUB ORDER BY iKyotenCd, nIDNo"),
        "1|101|山田太郎;1|102|既存の記入;1|103|Smith;2|101|他拠点");
    // The disease name is copied where the massage field is empty; blanks count as empty.
    EXPECT_EQ(run("UPDATE RIYOUSHA SET cMasByoumei = cByoumei WHERE iKyotenCd = 1 AND iKyotenEb = "
                  "1 AND iSejutsuKubun = 0"
                  " AND (cMasByoumei IS NULL OR cMasByoumei = '')"),
              "");
    EXPECT_EQ(raw("SELECT iKyotenCd, nIDNo, cMasByoumei FROM RIYOUSHA ORDER BY iKyotenCd, nIDNo"),
              "1|101|腰痛;1|102|膝痛;1|103|;1|1201|既存;2|101|NULL");
    // A partner change stamps the patients that name it.
    EXPECT_EQ(run("UPDATE RIYOUSHA SET RIYOUSHA.tUpDateTime = getdate() FROM RIYOUSHA LEFT JOIN "
                  "RIYOUSHA_SUB"
                  " ON RIYOUSHA.iKyotenCd = RIYOUSHA_SUB.iKyotenCd AND RIYOUSHA.iKyotenEb = "
                  "RIYOUSHA_SUB.iKyotenEb"
                  " AND RIYOUSHA.nIDNo = RIYOUSHA_SUB.nIDNo WHERE iCareCd = 0"),
              "");
    EXPECT_EQ(
        raw("SELECT iKyotenCd, nIDNo FROM RIYOUSHA WHERE tUpDateTime = '2024/04/15 13:45:30'"),
        "1|102");
}

TEST_F(TsqlTest, PickerSearchesMatchAnySpellingOfTheName) {
    CASES({"SELECT nIDNo, cName FROM RIYOUSHA WHERE iKyotenCd = 1 AND iKyotenEb = 1 AND cName LIKE "
           "'%サトウ%'",
           "102|ｻﾄｳ 花子"},
          {"SELECT nIDNo FROM RIYOUSHA WHERE iKyotenCd = 1 AND iKyotenEb = 1 AND cNameKana LIKE "
           "'%ｽｽﾞｷ%'",
           "1201"},
          {"SELECT nIDNo FROM RIYOUSHA WHERE iKyotenCd = 1 AND cName LIKE '%SMITH%' AND cNameKana "
           "LIKE '%すみす%'",
           "103"});
}

TEST(TsqlTranslation, IntegerJoinsStayPlainJoins) {
    struct Schema : db::tsql::SchemaInfo {
        std::optional<QString> columnType(const QString&, const QString& c) const override {
            return c.startsWith(u'n') || c.startsWith(u'i') ? QStringLiteral("INT")
                                                            : QStringLiteral("NVARCHAR(20)");
        }
        QStringList columns(const QString&) const override {
            return {QStringLiteral("nIDNo"), QStringLiteral("iKyotenCd"), QStringLiteral("cName")};
        }
        bool hasTable(const QString&) const override { return true; }
    } schema;
    const auto t = translate(QStringLiteral("SELECT a.cName FROM A a LEFT JOIN B b ON b.nIDNo = "
                                            "a.nIDNo AND b.iKyotenCd = a.iKyotenCd"),
                             schema);
    ASSERT_TRUE(t.ok()) << t.error.toStdString();
    EXPECT_TRUE(t.sql.contains(QStringLiteral("(\"b\".\"nIDNo\" = \"a\".\"nIDNo\")")))
        << t.sql.toStdString();
    EXPECT_FALSE(t.sql.contains(QStringLiteral("tsql_num"))) << t.sql.toStdString();
}

}  // namespace
