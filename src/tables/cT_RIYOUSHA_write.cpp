// The patient writes: insert, full and reduced update, the cascade delete with its log, the
// age-75 copy and the branch number. Every statement is the record's one column list
// (cD_RIYOUSHA::columns()) written over the fields of patient_writes, in the patient's forms.
#include <QDateTime>

#include "platform/sys/clock.h"
#include "tables/cT_RIYOUSHA.h"
#include "tables/patient_writes.h"

namespace {

// " WHERE nIDNo = <id> AND" the current base.
cols::Statement patientKey(int32_t id, const QString& idColumn = QStringLiteral("nIDNo")) {
    // The id column is a parameter because the dependent tables name the patient by other columns
    // (nIDRiyoushaNo, nKanjaCd, iKanjaID). Every statement built on it is narrowed to the current
    // base as well as to the id.
    tables::Conditions w;
    return w.equals(idColumn, id).base().where();
}

// The message of a write whose keyed statement found no row. The id shown is the one that
// statement keyed on, which for the age-75 copy is the source patient's nBeforeIDNo.
QString noPatientText(int32_t id) {
    return QStringLiteral("利用者（ID：%1）が登録されていません。").arg(id);
}

}  // namespace

// The full update writes the field lists chosen with the registration category, and afterwards
// stores a changed map image when the store is on.
int16_t cT_RIYOUSHA::iDataUpdate(const cD_RIYOUSHA* cData, int32_t, bool bTransactionFlg) {
    return updateSteps(cData, bTransactionFlg, false);
}

// The reduced update writes the reduced field lists and never touches the map image.
int16_t cT_RIYOUSHA::iDataUpdateDifferentBase(const cD_RIYOUSHA* cData, int32_t,
                                              bool bTransactionFlg) {
    return updateSteps(cData, bTransactionFlg, true);
}

// fields is captured by reference, so the selection passed in must still exist when writeSteps
// runs the step, not only while the step is built.
tables::WriteStep cT_RIYOUSHA::updateStep(const cD_RIYOUSHA* cData,
                                          const cols::Selection& fields) const {
    return {[this, cData, &fields](const QString& pcName, int32_t) {
        return columns().update(*cData, pcName, patientKey(cData->nIDNo()), fields,
                                patientwrites::writeForm(false));
    }};
}

// The three field groups go out as three UPDATE statements in order. registrationCategoryOn is
// asked only for a full update with a record, because cData may be null here; writeSteps is told
// that through its first argument.
int16_t cT_RIYOUSHA::updateSteps(const cD_RIYOUSHA* cData, bool bTransactionFlg, bool reduced) {
    const auto& fields = patientwrites::updateFields(
        !reduced && cData && patientwrites::registrationCategoryOn(), reduced);
    tables::WriteStep first = updateStep(cData, fields.first);
    // A patient without a row fails at the first statement, before the others run.
    first.noRow = [&] { return noPatientText(cData->nIDNo()); };
    return writeSteps(
        cData != nullptr, true, bTransactionFlg,
        {first, updateStep(cData, fields.second), updateStep(cData, fields.third)},
        [&]() -> int16_t {
            // A reduced update, or a system without the map-image store, returns 0 here and writes
            // no image.
            return reduced || !tables::MapImageStore::on()
                       ? int16_t(0)
                       : m_mapImage.iChizuStoreChanged(m_cADO, cData->nIDNo(), m_sErrMsg);
        },
        [&] { m_mapImage.written(m_cADO); });
}

// Runs four steps in order: settlePersonCode, the INSERT of the first field group, then two
// UPDATEs by nIDNo for the second and third groups. The updates come after the insert so they find
// the row it just wrote.
int16_t cT_RIYOUSHA::iDataInsert(cD_RIYOUSHA* cData, int32_t, bool bTransactionFlg) {
    // Read once, so the person-code step and the field lists see the same setting.
    const bool registration = patientwrites::registrationCategoryOn();
    const auto& fields = patientwrites::insertFields(registration);
    return writeSteps(
        cData != nullptr, true, bTransactionFlg,
        {{.run = [&] { return settlePersonCode(*cData, registration); }},
         {[&](const QString& pcName, int32_t) {
             // Only the first field group goes into the INSERT; the updates that follow write the
             // rest.
             return columns().insert(*cData, pcName, fields.first, {},
                                     patientwrites::writeForm(true));
         }},
         updateStep(cData, fields.second),
         updateStep(cData, fields.third)},
        [&]() -> int16_t {
            // When the store is on, the map image is saved under the patient's id after all the
            // statements have run.
            return tables::MapImageStore::on()
                       ? m_mapImage.iChizuSave(m_cADO, cData->nIDNo(), m_sErrMsg)
                       : int16_t(0);
        },
        [&] { m_mapImage.written(m_cADO); });
}

