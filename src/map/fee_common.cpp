/*
 * Holds the steps the fee lookups share: opening their own connection and result, reporting a
 * failure in a box, building the month filter, and closing the result without raising.
 */
#include "map/fee_common.h"

#include "foundation/modSysIni.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"

namespace feetables {

namespace {
void showFailure(const QString& prefix, const QString& detail) {
    // An empty prefix suppresses the box; the caller still gets -1.
    if (!prefix.isEmpty()) ui::MsgBox(prefix + vb::vbCrLf + detail, ui::vbCritical);
}
}  // namespace

QString monthFilter() {
    return QStringLiteral(
        " WHERE SUBSTRING(CONVERT(VARCHAR, cStartDate, 112),1,4)+SUBSTRING(CONVERT(VARCHAR, "
        "cStartDate, 112),6,2) <=   ?"
        " AND SUBSTRING(CONVERT(VARCHAR, cEndDate, 112),1,4)+SUBSTRING(CONVERT(VARCHAR, "
        "cEndDate, 112),6,2) >=   ?");
}

int16_t openFeeDatabase(std::unique_ptr<cT_ADODB>& ado, const QString& messagePrefix) {
    QString detail;
    if (iOpenBaseDatabase(ado, detail) != 0) {
        showFailure(messagePrefix, detail);
        return -1;
    }
    return 0;
}

int16_t openFeeRows(cT_ADODB& ado, db::Recordset& rs, const QString& sql,
                    const db::Parameters& parameters, const QString& messagePrefix) {
    if (ado.iOpenRecSet(rs, sql, 0, 1, 1, parameters) != 0) {
        showFailure(messagePrefix, ado.sErrMsg());
        return -1;
    }
    return 0;
}

void raiseSubscriptOutOfRange() { vb::raise(vb::err::SubscriptOutOfRange); }

void closeQuietly(db::Recordset& rs) {
    try {
        // Only an open result is closed, and a run-time error from closing is swallowed, so
        // cleanup after a failure cannot raise a second error.
        if (rs.state() != db::adStateClosed) rs.close();
    } catch (const vb::RuntimeError&) {
    }
}

}  // namespace feetables
