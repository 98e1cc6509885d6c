#pragma once
// What the four partner table classes (care managers, doctors, facilities, consultants)
// share beyond the table-class base: the key that their updates, deletes and key read find a
// row by (the partner tables are shared by every base), the three writes with the partners'
// transaction default, the key read over the class's joins, the copies of a changed partner
// into the rows that keep its values, and the numbering of new records.
//
// A new id is the current base's code and branch number as two digits each followed by a
// four-digit serial, read as a number: base 1 branch 1 numbers 1010001 to 1019999, base 12
// branch 3 numbers 12030001 to 12039999. iGetMaxIDNo gives the highest id taken (or the
// base's start value) and the caller adds 1 for the new record. The staff numbering of a
// base's own range uses the same range (IdRange).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <limits>
#include <vector>

#include "tables/table_class.h"

namespace tables::partners {

struct IdRange {
    int32_t start = 0;  // the base digits and 0000: what a base without records gives
    int32_t first = 0;  // serial 1
    int32_t last = 0;   // serial 9999
    // The base code without a leading zero and the branch number in two digits ("101",
    // "1203"): how the base's ids begin in decimal.
    QString prefix;

    // "LEFT(nIDNo,<length of the prefix>) = '<prefix>'": the ids whose decimal text begins
    // with the base's digits.
    QString prefixCondition() const {
        return QStringLiteral("LEFT(nIDNo,%1) = '%2'").arg(prefix.size()).arg(prefix);
    }
    // Whether the range is numbers of 32 bits made of the base's digits: not for a base code
    // so long that its ids leave 32 bits, nor for a negative base code or branch number.
    bool fits() const {
        bool ok = false;
        const qint64 last9999 = (prefix + QStringLiteral("9999")).toLongLong(&ok);
        return ok && last9999 >= 0 && last9999 <= std::numeric_limits<int32_t>::max();
    }
};
// The range of the current base (gKyotenCd, gKyotenEb).
IdRange currentIdRange();
// The failure of a base whose numbers are all taken.
QString rangeFullText();

// Null, or a value that is no number, gives 0.
double dNullToDbl(const QVariant& v);

// " FROM RIYOUSHA LEFT JOIN RIYOUSHA_SUB ON <the three keys>": the patients that the copies of a
// changed partner reach through a condition on their patient-sub row, of every base.
QString patientJoin();

// The conditions that the care managers', the consultants' and the staff's list reads by
// example share: in service only while the example's iChusiFlg is 0 (Null counts as in
// service), its nIDNo when above 0, parts of its cName and cNameKana; each column qualified by
// `q` ("" or "<TABLE>."). Each list words its in-service condition in its own way, so a list
// whose wording is not `q` on both sides gives it as `inService`.
template <class Rec>
void listConditions(Conditions& w, const Rec& c, const QString& q,
                    const QString& inService = QString()) {
    if (c.iChusiFlg() == 0)
        w.add(inService.isEmpty()
                  ? QStringLiteral("(%1iChusiFlg = 0 OR %1iChusiFlg IS NULL)").arg(q)
                  : inService);
    if (c.nIDNo() > 0) w.equals(q + QStringLiteral("nIDNo"), c.nIDNo());
    if (!c.cName().isEmpty()) w.contains(q + QStringLiteral("cName"), c.cName());
    if (!c.cNameKana().isEmpty()) w.contains(q + QStringLiteral("cNameKana"), c.cNameKana());
}

// What a partner class declares of itself to the frame.
struct Shape {
    // The key column: a number, or a text (the doctors' cIDno) that enters as a parameter.
    QString key = QStringLiteral("nIDNo");
    // What follows FROM in the key read: the table and its joins (empty: the table alone).
    QString from;
    // The joined values that the key read adds to every column of the table.
    QStringList keyReadJoined;
};

// The statement `sql` as a step of a write of several, with its values.
inline WriteStep step(const QString& sql, const db::Parameters& values = {},
                      bool commitAfter = false) {
    return {[=](const QString&, int32_t) { return cols::Statement{sql, values}; }, commitAfter};
}

// The step that stamps a new tUpDateTime on the patients that the copies reach: `condition`
// (" WHERE …", after any further join that it begins with) on the patient join.
inline WriteStep patientStamp(const QString& condition, const db::Parameters& values = {},
                              bool commitAfter = false) {
    return step(QStringLiteral("UPDATE RIYOUSHA SET RIYOUSHA.tUpDateTime = GETDATE()") +
                    patientJoin() + condition,
                values, commitAfter);
}

// The copy into the two consent-doctor slots of the patients whose first (then second)
// consenting doctor is matched: "UPDATE RIYOUSHA SET <`set`, its %1 the slot's number>" with
// `values` over the patient join WHERE <the slot's column of `slotColumns`><`match`> with
// `matchValues`, then the stamp of the same patients. The first slot is committed before the
// second is begun when the copy has transactions of its own.
inline std::vector<WriteStep> consentDoctorSlots(const QString& set, const db::Parameters& values,
                                                 const QStringList& slotColumns,
                                                 const QString& match,
                                                 const db::Parameters& matchValues = {}) {
    std::vector<WriteStep> steps;
    for (int n = 1; n <= int(slotColumns.size()); ++n) {
        const QString where = QStringLiteral(" WHERE ") + slotColumns.at(n - 1) + match;
        db::Parameters all = values;
        all.insert(all.end(), matchValues.begin(), matchValues.end());
        steps.push_back(
            step(QStringLiteral("UPDATE RIYOUSHA SET ") + set.arg(n) + patientJoin() + where, all));
        steps.push_back(patientStamp(where, matchValues, n == 1));
    }
    return steps;
}

template <class Rec>
class PartnerTable : public TableClass<Rec> {
public:
    // The writes of every partner class: the row by its key alone, and no transaction of their
    // own unless asked for (eOptions is ignored). A class with a departure declares its own.
    int16_t iDataInsert(const Rec* cData, int32_t eOptions, bool bTransactionFlg = false) {
        (void)eOptions;
        return this->insertRecord(cData, bTransactionFlg);
    }
    int16_t iDataUpdate(const Rec* cData, int32_t eOptions, bool bTransactionFlg = false) {
        (void)eOptions;
        return this->updateRecord(cData, bTransactionFlg, byKey(cData));
    }
    int16_t iData削除(const Rec* cData, int32_t eOptions, bool bTransactionFlg = false) {
        (void)eOptions;
        return this->deleteRecord(cData, bTransactionFlg, byKey(cData));
    }
    // The key read: every column and the shape's joined values of the record whose key is
    // cData's, whatever its value (a class whose key read departs declares its own).
    int16_t iDataRead(const Rec* cData) {
        cols::Selection selection = this->columns().all();
        for (const QString& joined : m_shape.keyReadJoined)
            selection.push_back(this->columns().indexOf(joined));
        const QString key = this->m_table + u'.' + m_shape.key;
        const Query<Rec> q{{{&this->columns(), selection}}, m_shape.from, false, key};
        return this->readQuery(cData, Example::Tested, q,
                               [&](Conditions& w) { keyEquals(w, key, *cData); });
    }

protected:
    explicit PartnerTable(Shape shape = {}) : m_shape(std::move(shape)) {}

