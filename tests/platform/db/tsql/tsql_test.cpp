// T-SQL statements in, rows or the server's error out: each construct the programs use, run
// through db::Connection and the embedded engine on a database built from schema/, with a
// few fixture tables for what the schema does not hold yet.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <string_view>
#include <vector>

#include "platform/db/ado.h"
#include "platform/db/sqlite/sqlite_engine.h"
#include "platform/sys/clock.h"
#include "platform/vb/runtime_error.h"
#include "test_database.h"

// gtest picks up this overload for QString, so a failed EXPECT_EQ prints the text itself instead
// of raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

namespace {

// Tables the statements below need that schema/ does not hold (yet): created only when
// missing, filled through TestDatabase::insert so that key columns a later schema adds are
// filled too.
const char* kFixtureDdl = R"(
CREATE TABLE IF NOT EXISTS DOCTOR (iKyotenCd SMALLINT, iKyotenEb SMALLINT, cIDno NVARCHAR(10), cName NVARCHAR(20));
CREATE TABLE IF NOT EXISTS ACCNUMBER (iMaxNumber INT, iHaitaFlg SMALLINT);
CREATE TABLE IF NOT EXISTS DOUIKIROKU (iKyotenCd SMALLINT, iKyotenEb SMALLINT, nIDNo INT, tDouiYM NVARCHAR(7),
  iDouiNo SMALLINT, tDouiDay1 DATETIME, tDouiDay2 DATETIME);
CREATE TABLE FIXTURE_FEE (cStartDate NVARCHAR(10), cEndDate NVARCHAR(10), nKingaku INT);
CREATE TABLE FIXTURE_WORDS (cWord NVARCHAR(20), bData VARBINARY(10), nAmount NUMERIC(10, 2));
CREATE TABLE FIXTURE_KANA (ナマエ NVARCHAR(20), ｶﾅ NVARCHAR(20));
CREATE TABLE FIXTURE_DATES (nID INT, dDay DATE, tStamp DATETIME);
CREATE TABLE FIXTURE_WHOLE (nID INT, nInt INT, iSmall SMALLINT, bTiny TINYINT);
)";

// Every case runs both ways: with simple parameterisation (the literals bound into the
// statement's shape) and with each text translated as it is written. Both give the same rows
// and the same errors.
class Tsql : public ::testing::TestWithParam<bool> {
public:
    // Parameterisation is switched through a free function, not on the connection, so the setting
    // outlives the test. Setting it back to true keeps a later test from starting in the AsWritten
    // mode.
    void TearDown() override { db::sqlite::setSimpleParameterization(true); }
    // The order matters. The mode is set before any statement is translated, and the clock is
    // fixed before any GETDATE default is written. Both databases hold their tables and rows
    // before the connection opens.
    void SetUp() override {
        db::sqlite::setSimpleParameterization(GetParam());
        // Every expected GETDATE and CURRENT_TIMESTAMP value comes from this time. For example,
        // tExpireDay < GETDATE() matches only 102 (2024/04/01), because 103's 2024/05/15 is later.
        sys::setClock([] { return QDateTime(QDate(2024, 4, 15), QTime(13, 45, 30)); });
        db.exec(QString::fromUtf8(kFixtureDdl));
        // nIDNo 101 exists at base 1 and at base 2, so a condition on nIDNo = 101 alone counts 2.
        // 101 and 1201 have no expiry date; 102 expires on 2024/04/01 and 103 on 2024/05/15.
        patient(1, 1, 101, "山田太郎", "ﾔﾏﾀﾞﾀﾛｳ", 0, 2, {}, 10, {}, 3, "腰痛", {},
                "2024/03/01 10:00:00");
        // 102's cMasByoumei holds two blanks and 103's holds an empty text. Both count as empty in
        // the "= ''" condition of the bulk update, because trailing blanks are ignored.
        patient(1, 1, 102, "ｻﾄｳ 花子", "サトウハナコ", 0, 2, "2024/04/01", 11, 20, 3, "膝痛", "  ",
                "2024/03/02 11:00:00");
        patient(1, 1, 103, "Smith", "スミス", 1, 2, "2024/05/15", 12, {}, 1, {}, "",
                "2024/03/03 12:00:00");
        // 1201 gets no RIYOUSHA_SUB row, so it appears with Null in the outer joins. Its id also
        // serves the LEFT(nIDNo, LEN(nIDNo) - 2) = 12 case.
        patient(1, 1, 1201, "鈴木", "スズキ", 0, 1, {}, 10, {}, 3, "肩", "既存", {});
        patient(2, 1, 101, "他拠点", "タキョテン", 0, 2, {}, 10, {}, 3, "腰", {}, {});
        // The condition names no base, so the staff columns are set on both rows with nIDNo 101.
        db.exec(QStringLiteral("UPDATE RIYOUSHA SET nTantou = 1, nTantou2 = 2 WHERE nIDNo = 101"));
        // iCareCd is 5 for 101 at both bases and for 103, and 0 for 102. Only 102 has
        // iRiyouJoseiUmu 1, which the IN-subquery case relies on.
        sub(1, 101, 1, 0, {}, 5);
        sub(1, 102, 3, 1, QStringLiteral("既存の記入"), 0);
        sub(1, 103, 2, 0, QStringLiteral(""), 5);
        sub(2, 101, 1, 0, {}, 5);
        // Form ids 10, 11 and 12 equal the patients' iPtype values, so the correlated subquery on
        // SHINSEISYO.nIDNo = RIYOUSHA.iPtype finds a display name.
        form(10, "H22@kaigo.rpt", "旧介護");
        form(11, "R02@iryo.rpt", "旧医療");
        form(12, "R06@other.rpt", "R6その他");
        form(20, "R06@kaigo.rpt", "R6介護 旧");
        form(21, "R06@kaigo.rpt", "R6介護");
        form(22, "r06@IRYO.rpt", "R6医療");
        form(30, "R06@kaigo.rpt", "印刷1", 1);
        staff(1, "担当一");
        staff(2, "担当二");
        // The keys are text: '10', '9' and ' 11'. Sorted as text, ' 11' would come first and '10'
        // before '9'. Cast to NUMERIC(10), they sort 9, 10, 11, which gives A;B;C, and the leading
        // blank converts without error.
        for (auto [id, name] : {std::pair{"10", "B"}, {"9", "A"}, {" 11", "C"}})
            db.insert(QStringLiteral("DOCTOR"),
                      {{QStringLiteral("iKyotenCd"), 1},
                       {QStringLiteral("iKyotenEb"), 1},
                       {QStringLiteral("cIDno"), QString::fromUtf8(id)},
                       {QStringLiteral("cName"), QString::fromUtf8(name)}});
        // Integer division by 10000000 turns 240000007 into 24 and 230000100 into 23. The counter
        // update and the division cases pick rows by this.
        for (int n : {240000007, 230000100})
            db.insert(QStringLiteral("ACCNUMBER"),
                      {{QStringLiteral("iMaxNumber"), n}, {QStringLiteral("iHaitaFlg"), 0}});
        // Under the collation 'abc', 'ABC' and the full-width 'ａｂｃ' are one value, the two kana
        // words are another, and 'x' is a third, so GROUP BY gives counts 3, 2 and 1. Only 'abc'
        // has an nAmount (1.5).
        db.exec(
            QStringLiteral("INSERT INTO FIXTURE_FEE VALUES "
                           "('2023/04/01','2024/03/31',100),('2024/04/01','2099/12/31',120);"
                           "INSERT INTO FIXTURE_WORDS (cWord, nAmount) VALUES ('abc', 1.5),('ABC', "
                           "NULL),('ａｂｃ', NULL),"
                           "('ｱｲ', NULL),('あい', NULL),('x', NULL);"
                           "INSERT INTO FIXTURE_KANA VALUES ('カナ列', 'かな');"));
        // A database of another site beside the main one, for three-part names.
        testsupport::TestDatabase central(db.folder(), QStringLiteral("Central.db"));
        // Central.db lies in the same folder as the main database, and its ACC table holds one row
        // (7). Three-part names such as Central.dbo.ACC and Central..ACC reach it.
        central.exec(QStringLiteral("CREATE TABLE ACC (n INT); INSERT INTO ACC VALUES (7);"));
        con.open(db.connectionString());
    }

    // Writes one RIYOUSHA row. An argument given as {} is an invalid QVariant and is inserted as
    // Null.
    void patient(int cd, int eb, int id, const char* name, const char* kana, int kind, int kaigo,
                 const QVariant& expire, int ptype, const QVariant& ptype2, int gyoumu,
                 const QVariant& byoumei, const QVariant& masByoumei, const QVariant& updated) {
        db.insert(QStringLiteral("RIYOUSHA"),
                  {{QStringLiteral("iKyotenCd"), cd},
                   {QStringLiteral("iKyotenEb"), eb},
                   {QStringLiteral("nIDNo"), id},
                   {QStringLiteral("cName"), QString::fromUtf8(name)},
                   {QStringLiteral("cNameKana"), QString::fromUtf8(kana)},
                   {QStringLiteral("iSejutsuKubun"), kind},
                   {QStringLiteral("iKaigoLv"), kaigo},
                   {QStringLiteral("tExpireDay"), expire},
                   {QStringLiteral("iPtype"), ptype},
                   {QStringLiteral("iPtype2"), ptype2},
                   {QStringLiteral("iGyoumuUmu"), gyoumu},
                   {QStringLiteral("cByoumei"), byoumei},
                   {QStringLiteral("cMasByoumei"), masByoumei},
                   {QStringLiteral("tUpDateTime"), updated}});
    }
    // Every patient-sub row is written with iKyotenEb 1, whatever the base code.
    void sub(int cd, int id, int hoken, int josei, const QVariant& comment, int care) {
        db.insert(QStringLiteral("RIYOUSHA_SUB"), {{QStringLiteral("iKyotenCd"), cd},
                                                   {QStringLiteral("iKyotenEb"), 1},
                                                   {QStringLiteral("nIDNo"), id},
                                                   {QStringLiteral("iRiyouHokenKbn"), hoken},
                                                   {QStringLiteral("iRiyouJoseiUmu"), josei},
                                                   {QStringLiteral("cSonotaComment"), comment},
                                                   {QStringLiteral("iCareCd"), care}});
    }
    // printType defaults to 0; only form 30 is written with 1.
    void form(int id, const char* file, const char* disp, int printType = 0) {
        db.insert(QStringLiteral("SHINSEISYO"),
                  {{QStringLiteral("nIDNo"), id},
                   {QStringLiteral("iPrintType"), printType},
                   {QStringLiteral("cFileName"), QString::fromUtf8(file)},
                   {QStringLiteral("cDispName"), QString::fromUtf8(disp)}});
    }
    // Every staff row belongs to base 1/1, which the staff join conditions on iKyotenCd rely on.
    void staff(int id, const char* name) {
        db.insert(QStringLiteral("STAFF"), {{QStringLiteral("iKyotenCd"), 1},
                                            {QStringLiteral("iKyotenEb"), 1},
                                            {QStringLiteral("nIDNo"), id},
                                            {QStringLiteral("cName"), QString::fromUtf8(name)}});
    }

