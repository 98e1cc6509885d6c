#include "map/modOuryohi.h"

#include "foundation/modSysIni.h"
#include "map/fee_common.h"
#include "platform/vb/convert.h"
#include "platform/vb/runtime_error.h"

int32_t nGetOuryouKingaku(const int32_t& distance) {
    std::unique_ptr<cT_ADODB> ado;
    if (feetables::openFeeDatabase(ado, QString()) != 0) return -1;

    db::Recordset rs;
    const QString sql = QStringLiteral("SELECT * FROM ") + QStringLiteral("OURYOUHI") +
                        QStringLiteral(" ORDER BY nMaxLen");
    if (feetables::openFeeRows(*ado, rs, sql, {}, QString()) != 0) return -1;

    int32_t fee = 0;
    try {
        while (!rs.eof()) {
            const QVariant amount = rs.value(QStringLiteral("nKingakuOuryou"));
            const QVariant minLen = rs.value(QStringLiteral("nMinLen"));
            const QVariant maxLen = rs.value(QStringLiteral("nMaxLen"));
            if (!modSysIni::isNullValue(amount) && !modSysIni::isNullValue(minLen) &&
                !modSysIni::isNullValue(maxLen)) {
                const int32_t lo = vb::CLng(minLen);
                const int32_t hi = vb::CLng(maxLen);
                if (lo <= distance && distance <= hi) {
                    fee = vb::CLng(amount);
                    break;
                }
                if (distance >= lo) fee = vb::CLng(amount);
            }
            rs.moveNext();
        }
    } catch (const vb::RuntimeError&) {
        feetables::closeQuietly(rs);
        ado->iDisConnect();
        return -1;
    }
    feetables::closeQuietly(rs);
    ado->iDisConnect();
    return fee;
}
