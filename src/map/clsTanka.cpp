/*
 * Loads one month's unit prices from 療養費単価 into 23 fixed slots. Each row's group (iTankaKbn) and
 * code (nTankaCode) are looked up in kSlots to pick its slot. Rows with other combinations are
 * skipped. Rows come ordered by cStartDate, so when several rows map to one slot, the last one
 * read keeps its price.
 */
#include "map/clsTanka.h"

#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "map/fee_common.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/convert.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"

namespace {

struct Slot {
    int16_t kbn;
    int32_t code;
    int slot;
};

// Group, code and slot. The slots do not follow the list order: group 1 code 16 fills slot 16,
// while group 2 code 1 fills slot 9.
constexpr Slot kSlots[] = {
    {1, 1, 0},    {1, 2, 1},    {1, 3, 2},    {1, 4, 3},    {1, 11, 4},  {1, 12, 5},
    {1, 13, 6},   {1, 14, 7},   {1, 15, 8},   {1, 16, 16},  {1, 17, 17}, {1, 18, 18},
    {1, 101, 19}, {1, 102, 20}, {1, 103, 21}, {1, 104, 22}, {2, 1, 9},   {2, 2, 10},
    {9, 1, 11},   {9, 2, 12},   {9, 3, 13},   {9, 11, 14},  {9, 12, 15},
};

// A number column read as its text's leading number (Null raises 94), rounded halves to
// even; the caller narrows it to its type.
double leadingNumber(const QVariant& value) {
    if (modSysIni::isNullValue(value)) vb::raise(vb::err::InvalidUseOfNull);
    return vb::Val(modSysIni::valueText(value));
}

void showReadFailure(int16_t kbn, int32_t code) {
    ui::MsgBox(QStringLiteral("単価の取得に失敗しました。") + QLatin1Char('\r') +
                   QStringLiteral("区分:") + QString::number(kbn) + QStringLiteral("  コード：") +
                   QString::number(code),
               ui::vbCritical, QStringLiteral("DB Read Error!!"));
}

}  // namespace

int cls単価::slotOf(int16_t kbn, int32_t code) {
    for (const Slot& s : kSlots)
        if (s.kbn == kbn && s.code == code) return s.slot;
    return -1;
}

int16_t cls単価::iGetTanka(const QString& csYM) {
    const QString prefix = QStringLiteral("iGetTanka() でエラー");
    std::unique_ptr<cT_ADODB> ado;
    if (feetables::openFeeDatabase(ado, prefix) != 0) return -1;

    db::Recordset rs;
    const QString sql = QStringLiteral("SELECT * FROM 療養費単価") + feetables::monthFilter() +
                        QStringLiteral(" ORDER BY cStartDate, iTankaKbn, nTankaCode");
    if (feetables::openFeeRows(*ado, rs, sql, {csYM, csYM}, prefix) != 0) return -1;

    // Kept outside the lambda so the failure box names the group and code of the row being read
    // when it fails.
    int16_t kbn = 0;
    int32_t code = 0;
    const int16_t status = errtrap::orElse(
        [&]() -> int16_t {
            // An empty result closes everything here and shows both boxes, the failure one with
            // group and code 0.
            if (rs.eof()) {
                feetables::closeQuietly(rs);
                ado->iDisConnect();
                ui::MsgBox(QStringLiteral("単価データがありません。"), ui::vbInformation);
                showReadFailure(0, 0);
                return -1;
            }
            while (!rs.eof()) {
                kbn = vb::CInt(leadingNumber(rs.value(QStringLiteral("iTankaKbn"))));
                code = vb::CLng(leadingNumber(rs.value(QStringLiteral("nTankaCode"))));
                // CLng raises on a value beyond 32 bits; the handler below then reports that row.
                const int32_t price = vb::CLng(leadingNumber(rs.value(QStringLiteral("nTanka"))));
                const int slot = slotOf(kbn, code);
                if (slot >= 0) m_price[static_cast<size_t>(slot)] = price;
                rs.moveNext();
            }
            return 0;
        },
        [&](const errtrap::Failure&) {
            feetables::closeQuietly(rs);
            ado->iDisConnect();
            showReadFailure(kbn, code);
            return -1;
        });
    // Both paths that return -1 have already closed the result and the connection.
    if (status != 0) return status;
    feetables::closeQuietly(rs);
    ado->iDisConnect();
    return 0;
}
