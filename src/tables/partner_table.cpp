/*
 * Computes the current base's id range, and the shared text, join and number conversion that the
 * partner tables' numbering and copies use.
 */
#include "tables/partner_table.h"

#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/vb/convert.h"

namespace tables::partners {

namespace {
QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
}  // namespace

IdRange currentIdRange() {
    const QString base = twoDigits(gKyotenCd) + twoDigits(gKyotenEb);
    IdRange r;
    r.start = (base + QStringLiteral("0000")).toInt();
    r.first = (base + QStringLiteral("0001")).toInt();
    r.last = (base + QStringLiteral("9999")).toInt();
    // Base 1 branch 1 gives a start of 1010000, since the leading zero drops on toInt, and a
    // prefix of "101", so the prefix matches the ids' decimal text.
    r.prefix = QString::number(gKyotenCd) + twoDigits(gKyotenEb);
    return r;
}

QString patientJoin() { return QStringLiteral(" FROM RIYOUSHA") + patientSubJoin(); }

QString rangeFullText() { return QStringLiteral("データ登録の上限に達しました"); }

double dNullToDbl(const QVariant& v) { return modSysIni::lenient(v, vb::CDbl); }

}  // namespace tables::partners