    // Renders one value in the form the expected strings use. Dates appear as yyyy/MM/dd and
    // datetimes with seconds. Doubles use 15 significant digits, so 2.35 prints as "2.35". Byte
    // arrays are read as Latin-1, so 0x4142 prints as "AB", and booleans print as 1 or 0.
    static QString cell(const QVariant& v) {
        if (v.isNull()) return QStringLiteral("NULL");
        switch (v.typeId()) {
            case QMetaType::QDate:
                return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
            case QMetaType::QDateTime:
                return v.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
            case QMetaType::Double:
                return QString::number(v.toDouble(), 'g', 15);
            case QMetaType::QByteArray:
                return QString::fromLatin1(v.toByteArray());
            case QMetaType::Bool:
                return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
            default:
                return v.toString();
        }
    }

    // Rows as "a|b;c|d", Null as "NULL"; a failure as "ERROR: " and the provider's text.
    QString run(const QString& tsql, const db::Parameters& params = {}) {
        try {
            // Only the first six characters after trimming, upper-cased, are compared with SELECT.
            // A text that starts with '-' (a leading comment) is also read as a query. Anything
            // else, MERGE and WITH included, goes through execute, and a success returns an empty
            // string.
            const QString head = tsql.trimmed().left(6).toUpper();
            if (head != u"SELECT" && !tsql.trimmed().startsWith(u'-')) {
                // adExecuteNoRecords asks for no recordset. Failures come back as vb::RuntimeError
                // and are caught below.
                con.execute(tsql, nullptr, db::adExecuteNoRecords, params);
                return QString();
            }
            db::Recordset rs;
            // The parameters are bound in the order of the "?" marks; the ParametersKeepTheirOrder
            // test checks this.
            rs.open(tsql, con, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText, params);
            QStringList rows;
            // Each row becomes its cells joined with '|'.
            while (!rs.eof()) {
                QStringList cells;
                for (int c = 0; c < rs.fieldCount(); ++c) cells << cell(rs.value(c));
                rows << cells.join(u'|');
                rs.moveNext();
            }
            // A query with no rows also returns "", the same result a successful command returns.
            return rows.join(u';');
        } catch (const vb::RuntimeError& e) {
            // Only vb::RuntimeError becomes "ERROR: " plus its description; any other exception
            // escapes and fails the test.
            return QStringLiteral("ERROR: ") + e.description();
        }
    }
    // Stored values, read by SQLite itself.
    QString raw(const QString& sql) {
        // Reads through TestDatabase::rows, bypassing both the translation and the Connection.
        // This shows the stored form, such as typeof(...) = integer, hex bytes, or dates written
        // out in full.
        QStringList rows;
        for (const QVariantList& r : db.rows(sql)) {
            QStringList cells;
            for (const QVariant& v : r) cells << cell(v);
            rows << cells.join(u'|');
        }
        return rows.join(u';');
    }

    // The database each test runs against. The con member below is opened on it at the end of
    // SetUp.
    testsupport::TestDatabase db;
    db::Connection con;
};

// One statement and its expected result, both as UTF-8 text that is converted when the case runs.
struct Case {
    const char* tsql;
    const char* rows;
};

// EXPECT_EQ is used so that every case in the list still runs after one fails, and each failure
// names its statement. The macro supplies its own semicolon, so a test body can be just
// CASES(...).
#define CASES(...)                                                 \
    for (const Case& c : std::initializer_list<Case>{__VA_ARGS__}) \
        EXPECT_EQ(run(QString::fromUtf8(c.tsql)), QString::fromUtf8(c.rows)) << c.tsql;

// Each test in the suite runs twice: "Shapes" with parameterisation on (true) and "AsWritten" with
// it off (false).
INSTANTIATE_TEST_SUITE_P(BothWays, Tsql, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Shapes" : "AsWritten";
                         });

// Comparison ignores case, character width and hiragana/katakana, and "=" ignores trailing blanks,
// so 'abc' = 'ABC  ' holds. ORDER BY follows the same rules: a binary order would give A;C;b, but
// the expected order is A;b;C. LIKE '[a-z]%' counts 4 rows: the three forms of abc and x.
TEST_P(Tsql, TextComparesUnderTheJapaneseCaseInsensitiveCollation){
    CASES({"SELECT CASE WHEN 'abc' = 'ABC  ' THEN 1 ELSE 0 END", "1"},
          {"SELECT CASE WHEN 'ＡＢＣ' = 'abc' THEN 1 ELSE 0 END", "1"},
          {"SELECT CASE WHEN 'ｱｲｳ' = 'あいう' THEN 1 ELSE 0 END", "1"},
          {"SELECT CASE WHEN 'ｶﾞｯｺｳ' = 'ガッコウ' THEN 1 ELSE 0 END", "1"},
          {"SELECT CASE WHEN 'a' < 'B' THEN 1 ELSE 0 END", "1"},
          {"SELECT CASE WHEN 'abc' <> 'abd' THEN 1 ELSE 0 END", "1"},
          {"SELECT COUNT(*) FROM FIXTURE_WORDS WHERE cWord = 'ABC'", "3"},
          {"SELECT COUNT(*) FROM FIXTURE_WORDS WHERE cWord IN ('ＡＢＣ', 'X')", "4"},
          {"SELECT COUNT(*) FROM (SELECT DISTINCT cWord FROM FIXTURE_WORDS) d", "3"},
          {"SELECT COUNT(*) FROM FIXTURE_WORDS GROUP BY cWord ORDER BY COUNT(*) DESC", "3;2;1"},
          {"SELECT COUNT(*) FROM (SELECT 'a' AS x UNION SELECT 'A') u", "1"},
          {"SELECT COUNT(*) FROM FIXTURE_WORDS WHERE cWord LIKE '[a-z]%'", "4"},
          {"SELECT x FROM (SELECT 'b' AS x UNION ALL SELECT 'A' UNION ALL SELECT 'C') t ORDER BY x",
           "A;b;C"},
          {"SELECT x FROM (SELECT 'b' AS x UNION ALL SELECT 'A' UNION ALL SELECT 'C') t ORDER BY x "
           "DESC",
           "C;b;A"})}

// Unlike "=", LIKE does not ignore a trailing blank in the value, so 'abc ' LIKE 'abc' is 0.
// Brackets form character classes, [%], [_] and [[] match those characters themselves, and ESCAPE
// is honoured. Kana patterns match across hiragana, katakana and width, so a hiragana pattern
// finds 101's half-width reading.
TEST_P(Tsql, LikeUsesTsqlPatterns){CASES(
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
     "101;102;1201"},
    {"SELECT nIDNo, cName FROM RIYOUSHA WHERE iKyotenCd = 1 AND iKyotenEb = 1 AND cName LIKE "
     "'%サトウ%'",
     "102|ｻﾄｳ 花子"},
    {"SELECT nIDNo FROM RIYOUSHA WHERE iKyotenCd = 1 AND cName LIKE '%SMITH%' AND cNameKana "
     "LIKE '%すみす%'",
     "103"})}

// "+" joins when both sides are text and adds when one side is a number; then the text converts,
// so '1' + 2 is 3 and nIDNo + '1' for 103 is 104. A Null on either side gives Null. Integer
// division truncates toward zero: -7 / 2 is -3.
TEST_P(Tsql, PlusJoinsTextAndAddsNumbers){
    CASES({"SELECT 'a' + 'b'", "ab"}, {"SELECT 1 + 2", "3"}, {"SELECT '1' + 2", "3"},
          {"SELECT NULL + 'a'", "NULL"},
          {"SELECT cName + N'さん' FROM RIYOUSHA WHERE nIDNo = 103", "Smithさん"},
          {"SELECT nIDNo + '1' FROM RIYOUSHA WHERE nIDNo = 103", "104"},
          {"SELECT cByoumei + '/' FROM RIYOUSHA WHERE nIDNo = 103", "NULL"},
          {"SELECT 7 / 2, 7 % 3, -7 / 2", "3|1|-3"},
          // Divisors that are no literal go through the layer's own division.
          {"SELECT 7 / (1 + 1), -7 / (1 + 1), 7 % (1 + 1), 7.0 / (1 + 1), 7 / (2 * 1.0)",
           "3|-3|1|3.5|3.5"},
          // The quotient is whole before anything else meets it, not only where it is read.
          {"SELECT 7 / (1 + 1) * 2, CAST(7 / (1 + 1) AS FLOAT), -7 / (1 + 1) * 2, 7 / (1 + 1) + "
           "0.5",
           "6|3|-6|3.5"},
          {"SELECT nIDNo / (iKyotenCd + 1), nIDNo % (iKyotenCd + 1) FROM RIYOUSHA WHERE nIDNo = "
           "103",
           "51|1"},
          {"SELECT iMaxNumber / 10000000 FROM ACCNUMBER ORDER BY 1", "23;24"},
          // The fee tables' month filter: "+" joins the texts of SUBSTRING, it does not add.
          {"SELECT SUBSTRING(CONVERT(VARCHAR, cStartDate, 112),1,4)+SUBSTRING(CONVERT(VARCHAR, "
           "cStartDate, 112),6,2) FROM FIXTURE_FEE ORDER BY 1",
           "202304;202404"},
          {"SELECT SUM(nKingaku) FROM FIXTURE_FEE WHERE SUBSTRING(CONVERT(VARCHAR, cStartDate, "
           "112),1,4)+SUBSTRING(CONVERT(VARCHAR, cStartDate, 112),6,2) <=   '202404'"
           " AND SUBSTRING(CONVERT(VARCHAR, cEndDate, 112),1,4)+SUBSTRING(CONVERT(VARCHAR, "
           "cEndDate, 112),6,2) >=   '202404'",
           "120"})}

