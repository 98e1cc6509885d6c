/*
 * Prices a travel distance against one month's bands. iGetOuryohiAll reads the table's rows,
 * ordered by nMaxLen, into two parallel lists (fee and upper limit). It replaces the stored lists
 * and the count only once every row has been read. iGetOuryohi then finds the first band whose
 * limit reaches the distance. Every list read goes through entry, which raises run-time error 9
 * for an absent list or an index outside it.
 */
#include "map/clsOuryohi.h"

#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "map/fee_common.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/convert.h"
#include "platform/vb/runtime_error.h"

namespace {

int32_t entry(const std::optional<std::vector<int32_t>>& list, int index) {
    if (!list || index < 0 || index >= static_cast<int>(list->size()))
        feetables::raiseSubscriptOutOfRange();
    return (*list)[static_cast<size_t>(index)];
}

void showBox(const QString& first) {
    ui::MsgBox(first + QLatin1Char('\r') + QStringLiteral("区分:") + QStringLiteral("  コード："),
               ui::vbCritical, QStringLiteral("DB Read Error!!"));
}

}  // namespace

int16_t cls往療費::iGetOuryohi(int32_t& nLen, int16_t& iMode) {
    // Returns before any list is read, so a zero distance prices as 0 even before the first load.
    if (nLen == 0) return 0;
    return errtrap::orElse(
        [&] {
            const int last = m_count - 1;
            // A load with no rows leaves the count 0, so last is -1 and this read raises. Example:
            // limits 2000, 4000, 6000 and nLen 7500 clamp nLen to 6000.
            const int32_t lastLimit = entry(m_limits, last);
            if (nLen > lastLimit) nLen = lastLimit;
            int found = 0;
            while (entry(m_limits, found) < nLen) ++found;
            // With a single band, last - 1 is -1 and entry raises, which the handler below turns
            // into -1.
            const int32_t amount = (found == last && iMode == 1) ? entry(m_amounts, last - 1)
                                                                 : entry(m_amounts, found);
            return vb::CInt(static_cast<double>(amount));
        },
        [](const errtrap::Failure&) {
            showBox(QStringLiteral("往療金額の取得に失敗しました。"));
            return -1;
        });
}

int16_t cls往療費::iGetOuryohiAll(const QString& csYM) {
    const QString prefix = QStringLiteral("iGetOuryohiAll() でエラー");
    std::unique_ptr<cT_ADODB> ado;
    if (feetables::openFeeDatabase(ado, prefix) != 0) return -1;

    db::Recordset rs;
    const QString sql = QStringLiteral("SELECT * FROM 往療費区分") + feetables::monthFilter() +
                        QStringLiteral(" ORDER BY nMaxLen");
    if (feetables::openFeeRows(*ado, rs, sql, {csYM, csYM}, prefix) != 0) return -1;

    // Read into new lists first: the object changes only when every row has been read.
    std::vector<int32_t> amounts{0};
    // Both lists start with one zero, so they exist even after a month without rows; the count,
    // not the size, gives the number of bands.
    std::vector<int32_t> limits{0};
    int32_t rows = 0;
    const auto failure = errtrap::trap([&] {
        while (!rs.eof()) {
            const size_t i = static_cast<size_t>(rows);
            amounts.resize(i + 1);
            limits.resize(i + 1);
            amounts[i] = vb::CLng(rs.value(QStringLiteral("nKingakuOuryou")));
            limits[i] = vb::CLng(rs.value(QStringLiteral("nMaxLen")));
            ++rows;
            if (rows > INT16_MAX) vb::raise(vb::err::Overflow);
            rs.moveNext();
        }
    });
    if (failure) {
        feetables::closeQuietly(rs);
        ado->iDisConnect();
        showBox(QStringLiteral("往療単価の取得に失敗しました。"));
        return -1;
    }
    m_amounts = std::move(amounts);
    m_limits = std::move(limits);
    m_count = static_cast<int16_t>(rows);
    feetables::closeQuietly(rs);
    ado->iDisConnect();
    return 0;
}

int32_t cls往療費::n往療単価(int16_t iKbn) const { return entry(m_amounts, iKbn); }

int32_t cls往療費::n往療距離MAX(int16_t iKbn) const { return entry(m_limits, iKbn); }
