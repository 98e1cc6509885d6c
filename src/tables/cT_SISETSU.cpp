/*
 * Facility table operations: list and key reads, the highest id, the delete with its log row, and
 * four copy operations that carry a facility's fields into tables holding copies of it. Each copy
 * operation hands copies() a function that builds the ordered WriteSteps for one facility. p::step
 * binds its values to the ? markers in order, and p::patientStamp adds a stamp step over the same
 * patient selection. The constructor sets the two names used in the invalid-record messages.
 */
#include "tables/cT_SISETSU.h"

#include <QRegularExpression>

#include "foundation/ModSysMenu.h"
#include "foundation/globals.h"
#include "tables/partner_table.h"

namespace p = tables::partners;

namespace {

// The value that sets no type condition in the list read.
const QString kAnyType = QStringLiteral("－指定なし－");

// What the consultants and the doctors of a facility keep of it, in the order their copies
// set it: name, kana, postal code, the two address lines, phone and fax.
db::Parameters memberValues(const cD_SISETSU& f) {
    // The order matches the SET lists of the SOUDAN and DOCTOR copies, whose ? markers bind by
    // position. Reordering one without the other writes values into the wrong columns.
    return {f.cShamei1(),  f.cShameiKana1(), f.cYubinNo(), f.cAddress1(),
            f.cAddress2(), f.cTelNo(),       f.cFaxNo()};
}

}  // namespace

cT_SISETSU::cT_SISETSU() {
    setInvalidName(QStringLiteral("Sisetsu"));
    setCopiesName(QStringLiteral("SISETU"));
}

// Examples: " 007 " gives "7", "-05" gives "-5", "+12" gives "12", "-0" gives "0", and "1.5" or ""
// gives nothing.
std::optional<QString> cT_SISETSU::typeNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^ *([+-]?)0*([0-9]+) *$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    QString digits = m.captured(2);
    // "0*" takes every zero of an all-zero text but one, which "[0-9]+" keeps.
    if (digits == u"0") return digits;
    // Only a minus is kept, so the result is an optional minus followed by digits. iDataRead
    // appends this text directly to its condition.
    return (m.captured(1) == u"-" ? QStringLiteral("-") : QString()) + digits;
}

int16_t cT_SISETSU::iGetMaxIDNo(int32_t& nMaxNo) {
    return highestId(QStringLiteral("Sisetsu.nIDNo"), QString(), nMaxNo);
}

int16_t cT_SISETSU::iDataReadGrid(const cD_SISETSU* cData) {
    const cols::Selection selection = columns().only(
        {QStringLiteral("cAddress1"), QStringLiteral("cAddress2"), QStringLiteral("cDaihyo"),
         QStringLiteral("cFaxNo"), QStringLiteral("cShamei1"), QStringLiteral("cShamei2"),
         QStringLiteral("cTelNo"), QStringLiteral("cYubinNo"), QStringLiteral("cSisetsuType"),
         QStringLiteral("nIDNo"), QStringLiteral("iKikanShubetsu"), QStringLiteral("nColorCode"),
         QStringLiteral("iColorIndex"), QStringLiteral("cShamei1Ryaku"),
         QStringLiteral("iPaymentType"), QStringLiteral("cShameiKana1"),
         QStringLiteral("iTokubetsuTikiKasan")});
    // Each condition is added only when its field is set: nIDNo above 0, a non-empty name, kana or
    // type, and iKikanShubetsu above 0. A record with none of them set adds no condition at all.
    return readRows(cData, tables::Example::Untested, selection, [&](tables::Conditions& w) {
        if (cData->nIDNo() > 0) w.equals(QStringLiteral("nIDNo"), cData->nIDNo());
        if (!cData->cShamei1().isEmpty()) w.contains(QStringLiteral("cShamei1"), cData->cShamei1());
        if (!cData->cShameiKana1().isEmpty())
            w.contains(QStringLiteral("cShameiKana1"), cData->cShameiKana1());
        if (cData->iKikanShubetsu() > 0)
            w.equals(QStringLiteral("iKikanShubetsu"), cData->iKikanShubetsu());
        // The list matches the type as a part of the text, unlike the numeric equality used in the
        // key read.
        if (!cData->cSisetsuType().isEmpty() && cData->cSisetsuType() != kAnyType)
            w.contains(QStringLiteral("cSisetsuType"), cData->cSisetsuType());
    });
}

int16_t cT_SISETSU::iDataRead(const cD_SISETSU* cData) {
    return readRows(cData, tables::Example::Tested, columns().all(), [&](tables::Conditions& w) {
        // A negative nIDNo reads every facility, but 0 is looked up as an id; the list read, by
        // contrast, ignores 0.
        if (cData->nIDNo() >= 0) w.equals(QStringLiteral("nIDNo"), cData->nIDNo());
        // The type compared as a number: the server reads each stored type as one.
        if (const auto n = typeNumber(cData->cSisetsuType()))
            w.add(QStringLiteral("cSisetsuType = ") + *n);
    });
}

// byKey(cData) keys the delete, and deleteRecord is given the member function that builds the log
// row.
int16_t cT_SISETSU::iData削除(const cD_SISETSU* cData, int32_t, bool bTransactionFlg) {
    // The log row only for a facility that went away; the login id is read then, while the
    // transaction is open.
    return deleteRecord(cData, bTransactionFlg, byKey(cData), &cT_SISETSU::csMakeDeleteLogSql);
}