// LEN ignores trailing blanks ('ab  ' gives 2) and measures a number as text (12345 gives 5).
// SUBSTRING('abc', 0, 2) gives 'a', because position 0 uses up one of the two characters.
// ISNULL(iPtype2, '') takes the column's int type, so '' becomes 0. ROUND(-2.5, 0) rounds away
// from zero to -3.
TEST_P(Tsql, TextFunctions){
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
          {"SELECT ABS(-3), ROUND(2.345, 2), ROUND(-2.5, 0)", "3|2.35|-3"},
          {"SELECT MAX(cWord), MIN(cWord), COUNT(DISTINCT cWord) FROM FIXTURE_WORDS WHERE cWord <> "
           "'x'",
           "ｱｲ|abc|2"})}

// The functions a stored search condition or an export query may use.
TEST_P(Tsql, FunctionsOfStoredConditionsAndExports){CASES(
    {"SELECT IIF(nIDNo > 102, 'big', 'small') FROM RIYOUSHA WHERE iKyotenCd = 1 ORDER BY "
     "nIDNo",
     "small;small;big;big"},
    {"SELECT IIF(1 = 0, 1, 2.5), IIF(NULL = NULL, 'y', 'n')", "2.5|n"},
    {"SELECT CONCAT('a', NULL, 1, N'い'), CONCAT(tExpireDay, '|') FROM RIYOUSHA WHERE nIDNo = "
     "102",
     "a1い|Apr  1 2024 12:00AM|"},
    {"SELECT ISNUMERIC('12'), ISNUMERIC('1.5e3'), ISNUMERIC('abc'), ISNUMERIC(''), "
     "ISNUMERIC('$'), ISNUMERIC('1,000'), ISNUMERIC(NULL), ISNUMERIC(12)",
     "1|1|0|0|1|1|0|1"},
    {"SELECT FLOOR(2.7), FLOOR(-2.5), CEILING(2.1), CEILING(-2.5), FLOOR(7)", "2|-3|3|-2|7"},
    {"SELECT POWER(2, 10), POWER(2.0, -1), SIGN(-5), SIGN(0), SIGN(2.5)", "1024|0.5|-1|0|1"},
    {"SELECT DATENAME(month, '2024/04/01'), DATENAME(weekday, '2024/04/01'), DATENAME(year, "
     "'2024/04/01'), DATENAME(day, '2024/04/09')",
     "04|月曜日|2024|9"},
    {"SELECT '[' + SPACE(3) + ']', REPLICATE('ab', 3), REPLICATE('x', -1), SPACE(-1)",
     "[   ]|ababab|NULL|NULL"},
    {"SELECT STUFF('abcdef', 2, 3, 'XY'), STUFF('abc', 4, 1, 'z'), STUFF('abc', 1, 9, NULL)",
     "aXYef|NULL|"},
    {"SELECT PATINDEX('%[0-9]%', 'ab12'), PATINDEX('%ＢＣ%', 'abc'), PATINDEX('b%', 'abc'), "
     "PATINDEX('%z%', 'abc')",
     "3|2|0|0"},
    {"SELECT DATALENGTH('ab'), DATALENGTH(N'ab'), DATALENGTH('あ'), DATALENGTH(cName), "
     "DATALENGTH(nIDNo), DATALENGTH(tExpireDay), DATALENGTH(NULL) FROM RIYOUSHA WHERE nIDNo = "
     "103",
     "2|4|2|10|4|8|NULL"},
    {"SELECT EOMONTH('2024/02/10'), EOMONTH('2024/01/31', 1), EOMONTH(tExpireDay, -2) FROM "
     "RIYOUSHA WHERE nIDNo = 102",
     "2024/02/29|2024/02/29|2024/02/29"},
    {"SELECT TRY_CONVERT(INT, 'x'), TRY_CONVERT(INT, '42'), TRY_CONVERT(DATETIME, '2024/13/01'), "
     "TRY_CONVERT(DATE, '2024/4/1'), TRY_CONVERT(NUMERIC(10), '')",
     "NULL|42|NULL|2024/04/01|NULL"},
    {"SELECT CHAR(65), CHAR(177), CHAR(300), ASCII('A'), ASCII('ｱ'), ASCII(''), ASCII(NULL)",
     "A|ｱ|NULL|65|177|NULL|NULL"},
    {"SELECT ISDATE('2024/02/29'), ISDATE('2023/02/29'), ISDATE('abc'), ISDATE(NULL)", "1|0|0|0"},
    {"SELECT '[' + STR(123.456) + ']', '[' + STR(123.456, 8, 2) + ']', STR(123456, 3), "
     "STR(-2.5, 3)",
     "[       123]|[  123.46]|***| -3"},
    {"SELECT CURRENT_TIMESTAMP, YEAR(CURRENT_TIMESTAMP)", "2024/04/15 13:45:30|2024"},
    {"SELECT FORMAT(GETDATE(), 'yyyy')", "ERROR: T-SQL の構文に対応していません: 関数 FORMAT"})}

// DATEADD clamps to the end of the month: Jan 31 plus one month is 2024/02/29, and 2024/2/29 plus
// one year is 2025/02/28. DATEDIFF counts boundaries crossed, so one second across midnight is 1
// day, and Saturday 04/06 to Sunday 04/07 is 1 week. A literal that is no date fails with the
// layer's own message; 103's cName 'Smith' fails at run time with the server's message.
TEST_P(Tsql, DateFunctionsAndConversions){CASES(
    {"SELECT GETDATE()", "2024/04/15 13:45:30"},
    {"SELECT YEAR(GETDATE()), MONTH(GETDATE()), DAY(GETDATE())", "2024|4|15"},
    {"SELECT DATEADD(month, 1, '2024/01/31'), DATEADD(year, 1, '2024/2/29'), DATEADD(day, -1, "
     "'2024-03-01')",
     "2024/02/29 00:00:00|2025/02/28 00:00:00|2024/02/29 00:00:00"},
    {"SELECT DATEADD(month, 2, tExpireDay) FROM RIYOUSHA WHERE nIDNo = 102", "2024/06/01 00:00:00"},
    {"SELECT DATEDIFF(year, '2023/12/31', '2024/01/01'), DATEDIFF(month, '2024/01/31', "
     "'2024/02/01'),"
     " DATEDIFF(day, '2024/04/01 23:59:59', '2024/04/02 00:00:00'), DATEDIFF(week, "
     "'2024/04/06', '2024/04/07'),"
     " DATEDIFF(hour, '2024/04/01 10:59', '2024/04/01 11:00')",
     "1|1|1|1|1"},
    {"SELECT CONVERT(VARCHAR, tExpireDay, 111), CONVERT(VARCHAR, tExpireDay, 112), "
     "CONVERT(VARCHAR(10), GETDATE(), 111) FROM RIYOUSHA WHERE nIDNo = 102",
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
    {"SELECT CAST('2024/13/01' AS DATETIME)", "ERROR: 日付の形式が正しくありません: '2024/13/01'"},
    {"SELECT CAST(cName AS DATETIME) FROM RIYOUSHA WHERE nIDNo = 103",
     "ERROR: Conversion failed when converting date and/or time from character string."})}

// tExpireDay matches however the date is spelled: '2024/4/1', '2024-04-01' and '20240401' all find
// 102. tUpDateTime >= '2024/3/2' compares from midnight, so 102 (03/02 11:00) is included. In the
// ended-patients case, 101 and 1201 pass through IS NULL, 102 through '2024/04' <= '2024/04', and
// 103 through its later date.
TEST_P(Tsql, DatesCompareAsDatesWhateverTheSpelling) {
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
         "ERROR: 日付の形式が正しくありません: '2024/02/30'"},
        // The ended-patients condition of the extraction.
        {"SELECT nIDNo FROM RIYOUSHA WHERE iKyotenCd = 1 AND (tExpireDay IS NULL  OR tExpireDay "
         ">= '2024/04/15' OR ('2024/04' <= SUBSTRING(CONVERT(VARCHAR, tExpireDay, 111),1,7))) "
         "ORDER BY nIDNo",
         "101;102;103;1201"})
    EXPECT_EQ(run("SELECT nIDNo FROM RIYOUSHA WHERE tExpireDay >= ?", {QStringLiteral("2024/5/1")}),
              "103");
}

// nIDNo = '101' converts the text to int and counts both bases. For 1201, LEFT(nIDNo, LEN(nIDNo) -
// 2) gives '12', which equals 12. Only the row with nAmount 1.5 is selected, giving 3 and 2.5.
TEST_P(Tsql, NumbersAndTextConvertAsTheServerDoes){CASES(
    {"SELECT COUNT(*) FROM RIYOUSHA WHERE nIDNo = '101'", "2"},
    {"SELECT MAX(RIYOUSHA.nIDNo) AS nIDNo FROM RIYOUSHA WHERE iKyotenCd = 1 AND iKyotenEb = 1 "
     "AND (CASE WHEN LEN(nIDNo) > 2 THEN LEFT(nIDNo, LEN(nIDNo) - 2) ELSE nIDNo END) = 12",
     "1201"},
    {"SELECT cName FROM DOCTOR ORDER BY CAST(cIDno AS NUMERIC(10))", "A;B;C"},
    {"SELECT cName FROM DOCTOR WHERE CAST(cIDno AS NUMERIC(10)) = 11", "C"},
    {"SELECT max(CAST(DOCTOR.cIDno AS NUMERIC(10))) as nIDNo FROM DOCTOR", "11"},
    {"SELECT top 1 CAST(DOCTOR.cIDno AS NUMERIC(10)) FROM DOCTOR ORDER BY CAST(DOCTOR.cIDno "
     "AS NUMERIC(10))",
     "9"},
    {"SELECT COUNT(*) FROM RIYOUSHA WHERE LEFT(nIDNo, 3) = '101'", "2"},
    {"SELECT nAmount * 2, nAmount + 1 FROM FIXTURE_WORDS WHERE nAmount IS NOT NULL", "3|2.5"})}

