// Reads through the table-class base against the same statement opened through the recordset
// with each cell read by index (the least any read of those rows can cost):
//   offices   5,000 offices of the current base, every one of the office record's columns,
//             through cT_CORP::iDataRead;
//   patients  32,767 patient-sized rows (250 columns: texts, 16- and 32-bit numbers, dates
//             held as text) into records through the base's read pipeline.
// Prints both times and their ratio (the median of the runs); asserts nothing.
//
//   table_read_bench [runs]

#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/cT_ADODB.h"
#include "foundation/globals.h"
#include "pelmark_fixture.h"
#include "tables/cT_CORP.h"
#include "tables/table_class.h"
#include "test_database.h"

namespace {

using bench::median;

// The base read and the by-index read must each return exactly this many rows, or the program
// exits.
constexpr int kOffices = 5000;
constexpr int kWideRows = 32767;
// 110 + 20 + 80 + 40 = 250 array columns, and nIDNo makes 251 columns in the WIDE table and its
// select list.
constexpr int kTexts = 110, kSmall = 20, kNumbers = 80, kDates = 40;  // with nIDNo: 251

// A value of each column of `table` for row i, by the column's declared type.
void fillTable(testsupport::TestDatabase& db, const QString& table, int rows) {
    QStringList names, values;
    for (const QVariantList& c :
         db.rows(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table})) {
        const QString name = c[0].toString(), type = c[1].toString().toUpper();
        names << name;
        // Every row gets 1 in both key columns. That matches the globals set in main and the
        // offices WHERE clause, so all kOffices rows are selected.
        if (name == QLatin1String("iKyotenCd") || name == QLatin1String("iKyotenEb"))
            values << QStringLiteral("1");
        else if (name == QLatin1String("nIDNo"))
            values << QStringLiteral("i");
        else if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT")))
            values << QStringLiteral(
                          "CASE WHEN i % 7 = 0 THEN ' ' || '%1' || i || ' ' ELSE '%1' "
                          "|| (i % 50) END")
                          .arg(name.left(6));
        else if (type.startsWith(QLatin1String("DATE")))
            values << QStringLiteral(
                "CASE WHEN i % 5 = 0 THEN NULL ELSE printf('2024/%02d/%02d "
                "00:00:00', 1 + i % 12, 1 + i % 28) END");
        else if (type.contains(QLatin1String("MONEY")))
            values << QStringLiteral("(i % 1000) * 1.25");
        else if (type.contains(QLatin1String("BINARY")) || type == QLatin1String("IMAGE"))
            values << QStringLiteral("NULL");
        else
            values << QStringLiteral("(i % 300)");
    }
    // The recursive CTE counts i from 1 to rows, and each expression is evaluated per i. nIDNo is
    // therefore 1..rows, with no duplicates. Text columns read "cText03" at i = 3 and " cText014 "
    // at i = 14. Date columns are NULL at i = 15, and at i = 13 they read "2024/02/14 00:00:00".
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < %1) INSERT INTO %2 (%3) SELECT %4 FROM n")
                .arg(rows)
                .arg(table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
}

// ---- a patient-sized record: 250 columns held in arrays --------------------------------------

struct WideRec {
    // -1 stays only until the read pipeline fills the field from the row.
    int32_t nIDNo = -1;
    QString texts[kTexts];
    int16_t small[kSmall] = {};
    int32_t numbers[kNumbers] = {};
    QString dates[kDates];
    static const cols::RecordColumns<WideRec>& columns();
};

// Member returns a pointer to one field, so each column gets a getter (to QVariant), a setter
// (from QVariant) and a reader that takes the column and numbers mode. The const_cast lets the
// getter reuse the non-const Member; the getter only reads through the pointer.
template <class M, M* (*Member)(WideRec&)>
typename cols::RecordColumns<WideRec>::Access accessOf() {
    return {[](const WideRec& r) { return cols::toVariant(*Member(const_cast<WideRec&>(r))); },
            [](WideRec& r, const QVariant& v) { cols::fromVariant(v, *Member(r)); },
            [](WideRec& r, const cols::Column& c, const QVariant& v, cols::Numbers n) {
                cols::readInto(*Member(r), c, v, n);
            }};
}

