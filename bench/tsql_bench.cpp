// Translation speed of the T-SQL layer on the statements that cost most: one UPDATE of every
// non-key RIYOUSHA column with its values written in (as the patient writes build it), and
// a thousand single-row UPDATEs with literal values, each a new text: through the
// connection with every text translated and prepared, and with simple parameterisation
// (one shape, its values bound), beside the bare prepared SQLite statement. Prints the
// figures with their goals; asserts nothing.
//
//   tsql_bench [repetitions]

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/db/ado.h"
#include "platform/db/sqlite/sqlite_engine.h"
#include "platform/db/sqlite/tsql/catalog.h"
#include "platform/db/sqlite/tsql/tsql.h"
#include "test_database.h"

namespace {

// A literal of the column's declared type, as the table classes write values.
QString literalFor(const QString& type, int i) {
    const QString t = type.toUpper();
    if (t.contains(u"DATE")) return QStringLiteral("'2024/4/%1'").arg(1 + i % 28);
    if (t.contains(u"INT") || t.contains(u"NUMERIC") || t.contains(u"DECIMAL") ||
        t.contains(u"FLOAT") || t.contains(u"MONEY") || t == u"BIT" || t.contains(u"REAL"))
        return QString::number(i % 2);
    return QStringLiteral("N'値%1'").arg(i);
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// CPU time of this thread in ms: the machine may be shared, and translating never waits.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    testsupport::TestDatabase fixture;
    const QStringList keys = {QStringLiteral("iKyotenCd"), QStringLiteral("iKyotenEb"),
                              QStringLiteral("nIDNo")};
    QStringList sets;
    int i = 0;
    const QList<QVariantList> info =
        fixture.rows(QStringLiteral("SELECT name, type FROM pragma_table_info('RIYOUSHA')"));
    for (const QVariantList& col : info) {
        const QString name = col[0].toString();
        if (keys.contains(name)) continue;
        sets << name + QStringLiteral(" = ") + literalFor(col[1].toString(), i++);
    }
    const QString wide = QStringLiteral("UPDATE RIYOUSHA SET ") + sets.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE iKyotenCd = 1 AND iKyotenEb = 1 AND nIDNo = 101");

    sqlite3* raw = nullptr;
    sqlite3_open_v2(fixture.path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);

    // 1. The wide UPDATE, translated alone (the schema read once, as a connection keeps it).
    std::vector<double> times, cpu;
    {
        db::tsql::SqliteCatalog catalog(raw);
        const db::tsql::Translation first = db::tsql::translate(wide, catalog);
        if (!first.ok()) {
            std::printf("wide UPDATE does not translate: %s\n", qPrintable(first.error));
            return 1;
        }
        for (int r = 0; r < reps; ++r) {
            QElapsedTimer t;
            t.start();
            const double c0 = cpuMs();
            const db::tsql::Translation tr = db::tsql::translate(wide, catalog);
            cpu.push_back(cpuMs() - c0);
            times.push_back(msSince(t));
        }
    }
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf(
        "UPDATE of the %lld non-key RIYOUSHA columns, literal values, translated: median "
        "%.3f ms CPU (%.3f ms elapsed), best %.3f ms (goal < 0.5 ms)\n",
        static_cast<long long>(sets.size()), cpu[cpu.size() / 2], times[times.size() / 2],
        times.front());

    // 2. 1,000 literal-valued single-row UPDATEs: translation alone, and through the data
    // layer (translate, prepare, run) on a connection.
    for (int id = 1; id <= 1000; ++id)
        fixture.insert(QStringLiteral("RIYOUSHA"), {{QStringLiteral("iKyotenCd"), 1},
                                                    {QStringLiteral("iKyotenEb"), 1},
                                                    {QStringLiteral("nIDNo"), id}});
    QStringList updates;
    for (int id = 1; id <= 1000; ++id)
        updates << QStringLiteral(
                       "UPDATE RIYOUSHA SET cName = N'名前%1', cNameKana = N'ﾅﾏｴ', "
                       "tExpireDay = '2024/4/%2', iKaigoLv = %3, tUpDateTime = GETDATE() "
                       "WHERE iKyotenCd = 1 AND iKyotenEb = 1 AND nIDNo = %1")
                       .arg(id)
                       .arg(1 + id % 28)
                       .arg(id % 5);
    {
        db::tsql::SqliteCatalog catalog(raw);
        QElapsedTimer t;
        t.start();
        for (const QString& u : updates) db::tsql::translate(u, catalog);
        std::printf("1,000 literal-valued single-row UPDATEs, translated: %.1f ms in total\n",
                    msSince(t));
    }
    // The bare statement: the shape's translation prepared once on SQLite, its values bound
    // and stepped for each of the 1,000, in one transaction, with the engine's durable
    // setting: what no layer can beat.
    {
        db::tsql::SqliteCatalog catalog(raw);
        QByteArray shapedSql;
        std::vector<std::vector<QVariant>> values;
        for (const QString& u : updates) {
            const auto shape = db::tsql::shapeOf(u);
            const db::tsql::ShapedTranslation tr = db::tsql::translateShape(*shape, catalog);
            shapedSql = tr.sql.toUtf8();
            values.emplace_back();
            db::tsql::slotValues(tr, *shape, values.back());
        }
        sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr,
                     nullptr);
        db::tsql::registerFunctions(raw);
        std::vector<double> runs;
        for (int r = 0; r < 5; ++r) {
            QElapsedTimer t;
            t.start();
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(raw, shapedSql.constData(), int(shapedSql.size()), &st, nullptr);
            sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            for (const std::vector<QVariant>& row : values) {
                for (size_t i = 0; i < row.size(); ++i) {
                    const int at = int(i) + 1;
                    if (row[i].typeId() == QMetaType::LongLong) {
                        sqlite3_bind_int64(st, at, row[i].toLongLong());
                    } else {
                        const QByteArray text = row[i].toString().toUtf8();
                        sqlite3_bind_text(st, at, text.constData(), int(text.size()),
                                          SQLITE_TRANSIENT);
                    }
                }
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_finalize(st);
            runs.push_back(msSince(t));
        }
        std::sort(runs.begin(), runs.end());
        std::printf(
            "1,000 single-row UPDATEs as one bare prepared SQLite statement, values bound "
            "(synchronous=FULL, one transaction): median %.1f ms, best %.1f ms\n",
            runs[runs.size() / 2], runs.front());
    }
    sqlite3_close(raw);
    // Through the connection, each way: every distinct text translated and prepared (as
    // before simple parameterisation), and by the statement's shape.
    for (const bool shaping : {false, true}) {
        db::sqlite::setSimpleParameterization(shaping);
        std::vector<double> runs;
        for (int r = 0; r < 5; ++r) {
            db::Connection con;
            con.open(fixture.connectionString());
            con.execute(updates.back());  // the table's schema read once, as a program has it
            QElapsedTimer t;
            t.start();
            con.beginTrans();
            for (const QString& u : updates) con.execute(u);
            con.commitTrans();
            runs.push_back(msSince(t));
        }
        std::sort(runs.begin(), runs.end());
        std::printf(
            "1,000 literal-valued single-row UPDATEs through the connection (one transaction, "
            "synchronous=FULL), %s: median %.1f ms, best %.1f ms (goal <= 50 ms)\n",
            shaping ? "simple parameterisation" : "each text translated and prepared",
            runs[runs.size() / 2], runs.front());
    }
    db::sqlite::setSimpleParameterization(true);
    {
        db::Connection con;
        con.open(fixture.connectionString());
        // The wide UPDATE through the connection, a new text each time (translate, prepare,
        // run): here the engine's schema answers the column types.
        QElapsedTimer w;
        w.start();
        const int wideRuns = 20;
        for (int r = 0; r < wideRuns; ++r) {
            QString text = wide;
            con.execute(text.replace(QStringLiteral("nIDNo = 101"),
                                     QStringLiteral("nIDNo = %1").arg(r + 1)));
        }
        std::printf(
            "the wide UPDATE through the connection (translate, prepare, run): %.2f ms "
            "each\n",
            msSince(w) / wideRuns);
    }
    return 0;
}