// Where the server raises an error, the engine does too: a statement that passes here does
// not fail on the installation's server.
TEST_P(Tsql, ServerErrorsAreRaised) {
    // '7.0' is numeric, yet it is no int text, so it raises the conversion error. 2147483647 + 1
    // overflows int, while + 1.0 makes the expression numeric and gives 2147483648. 101 *
    // 100000000 is beyond int, and NUMERIC(4, 2) holds at most 99.99, so 123.45 overflows.
    CASES(
        {"SELECT COUNT(*) FROM RIYOUSHA WHERE nIDNo = '7.0'",
         "ERROR: Conversion failed when converting the varchar value '7.0' to data type int."},
        {"SELECT COUNT(*) FROM RIYOUSHA WHERE nIDNo IN ('101.0', 102)",
         "ERROR: Conversion failed when converting the varchar value '101.0' to data type int."},
        {"SELECT CAST('' AS NUMERIC(10))", "ERROR: Error converting data type varchar to numeric."},
        {"SELECT CAST('abc' AS NUMERIC(10))",
         "ERROR: Error converting data type varchar to numeric."},
        {"SELECT CAST('abc' AS INT)",
         "ERROR: Conversion failed when converting the varchar value 'abc' to data type int."},
        {"SELECT 'a' + 1",
         "ERROR: Conversion failed when converting the varchar value 'a' to data type int."},
        {"SELECT nIDNo FROM RIYOUSHA r JOIN RIYOUSHA_SUB s ON s.nIDNo = r.nIDNo",
         "ERROR: Ambiguous column name 'nIDNo'."},
        {"SELECT DISTINCT cName FROM RIYOUSHA ORDER BY nIDNo",
         "ERROR: ORDER BY items must appear in the select list if SELECT DISTINCT is specified."},
        {"SELECT 1 / 0", "ERROR: Divide by zero error encountered."},
        {"SELECT nIDNo % (nIDNo - nIDNo) FROM RIYOUSHA",
         "ERROR: Divide by zero error encountered."},
        {"SELECT 2147483647 + 1",
         "ERROR: Arithmetic overflow error converting expression to data type int."},
        {"SELECT nIDNo * 100000000 FROM RIYOUSHA",
         "ERROR: Arithmetic overflow error converting expression to data type int."},
        {"SELECT CAST(3000000000 AS INT)",
         "ERROR: Arithmetic overflow error converting expression to data type int."},
        {"SELECT CAST(123.45 AS NUMERIC(4, 2))",
         "ERROR: Arithmetic overflow error converting float to data type numeric."},
        // What the server accepts stays accepted.
        {"SELECT DISTINCT cName FROM RIYOUSHA WHERE nIDNo = 103 ORDER BY cName", "Smith"},
        {"SELECT DISTINCT r.cName AS n FROM RIYOUSHA r WHERE r.nIDNo = 103 ORDER BY n", "Smith"},
        {"SELECT 2147483647 + 1.0, 7.0 / 2", "2147483648|3.5"})
    // A text parameter compared with an int column converts, or is the conversion error.
    EXPECT_EQ(
        run("SELECT COUNT(*) FROM RIYOUSHA WHERE nIDNo = ?", {QStringLiteral("2024x")}),
        "ERROR: Conversion failed when converting the varchar value '2024x' to data type int.");
    // A parameter with surrounding blanks still converts to the int 101, so it counts both bases'
    // rows.
    EXPECT_EQ(run("SELECT COUNT(*) FROM RIYOUSHA WHERE nIDNo = ?", {QStringLiteral(" 101 ")}), "2");
    // Each is a provider error in the connection's list, as the server's would be.
    ASSERT_FALSE(con.errors().empty());
    // The errors above also land in the connection's error list, and the last one carries a
    // non-empty source.
    EXPECT_FALSE(con.errors().back().source.isEmpty());
}

// Whole-number columns keep the server's ranges: a write outside them is the server's
// overflow error and changes nothing; a value beyond 32 bits, or a tinyint outside 0 to 255,
// that another program stored reads as that error, never as a wrapped number.
TEST_P(Tsql, WholeNumberColumnsKeepTheServersRange) {
    const char* intOverflow =
        "ERROR: Arithmetic overflow error converting expression to data type int.";
    const char* smallOverflow =
        "ERROR: Arithmetic overflow error converting expression to data type smallint.";
    const char* tinyOverflow =
        "ERROR: Arithmetic overflow error converting expression to data type tinyint.";
    // Each bound is accepted and one step past it is refused: int from -2147483648 to 2147483647,
    // smallint from -32768 to 32767, tinyint from 0 to 255. Text such as '40000' converts first
    // and then overflows, and 1201 * 100 = 120100 exceeds smallint. The final SELECT shows that
    // row 1 kept 2147483647, and that only the last UPDATE (32766 and 7) took effect.
    CASES({"INSERT INTO FIXTURE_WHOLE VALUES (1, 2147483647, 32767, 255)", ""},
          {"INSERT INTO FIXTURE_WHOLE VALUES (2, -2147483648, -32768, 0)", ""},
          {"INSERT INTO FIXTURE_WHOLE VALUES (3, 2147483648, 0, 0)", intOverflow},
          {"INSERT INTO FIXTURE_WHOLE VALUES (3, 0, 32768, 0)", smallOverflow},
          {"INSERT INTO FIXTURE_WHOLE VALUES (3, 0, 0, 256)", tinyOverflow},
          {"INSERT INTO FIXTURE_WHOLE (nID, bTiny) VALUES (3, -1)", tinyOverflow},
          {"INSERT INTO FIXTURE_WHOLE (nID, iSmall) VALUES (3, '40000')", smallOverflow},
          {"INSERT INTO FIXTURE_WHOLE (nID, nInt) VALUES (3, 3000000000.0)", intOverflow},
          {"INSERT INTO FIXTURE_WHOLE (nID, iSmall) SELECT 3, nIDNo * 100 FROM RIYOUSHA WHERE "
           "nIDNo = 1201",
           smallOverflow},
          {"UPDATE FIXTURE_WHOLE SET nInt = 3000000000 WHERE nID = 1", intOverflow},
          {"UPDATE FIXTURE_WHOLE SET iSmall = iSmall + 1 WHERE nID = 1", smallOverflow},
          {"UPDATE w SET w.bTiny = r.nIDNo FROM FIXTURE_WHOLE w JOIN RIYOUSHA r ON r.nIDNo = 1201 "
           "WHERE w.nID = 1",
           tinyOverflow},
          {"UPDATE FIXTURE_WHOLE SET iSmall = iSmall - 1, bTiny = '7' WHERE nID = 1", ""},
          {"SELECT nID, nInt, iSmall, bTiny FROM FIXTURE_WHOLE ORDER BY nID",
           "1|2147483647|32766|7;2|-2147483648|-32768|0"}) {
        // Labels failures in this block so they can be told apart from the CASES list.
        SCOPED_TRACE("parameters");
        // Parameters are held to the same bounds as literals: a qlonglong of 3000000000 and the
        // text '300' both overflow, while 200 fits in a tinyint.
        EXPECT_EQ(run("UPDATE FIXTURE_WHOLE SET nInt = ? WHERE nID = 1", {qlonglong(3000000000)}),
                  intOverflow);
        EXPECT_EQ(run("UPDATE FIXTURE_WHOLE SET bTiny = ? WHERE nID = 1", {QStringLiteral("300")}),
                  tinyOverflow);
        EXPECT_EQ(run("UPDATE FIXTURE_WHOLE SET bTiny = ? WHERE nID = 1", {200}), "");
        // The stored values are read directly, to show that the refused parameter writes left nInt
        // unchanged and that only 200 reached bTiny.
        EXPECT_EQ(raw("SELECT nInt, bTiny FROM FIXTURE_WHOLE WHERE nID = 1"), "2147483647|200");
    }
    // Stored by another program: read as the server's error, or unwrapped.
    db.exec(
        QStringLiteral("INSERT INTO FIXTURE_WHOLE VALUES (4, 3000000000, 0, 0);"
                       "INSERT INTO FIXTURE_WHOLE VALUES (5, -2147483649, -4294967296, 0);"
                       "INSERT INTO FIXTURE_WHOLE VALUES (6, 0, 40000, 256);"
                       "INSERT INTO FIXTURE_WHOLE VALUES (7, 0, -32769, -1);"));
    // Row 4's 3000000000 and row 5's -2147483649 lie outside int. Row 5's smallint value,
    // -4294967296, lies beyond 32 bits and also errors. Row 6's 40000 and row 7's -32769 fit in 32
    // bits and come back as stored. A tinyint of 256 or -1 errors, and reading only nID from these
    // rows succeeds.
    CASES({"SELECT nInt FROM FIXTURE_WHOLE WHERE nID = 4", intOverflow},
          {"SELECT nInt FROM FIXTURE_WHOLE WHERE nID = 5", intOverflow},
          {"SELECT iSmall FROM FIXTURE_WHOLE WHERE nID = 5", smallOverflow},
          // Within 32 bits a smallint reaches the program unwrapped, where the 16-bit
          // property's conversion is the overflow.
          {"SELECT iSmall FROM FIXTURE_WHOLE WHERE nID = 6", "40000"},
          {"SELECT iSmall FROM FIXTURE_WHOLE WHERE nID = 7", "-32769"},
          {"SELECT bTiny FROM FIXTURE_WHOLE WHERE nID = 6", tinyOverflow},
          {"SELECT bTiny FROM FIXTURE_WHOLE WHERE nID = 7", tinyOverflow},
          {"SELECT nID FROM FIXTURE_WHOLE WHERE nID >= 4 ORDER BY nID", "4;5;6;7"})
    ASSERT_FALSE(con.errors().empty());
    // The overflow reads also record a native error number, checked here on the last error as
    // 8115.
    EXPECT_EQ(con.errors().back().nativeError, 8115);
}

