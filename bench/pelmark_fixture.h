#pragma once
// The patient fixture the Pelmark benchmarks share: base 1/1 with 32,767 patients.

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/cT_ADODB.h"
#include "foundation/globals.h"
#include "platform/db/ado.h"
#include "platform/db/sqlite/sqlite_engine.h"
#include "platform/db/sqlite/tsql/tsql.h"
#include "platform/ui/msgbox.h"
#include "test_database.h"

namespace bench {

constexpr int kPatients = 32767;

// Every patient of base 1/1 uses one of 40 older forms, each with a 2024 successor (and an
// outdated copy of it), so that every row gets a proposal through the successor join.
inline void fillPelmarkPatients(testsupport::TestDatabase& db) {
    db.exec(QStringLiteral(
        "WITH RECURSIVE f(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM f WHERE i < 40) "
        "INSERT INTO SHINSEISYO (iKyotenCd, iKyotenEb, nIDNo, cFileName, cDispName, iSejutsuKubun,"
        " iHokenType, iDelFlg, iPrintType) "
        "SELECT 0, 0, i, 'H22@FORM' || i || '.wfd', '旧様式' || i, 0, 1, 0, 0 FROM f "
        "UNION ALL SELECT 0, 0, 100 + i, 'R06@FORM' || i || '.wfd', '新様式（旧版）' || i, 0, 1, "
        "0, 0 FROM f "
        "UNION ALL SELECT 0, 0, 200 + i, 'R06@FORM' || i || '.wfd', '新様式' || i, 0, 1, 0, 0 FROM "
        "f"));
    db.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO RIYOUSHA (iKyotenCd, iKyotenEb, nIDNo, cName, cNameKana, "
                "iSejutsuKubun, iKaigoLv,"
                " tExpireDay, iPtype) "
                "SELECT 1, 1, i, '利用者 ' || i, 'リヨウシャ' || i, 0, 2,"
                " CASE WHEN i % 10 = 0 THEN '2024/03/31 00:00:00' END, 1 + i % 40 FROM n")
                .arg(kPatients));
    db.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO RIYOUSHA_SUB (iKyotenCd, iKyotenEb, nIDNo, iRiyouHokenKbn, "
                "iRiyouJoseiUmu) "
                "SELECT 1, 1, i, 1 + i % 6, 0 FROM n")
                .arg(kPatients));
}

// The columns the patient lists show (sex, outcome, rate, distance, birthday, address,
// phone, insurance kind, staff member, consent end, position) and the partners they join:
// 30 care managers, `facilities` facilities, 20 staff members, 5 insurance kinds.
inline void fillPatientListData(testsupport::TestDatabase& db, int facilities) {
    db.exec(QStringLiteral(
        "UPDATE RIYOUSHA SET iSex = 1 + nIDNo % 2, iTenki = 1 + nIDNo % 7, iFutanritsu = 2,"
        " nLenFix = nIDNo * 7, tBirthday = '1940/04/01 00:00:00', cAdress1 = '東京都港区芝' ||"
        " nIDNo, cTelNo = '03-0000-' || nIDNo, iHoken = 1 + nIDNo % 5, nTantou = 1 + nIDNo % 20,"
        " tDouiKaryoE1 = '2024/06/01 00:00:00', nHokui = nIDNo, nToukei = nIDNo"));
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) "
        "INSERT INTO CAREMANE (iKyotenCd, iKyotenEb, nIDNo, cName) SELECT 1, 1, i, 'ケアマネ' || i "
        "FROM n"));
    db.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO SISETSU (iKyotenCd, iKyotenEb, nIDNo, cShamei1) SELECT 1, 1, i, "
                "'施設' || i "
                "FROM n")
                .arg(facilities));
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
        "INSERT INTO STAFF (iKyotenCd, iKyotenEb, nIDNo, cName) SELECT 1, 1, i, '担当' || i FROM "
        "n"));
    db.exec(QStringLiteral(
        "INSERT INTO HOKEN (iType, cRyaku) VALUES (1, '国保'), (2, '社保'), (3, '後期'),"
        " (4, '協会'), (5, '公費')"));
}

