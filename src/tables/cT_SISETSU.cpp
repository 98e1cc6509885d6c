#include "tables/cT_SISETSU.h"

#include <QRegularExpression>

#include "foundation/ModSysMenu.h"
#include "foundation/globals.h"
#include "tables/partner_table.h"

namespace {

// The value that sets no type condition in the list read.
const QString kAnyType = QStringLiteral("－指定なし－");

}  // namespace

cT_SISETSU::cT_SISETSU() { setInvalidName(QStringLiteral("Sisetsu")); }

std::optional<QString> cT_SISETSU::typeNumber(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^ *([+-]?)0*([0-9]+) *$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    QString digits = m.captured(2);
    // "0*" takes every zero of an all-zero text but one, which "[0-9]+" keeps.
    if (digits == u"0") return digits;
    return (m.captured(1) == u"-" ? QStringLiteral("-") : QString()) + digits;
}

int16_t cT_SISETSU::iGetMaxIDNo(int32_t& nMaxNo) {
    double max = 0;
    if (highestId(QStringLiteral("Sisetsu.nIDNo"), QString(), max) != 0) return -1;
    nMaxNo = static_cast<int32_t>(max);
    return 0;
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
    return readRows(cData, tables::Example::Untested, selection, [&](tables::Conditions& w) {
        if (cData->nIDNo() > 0) w.equals(QStringLiteral("nIDNo"), cData->nIDNo());
        if (!cData->cShamei1().isEmpty()) w.contains(QStringLiteral("cShamei1"), cData->cShamei1());
        if (!cData->cShameiKana1().isEmpty())
            w.contains(QStringLiteral("cShameiKana1"), cData->cShameiKana1());
        if (cData->iKikanShubetsu() > 0)
            w.equals(QStringLiteral("iKikanShubetsu"), cData->iKikanShubetsu());
        if (!cData->cSisetsuType().isEmpty() && cData->cSisetsuType() != kAnyType)
            w.contains(QStringLiteral("cSisetsuType"), cData->cSisetsuType());
    });
}

int16_t cT_SISETSU::iDataRead(const cD_SISETSU* cData) {
    return readRows(cData, tables::Example::Tested, columns().all(), [&](tables::Conditions& w) {
        if (cData->nIDNo() >= 0) w.equals(QStringLiteral("nIDNo"), cData->nIDNo());
        // The type compared as a number: the server reads each stored type as one.
        if (const auto n = typeNumber(cData->cSisetsuType()))
            w.add(QStringLiteral("cSisetsuType = ") + *n);
    });
}

int16_t cT_SISETSU::iDataInsert(const cD_SISETSU* cData, int32_t, bool bTransactionFlg) {
    return insertRecord(cData, bTransactionFlg);
}

int16_t cT_SISETSU::iDataUpdate(const cD_SISETSU* cData, int32_t, bool bTransactionFlg) {
    return updateRecord(cData, bTransactionFlg, byId(cData));
}

int16_t cT_SISETSU::iData削除(const cD_SISETSU* cData, int32_t, bool bTransactionFlg) {
    return writeSteps(cData != nullptr, false, bTransactionFlg,
                      {{[&](const QString&, int32_t) {
                           return cols::Statement{
                               QStringLiteral("DELETE FROM SISETSU WHERE nIDNo = ") +
                                   QString::number(cData->nIDNo()),
                               {}};
                       }},
                       // The log row only for a facility that went away; the login id is read now,
                       // while the transaction is open.
                       {[&](const QString&, int32_t deleted) {
                           return deleted > 0 ? csMakeDeleteLogSql(*cData) : cols::Statement{};
                       }}});
}

cols::Statement cT_SISETSU::csMakeDeleteLogSql(const cD_SISETSU& cData) {
    return {QStringLiteral("INSERT INTO SISETSU_DELETE_LOG (nIDNo, iKyotenCd, iKyotenEb, "
                           "cShamei1, deleteLoginID, deleteDate) VALUES (%1, %2, %3, ?, ?, "
                           "GETDATE())")
                .arg(cData.nIDNo())
                .arg(gKyotenCd)
                .arg(gKyotenEb),
            {cData.cShamei1(), ModSysMenu::csGetLoginId()}};
}

namespace {

// A statement of the copies: `sql` followed by the facility's condition, with the values.
tables::WriteStep copyStep(const QString& sql, const QString& condition, db::Parameters values = {},
                           bool commitAfter = false) {
    return {[=](const QString&, int32_t) {
                return cols::Statement{sql + condition, values};
            },
            commitAfter};
}

}  // namespace

int16_t cT_SISETSU::copies(
    const cD_SISETSU* cData, bool bTransactionFlg,
    const std::function<std::vector<tables::WriteStep>(const cD_SISETSU&)>& steps) {
    return writeSteps(cData != nullptr, true, bTransactionFlg,
                      cData ? steps(*cData) : std::vector<tables::WriteStep>{}, {}, {},
                      QStringLiteral("SISETU"));
}