// A result column that is an expression reaches the program in the server's type where the
// layer knows it (ADO's field type, and the value's type: a datetime is a QDateTime, also
// when Null), and by its value elsewhere. Rows as "type:value" cells.
TEST_P(Tsql, ExpressionColumnsHaveTheServersTypes) {
    // Row 2 of each table is all Null, to show that a Null result keeps its column's type.
    db.exec(QStringLiteral(
        "INSERT INTO FIXTURE_DATES VALUES (1, '2024/01/31', '2024/03/05 10:20:30'), (2, NULL, "
        "NULL); INSERT INTO FIXTURE_WHOLE VALUES (1, 7, 3, 2), (2, NULL, NULL, NULL);"));
    // Each cell is written as the ADO field type, then a letter for the QVariant's type (T, D, S
    // or N; nothing for Null), then the cell text. For example, 135:T2024/03/05 10:20:30, or
    // 135:NULL for a Null datetime.
    const auto typed = [&](const QString& tsql) {
        try {
            db::Recordset rs;
            // Opened without parameters, so the field types come only from the statement.
            rs.open(tsql, con, db::adOpenForwardOnly, db::adLockReadOnly);
            QStringList rows;
            for (; !rs.eof(); rs.moveNext()) {
                QStringList cells;
                for (int c = 0; c < rs.fieldCount(); ++c) {
                    const QVariant v = rs.value(c);
                    const char* value = v.isNull()                           ? ""
                                        : v.typeId() == QMetaType::QDateTime ? "T"
                                        : v.typeId() == QMetaType::QDate     ? "D"
                                        : v.typeId() == QMetaType::QString   ? "S"
                                                                             : "N";
                    cells << QString::number(rs.field(c).type()) + u':' +
                                 QString::fromLatin1(value) + cell(v);
                }
                rows << cells.join(u'|');
            }
            return rows.join(u';');
        } catch (const vb::RuntimeError& e) {
            return QStringLiteral("ERROR: ") + e.description();
        }
    };
    // The expected types: ISNULL(tStamp, '') turns the empty text into the datetime 1900/01/01.
    // COUNT(*) and YEAR are int (3). A tinyint becomes smallint (2) when negated or added to a
    // smallint. An expression the layer cannot type is reported by its value: 1.5 * 2 as number 5
    // with value 3, and a Null as 202.
    const Case cases[] = {
        // 135 adDBTimeStamp, 133 adDBDate; values T QDateTime, D QDate, S text, N number.
        {"SELECT MAX(tStamp), MIN(dDay) FROM FIXTURE_DATES",
         "135:T2024/03/05 10:20:30|133:D2024/01/31"},
        {"SELECT MAX(tStamp), MIN(dDay) FROM FIXTURE_DATES WHERE nID = 2", "135:NULL|133:NULL"},
        {"SELECT MAX(tStamp) FROM FIXTURE_DATES GROUP BY nID ORDER BY nID",
         "135:T2024/03/05 10:20:30;135:NULL"},
        {"SELECT CASE WHEN nID = 1 THEN tStamp END FROM FIXTURE_DATES ORDER BY nID",
         "135:T2024/03/05 10:20:30;135:NULL"},
        // CASE: the branch type of highest precedence (datetime over date over text).
        {"SELECT CASE WHEN nID = 1 THEN dDay ELSE tStamp END, CASE WHEN nID = 2 THEN tStamp "
         "ELSE '2024/02/01' END FROM FIXTURE_DATES WHERE nID = 1",
         "135:T2024/01/31 00:00:00|135:T2024/02/01 00:00:00"},
        // DATEADD: the type of its date argument; a text is a datetime.
        {"SELECT DATEADD(day, 1, '2024/02/28'), DATEADD(month, 1, dDay), DATEADD(day, 1, tStamp) "
         "FROM FIXTURE_DATES WHERE nID = 1",
         "135:T2024/02/29 00:00:00|133:D2024/02/29|135:T2024/03/06 10:20:30"},
        {"SELECT DATEADD(day, 1, tStamp) FROM FIXTURE_DATES WHERE nID = 2", "135:NULL"},
        {"SELECT CAST('2024/01/02' AS datetime), CONVERT(DATETIME, '2024/01/02 03:04:05'), "
         "CAST(tStamp AS DATE), GETDATE() FROM FIXTURE_DATES WHERE nID = 1",
         "135:T2024/01/02 00:00:00|135:T2024/01/02 03:04:05|133:D2024/03/05|135:T2024/04/15 "
         "13:45:30"},
        // COALESCE and ISNULL of a datetime: a datetime, a text among them converted to it.
        {"SELECT COALESCE(tStamp, '2024/06/01'), ISNULL(tStamp, ''), COALESCE(NULL, dDay) FROM "
         "FIXTURE_DATES ORDER BY nID",
         "135:T2024/03/05 10:20:30|135:T2024/03/05 10:20:30|133:D2024/01/31;"
         "135:T2024/06/01 00:00:00|135:T1900/01/01 00:00:00|133:NULL"},
        {"SELECT m FROM (SELECT MAX(tStamp) AS m FROM FIXTURE_DATES) x",
         "135:T2024/03/05 10:20:30"},
        // Whole numbers: 2 smallint, 17 tinyint, 3 int.
        {"SELECT MAX(iSmall), MIN(bTiny), SUM(iSmall), COUNT(*), MAX(nInt) FROM FIXTURE_WHOLE",
         "2:N3|17:N2|3:N3|3:N2|3:N7"},
        {"SELECT MAX(iSmall), MIN(bTiny), SUM(iSmall) FROM FIXTURE_WHOLE WHERE nID = 2",
         "2:NULL|17:NULL|3:NULL"},
        {"SELECT CAST(nInt AS SMALLINT), iSmall + 1, iSmall + bTiny, CASE WHEN nID = 1 THEN iSmall "
         "ELSE bTiny END, ISNULL(iSmall, 0), YEAR(GETDATE()) FROM FIXTURE_WHOLE WHERE nID = 1",
         "2:N7|3:N4|2:N5|2:N3|2:N3|3:N2024"},
        // A tinyint negated is a smallint; other whole numbers keep their type.
        {"SELECT -bTiny, -iSmall, -MAX(bTiny) FROM FIXTURE_WHOLE WHERE nID = 1",
         "2:N-2|2:N-3|2:N-2"},
        // What the layer does not know is typed by the value, as before.
        {"SELECT 1.5 * 2, 'a' + 'b', NULL, LEN('abc')", "5:N3|202:Sab|202:NULL|3:N3"},
    };
    // Uses typed rather than run, so each cell also shows its field type.
    for (const Case& c : cases)
        EXPECT_EQ(typed(QString::fromUtf8(c.tsql)), QString::fromUtf8(c.rows)) << c.tsql;
    // A parameter has the program's type, not the tinyint's beside it: read by the value.
    EXPECT_EQ(
        run(QStringLiteral("SELECT CASE WHEN w.nID = 2 THEN ? ELSE bTiny END, CASE WHEN w.nID "
                           "= 2 THEN ? ELSE tStamp END FROM FIXTURE_WHOLE w JOIN "
                           "FIXTURE_DATES d ON d.nID = w.nID ORDER BY w.nID"),
            {-1, QStringLiteral("2024/05/06")}),
        "2|2024/03/05 10:20:30;-1|2024/05/06 00:00:00");
}

// An empty text converted to a date is 1900/01/01, as the server converts it.
TEST_P(Tsql, EmptyTextIsTheFirstDayOf1900AsADate) {
    // '' and ' ' convert to 1900/01/01 through CAST, CONVERT and TRY_CONVERT, yet ISDATE('') is 0.
    // The UPDATE stores '' as 1900/01/01, so tExpireDay = '' finds 103 again. DATEADD on 103's
    // empty cMasByoumei gives 1900/01/02.
    CASES({"SELECT CAST('' AS DATETIME), CONVERT(DATE, ' '), TRY_CONVERT(DATETIME, ''), "
           "ISDATE('')",
           "1900/01/01 00:00:00|1900/01/01|1900/01/01 00:00:00|0"},
          {"UPDATE RIYOUSHA SET tExpireDay = '' WHERE nIDNo = 103", ""},
          {"SELECT nIDNo FROM RIYOUSHA WHERE tExpireDay = '' ", "103"},
          {"SELECT DATEADD(day, 1, cMasByoumei) FROM RIYOUSHA WHERE nIDNo = 103",
           "1900/01/02 00:00:00"})
    EXPECT_EQ(raw("SELECT tExpireDay FROM RIYOUSHA WHERE nIDNo = 103"), "1900/01/01 00:00:00");
    // A parameter holding Null still stores Null.
    EXPECT_EQ(run("UPDATE RIYOUSHA SET tExpireDay = ? WHERE nIDNo = 103", {QVariant()}), "");
    // A Null parameter stays Null and is not turned into 1900/01/01 the way an empty text is.
    EXPECT_EQ(raw("SELECT tExpireDay FROM RIYOUSHA WHERE nIDNo = 103"), "NULL");
}

// Names resolve however they are written: in brackets, in full-width letters, in any case, or in
// half-width katakana for a full-width column. d.* expands in the table's column order. A block
// comment may nest inside another, and the binary literal 0x4142 is rendered by cell as the text
// "AB".
TEST_P(Tsql, NamesResolveWhateverTheirSpelling){
    CASES({"SELECT [cName] FROM [RIYOUSHA] WHERE [nIDNo] = 103", "Smith"},
          {"SELECT ｃＮａｍｅ FROM ＲＩＹＯＵＳＨＡ WHERE ＮＩＤＮＯ = 103", "Smith"},
          {"SELECT ＲＩＹＯＵＳＨＡ.ｃＮａｍｅ FROM riyousha WHERE RIYOUSHA.nIDNo = 103", "Smith"},
          {"SELECT r.CNAME AS [名前] FROM riyousha r WHERE r.nidno = 103", "Smith"},
          {"SELECT ﾅﾏｴ, カナ FROM FIXTURE_KANA", "カナ列|かな"},
          {"SELECT d.* FROM FIXTURE_FEE d WHERE d.nKingaku = 100", "2023/04/01|2024/03/31|100"},
          {"SELECT n FROM Central.dbo.ACC", "7"}, {"SELECT a.n FROM Central..ACC a", "7"},
          {"-- comment\nSELECT /* block /* nested */ */ N'あ' AS x", "あ"},
          {"SELECT 0x4142", "AB"})}