// Each index is a separate instantiation, so every array slot has its own function pointer that
// can serve as accessOf's template argument.
template <int I>
QString* textAt(WideRec& r) {
    return &r.texts[I];
}
template <int I>
int16_t* smallAt(WideRec& r) {
    return &r.small[I];
}
template <int I>
int32_t* numberAt(WideRec& r) {
    return &r.numbers[I];
}
template <int I>
QString* dateAt(WideRec& r) {
    return &r.dates[I];
}
int32_t* idOf(WideRec& r) { return &r.nIDNo; }

using Entries = std::vector<cols::RecordColumns<WideRec>::Entry>;

// The fold pushes one entry per index in ascending order, for example cText0 through cText109,
// with the same name filling both name fields of the column.
template <int... I>
void addTexts(Entries& out, std::integer_sequence<int, I...>) {
    (out.push_back(
         {{QStringLiteral("cText%1").arg(I), QStringLiteral("cText%1").arg(I), cols::Kind::Text},
          accessOf<QString, &textAt<I>>()}),
     ...);
}
template <int... I>
void addSmall(Entries& out, std::integer_sequence<int, I...>) {
    (out.push_back(
         {{QStringLiteral("iSmall%1").arg(I), QStringLiteral("iSmall%1").arg(I), cols::Kind::Int16},
          accessOf<int16_t, &smallAt<I>>()}),
     ...);
}
template <int... I>
void addNumbers(Entries& out, std::integer_sequence<int, I...>) {
    (out.push_back({{QStringLiteral("nNumber%1").arg(I), QStringLiteral("nNumber%1").arg(I),
                     cols::Kind::Int32},
                    accessOf<int32_t, &numberAt<I>>()}),
     ...);
}
template <int... I>
void addDates(Entries& out, std::integer_sequence<int, I...>) {
    (out.push_back({{QStringLiteral("tDate%1").arg(I), QStringLiteral("tDate%1").arg(I),
                     cols::Kind::DateText},
                    accessOf<QString, &dateAt<I>>()}),
     ...);
}

// The list is built once, on the first call, and shared afterwards. Its order (nIDNo, texts,
// small, numbers, dates) fixes both the CREATE TABLE column order and the select list.
const cols::RecordColumns<WideRec>& WideRec::columns() {
    static const cols::RecordColumns<WideRec> list = [] {
        Entries e;
        e.push_back({{QStringLiteral("nIDNo"), QStringLiteral("nIDNo"), cols::Kind::Int32},
                     accessOf<int32_t, &idOf>()});
        addTexts(e, std::make_integer_sequence<int, kTexts>());
        addSmall(e, std::make_integer_sequence<int, kSmall>());
        addNumbers(e, std::make_integer_sequence<int, kNumbers>());
        addDates(e, std::make_integer_sequence<int, kDates>());
        return cols::RecordColumns<WideRec>(QStringLiteral("WIDE"), cols::Unscoped,
                                            cols::Numbers::Strict16, std::move(e));
    }();
    return list;
}

QString wideTable() {
    // nIDNo is declared here with NOT NULL, so the loop skips it to avoid declaring it twice.
    QStringList cols{QStringLiteral("nIDNo INT NOT NULL")};
    for (const cols::Column& c : WideRec::columns().columns()) {
        if (c.name == QLatin1String("nIDNo")) continue;
        // These types feed fillTable's type tests. NVARCHAR contains CHAR and gets text, DATETIME
        // starts with DATE, and SMALLINT and INT fall through to (i % 300). That value is at most
        // 299, so it fits int16_t.
        const char* type = c.kind == cols::Kind::Text       ? "NVARCHAR(50)"
                           : c.kind == cols::Kind::DateText ? "DATETIME"
                           : c.kind == cols::Kind::Int16    ? "SMALLINT"
                                                            : "INT";
        cols << c.name + QLatin1Char(' ') + QLatin1String(type);
    }
    return QStringLiteral("CREATE TABLE WIDE (") + cols.join(QStringLiteral(", ")) +
           QLatin1Char(')');
}

class cT_WIDE : public tables::TableClass<WideRec> {
public:
    // The read uses a null example, no example filter and every column, so it loads all rows of
    // WIDE.
    int16_t iDataReadAll() { return readRows(nullptr, tables::Example::None, columns().all(), {}); }
};

// ---- timing ------------------------------------------------------------------------------------