int16_t cT_SISETSU::iDataUpdate_ToRiyousha(const cD_SISETSU* cData, int32_t, bool bTransactionFlg) {
    return copies(cData, bTransactionFlg, [](const cD_SISETSU& f) {
        const QString referrer =
            QStringLiteral(" WHERE RIYOUSHA_SUB.iSyoukaiSisetsuCd = ") + QString::number(f.nIDNo());
        return std::vector<tables::WriteStep>{
            copyStep(QStringLiteral("UPDATE RIYOUSHA_SUB SET cSyoukaiTelNo = ?"), referrer,
                     {f.cTelNo()}),
            copyStep(QStringLiteral("UPDATE RIYOUSHA SET RIYOUSHA.tUpDateTime = GETDATE()") +
                         tables::partners::patientJoin(),
                     referrer)};
    });
}

int16_t cT_SISETSU::iDataUpdate_ToCareMane(const cD_SISETSU* cData, int32_t, bool bTransactionFlg) {
    return copies(cData, bTransactionFlg, [](const cD_SISETSU& f) {
        const QString careManagers =
            QStringLiteral(" INNER JOIN CAREMANE ON RIYOUSHA_SUB.iCareCd = CAREMANE.nIDNo");
        const QString institution =
            QStringLiteral(" WHERE CAREMANE.iSisetsuCode = ") + QString::number(f.nIDNo());
        return std::vector<tables::WriteStep>{
            copyStep(QStringLiteral("UPDATE CAREMANE SET cYubinNo = ?, cAdress1 = ?, cAdress2 = "
                                    "?, cTelNo = ?, cFaxNo = ?, tUpDateTime = GETDATE()"),
                     institution,
                     {f.cYubinNo(), f.cAddress1(), f.cAddress2(), f.cTelNo(), f.cFaxNo()}),
            copyStep(QStringLiteral("UPDATE RIYOUSHA_SUB SET cCareTelNo = ? FROM RIYOUSHA_SUB") +
                         careManagers,
                     institution, {f.cTelNo()}),
            copyStep(QStringLiteral("UPDATE RIYOUSHA SET RIYOUSHA.tUpDateTime = GETDATE()") +
                         tables::partners::patientJoin() + careManagers,
                     institution)};
    });
}

int16_t cT_SISETSU::iDataUpdate_ToSoudan(const cD_SISETSU* cData, int32_t, bool bTransactionFlg) {
    return copies(cData, bTransactionFlg, [](const cD_SISETSU& f) {
        const QString members =
            QStringLiteral(" WHERE SOUDAN.iSisetsuCode = ") + QString::number(f.nIDNo());
        return std::vector<tables::WriteStep>{
            copyStep(QStringLiteral("UPDATE SOUDAN SET cKikan = ?, cKikanKana = ?, cYubinNo = ?, "
                                    "cAdress1 = ?, cAdress2 = ?, cTelNo = ?, cFaxNo = ?"),
                     members,
                     {f.cShamei1(), f.cShameiKana1(), f.cYubinNo(), f.cAddress1(), f.cAddress2(),
                      f.cTelNo(), f.cFaxNo()}),
            copyStep(QStringLiteral("UPDATE SOUDAN SET tUpDateTime = GETDATE()"), members)};
    });
}

int16_t cT_SISETSU::iDataUpdate_ToRiyousha_Iryou(const cD_SISETSU* cData, int32_t,
                                                 bool bTransactionFlg) {
    return copies(cData, bTransactionFlg, [](const cD_SISETSU& f) {
        const QString doctors =
            QStringLiteral("(SELECT DOCTOR.cIDno FROM DOCTOR WHERE DOCTOR.iSisetsuCode = %1)")
                .arg(f.nIDNo());
        const QString patients = QStringLiteral("UPDATE RIYOUSHA SET ");
        const QString stamp = QStringLiteral("RIYOUSHA.tUpDateTime = GETDATE()");
        const QString join = tables::partners::patientJoin();
        std::vector<tables::WriteStep> steps{copyStep(
            QStringLiteral("UPDATE DOCTOR SET cKikan = ?, cKikanKana = ?, cYubinNo = ?, cAddress1 "
                           "= ?, cAddress2 = ?, cTelNo = ?, cFaxNo = ?, tUpDateTime = GETDATE()"),
            QStringLiteral(" WHERE DOCTOR.iSisetsuCode = ") + QString::number(f.nIDNo()),
            {f.cShamei1(), f.cShameiKana1(), f.cYubinNo(), f.cAddress1(), f.cAddress2(), f.cTelNo(),
             f.cFaxNo()})};
        // The first consent doctors, then the second, each slot committed on its own when the
        // copy has transactions of its own.
        for (int n : {1, 2}) {
            const QString where = QStringLiteral(" WHERE %1 IN ")
                                      .arg(n == 1 ? QStringLiteral("RIYOUSHA_SUB.iIsiCd")
                                                  : QStringLiteral("iIsiCd2")) +
                                  doctors;
            steps.push_back(copyStep(
                patients + QStringLiteral("cDouiIsiKikan%1 = ?, cDouiIsiAdd%1 = ?").arg(n) + join,
                where, {f.cShamei1(), f.cAddress1()}));
            steps.push_back(copyStep(patients + stamp + join, where, {}, n == 1));
        }
        return steps;
    });
}