// Join tables are registered left to right; a plain qualifier names the plain-named table,
// never an aliased copy of it (the configurable patient list, the general search and the
// care-manager list join a table both ways).
TEST_P(Tsql, JoinsBindLikeTheServer){
    // In both cases the plain qualifier STAFF binds to the join that has no alias, and S2 binds to
    // the aliased copy. Moving the aliased join first must not change which row each qualifier
    // reads. The RIGHT OUTER JOIN keeps 1201 (it has no sub row) with NULL.
    CASES({"SELECT RIYOUSHA.nIDNo, STAFF.cName, S2.cName FROM RIYOUSHA"
           " LEFT JOIN STAFF ON STAFF.iKyotenCd = RIYOUSHA.iKyotenCd AND STAFF.nIDNo = "
           "RIYOUSHA.nTantou"
           " LEFT JOIN STAFF AS S2 ON S2.iKyotenCd = RIYOUSHA.iKyotenCd AND S2.nIDNo = "
           "RIYOUSHA.nTantou2"
           " WHERE RIYOUSHA.iKyotenCd = 1 AND RIYOUSHA.nIDNo = 101",
           "101|担当一|担当二"},
          {"SELECT RIYOUSHA.nIDNo, STAFF.cName, S2.cName FROM RIYOUSHA"
           " LEFT JOIN STAFF AS S2 ON S2.iKyotenCd = RIYOUSHA.iKyotenCd AND S2.nIDNo = "
           "RIYOUSHA.nTantou2"
           " LEFT JOIN STAFF ON STAFF.iKyotenCd = RIYOUSHA.iKyotenCd AND STAFF.nIDNo = "
           "RIYOUSHA.nTantou"
           " WHERE RIYOUSHA.iKyotenCd = 1 AND RIYOUSHA.nIDNo = 101",
           "101|担当一|担当二"},
          {"SELECT r.nIDNo, s.iRiyouHokenKbn FROM RIYOUSHA r INNER JOIN RIYOUSHA_SUB s ON s.nIDNo "
           "= r.nIDNo AND s.iKyotenCd = r.iKyotenCd AND s.iKyotenEb = r.iKyotenEb WHERE "
           "r.iKyotenCd = 1 ORDER BY r.nIDNo",
           "101|1;102|3;103|2"},
          {"SELECT r.nIDNo, s.iRiyouHokenKbn FROM RIYOUSHA_SUB s RIGHT OUTER JOIN RIYOUSHA r ON "
           "s.nIDNo = r.nIDNo AND s.iKyotenCd = r.iKyotenCd WHERE r.iKyotenCd = 1 ORDER BY r.nIDNo",
           "101|1;102|3;103|2;1201|NULL"})}

// TOP 2 with DESC gives 1201;103. iSejutsuKubun 0 occurs four times (101 twice, 102, 1201) and 1
// occurs once, so HAVING COUNT(*) > 1 keeps only 0|4. "Cnt = COUNT(...)" is the assignment form of
// an alias, and WITH (NOLOCK) is accepted.
TEST_P(Tsql, SelectClauses){
    CASES({"SELECT TOP 2 nIDNo FROM RIYOUSHA WHERE iKyotenCd = 1 ORDER BY nIDNo DESC", "1201;103"},
          {"SELECT DISTINCT iGyoumuUmu FROM RIYOUSHA ORDER BY iGyoumuUmu", "1;3"},
          {"SELECT iSejutsuKubun, COUNT(*) AS Cnt FROM RIYOUSHA GROUP BY iSejutsuKubun HAVING "
           "COUNT(*) > 1",
           "0|4"},
          {"SELECT nIDNo FROM RIYOUSHA r WHERE EXISTS (SELECT * FROM RIYOUSHA_SUB s WHERE s.nIDNo "
           "= r.nIDNo AND s.iCareCd = 5) AND r.iKyotenCd = 1 ORDER BY 1",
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
           "102;103"})}

// A select-list item without a name is named by its text, so it keeps its literals: a result's
// field names are the same both ways.
TEST_P(Tsql, ResultFieldsAreNamedAlikeBothWays) {
    const QString sql = QStringLiteral(
        "SELECT 1 + 1, 'a' AS x, N'b', nIDNo, cName + 'c' FROM RIYOUSHA WHERE nIDNo = 103");
    // Switches the mode itself, because both modes are compared within a single run; TearDown sets
    // it back to true afterwards.
    const auto names = [&](bool shaping) {
        db::sqlite::setSimpleParameterization(shaping);
        db::Recordset rs;
        rs.open(sql, con);
        QStringList n;
        for (int c = 0; c < rs.fieldCount(); ++c) n << rs.field(c).name();
        return n;
    };
    const QStringList shaped = names(true);
    // Parameterisation replaces literals such as 1 + 1 and N'b'. Because unnamed items are named
    // by their written text, the field names still match between the two modes.
    EXPECT_EQ(shaped, names(false));
    ASSERT_EQ(shaped.size(), 5);
    EXPECT_EQ(shaped[1], QStringLiteral("x"));
    EXPECT_EQ(shaped[3], QStringLiteral("nIDNo"));
}

TEST_P(Tsql, ParametersKeepTheirOrder) {
    // Two texts bound in order give "ab"; if they were swapped, the result would be "ba".
    EXPECT_EQ(run("SELECT ? + ?", {QStringLiteral("a"), QStringLiteral("b")}), "ab");
    // 103's cName is 'Smith', so a kana pattern in the second parameter finds nothing in cName but
    // matches in cNameKana. This shows the pattern binds to the LIKE and not to iKyotenCd.
    EXPECT_EQ(run("SELECT nIDNo FROM RIYOUSHA WHERE iKyotenCd = ? AND cName LIKE ?",
                  {1, QStringLiteral("%ｽﾐｽ%")}),
              "");
    EXPECT_EQ(run("SELECT nIDNo FROM RIYOUSHA WHERE iKyotenCd = ? AND cNameKana LIKE ?",
                  {1, QStringLiteral("%ｽﾐｽ%")}),
              "103");
}

TEST_P(Tsql, WritesNormaliseDatesAndConvertNumbers) {
    // Values are converted to the column's type on write: '7' is stored as an integer, and dates
    // are written in full as yyyy/MM/dd HH:mm:ss.
    EXPECT_EQ(run("INSERT INTO RIYOUSHA (iKyotenCd, iKyotenEb, nIDNo, cName, tExpireDay, "
                  "tUpDateTime) VALUES (3, 1, '7', N'新規', '2024/4/1', GETDATE())"),
              "");
    EXPECT_EQ(raw("SELECT nIDNo, typeof(nIDNo), tExpireDay, tUpDateTime FROM RIYOUSHA WHERE "
                  "iKyotenCd = 3"),
              "7|integer|2024/04/01 00:00:00|2024/04/15 13:45:30");
    EXPECT_EQ(run("UPDATE RIYOUSHA SET tExpireDay = ?, tUpDateTime = GETDATE() WHERE iKyotenCd = 3",
                  {QStringLiteral("2024-5-6")}),
              "");
    EXPECT_EQ(raw("SELECT tExpireDay FROM RIYOUSHA WHERE iKyotenCd = 3"), "2024/05/06 00:00:00");
    // INSERT without INTO is accepted, and the binary literal is stored as bytes.
    EXPECT_EQ(run("INSERT FIXTURE_WORDS (cWord, bData) VALUES ('bin', 0x00FF)"), "");
    EXPECT_EQ(raw("SELECT hex(bData) FROM FIXTURE_WORDS WHERE cWord = 'bin'"), "00FF");
    // The cName literal carries two trailing blanks, yet the row matches and is deleted, because
    // "=" ignores trailing blanks.
    EXPECT_EQ(run("DELETE FROM RIYOUSHA WHERE iKyotenCd = 3 AND cName = N'新規  '"), "");
    EXPECT_EQ(raw("SELECT COUNT(*) FROM RIYOUSHA WHERE iKyotenCd = 3"), "0");
    // The person-code counter finds the year's row by integer division.
    EXPECT_EQ(run("UPDATE ACCNUMBER SET iMaxNumber = 240000008 WHERE (iMaxNumber / 10000000) = 24"),
              "");
    EXPECT_EQ(raw("SELECT iMaxNumber FROM ACCNUMBER ORDER BY 1"), "230000100;240000008");
}

// The age-75 copy: INSERT … SELECT of the old row with a date-time literal and Nulls for
// date columns, each stored in its column's form.
TEST_P(Tsql, InsertSelectFillsDateColumns) {
    // A NULL, a date-time text and a compact '20240415' arrive through INSERT … SELECT, and each
    // is stored in its column's datetime form.
    EXPECT_EQ(run("INSERT INTO RIYOUSHA (iKyotenCd, iKyotenEb, nIDNo, cName, tExpireDay, "
                  "tUpDateTime, tBirthday) SELECT iKyotenCd, iKyotenEb, 9103, cName, NULL, "
                  "'2024/4/15 9:05:00', '20240415' FROM RIYOUSHA WHERE iKyotenCd = 1 AND nIDNo = "
                  "103"),
              "");
    EXPECT_EQ(raw("SELECT cName, tExpireDay, tUpDateTime, tBirthday FROM RIYOUSHA WHERE nIDNo = "
                  "9103"),
              "Smith|NULL|2024/04/15 09:05:00|2024/04/15 00:00:00");
    // dDay is a DATE column, so '2024/4/15 9:05:00', GETDATE() and 102's expiry all lose their
    // time part, while tStamp keeps it.
    EXPECT_EQ(run("INSERT INTO FIXTURE_DATES (nID, dDay, tStamp) SELECT 1, '2024/4/15 9:05:00', "
                  "NULL UNION ALL SELECT 2, GETDATE(), GETDATE() UNION ALL SELECT nIDNo, "
                  "tExpireDay, tExpireDay FROM RIYOUSHA WHERE nIDNo = 102"),
              "");
    EXPECT_EQ(raw("SELECT nID, dDay, tStamp FROM FIXTURE_DATES ORDER BY nID"),
              "1|2024/04/15|NULL;2|2024/04/15|2024/04/15 13:45:30;102|2024/04/01|2024/04/01 "
              "00:00:00");
}

// A NUL inside a text literal is part of the value, as on the server, where SQLite would end
// the statement's text. The statements are of kinds the server does not parameterise
// (DISTINCT, a join, TOP, INSERT … SELECT) or literals of the select list, so that the value
// is written into the text both ways; the stored name was bound.
TEST_P(Tsql, ANulInsideATextLiteralIsPartOfTheValue) {
    using namespace std::string_view_literals;
    // Passes the explicit size, so the embedded NULs are kept; a conversion from a plain const
    // char* would stop at the first NUL.
    const auto text = [](std::string_view s) {
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    };
    // The name is stored through a bound parameter. The cases below then find it by matching
    // literals that are written into the statement.
    ASSERT_EQ(run("UPDATE RIYOUSHA SET cName = ? WHERE nIDNo = 1201", {text("名\0末"sv)}), "");
    // LEN counts the NUL as a character (3). In 'a\0''b', the doubled quote after the NUL is still
    // read as one quote.
    const struct {
        std::string_view tsql, rows;
    } cases[] = {
        {"SELECT N'名\0末', LEN(N'名\0末'), 'a\0''b', '\0'"sv, "名\0末|3|a\0'b|\0"sv},
        {"SELECT DISTINCT nIDNo FROM RIYOUSHA WHERE cName = N'名\0末'"sv, "1201"sv},
        {"SELECT r.nIDNo FROM RIYOUSHA r LEFT JOIN RIYOUSHA_SUB s ON s.nIDNo = r.nIDNo AND "
         "s.iKyotenCd = r.iKyotenCd WHERE r.cName = N'名\0末'"sv,
         "1201"sv},
        {"SELECT TOP 1 nIDNo FROM RIYOUSHA WHERE cName LIKE N'%\0末' ORDER BY nIDNo"sv, "1201"sv},
        {"SELECT DISTINCT nIDNo FROM RIYOUSHA WHERE cName = N'名\0未'"sv, ""sv},
        {"INSERT INTO FIXTURE_WORDS (cWord) SELECT N'x\0y'"sv, ""sv},
    };
    for (const auto& c : cases) EXPECT_EQ(run(text(c.tsql)), text(c.rows)) << c.tsql;
    // Reads the last inserted word as hex, so every stored byte is compared, the NUL included.
    EXPECT_EQ(raw("SELECT hex(cWord) FROM FIXTURE_WORDS WHERE rowid = (SELECT MAX(rowid) FROM "
                  "FIXTURE_WORDS)"),
              "780079");
}