// Opens `sql` forward-only and read-only and reads every cell of every row by index.
double byIndexMs(cT_ADODB& ado, const QString& sql, int expectedRows) {
    // The timer starts before the recordset is opened, so the figure includes the open and the
    // close, not just the loop.
    QElapsedTimer t;
    t.start();
    db::Recordset rs;
    if (ado.iOpenRecSet(rs, sql, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText) != 0) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(ado.sErrMsg()));
        std::exit(1);
    }
    const int n = rs.fieldCount();
    int rows = 0;
    // Counting null cells makes each value() result used. The count appears only in the
    // row-mismatch message.
    size_t sink = 0;
    while (!rs.eof()) {
        for (int i = 0; i < n; ++i) sink += size_t(rs.value(i).isNull());
        ++rows;
        rs.moveNext();
    }
    rs.close();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // The row check happens after the time is taken, so it does not add to the measured time.
    if (rows != expectedRows) {
        std::fprintf(stderr, "by index: %d rows, %d expected (%zu)\n", rows, expectedRows, sink);
        std::exit(1);
    }
    return ms;
}

// read returns the base's status code and count returns the rows it holds. Any nonzero status or
// wrong count ends the program rather than reporting a time.
template <class Read, class Count>
double baseMs(Read read, Count count, int expectedRows) {
    QElapsedTimer t;
    t.start();
    const int16_t rc = read();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (rc != 0 || count() != expectedRows) {
        std::fprintf(stderr, "read through the base failed (%d rows)\n", int(count()));
        std::exit(1);
    }
    return ms;
}

void report(const char* what, std::vector<double> base, std::vector<double> index) {
    // The medians are taken from the copies moved in. A ratio above 1 means the base was slower;
    // for example, base 120 ms and by index 80 ms give a ratio of 1.50.
    const double b = median(std::move(base)), i = median(std::move(index));
    std::printf("%-9s base %8.1f ms   by index %8.1f ms   ratio %.2f\n", what, b, i, b / i);
}

}  // namespace

int main(int argc, char** argv) {
    // With no argument there are 5 runs. A non-numeric or negative argument gives atoi 0 or less,
    // which is raised to 1.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    testsupport::TestDatabase db;
    // These globals are given the same values that fillTable writes into iKyotenCd and iKyotenEb.
    gKyotenCd = 1;
    gKyotenEb = 1;
    fillTable(db, QStringLiteral("CORP"), kOffices);
    db.exec(wideTable());
    fillTable(db, QStringLiteral("WIDE"), kWideRows);

    auto ado = bench::connected(db);

    {
        cT_CORP corp;
        corp.iInit(ado);
        cD_CORP example;  // nIDNo and iType -1: every office of the base
        // This statement mirrors the base read: the same column list, the same key filter and
        // nIDNo order, so both sides return the same 5,000 rows.
        const QString sql = QStringLiteral("SELECT ") +
                            cD_CORP::columns().selectList(cD_CORP::columns().all()) +
                            QStringLiteral(
                                " FROM CORP WHERE iKyotenCd = 1 AND iKyotenEb = 1 "
                                "ORDER BY nIDNo");
        std::vector<double> base, index;
        // Each run times the base read and then the by-index read, so both series have the same
        // number of samples for the medians.
        for (int r = 0; r < runs; ++r) {
            base.push_back(baseMs([&] { return corp.iDataRead(&example); },
                                  [&] { return corp.nデータ数(); }, kOffices));
            index.push_back(byIndexMs(*ado, sql, kOffices));
        }
        report("offices", base, index);
    }
    {
        cT_WIDE wide;
        // iInit binds the table class to the connection before any read.
        wide.iInit(ado);
        // There is no key filter here, matching iDataReadAll, which reads every row.
        const QString sql = QStringLiteral("SELECT ") +
                            WideRec::columns().selectList(WideRec::columns().all()) +
                            QStringLiteral(" FROM WIDE ORDER BY nIDNo");
        std::vector<double> base, index;
        for (int r = 0; r < runs; ++r) {
            base.push_back(baseMs([&] { return wide.iDataReadAll(); },
                                  [&] { return wide.nデータ数(); }, kWideRows));
            index.push_back(byIndexMs(*ado, sql, kWideRows));
        }
        report("patients", base, index);
    }
    return 0;
}
