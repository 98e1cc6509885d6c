// Fuzz run of the T-SQL layer: random and mutated statements through translate() and, when
// they translate, through SQLite with the layer's functions, for a bounded time; each also
// by its shape (simple parameterisation), whose result must equal the statement's as written
// for a query. Built with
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
#include <QVariant>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/db/sqlite/tsql/catalog.h"
#include "platform/db/sqlite/tsql/tsql.h"
#include "platform/sys/clock.h"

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
        // Picks one seed statement at random and applies one to three mutations to it, because
        // pick(3) gives 0 to 2.
        QString s = QString::fromUtf8(kSeeds[pick(std::size(kSeeds))]);
        const int rounds = 1 + int(pick(3));
        for (int i = 0; i < rounds; ++i) mutate(s);
        return s;
    }

private:
    // Draws uniformly from 0 to n-1 with the one generator, so n must be at least 1; every caller
    // passes a constant or a size plus one.
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
    // Returns a position from 0 to s.size() inclusive, so an edit can also land after the last
    // character; for "abc" it gives 0, 1, 2 or 3.
    qsizetype at(const QString& s) { return qsizetype(pick(size_t(s.size()) + 1)); }
    QString piece() { return QString::fromUtf8(kPieces[pick(std::size(kPieces))]); }

    // Nine cases: pick(9) yields 0 to 8, and the default case takes 8. Each edit works on
    // positions from at(), so an empty string stays valid input for every case.
    void mutate(QString& s) {
        switch (pick(9)) {
            case 0:  // insert a piece
                // The surrounding spaces keep the piece a separate token instead of fusing it with
                // its neighbours.
                s.insert(at(s), u' ' + piece() + u' ');
                break;
            case 1: {  // delete a span
                const qsizetype from = at(s);
                // Removes 0 to 19 characters; past the end QString::remove stops at the end, and a
                // length of 0 leaves the string as it was.
                s.remove(from, qsizetype(pick(20)));
                break;
            }
            case 2: {  // duplicate a span
                const qsizetype from = at(s);
                // Copies up to 39 characters starting at the position and inserts them in front of
                // themselves; at the very end mid() is empty and nothing changes.
                s.insert(from, s.mid(from, qsizetype(pick(40))));
                break;
            }
            case 3:  // cut the end
                s.truncate(at(s));
                break;
            case 4: {  // a random character, any plane
                // One time in three the character is ASCII (0 to 0x7F); otherwise it is any code
                // point from 0 to 0x10FFFE.
                const char32_t c = char32_t(pick(3) == 0 ? pick(0x80) : pick(0x10FFFF));
                // A lone surrogate code point is not a character fromUcs4 can take, so the round
                // ends with no change.
                if (c >= 0xD800 && c <= 0xDFFF) break;
                s.insert(at(s), QString::fromUcs4(&c, 1));
                break;
            }
            case 5: {  // deep nesting
                // Adds 1 to 2000 opening brackets, then the same number of closing ones 0 to 29
                // characters after them, clamped to the end. For "SELECT 1" at 7 with n = 3:
                // "SELECT (((1", then ")))" goes at 10 or 11, giving "SELECT ((()))1" or "SELECT
                // (((1)))".
                const int n = 1 + int(pick(2000));
                const qsizetype from = at(s);
                s.insert(from, QString(n, u'('));
                s.insert(qsizetype(std::min<size_t>(size_t(s.size()),
                                                    size_t(from) + size_t(n) + pick(30))),
                         QString(n, u')'));
                break;
            }
            case 6: {  // a long chain of one operator
                // Builds one expression with 1 to 3000 operators of the same kind.
                const QString op = pick(2) ? QStringLiteral("+1") : QStringLiteral(" OR 1=1");
                s.insert(at(s), op.repeated(qsizetype(1 + pick(3000))));
                break;
            }
            case 7: {  // swap two characters
                if (s.size() < 2) break;
                // at() can equal the size, so the modulo keeps both indices inside the string;
                // when a equals b the swap changes nothing.
                const qsizetype a = at(s) % s.size(), b = at(s) % s.size();
                std::swap(s[a], s[b]);
                break;
            }
            default:  // replace a word with a piece
                // Replaces 0 to 7 characters with a piece, with no padding spaces, so a length of
                // 0 is a bare insert that may join onto the next word.
                s.replace(at(s), qsizetype(pick(8)), piece());
                break;
        }
    }

    // The only random source, so a given seed repeats the same sequence of statements.
    std::mt19937 rng_;
};