// Constructs the layer does not handle are refused with an error that names them, and broken text
// is refused with a syntax error stating the problem. Neither kind of statement reaches SQLite.
TEST_P(Tsql, UnsupportedSyntaxIsNamed){CASES(
    {"MERGE INTO RIYOUSHA USING x ON 1 = 1", "ERROR: T-SQL の構文に対応していません: MERGE"},
    {"SELECT * INTO X FROM RIYOUSHA", "ERROR: T-SQL の構文に対応していません: SELECT … INTO"},
    {"SELECT FOO(1)", "ERROR: T-SQL の構文に対応していません: 関数 FOO"},
    {"WITH c AS (SELECT 1 AS a) SELECT a FROM c", "ERROR: T-SQL の構文に対応していません: WITH"},
    {"SELECT TOP 10 PERCENT nIDNo FROM RIYOUSHA",
     "ERROR: T-SQL の構文に対応していません: TOP … PERCENT"},
    {"SELECT 1; SELECT 2", "ERROR: T-SQL の構文に対応していません: 複数の文"},
    {"SELECT * FROM RIYOUSHA CROSS APPLY x", "ERROR: T-SQL の構文に対応していません: CROSS APPLY"},
    {"SELECT ROW_NUMBER() OVER (ORDER BY nIDNo) FROM RIYOUSHA",
     "ERROR: T-SQL の構文に対応していません: OVER"},
    {"SELECT @x", "ERROR: T-SQL の構文に対応していません: 変数 @x"},
    {"SELECT 'abc", "ERROR: T-SQL の構文エラー: 文字列が閉じていません"},
    {"SELECT nIDNo FROM RIYOUSHA WHERE", "ERROR: T-SQL の構文エラー: 文が途中で終わっています"},
    {"SELECT DATEADD(fortnight, 1, GETDATE())",
     "ERROR: T-SQL の構文エラー: DATEADD の日付部分 'fortnight'"})}

// Only 101 at base 1 gets the text: 102 already holds a comment, 103's iGyoumuUmu is 1, and base 2
// is excluded. The apostrophe in the parameter is stored unchanged.
TEST_P(Tsql, DunsoltBulkUpdatesThroughTheJoin) {
    // The other-answer text goes to patients of the base whose answer is 3 and whose field is
    // empty.
    EXPECT_EQ(run("UPDATE RIYOUSHA_SUB SET cSonotaComment = ? FROM RIYOUSHA_SUB INNER JOIN RIYOUSHA"
                  " ON RIYOUSHA_SUB.iKyotenCd = RIYOUSHA.iKyotenCd AND RIYOUSHA_SUB.iKyotenEb = "
                  "RIYOUSHA.iKyotenEb AND RIYOUSHA_SUB.nIDNo = RIYOUSHA.nIDNo WHERE "
                  "RIYOUSHA_SUB.iKyotenCd = 1 AND RIYOUSHA_SUB.iKyotenEb = 1"
                  " AND RIYOUSHA.iGyoumuUmu = 3 AND (ISNULL(RIYOUSHA_SUB.cSonotaComment, '') = '')",
                  {QStringLiteral("交通事故's")}),
              "");
    EXPECT_EQ(
        raw("SELECT iKyotenCd, nIDNo, cSonotaComment FROM RIYOUSHA_SUB ORDER BY iKyotenCd, nIDNo"),
        "1|101|交通事故's;1|102|既存の記入;1|103|;2|101|NULL");
    // A value read from the joined table is taken from the matching row.
    EXPECT_EQ(run("UPDATE s SET s.cSonotaComment = r.cName FROM RIYOUSHA_SUB s JOIN RIYOUSHA r ON "
                  "r.nIDNo = s.nIDNo AND r.iKyotenCd = s.iKyotenCd AND r.iKyotenEb = s.iKyotenEb "
                  "WHERE s.iCareCd = ?",
                  {5}),
              "");
    // The rows with iCareCd 5 (101 at both bases and 103) take their own patient's name. 102
    // (iCareCd 0) keeps its text.
    EXPECT_EQ(
        raw("SELECT iKyotenCd, nIDNo, cSonotaComment FROM RIYOUSHA_SUB ORDER BY iKyotenCd, nIDNo"),
        "1|101|山田太郎;1|102|既存の記入;1|103|Smith;2|101|他拠点");
    // The disease name is copied where the massage field is empty; blanks count as empty.
    EXPECT_EQ(run("UPDATE RIYOUSHA SET cMasByoumei = cByoumei WHERE iKyotenCd = 1 AND iKyotenEb = "
                  "1 AND iSejutsuKubun = 0 AND (cMasByoumei IS NULL OR cMasByoumei = '')"),
              "");
    // 101's Null and 102's blanks are filled from cByoumei. 103 (iSejutsuKubun 1) keeps its empty
    // text, 1201 keeps its existing value, and base 2 is excluded.
    EXPECT_EQ(raw("SELECT iKyotenCd, nIDNo, cMasByoumei FROM RIYOUSHA ORDER BY iKyotenCd, nIDNo"),
              "1|101|腰痛;1|102|膝痛;1|103|;1|1201|既存;2|101|NULL");
    // A partner change stamps the patients that name it.
    EXPECT_EQ(run("UPDATE RIYOUSHA SET RIYOUSHA.tUpDateTime = getdate() FROM RIYOUSHA LEFT JOIN "
                  "RIYOUSHA_SUB ON RIYOUSHA.iKyotenCd = RIYOUSHA_SUB.iKyotenCd AND "
                  "RIYOUSHA.iKyotenEb = RIYOUSHA_SUB.iKyotenEb AND RIYOUSHA.nIDNo = "
                  "RIYOUSHA_SUB.nIDNo WHERE iCareCd = 0"),
              "");
    // Only 102 has iCareCd 0. 1201 has no sub row, so its iCareCd is Null and its time stamp is
    // not set.
    EXPECT_EQ(
        raw("SELECT iKyotenCd, nIDNo FROM RIYOUSHA WHERE tUpDateTime = '2024/04/15 13:45:30'"),
        "1|102");
}

