#pragma once
// What the four partner table classes (care managers, doctors, facilities, consultants)
// share beyond the table-class base: the numbering of new records.
//
// A new id is the current base's code and branch number as two digits each followed by a
// four-digit serial, read as a number: base 1 branch 1 numbers 1010001 to 1019999, base 12
// branch 3 numbers 12030001 to 12039999. iGetMaxIDNo gives the highest id taken (or the
// base's start value) and the caller adds 1 for the new record.

#include <QString>
#include <QVariant>
#include <cstdint>

#include "tables/table_class.h"

namespace tables::partners {

struct IdRange {
    int32_t start = 0;  // the base digits and 0000: what a base without records gives
    int32_t first = 0;  // serial 1
    int32_t last = 0;   // serial 9999
    // The base code without a leading zero and the branch number in two digits ("101",
    // "1203"): how the base's ids begin in decimal.
    QString prefix;
};
// The range of the current base (gKyotenCd, gKyotenEb).
IdRange currentIdRange();
// "iKyotenCd = <gKyotenCd> AND iKyotenEb = <gKyotenEb>".
QString currentBaseCondition();
// The failure of a base whose numbers are all taken.
QString rangeFullText();

// Null, or a value that is no number, gives 0.
double dNullToDbl(const QVariant& v);

// " FROM RIYOUSHA LEFT JOIN RIYOUSHA_SUB ON <the three keys>": the patients that the copies of a
// changed partner reach through a condition on their patient-sub row, of every base.
QString patientJoin();

template <class Rec>
class PartnerTable : public TableClass<Rec> {
protected:
    using TableClass<Rec>::TableClass;

    // The row of `r` by its id alone: the partner tables are shared by every base.
    static std::function<void(Conditions&)> byId(const Rec* r) {
        return [r](Conditions& w) { w.equals(QStringLiteral("nIDNo"), r->nIDNo()); };
    }

    // MAX(`id`) of the rows that `condition` admits (every row when it is empty), the
    // current base's start value when that is Null or 0; -1 with the reason.
    int16_t highestId(const QString& id, const QString& condition, double& maxNo) {
        QVariant v;
        if (value(QStringLiteral("MAX(") + id + u')', condition, v) != 0) return -1;
        maxNo = dNullToDbl(v);
        if (maxNo == 0) maxNo = currentIdRange().start;
        return 0;
    }

    // For a base whose last number `maxNo` holds: the id after which the lowest free number of
    // the range lies. When the first serial is free (the smallest id of `smallestCondition`'s
    // rows is above it), the start value; otherwise the lowest id of the range whose successor
    // is free, asked for up to five times. -1 with "データ登録の上限に達しました" when there is
    // none, `maxNo` left at the last value.
    int16_t lowestFreeNumber(const QString& id, const QString& smallestCondition, double& maxNo) {
        const IdRange range = currentIdRange();
        QVariant v;
        if (value(QStringLiteral("MIN(") + id + u')', smallestCondition, v) != 0) return -1;
        if (dNullToDbl(v) > range.first) {
            maxNo = range.start;
            return 0;
        }
        const QString table = this->m_table;
        const QString gap = QStringLiteral(
                                "(%1 + 1) NOT IN (SELECT %1 FROM %2) AND %1 BETWEEN "
                                "%3 AND %4")
                                .arg(id, table)
                                .arg(range.start)
                                .arg(range.last);
        for (int run = 0; run < kFreeNumberTries; ++run) {
            if (value(QStringLiteral("MIN(") + id + u')', gap, v) != 0) return -1;
            if (v.isNull() || dNullToDbl(v) == range.last) continue;
            maxNo = this->nNullToLng(v);
            return 0;
        }
        this->m_sErrMsg = rangeFullText();
        return -1;
    }

private:
    static constexpr int kFreeNumberTries = 5;

    int16_t value(const QString& expression, const QString& condition, QVariant& out) {
        return this->readScalar(
            expression,
            [&](Conditions& w) {
                if (!condition.isEmpty()) w.add(condition);
            },
            [&](const QVariant& v) { out = v; });
    }
};

}  // namespace tables::partners