// Pelmark as it runs on base 1/1 with the fixture above in `db`.
inline void preparePelmarkBase(testsupport::TestDatabase& db) {
    ui::setAppTitle(QStringLiteral("Pelmark"));
    gSysPath = db.folder();
    gKyotenCd = 1;
    gKyotenEb = 1;
    fillPelmarkPatients(db);
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The SQLite text the engine translates `tsql` to on the database of `cs`, with its literal
// values written in (the engine itself binds them: simple parameterisation).
inline QByteArray translatedText(const QString& cs, const QString& tsql) {
    db::sqlite::setSimpleParameterization(false);
    db::Connection con;
    con.open(cs);
    const QByteArray text = db::sqlite::translation(con.engine(), tsql).toUtf8();
    db::sqlite::setSimpleParameterization(true);
    return text;
}

// The program's connection to the fixture's database; exits when it cannot connect.
inline std::shared_ptr<cT_ADODB> connected(const testsupport::TestDatabase& db) {
    auto ado = std::make_shared<cT_ADODB>();
    if (ado->iInit(db.connectionString()) != 0 || ado->iConnect() != 0) {
        std::fprintf(stderr, "cannot connect: %s\n", qPrintable(ado->sErrMsg()));
        std::exit(1);
    }
    return ado;
}

// A plain SQLite connection to the fixture's file with the engine's functions registered, for
// the bare statements; exits when the file cannot be opened.
inline sqlite3* openBare(const testsupport::TestDatabase& db) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(db.path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(db.path()));
        std::exit(1);
    }
    db::tsql::registerFunctions(raw);
    return raw;
}

// The bare statement: prepared on a plain SQLite connection with the engine's functions,
// stepped to its end with every column read as text (kept in `rows` when given, a Null as
// "<null>"). Milliseconds; exits on a failure or a row count other than `expectedRows`.
inline double bareQueryMs(sqlite3* db, const QByteArray& sql, int expectedRows,
                          std::vector<QStringList>* rows = nullptr) {
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare failed: %s\n%s\n", sqlite3_errmsg(db), sql.constData());
        std::exit(1);
    }
    const int n = sqlite3_column_count(st);
    int count = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++count;
        QStringList row;
        for (int i = 0; i < n; ++i) {
            const unsigned char* v = sqlite3_column_text(st, i);
            if (rows)
                row << (v ? QString::fromUtf8(reinterpret_cast<const char*>(v))
                          : QStringLiteral("<null>"));
        }
        if (rows) rows->push_back(row);
    }
    sqlite3_finalize(st);
    const double ms = t.nsecsElapsed() / 1e6;
    if (count != expectedRows) {
        std::fprintf(stderr, "%d rows instead of %d\n", count, expectedRows);
        std::exit(1);
    }
    return ms;
}

// `runs` times: the table class's read timed (it must succeed and hold kPatients records),
// then `bare` run (it times the bare statements itself); the figures go to readMs and bareMs.
// False, with a message, when a read fails or holds another number of records.
template <class Table>
bool timedAgainstBare(Table& t, int runs, const char* what, const std::function<int16_t()>& read,
                      const std::function<double()>& bare, std::vector<double>& readMs,
                      std::vector<double>& bareMs) {
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        if (read() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", what, qPrintable(t.sErrMsg()));
            return false;
        }
        readMs.push_back(timer.nsecsElapsed() / 1e6);
        if (t.nデータ数() != kPatients) {
            std::fprintf(stderr, "%s: %d rows instead of %d\n", what, t.nデータ数(), kPatients);
            return false;
        }
        bareMs.push_back(bare());
    }
    return true;
}

}  // namespace bench
