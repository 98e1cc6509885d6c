// Fuzz run of the T-SQL layer: random and mutated statements through translate() and, when
// they translate, through SQLite with the layer's functions, for a bounded time. Built with
// AddressSanitizer and UBSan by scripts/fuzz-tsql; a crash or a sanitizer report ends the
// process with a failure, anything else (a refused statement, an SQL error) is expected.
//
//   tsql_fuzz [seconds] [seed]

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <random>

#include "platform/db/sqlite/tsql/catalog.h"
#include "platform/db/sqlite/tsql/tsql.h"

namespace {

// Statements of the kinds the programs run, to mutate.
const char* const kSeeds[] = {
    "SELECT TR.iKyotenCd, TR.nIDNo AS nRiyoushaID, TR.cName FROM RIYOUSHA AS TR LEFT OUTER JOIN "
    "RIYOUSHA_SUB r_sub ON TR.iKyotenCd = r_sub.iKyotenCd AND TR.nIDNo = r_sub.nIDNo WHERE "
    "TR.nIDNo > 0 AND TR.cNameKana LIKE N'%ﾔﾏﾀﾞ%' ORDER BY TR.iKyotenCd, TR.nIDNo",
    "SELECT CASE r.iRiyouHokenKbn WHEN 1 THEN '後期高齢' ELSE 'その他' END AS k FROM "
    "RIYOUSHA_SUB r",
    "SELECT SUBSTRING(CONVERT(VARCHAR, tExpireDay, 112),1,4)+SUBSTRING(CONVERT(VARCHAR, "
    "tExpireDay, 112),6,2) FROM RIYOUSHA WHERE tExpireDay >= '2024/4/1'",
    "UPDATE RIYOUSHA SET cName = N'名前', tUpDateTime = GETDATE() WHERE iKyotenCd = 1 AND nIDNo = "
    "?",
    "UPDATE s SET s.cSonotaComment = r.cName FROM RIYOUSHA_SUB s JOIN RIYOUSHA r ON r.nIDNo = "
    "s.nIDNo WHERE s.iCareCd = 5",
    "INSERT INTO RIYOUSHA (iKyotenCd, iKyotenEb, nIDNo, tExpireDay) SELECT 1, 1, nIDNo + 1, "
    "'2024/4/15 9:00' FROM RIYOUSHA WHERE nIDNo = 3",
    "DELETE FROM RIYOUSHA WHERE iKyotenCd = 3 AND cName = N'新規  '",
    "SELECT TOP 5 DATEADD(month, 1, GETDATE()), DATEDIFF(day, '2024/01/01', tUpDateTime), "
    "YEAR(GETDATE()) FROM RIYOUSHA ORDER BY 1 DESC",
    "SELECT IIF(nIDNo > 1, CONCAT('a', NULL, 1), STR(1.5, 5, 1)), ISNUMERIC(cName), "
    "PATINDEX('%[0-9]%', cName), STUFF(cName, 1, 2, 'x'), REPLICATE('ab', 3), SPACE(2) FROM "
    "RIYOUSHA",
    "SELECT COUNT(DISTINCT cName), MAX(cName), SUM(nIDNo) FROM RIYOUSHA GROUP BY iKyotenCd "
    "HAVING COUNT(*) > 1",
    "SELECT nIDNo FROM RIYOUSHA r WHERE EXISTS (SELECT * FROM RIYOUSHA_SUB s WHERE s.nIDNo = "
    "r.nIDNo) UNION ALL SELECT nIDNo FROM STAFF ORDER BY nIDNo",
    "SELECT CAST('0012' AS NUMERIC(10)), CAST(12.7 AS INT), TRY_CONVERT(INT, 'x'), EOMONTH("
    "GETDATE(), 1), DATENAME(weekday, GETDATE()), CHAR(65), ASCII('A'), 7 / 2, 7 % 3, 0x4142",
    "SELECT [cName] FROM [ＲＩＹＯＵＳＨＡ] WHERE ｎＩＤＮＯ IN (1, 2, '3') AND cName NOT LIKE "
    "'a[_]b' ESCAPE '!'",
    "SELECT n FROM Central.dbo.ACC -- comment\n /* block /* nested */ */",
    "SELECT DISTINCT cName FROM RIYOUSHA WHERE cName IS NOT NULL AND nIDNo BETWEEN 1 AND 9 "
    "ORDER BY cName",
};

// Pieces inserted by the mutations.
const char* const kPieces[] = {
    "(",
    ")",
    "((",
    "))",
    ",",
    ".",
    "..",
    "*",
    "+",
    "-",
    "/",
    "%",
    "=",
    "<>",
    "<=",
    "!<",
    "'",
    "''",
    "N'",
    "[",
    "]",
    "\"",
    "?",
    "@x",
    "@@IDENTITY",
    "0x",
    "0x4",
    "1e",
    "1e999",
    "1.5",
    "2147483648",
    "-2147483648",
    "9999999999999999999999",
    "SELECT",
    "FROM",
    "WHERE",
    "AND",
    "OR",
    "NOT",
    "NULL",
    "IS",
    "IN",
    "LIKE",
    "ESCAPE",
    "BETWEEN",
    "CASE",
    "WHEN",
    "THEN",
    "ELSE",
    "END",
    "JOIN",
    "LEFT JOIN",
    "ON",
    "UNION",
    "ALL",
    "ORDER BY",
    "GROUP BY",
    "HAVING",
    "TOP",
    "DISTINCT",
    "AS",
    "CAST(",
    "CONVERT(INT,",
    "TRY_CONVERT(DATE,",
    "NUMERIC(38,38)",
    "VARCHAR(",
    "ISNULL(",
    "COALESCE(",
    "DATEADD(",
    "DATEDIFF(yy,",
    "DATEPART(",
    "SUBSTRING(",
    "REPLACE(",
    "REPLICATE(",
    "SPACE(",
    "STR(",
    "STUFF(",
    "PATINDEX(",
    "CHAR(",
    "EOMONTH(",
    "POWER(",
    "'2024/02/30'",
    "'2024/4/1'",
    "'99999/1/1'",
    "GETDATE()",
    "CURRENT_TIMESTAMP",
    "/*",
    "*/",
    "--",
    "\n",
    "ｱ",
    "ﾞ",
    "　",
    "Ａ",
    "\xF0\x9F\x98\x80",
    "RIYOUSHA",
    "nIDNo",
    "cName",
    "r.",
    "dbo.",
    "Central..",
    ";",
    "WITH (NOLOCK)",
    "UPDATE",
    "SET",
    "INSERT INTO",
    "VALUES",
    "DELETE",
};

class Fuzzer {
public:
    explicit Fuzzer(unsigned seed) : rng_(seed) {}