// Deletes in a fixed order: RIYOUSHA, RIYOUSHA_SUB, the dependent tables (each keyed by its own id
// column), the delete-log row, then KANJA_KOUZA.
int16_t cT_RIYOUSHA::iData削除(const cD_RIYOUSHA* cData, int32_t, bool bTransactionFlg) {
    // Receives the row count that the second step's callback is handed. A count of 0 or less
    // suppresses the log row.
    int32_t deleted = 0;
    // table and idColumn are captured by value because they are remove's own parameters, which end
    // when it returns, before writeSteps runs the step.
    const auto remove = [&](const QString& table, const QString& idColumn) {
        return tables::WriteStep{[&, table, idColumn](const QString&, int32_t) {
            return cols::Statement{
                QStringLiteral("DELETE FROM ") + table + patientKey(cData->nIDNo(), idColumn).sql,
                {}};
        }};
    };
    const QString id = QStringLiteral("nIDNo");
    return writeSteps(
        cData != nullptr, false, bTransactionFlg,
        {remove(QStringLiteral("RIYOUSHA"), id),
         {[&](const QString&, int32_t rows) {
             // The count handed to this second step is kept as the result of the RIYOUSHA delete
             // that ran before it.
             deleted = rows;
             return cols::Statement{
                 QStringLiteral("DELETE FROM RIYOUSHA_SUB") + patientKey(cData->nIDNo()).sql, {}};
         }},
         remove(QStringLiteral("RIYOUSHA_DOUI_REC"), id),
         remove(QStringLiteral("STANDARD"), QStringLiteral("nIDRiyoushaNo")),
         remove(QStringLiteral("RIYOUSHA_JIYUU_MEISAI"), QStringLiteral("nKanjaCd")),
         remove(QStringLiteral("RIYOUSHA_MAP"), id),
         // The log row only for a patient that went; the login id is read now.
         {[&](const QString&, int32_t) {
             // When nothing was deleted, the log step yields an empty Statement instead of the
             // INSERT.
             if (deleted <= 0) return cols::Statement{};
             // The log takes id, name and iSejutsuKubun from the record passed in, not from the
             // deleted row.
             return deleteLogRow(QStringLiteral("RIYOUSHA_DELETE_LOG"), cData->nIDNo(),
                                 cData->cName(),
                                 {{QStringLiteral("iSejutsuKubun"), int(cData->iSejutsuKubun())}});
         }},
         remove(QStringLiteral("KANJA_KOUZA"), QStringLiteral("iKanjaID"))});
}

// The last two decimal digits of an id are its branch and the rest is its stem. The result is the
// highest branch in use for the stem: for 12345 the stem is 123, and if the highest matching id is
// 12307 the result is 7.
int32_t cT_RIYOUSHA::iGetMaxKirikaeEdNo(const int32_t& nKirikaeMaeIDNo) {
    const QString digits = QString::number(nKirikaeMaeIDNo);
    if (digits.size() < 3) {
        // An id of one or two digits has no stem to look up.
        m_sErrMsg = QStringLiteral("利用者ID %1 には枝番がありません。").arg(nKirikaeMaeIDNo);
        return -1;
    }
    const QString stem = digits.left(digits.size() - 2);
    int32_t result = 0;
    const int16_t rc = readScalar(
        QStringLiteral("MAX(nIDNo)"),
        [&](tables::Conditions& w) {
            // The server splits each stored id the same way, and an id of up to two digits counts
            // as its own stem. The stem text is written straight into the condition.
            w.base().add(QStringLiteral("(CASE WHEN LEN(nIDNo) > 2 THEN LEFT(nIDNo, LEN(nIDNo) "
                                        "- 2) ELSE nIDNo END) = ") +
                         stem);
        },
        [&](const QVariant& v) {
            // The branch is the last two digits of the highest id read: 12307 gives "07", which
            // becomes 7.
            const QString highest = QString::number(nNullToLng(v));
            result = highest.right(2).toInt();
        });
    // -1 covers both a failed read and an id too short to have a stem; for the short id m_sErrMsg
    // is also set.
    return rc == 0 ? result : -1;
}

// One statement copies the row of the source patient nBeforeIDNo into cData's record. Its noRow
// text names that source id when no such row exists.
int16_t cT_RIYOUSHA::iDataInsert_R75(const cD_RIYOUSHA* cData, int32_t, bool bTransactionFlg) {
    return writeSteps(cData != nullptr, true, bTransactionFlg,
                      {{[&](const QString& pcName, int32_t) {
                            // The computer's own clock, read once, stamps the copy.
                            cols::WriteForm form = patientwrites::writeForm(false);
                            // The stamp uses a zero-padded, 24-hour text in the form yyyy/MM/dd
                            // HH:mm:ss.
                            form.stampValue =
                                sys::now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
                            return columns().copy(*cData, pcName, patientwrites::copyFields(),
                                                  patientwrites::copyFromRecord(),
                                                  patientKey(cData->nBeforeIDNo()), form);
                        },
                        false, [&] { return noPatientText(cData->nBeforeIDNo()); }}});
}
