#include "foundation/batch_commit.h"

#include <utility>

#include "foundation/cT_ADODB.h"
#include "platform/db/engine.h"

namespace {

bool inTransaction(cT_ADODB& con) {
    const db::Engine* e = con.connection().engine();
    return e && e->inTransaction();
}

}  // namespace

BatchCommit::BatchCommit(cT_ADODB& con, Limits limits) : m_con(con), m_limits(limits) {}

BatchCommit::~BatchCommit() {
    if (m_inBatch && inTransaction(m_con)) (void)m_con.iRollback();
}

void BatchCommit::open() {
    if (m_inBatch || !m_canBegin) return;
    if (m_con.iBeginTrans() != 0) {
        m_canBegin = false;
        return;
    }
    m_inBatch = true;
    m_opened.start();
}

void BatchCommit::done(bool ok, int32_t units) {
    if (!m_inBatch) {
        // Outside a batch the statement committed itself (or finish() already ran for the
        // rows before a failed one).
        if (ok) m_committedUnits += units;
        return;
    }
    ++m_openRows;
    if (ok) {
        ++m_pendingRows;
        m_pendingUnits += units;
    } else {
        // The failed statement may have taken the transaction with it; the rows after it
        // then start a batch of their own instead of running outside any.
        db::Engine* e = m_con.connection().engine();
        if (!e || !e->transactionIntact()) {
            m_sErrMsg = m_con.sErrMsg();
            drop();
            return;
        }
    }
    if (m_openRows >= m_limits.rows || m_opened.elapsed() >= m_limits.milliseconds) (void)finish();
}

bool BatchCommit::finish() {
    if (!m_inBatch) return true;
    // A row that has not returned may have failed and taken the transaction with it; a
    // commit then would report success for rows the server has already undone. (Rows that
    // returned were looked at in done(), so a batch that went well asks the server nothing.)
    if (std::exchange(m_rowRunning, false)) {
        db::Engine* e = m_con.connection().engine();
        if (!e || !e->transactionIntact()) {
            m_sErrMsg = QStringLiteral("トランザクションが失敗した文とともに取り消されました。");
            drop();
            return false;
        }
    }
    if (m_con.iCommitTrans() != 0) {
        m_sErrMsg = m_con.sErrMsg();
        drop();
        return false;
    }
    m_committedUnits += m_pendingUnits;
    m_inBatch = false;
    m_openRows = m_pendingRows = m_pendingUnits = 0;
    return true;
}

void BatchCommit::drop() {
    // A refused commit leaves the transaction open, and a doomed one must be rolled back
    // before the connection can write again.
    if (inTransaction(m_con)) (void)m_con.iRollback();
    m_lostRows += m_pendingRows;
    m_inBatch = false;
    m_openRows = m_pendingRows = m_pendingUnits = 0;
}