cols::Statement cT_SISETSU::csMakeDeleteLogSql(const cD_SISETSU& cData) {
    // The id and the base are formatted into the text as numbers; the name and login id are free
    // text and are bound to the two ? markers in that order.
    return {QStringLiteral("INSERT INTO SISETSU_DELETE_LOG (nIDNo, iKyotenCd, iKyotenEb, "
                           "cShamei1, deleteLoginID, deleteDate) VALUES (%1, %2, %3, ?, ?, "
                           "GETDATE())")
                .arg(cData.nIDNo())
                .arg(gKyotenCd)
                .arg(gKyotenEb),
            {cData.cShamei1(), ModSysMenu::csGetLoginId()}};
}

int16_t cT_SISETSU::iDataUpdate_ToRiyousha(const cD_SISETSU* cData, int32_t, bool bTransactionFlg) {
    return copies(cData, bTransactionFlg, [](const cD_SISETSU& f) {
        // The same WHERE text is used for the phone update and for the stamp step, so both touch
        // the same patients.
        const QString referrer =
            QStringLiteral(" WHERE RIYOUSHA_SUB.iSyoukaiSisetsuCd = ") + QString::number(f.nIDNo());
        return std::vector<tables::WriteStep>{
            p::step(QStringLiteral("UPDATE RIYOUSHA_SUB SET cSyoukaiTelNo = ?") + referrer,
                    {f.cTelNo()}),
            p::patientStamp(referrer)};
    });
}

int16_t cT_SISETSU::iDataUpdate_ToCareMane(const cD_SISETSU* cData, int32_t, bool bTransactionFlg) {
    return copies(cData, bTransactionFlg, [](const cD_SISETSU& f) {
        // Patients are reached through their care manager. The UPDATE ... FROM form lets this join
        // narrow the RIYOUSHA_SUB update to patients whose care manager belongs to the facility.
        const QString careManagers =
            QStringLiteral(" INNER JOIN CAREMANE ON RIYOUSHA_SUB.iCareCd = CAREMANE.nIDNo");
        const QString institution =
            QStringLiteral(" WHERE CAREMANE.iSisetsuCode = ") + QString::number(f.nIDNo());
        // CAREMANE's address columns are spelled cAdress1 and cAdress2, unlike the facility's
        // cAddress1 and cAddress2.
        return std::vector<tables::WriteStep>{
            p::step(QStringLiteral("UPDATE CAREMANE SET cYubinNo = ?, cAdress1 = ?, cAdress2 "
                                   "= ?, cTelNo = ?, cFaxNo = ?, tUpDateTime = GETDATE()") +
                        institution,
                    {f.cYubinNo(), f.cAddress1(), f.cAddress2(), f.cTelNo(), f.cFaxNo()}),
            p::step(QStringLiteral("UPDATE RIYOUSHA_SUB SET cCareTelNo = ? FROM RIYOUSHA_SUB") +
                        careManagers + institution,
                    {f.cTelNo()}),
            p::patientStamp(careManagers + institution)};
    });
}

int16_t cT_SISETSU::iDataUpdate_ToSoudan(const cD_SISETSU* cData, int32_t, bool bTransactionFlg) {
    return copies(cData, bTransactionFlg, [](const cD_SISETSU& f) {
        const QString members =
            QStringLiteral(" WHERE SOUDAN.iSisetsuCode = ") + QString::number(f.nIDNo());
        // The fields and then the update time are set by two statements over the same consultants,
        // in that order.
        return std::vector<tables::WriteStep>{
            p::step(QStringLiteral("UPDATE SOUDAN SET cKikan = ?, cKikanKana = ?, cYubinNo = "
                                   "?, cAdress1 = ?, cAdress2 = ?, cTelNo = ?, cFaxNo = ?") +
                        members,
                    memberValues(f)),
            p::step(QStringLiteral("UPDATE SOUDAN SET tUpDateTime = GETDATE()") + members)};
    });
}

int16_t cT_SISETSU::iDataUpdate_ToRiyousha_Iryou(const cD_SISETSU* cData, int32_t,
                                                 bool bTransactionFlg) {
    return copies(cData, bTransactionFlg, [](const cD_SISETSU& f) {
        // The doctors are written first. The consent-doctor steps after them pick patients through
        // DOCTOR.iSisetsuCode, which this update does not change.
        std::vector<tables::WriteStep> steps{
            p::step(QStringLiteral("UPDATE DOCTOR SET cKikan = ?, cKikanKana = ?, cYubinNo = "
                                   "?, cAddress1 = ?, cAddress2 = ?, cTelNo = ?, cFaxNo = ?, "
                                   "tUpDateTime = GETDATE() WHERE DOCTOR.iSisetsuCode = ") +
                        QString::number(f.nIDNo()),
                    memberValues(f))};
        // The patients whose first (then second) consenting doctor works at the facility.
        for (tables::WriteStep& s : p::consentDoctorSlots(
                 QStringLiteral("cDouiIsiKikan%1 = ?, cDouiIsiAdd%1 = ?"),
                 {f.cShamei1(), f.cAddress1()},
                 {QStringLiteral("RIYOUSHA_SUB.iIsiCd"), QStringLiteral("iIsiCd2")},
                 QStringLiteral(" IN (SELECT DOCTOR.cIDno FROM DOCTOR WHERE "
                                "DOCTOR.iSisetsuCode = %1)")
                     .arg(f.nIDNo())))
            steps.push_back(std::move(s));
        // steps holds the DOCTOR update followed by the steps of consentDoctorSlots, kept in the
        // order it returned them.
        return steps;
    });
}