    QString next() {
        QString s = QString::fromUtf8(kSeeds[pick(std::size(kSeeds))]);
        const int rounds = 1 + int(pick(3));
        for (int i = 0; i < rounds; ++i) mutate(s);
        return s;
    }

private:
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
    qsizetype at(const QString& s) { return qsizetype(pick(size_t(s.size()) + 1)); }
    QString piece() { return QString::fromUtf8(kPieces[pick(std::size(kPieces))]); }

    void mutate(QString& s) {
        switch (pick(9)) {
            case 0:  // insert a piece
                s.insert(at(s), u' ' + piece() + u' ');
                break;
            case 1: {  // delete a span
                const qsizetype from = at(s);
                s.remove(from, qsizetype(pick(20)));
                break;
            }
            case 2: {  // duplicate a span
                const qsizetype from = at(s);
                s.insert(from, s.mid(from, qsizetype(pick(40))));
                break;
            }
            case 3:  // cut the end
                s.truncate(at(s));
                break;
            case 4: {  // a random character, any plane
                const char32_t c = char32_t(pick(3) == 0 ? pick(0x80) : pick(0x10FFFF));
                if (c >= 0xD800 && c <= 0xDFFF) break;
                s.insert(at(s), QString::fromUcs4(&c, 1));
                break;
            }
            case 5: {  // deep nesting
                const int n = 1 + int(pick(2000));
                const qsizetype from = at(s);
                s.insert(from, QString(n, u'('));
                s.insert(qsizetype(std::min<size_t>(size_t(s.size()),
                                                    size_t(from) + size_t(n) + pick(30))),
                         QString(n, u')'));
                break;
            }
            case 6: {  // a long chain of one operator
                const QString op = pick(2) ? QStringLiteral("+1") : QStringLiteral(" OR 1=1");
                s.insert(at(s), op.repeated(qsizetype(1 + pick(3000))));
                break;
            }
            case 7: {  // swap two characters
                if (s.size() < 2) break;
                const qsizetype a = at(s) % s.size(), b = at(s) % s.size();
                std::swap(s[a], s[b]);
                break;
            }
            default:  // replace a word with a piece
                s.replace(at(s), qsizetype(pick(8)), piece());
                break;
        }
    }

    std::mt19937 rng_;
};

int progressStop(void* steps) { return ++*static_cast<long*>(steps) > 200 ? 1 : 0; }

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10))
                                   : unsigned(QDateTime::currentMSecsSinceEpoch());
    std::printf("tsql_fuzz: %.0f s, seed %u\n", seconds, seed);
    std::fflush(stdout);

    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    db::tsql::registerFunctions(db);
    const QDir schema(QStringLiteral(PK_SCHEMA_DIR));
    for (const QString& f : schema.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(schema.filePath(f));
        if (file.open(QIODevice::ReadOnly))
            sqlite3_exec(db, file.readAll().constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db,
                 "INSERT INTO RIYOUSHA (iKyotenCd, iKyotenEb, nIDNo, cName, tExpireDay) VALUES "
                 "(1, 1, 1, 'a', '2024/04/01 00:00:00'), (1, 1, 2, 'ｱｲ', NULL);"
                 "ATTACH ':memory:' AS Central; CREATE TABLE Central.ACC (n INT);",
                 nullptr, nullptr, nullptr);
    long steps = 0;
    sqlite3_progress_handler(db, 1000, progressStop, &steps);
    db::tsql::SqliteCatalog catalog(db);

    Fuzzer fuzzer(seed);
    QElapsedTimer timer;
    timer.start();
    long runs = 0, translated = 0, executed = 0;
    while (timer.elapsed() < qint64(seconds * 1000)) {
        const QString tsql = fuzzer.next();
        ++runs;
        const db::tsql::Translation t = db::tsql::translate(tsql, catalog);
        if (!t.ok()) continue;
        ++translated;
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = t.sql.toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            continue;
        for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
            if (i % 3 == 0)
                sqlite3_bind_text(st, i, "2024x", -1, SQLITE_STATIC);
            else
                sqlite3_bind_int(st, i, i);
        }
        steps = 0;
        int rc, rows = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW && ++rows < 100) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) sqlite3_column_text(st, c);
        }
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) ++executed;
        sqlite3_finalize(st);
        // Writes may not pile up: keep the tables small.
        if (runs % 500 == 0)
            sqlite3_exec(db, "DELETE FROM RIYOUSHA WHERE nIDNo > 2", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    std::printf(
        "tsql_fuzz: %ld statements, %ld translated, %ld ran; no crash, no sanitizer "
        "report\n",
        runs, translated, executed);
    return 0;
}