// The partner tables' statements: ids numbered from the base digits, doctor keys read as
// numbers, a text type compared with a number, and the copies of a changed partner into
// the patient rows through update joins of two and three tables.
TEST_P(Tsql, PartnerStatements) {
    // Doctors '10' and '9' belong to facility 5. The sub rows' doctor keys are text, which the
    // "'010' is not '10'" case relies on.
    db.exec(QStringLiteral(
        "UPDATE DOCTOR SET iSisetsuCode = 5 WHERE cIDno IN ('10', '9');"
        "UPDATE RIYOUSHA_SUB SET iIsiCd = '10', iIsiCd2 = '9' WHERE iKyotenCd = 1 AND nIDNo = 101;"
        "UPDATE RIYOUSHA_SUB SET iIsiCd = '9' WHERE iKyotenCd = 1 AND nIDNo = 102;"
        "UPDATE RIYOUSHA_SUB SET iIsiCd2 = '10' WHERE iKyotenCd = 2;"));
    // Care manager 5 belongs to facility 7, so the sub rows with iCareCd 5 (1/101, 1/103, 2/101)
    // are the ones the care-manager copy reaches.
    for (auto [id, facility] : {std::pair{5, 7}, {1010001, 8}})
        db.insert(QStringLiteral("CAREMANE"), {{QStringLiteral("iKyotenCd"), 1},
                                               {QStringLiteral("iKyotenEb"), 1},
                                               {QStringLiteral("nIDNo"), id},
                                               {QStringLiteral("iSisetsuCode"), facility}});
    // The base is derived from the id: 1010001 / 10000 = 101 gives base 1/1, and 12030001 gives
    // 1203, which is base 12/3. The ids 1010001, 1010002 and 1010004 leave a gap after 1010002.
    for (int id : {1010001, 1010002, 1010004, 12030001})
        db.insert(QStringLiteral("SOUDAN"), {{QStringLiteral("iKyotenCd"), id / 10000 / 100},
                                             {QStringLiteral("iKyotenEb"), id / 10000 % 100},
                                             {QStringLiteral("nIDNo"), id}});
    // Facilities 1 to 6 get the types '7', ' 7', '07', '8', '' and '-7', and facility 7 gets no
    // type. The number comparisons below therefore match 1;2;3 for 7, 6 for -7 and 5 for 0 (the
    // empty text). The Null type matches nothing.
    int facility = 0;
    for (const char* type : {"7", " 7", "07", "8", "", "-7"})
        db.insert(QStringLiteral("SISETSU"),
                  {{QStringLiteral("nIDNo"), ++facility}, {QStringLiteral("cSisetsuType"), type}});
    db.insert(QStringLiteral("SISETSU"), {{QStringLiteral("nIDNo"), ++facility}});
    const auto when = QStringLiteral("2024/04/15 13:45:30");
    // The gap search returns the smallest id whose successor is missing: 1010002 among SOUDAN's
    // ids, and 11 among the doctors' 9, 10, 11.
    CASES(
        {"SELECT MAX(CAREMANE.nIDNo) AS nIDNo FROM CAREMANE WHERE iKyotenCd = 1 AND iKyotenEb = 1 "
         "AND LEFT(nIDNo,3) = '101'",
         "1010001"},
        {"SELECT TOP 1 SOUDAN.nIDNo FROM SOUDAN WHERE iKyotenCd = 1 AND iKyotenEb = 1 ORDER BY "
         "nIDNo",
         "1010001"},
        {"SELECT MIN(SOUDAN.nIDNo) AS nIDNo FROM SOUDAN WHERE (SOUDAN.nIDNo + 1) NOT IN (SELECT "
         "SOUDAN.nIDNo FROM SOUDAN) AND SOUDAN.nIDNo BETWEEN 1010000 AND 1019999",
         "1010002"},
        {"SELECT MIN(CAST(DOCTOR.cIDNo AS NUMERIC(10))) AS nIDNo FROM DOCTOR WHERE "
         "(CAST(DOCTOR.cIDNo AS NUMERIC(10)) + 1) NOT IN (SELECT CAST(DOCTOR.cIDNo AS NUMERIC(10)) "
         "FROM DOCTOR) AND CAST(DOCTOR.cIDNo AS NUMERIC(10)) BETWEEN 0 AND 99",
         "11"},
        {"SELECT cName FROM DOCTOR WHERE CAST(cIDno AS NUMERIC(10)) BETWEEN 9 AND 10 ORDER BY "
         "CAST(cIDno AS NUMERIC(10)) DESC",
         "B;A"},
        // A text compared with a number is read as a number, row by row.
        {"SELECT nIDNo FROM SISETSU WHERE cSisetsuType = 7 ORDER BY nIDNo", "1;2;3"},
        {"SELECT nIDNo FROM SISETSU WHERE cSisetsuType = -7 ORDER BY nIDNo", "6"},
        {"SELECT nIDNo FROM SISETSU WHERE cSisetsuType = 0 ORDER BY nIDNo", "5"},
        {"SELECT nIDNo FROM SISETSU WHERE nIDNo >= 0 AND cSisetsuType = 7 ORDER BY nIDNo", "1;2;3"},
        // An integer column compared with a text key converts the key.
        {"SELECT nIDNo FROM SISETSU WHERE nIDNo = '07'", "7"},
        {"SELECT COUNT(*) FROM RIYOUSHA_SUB WHERE iCareCd = ' 5'", "3"},
        // A text key compared with a text key stays text: '010' is not '10'.
        {"SELECT COUNT(*) FROM RIYOUSHA_SUB WHERE iIsiCd = '010'", "0"});

    // The doctor copy: unqualified SET columns of RIYOUSHA, the condition on a patient-sub
    // column, every base.
    const char* const patientJoin =
        " FROM RIYOUSHA LEFT JOIN RIYOUSHA_SUB ON RIYOUSHA.iKyotenCd = RIYOUSHA_SUB.iKyotenCd AND "
        "RIYOUSHA.iKyotenEb = RIYOUSHA_SUB.iKyotenEb AND RIYOUSHA.nIDNo = RIYOUSHA_SUB.nIDNo";
    // 'B''s' is stored as B's. Only base 1's 101 has iIsiCd '10', and only the base-2 row has
    // iIsiCd2 '10'.
    EXPECT_EQ(run(QStringLiteral("UPDATE RIYOUSHA SET cDouiIsiName1 = 'B''s', cDouiIsiKikan1 = "
                                 "N'病院' ") +
                  patientJoin + QStringLiteral(" WHERE iIsiCd = '10'")),
              "");
    EXPECT_EQ(run(QStringLiteral("UPDATE RIYOUSHA SET cDouiIsiName2 = 'B' ") + patientJoin +
                  QStringLiteral(" WHERE iIsiCd2 = '10'")),
              "");
    EXPECT_EQ(raw("SELECT iKyotenCd, nIDNo, cDouiIsiName1, cDouiIsiKikan1, cDouiIsiName2 FROM "
                  "RIYOUSHA WHERE cDouiIsiName1 IS NOT NULL OR cDouiIsiName2 IS NOT NULL ORDER BY "
                  "iKyotenCd, nIDNo"),
              "1|101|B's|病院|NULL;2|101|NULL|NULL|B");
    // The facility copy: the doctors of a facility through a subquery.
    EXPECT_EQ(run(QStringLiteral("UPDATE RIYOUSHA SET cDouiIsiAdd2 = 'addr' ") + patientJoin +
                  QStringLiteral(" WHERE iIsiCd2 IN (SELECT DOCTOR.cIDno FROM DOCTOR WHERE "
                                 "DOCTOR.iSisetsuCode = 5)")),
              "");
    // Both doctors of facility 5 count: base 1's 101 names '9' and base 2's 101 names '10'.
    EXPECT_EQ(raw("SELECT iKyotenCd, nIDNo FROM RIYOUSHA WHERE cDouiIsiAdd2 = 'addr' ORDER BY 1"),
              "1|101;2|101");
    // The care-manager copy: patient-sub rows through CAREMANE, then their patients through a
    // join of three tables.
    EXPECT_EQ(run("UPDATE RIYOUSHA_SUB SET cCareTelNo = '03-1' FROM RIYOUSHA_SUB INNER JOIN "
                  "CAREMANE ON RIYOUSHA_SUB.iCareCd = CAREMANE.nIDNo WHERE CAREMANE.iSisetsuCode "
                  "= 7"),
              "");
    EXPECT_EQ(raw("SELECT iKyotenCd, nIDNo FROM RIYOUSHA_SUB WHERE cCareTelNo = '03-1' ORDER BY "
                  "1, 2"),
              "1|101;1|103;2|101");
    // The third table joins to RIYOUSHA_SUB rather than to RIYOUSHA. The facility-7 condition on
    // CAREMANE selects the same three patients that the sub-row copy reached.
    EXPECT_EQ(
        run(QStringLiteral("UPDATE RIYOUSHA SET RIYOUSHA.tUpDateTime = GETDATE() ") + patientJoin +
            QStringLiteral(" LEFT JOIN CAREMANE ON RIYOUSHA_SUB.iCareCd = CAREMANE.nIDNo "
                           "WHERE CAREMANE.iSisetsuCode = 7")),
        "");
    EXPECT_EQ(raw("SELECT iKyotenCd, nIDNo FROM RIYOUSHA WHERE tUpDateTime = '" + when +
                  "' ORDER BY 1, 2"),
              "1|101;1|103;2|101");

    // Where the server stops with a conversion error, so does the engine.
    db.insert(QStringLiteral("SISETSU"),
              {{QStringLiteral("nIDNo"), 99}, {QStringLiteral("cSisetsuType"), "ab"}});
    // A doctor key 'x1' makes every NUMERIC cast over DOCTOR fail. This includes the "= 10" case,
    // whose matching key is '10', because the cast runs on each row.
    db.insert(QStringLiteral("DOCTOR"), {{QStringLiteral("cIDno"), "x1"}});
    CASES({"SELECT nIDNo FROM SISETSU WHERE cSisetsuType = 7",
           "ERROR: Conversion failed when converting the varchar value 'ab' to data type int."},
          {"SELECT MAX(CAST(DOCTOR.cIDNo AS NUMERIC(10))) AS nIDNo FROM DOCTOR",
           "ERROR: Error converting data type varchar to numeric."},
          {"SELECT cName FROM DOCTOR WHERE CAST(cIDno AS NUMERIC(10)) = 10",
           "ERROR: Error converting data type varchar to numeric."});
}

// The consent-date list joins RIYOUSHA and two copies of DOUIKIROKU per month of its period.
// SQLite plans at most 64 tables in one join; a longer period is refused with an error that
// names the limit instead of failing somewhere inside the engine.
TEST_P(Tsql, JoinsOfMoreThan64TablesNameTheLimit) {
    // Each month adds two aliased copies of DOUIKIROKU (iDouiNo 0 and 1) beside RIYOUSHA, so a
    // period of m months joins 1 + 2m tables: 31 months give 63 tables and 32 give 65.
    auto consentList = [](int months) {
        QString cols, joins;
        for (int k = 0; k < months; ++k) {
            const QDate m = QDate(2022, 1, 1).addMonths(k);
            for (int no = 0; no < 2; ++no) {
                const QString alias =
                    QStringLiteral("DOUI%1_%2").arg(m.toString(QStringLiteral("yyyyMM"))).arg(no);
                cols += QStringLiteral(", %1.tDouiDay%2 AS %1").arg(alias).arg(no + 1);
                joins += QStringLiteral(
                             " LEFT JOIN DOUIKIROKU AS %1 ON %1.iKyotenCd = RIYOUSHA.iKyotenCd "
                             "AND %1.iKyotenEb = RIYOUSHA.iKyotenEb AND %1.nIDNo = RIYOUSHA.nIDNo "
                             "AND %1.tDouiYM = '%2' AND %1.iDouiNo = %3")
                             .arg(alias, m.toString(QStringLiteral("yyyy/MM")))
                             .arg(no);
            }
        }
        return QStringLiteral("SELECT RIYOUSHA.nIDNo") + cols + QStringLiteral(" FROM RIYOUSHA") +
               joins + QStringLiteral(" WHERE RIYOUSHA.iKyotenCd = 1 AND RIYOUSHA.nIDNo = 101");
    };
    // The one consent row is for 2022/03, iDouiNo 0, the third month of the period, so it lands in
    // column 1 + 2 * 2 = 5 of the result.
    db.insert(QStringLiteral("DOUIKIROKU"),
              {{QStringLiteral("iKyotenCd"), 1},
               {QStringLiteral("iKyotenEb"), 1},
               {QStringLiteral("nIDNo"), 101},
               {QStringLiteral("tDouiYM"), QStringLiteral("2022/03")},
               {QStringLiteral("iDouiNo"), 0},
               {QStringLiteral("tDouiDay1"), QStringLiteral("2022/03/10")}});
    // 63 tables stay within the limit. The result has nIDNo plus 62 date columns, and all but the
    // one filled column are NULL (61).
    const QStringList row = run(consentList(31)).split(u'|');  // 63 tables
    ASSERT_EQ(row.size(), 1 + 62) << row.join(u'|').toStdString();
    EXPECT_EQ(row[0], QStringLiteral("101"));
    EXPECT_EQ(row[1 + 2 * 2], QStringLiteral("2022/03/10 00:00:00"));
    EXPECT_EQ(row.count(QStringLiteral("NULL")), 61);
    EXPECT_EQ(run(consentList(32)),
              QStringLiteral("ERROR: T-SQL の構文に対応していません: 64 を超えるテーブルの結合 "
                             "(上限 64)"));
}

}  // namespace
