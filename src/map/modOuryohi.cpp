/*
 * Looks up the travel fee of a distance in OURYOUHI. readRows loads the whole table through its
 * own connection, and price walks those rows. nGetOuryouKingaku chains the two for a single
 * lookup, and either step's failure yields -1.
 */
#include "map/modOuryohi.h"

#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "map/fee_common.h"
#include "platform/vb/convert.h"
#include "platform/vb/runtime_error.h"

namespace ouryouhi {

std::optional<Rows> readRows() {
    std::unique_ptr<cT_ADODB> ado;
    if (feetables::openFeeDatabase(ado, QString()) != 0) return std::nullopt;
    db::Recordset rs;
    const QString sql = QStringLiteral("SELECT * FROM ") + QStringLiteral("OURYOUHI") +
                        QStringLiteral(" ORDER BY nMaxLen");
    if (feetables::openFeeRows(*ado, rs, sql, {}, QString()) != 0) return std::nullopt;
    Rows rows;
    // A row that cannot be read: no table at all.
    const auto failure = errtrap::trap([&] {
        while (!rs.eof()) {
            rows.push_back({rs.value(QStringLiteral("nMinLen")),
                            rs.value(QStringLiteral("nMaxLen")),
                            rs.value(QStringLiteral("nKingakuOuryou"))});
            rs.moveNext();
        }
    });
    feetables::closeQuietly(rs);
    ado->iDisConnect();
    if (failure) return std::nullopt;
    return rows;
}

int32_t price(const Rows& rows, int32_t distance) {
    return errtrap::orElse(
        [&] {
            int32_t fee = 0;
            // Rows stay in nMaxLen order. With bands (0,1000,500) and (1001,2000,800), 1500
            // returns 800 directly, 2500 keeps the last matching fee of 800, and -5 stays 0.
            for (const auto& [minLen, maxLen, amount] : rows) {
                if (modSysIni::isNullValue(amount) || modSysIni::isNullValue(minLen) ||
                    modSysIni::isNullValue(maxLen))
                    continue;
                const int32_t lo = vb::CLng(minLen);
                const int32_t hi = vb::CLng(maxLen);
                if (lo <= distance && distance <= hi) return vb::CLng(amount);
                if (distance >= lo) fee = vb::CLng(amount);
            }
            return fee;
        },
        [](const errtrap::Failure&) { return -1; });
}

}  // namespace ouryouhi

int32_t nGetOuryouKingaku(const int32_t& distance) {
    const auto rows = ouryouhi::readRows();
    return rows ? ouryouhi::price(*rows, distance) : -1;
}