// SQLite calls this every 1000 virtual-machine instructions (set in main); once it has been called
// more than 200 times it returns nonzero. The running statement then fails with SQLITE_INTERRUPT,
// which caps each run at about 200,000 instructions.
int progressStop(void* steps) { return ++*static_cast<long*>(steps) > 200 ? 1 : 0; }

// The outcome of a prepared statement: its first 100 rows as text, or its error; the "?"
// markers of the statement's own take the fuzz values, those after them `values`.
// `interrupted` when the step limit stopped it.
QString outcome(sqlite3* db, const QString& sqlText, int ownMarkers,
                const std::vector<QVariant>& values, long& steps, bool& interrupted,
                bool& readOnly) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = sqlText.toUtf8();
    interrupted = false;
    // On a failed prepare, readOnly keeps the caller's value, and the text starts with "prepare",
    // which main uses to count executed statements.
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK || !st)
        return QStringLiteral("prepare: ") + QString::fromUtf8(sqlite3_errmsg(db));
    readOnly = sqlite3_stmt_readonly(st) != 0;
    // A marker past the statement's own ones takes values[i - ownMarkers - 1]; for example, with
    // ownMarkers 2, marker 3 takes values[0]. Every other marker gets a value that depends only on
    // its index: text "2024x" for multiples of three, the index as an integer otherwise. The
    // statement's own markers therefore get equal values in both runs.
    for (int i = 1; i <= sqlite3_bind_parameter_count(st); ++i) {
        if (i > ownMarkers && size_t(i - ownMarkers - 1) < values.size()) {
            const QVariant& v = values[size_t(i - ownMarkers - 1)];
            // Long long and double keep their numeric types and a byte array becomes a blob;
            // anything else is bound as its text form.
            if (v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(st, i, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(st, i, v.toDouble());
            } else if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, because b is destroyed at the end
                // of this block, before the statement is stepped.
                sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        } else if (i % 3 == 0) {
            sqlite3_bind_text(st, i, "2024x", -1, SQLITE_STATIC);
        } else {
            sqlite3_bind_int(st, i, i);
        }
    }
    // The shared step counter restarts for each execution, so each run gets its own instruction
    // budget.
    steps = 0;
    QString out;
    int rc, rows = 0;
    // The condition increments rows after each step, so at most 99 rows are recorded. The step
    // that yields the 100th row ends the loop with rc still SQLITE_ROW, which counts as success
    // below.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW && ++rows < 100) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            out += (v ? QString::fromUtf8(v) : QStringLiteral("<null>")) + u'|';
        }
        out += u';';
    }
    // On an error the rows gathered so far are replaced by the message, so two outcomes match only
    // if they have the same error text.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        interrupted = rc == SQLITE_INTERRUPT;
        out = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    // A seconds argument that is not a number gives 0 from atof, and then the loop runs no
    // statement.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    // The seed is printed so a failing run can be repeated with the same statements.
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10))
                                   : unsigned(QDateTime::currentMSecsSinceEpoch());
    std::printf("tsql_fuzz: %.0f s, seed %u\n", seconds, seed);
    std::fflush(stdout);

    // Fixes the clock to one instant, so values derived from it are equal between a statement's
    // two runs.
    sys::setClock([] { return QDateTime(QDate(2024, 4, 15), QTime(13, 45, 30)); });
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    db::tsql::registerFunctions(db);
    // Runs every .sql file in name order; a file that fails to open or run is skipped without a
    // report.
    const QDir schema(QStringLiteral(PK_SCHEMA_DIR));
    for (const QString& f : schema.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile file(schema.filePath(f));
        if (file.open(QIODevice::ReadOnly))
            sqlite3_exec(db, file.readAll().constData(), nullptr, nullptr, nullptr);
    }
    // Two known rows, one with a NULL date, plus an attached Central database with ACC, so the
    // three-part names in the seeds resolve.
    sqlite3_exec(db,
                 "INSERT INTO RIYOUSHA (iKyotenCd, iKyotenEb, nIDNo, cName, tExpireDay) VALUES "
                 "(1, 1, 1, 'a', '2024/04/01 00:00:00'), (1, 1, 2, 'ｱｲ', NULL);"
                 "ATTACH ':memory:' AS Central; CREATE TABLE Central.ACC (n INT);",
                 nullptr, nullptr, nullptr);
    long steps = 0;
    // The handler and outcome() share steps: outcome() resets it and the handler counts up.
    sqlite3_progress_handler(db, 1000, progressStop, &steps);
    // The catalog is built after the schema is loaded into the same connection.
    db::tsql::SqliteCatalog catalog(db);

    Fuzzer fuzzer(seed);
    QElapsedTimer timer;
    timer.start();
    long runs = 0, translated = 0, executed = 0;
    while (timer.elapsed() < qint64(seconds * 1000)) {
        const QString tsql = fuzzer.next();
        ++runs;
        const db::tsql::Translation t = db::tsql::translate(tsql, catalog);
        // The same statement by its shape (simple parameterisation): it must not crash, and a
        // query must give what the statement as written gives.
        const auto shape = db::tsql::shapeOf(tsql);
        db::tsql::ShapedTranslation shaped;
        std::vector<QVariant> values;
        bool shapedOk = false;
        if (shape) {
            shaped = db::tsql::translateShape(*shape, catalog);
            // A comparison needs a shape that translates, is not passed through as written, and
            // has its slot values extracted into values.
            shapedOk =
                shaped.ok() && !shaped.asWritten && db::tsql::slotValues(shaped, *shape, values);
        }
        if (!t.ok()) continue;
        ++translated;
        bool interrupted = false, readOnly = false;
        const QString asWritten =
            outcome(db, t.sql, shape ? shape->parameters : 0, {}, steps, interrupted, readOnly);
        // Counts every statement that prepared, including those that then failed while running.
        if (!asWritten.startsWith(u"prepare")) ++executed;
        // Only read-only statements are compared, because a write would change the tables between
        // the two runs. An interrupted first run is skipped, because its outcome is only the
        // interrupt message.
        if (shapedOk && readOnly && !interrupted) {
            bool shapedInterrupted = false, shapedReadOnly = false;
            const QString byShape = outcome(db, shaped.sql, shaped.parameters, values, steps,
                                            shapedInterrupted, shapedReadOnly);
            // An interrupted shaped run is not compared either, since its error text would differ
            // for that reason alone.
            if (!shapedInterrupted && byShape != asWritten) {
                std::printf(
                    "tsql_fuzz: by its shape the statement gives another result\n%s\n"
                    "as written: %s\n%s\nby shape:   %s\n%s\n",
                    qPrintable(tsql), qPrintable(t.sql), qPrintable(asWritten),
                    qPrintable(shaped.sql), qPrintable(byShape));
                // A difference ends the run with a failure after printing both translations and
                // both outcomes.
                return 1;
            }
        }
        // Writes may not pile up: keep the tables small.
        if (runs % 500 == 0)
            sqlite3_exec(db, "DELETE FROM RIYOUSHA WHERE nIDNo > 2", nullptr, nullptr, nullptr);
    }
    // Reaching the end means every statement ran without a crash or a mismatch, so the run reports
    // its counts and succeeds.
    sqlite3_close(db);
    std::printf(
        "tsql_fuzz: %ld statements, %ld translated, %ld ran; no crash, no sanitizer "
        "report\n",
        runs, translated, executed);
    return 0;
}
