#pragma once
// A pass of row writes whose every statement takes effect on its own (Pelmark's 更新, the
// application-form import), committed as it goes in short transactions on either engine:
//
//   BatchCommit batches(*con);
//   for (...) if (batches.row([&](int32_t&) { return iUpdate…(…); }) != 0) ++failed;
//   batches.finish();
//   failed += batches.lostRows();
//
// One transaction for the whole pass would hold the lock of every written row on SQL Server
// until the pass ends (other computers reading those rows wait), and a crash or a lost
// connection would take every row of the pass with it; one commit per row costs a flush to
// the disk per row on the embedded engine. A batch is the middle: a failed row still fails
// alone, and what a crash loses is the open batch at most.

#include <QElapsedTimer>
#include <QString>
#include <cstdint>

class cT_ADODB;

class BatchCommit {
public:
    struct Limits {
        int32_t rows;          // a batch commits once it has run this many rows
        int32_t milliseconds;  // … or once it has been open this long
    };
    // 400 rows: on the embedded engine a commit under synchronous=FULL costs one flush of the
    // log (about 1 ms on a quiet disk, several on a busy one) and writes again the index pages
    // that every batch touches, against some 0.015 ms per row; 10,000 rows pay 25 such
    // commits, 20-40 ms beside one transaction for the whole pass (bench/pelmark_bench prints
    // both), where 250 rows cost twice that. A crash loses at most those 400 rows, which the
    // next 抽出 proposes again. 100 ms: on SQL Server a row's statement is a round trip to the
    // server (0.3-1 ms on an office network), so that is what ends a batch there: no row stays
    // locked for more than about a tenth of a second, and the server's log flush (a few ms)
    // stays a few percent of the work.
    static constexpr Limits kLimits{400, 100};

    explicit BatchCommit(cT_ADODB& con, Limits limits = kLimits);
    // A batch still open is rolled back: the pass was abandoned half-way (the program ended),
    // and only what was committed stays, as after a crash.
    ~BatchCommit();
    BatchCommit(const BatchCommit&) = delete;
    BatchCommit& operator=(const BatchCommit&) = delete;

    // Runs one row's write inside the open batch (opening one when none is open) and gives
    // its status: `write(units)` returns 0 when its statement took effect, and may set
    // `units` to what the row added (rows inserted), counted once the row is committed. A
    // full batch is committed after the row. An exception from `write` leaves the batch open
    // for finish().
    template <typename Write>
    int16_t row(Write&& write) {
        open();
        int32_t units = 0;
        m_rowRunning = true;
        const int16_t status = write(units);
        m_rowRunning = false;
        done(status == 0, units);
        return status;
    }

    // Commits the open batch: at the end of the pass, and before a failure or a trapped error
    // is reported (also from inside the failed row), so that the rows written before it stay.
    // False when that commit failed, or when the failure had taken the transaction with it.
    bool finish();

    // Rows whose statements took effect and were then undone with their batch (its commit
    // failed, or a failed row ended the transaction): the caller counts them as failed too.
    int32_t lostRows() const { return m_lostRows; }
    // The units of the rows committed so far.
    int32_t committedUnits() const { return m_committedUnits; }
    // Rows run in the open batch; 0 when the next row starts a new one.
    int32_t openRows() const { return m_openRows; }
    // Why the last batch was lost (the connection's error text); "" while none was.
    QString sErrMsg() const { return m_sErrMsg; }

private:
    void open();
    void done(bool ok, int32_t units);
    // Rolls back what is left of the open batch and counts its rows as lost.
    void drop();

    cT_ADODB& m_con;
    Limits m_limits;
    bool m_inBatch = false;
    bool m_canBegin = true;     // a connection that cannot begin one: each statement commits itself
    bool m_rowRunning = false;  // a row's write has begun and not returned (it may have failed)
    QElapsedTimer m_opened;
    int32_t m_openRows = 0;
    int32_t m_pendingRows = 0;  // rows of the open batch whose statements took effect
    int32_t m_pendingUnits = 0;
    int32_t m_lostRows = 0;
    int32_t m_committedUnits = 0;
    QString m_sErrMsg;
};