    // The row of `r` by its key alone: the partner tables are shared by every base.
    std::function<void(Conditions&)> byKey(const Rec* r) const {
        return [this, r](Conditions& w) { keyEquals(w, m_shape.key, *r); };
    }

    // The name of an absent record in the copies, when the class's usual name does not name it.
    void setCopiesName(const QString& name) { m_copiesName = name; }

    // The frame of a copy into the rows that keep the partner's values: the record's and the
    // computer name's checks (an absent record named as setCopiesName says), then the
    // statements that `steps` gives for the record; none: the checks alone.
    int16_t copies(const Rec* cData, bool bTransactionFlg,
                   const std::function<std::vector<WriteStep>(const Rec&)>& steps) {
        return this->writeSteps(cData != nullptr, true, bTransactionFlg,
                                cData && steps ? steps(*cData) : std::vector<WriteStep>{}, {}, {},
                                m_copiesName);
    }

    // MAX(`id`) of the rows that `condition` admits (every row when it is empty), the
    // current base's start value when that is Null or 0, into `maxNo` (a double or a 32-bit
    // id); -1 with the reason, `maxNo` unchanged.
    template <class Number>
    int16_t highestId(const QString& id, const QString& condition, Number& maxNo) {
        QVariant v;
        if (value(QStringLiteral("MAX(") + id + u')', condition, v) != 0) return -1;
        double max = dNullToDbl(v);
        if (max == 0) max = currentIdRange().start;
        maxNo = static_cast<Number>(max);
        return 0;
    }
    // The highest id as highestId; when that is the last number of the base's range, the id
    // after which the lowest free number lies (lowestFreeNumber over the same rows), or -1
    // with `maxNo` at the last number.
    template <class Number>
    int16_t highestOrFreeId(const QString& id, const QString& condition, Number& maxNo) {
        double max = 0;
        if (highestId(id, condition, max) != 0) return -1;
        maxNo = static_cast<Number>(max);
        if (max != currentIdRange().last) return 0;
        const int16_t status = lowestFreeNumber(id, condition, max);
        maxNo = static_cast<Number>(max);
        return status;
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

    // "<column> = <the record's key>": a number as decimal text, a text as a parameter.
    void keyEquals(Conditions& w, const QString& column, const Rec& r) const {
        const QVariant v = this->columns().value(r, m_shape.key);
        if (v.typeId() == QMetaType::QString)
            w.equalsText(column, v.toString());
        else
            w.equals(column, v.toLongLong());
    }

    int16_t value(const QString& expression, const QString& condition, QVariant& out) {
        return this->readScalar(
            expression,
            [&](Conditions& w) {
                if (!condition.isEmpty()) w.add(condition);
            },
            [&](const QVariant& v) { out = v; });
    }

    Shape m_shape;
    QString m_copiesName;
};

}  // namespace tables::partners
