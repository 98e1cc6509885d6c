// The consent-date list (iDataReadGrid_Douisho), the general search over the stored condition
// of "GeneralSearchTerms.ini" (iDataReadGridSearch) and the address read (iDataRead_Address).
#include <QDate>

#include "foundation/globals.h"
#include "tables/cT_RIYOUSHA.h"
#include "tables/patient_grid.h"
#include "tables/patient_list_statement.h"

int16_t cT_RIYOUSHA::iDataReadGrid_Douisho(const cD_RIYOUSHA* cData, const QString& tDouiFrom,
                                           const QString& tDouiTo) {
    if (!cData) {
        m_sErrMsg = invalidText();
        return -1;
    }
    patientlist::ConsentList list;
    if (const auto f = errtrap::trap(
            [&] { list = patientlist::consentListStatement(*cData, tDouiFrom, tDouiTo); })) {
        m_sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    if (list.months <= 0) {
        m_sErrMsg = QStringLiteral("期間の終了日（") + tDouiTo + QStringLiteral("）が開始日（") +
                    tDouiFrom + QStringLiteral("）より前です。");
        return -1;
    }

    // The consent records, by patient: laid into the rows of their patients as these come.
    db::Recordset records;
    if (openRead(records, list.records) != 0) return -1;
    std::vector<std::pair<db::Field*, bool>> fields;  // each cell's field, whether a date
    const auto& riyousha = columns();
    const auto recordId = [&] { return nNullToLng(records.field(0)); };
    // The grid is reshaped and each row written whole (its consent cells emptied before the
    // records fill them); what the read does not reach is emptied at the end.
    bool reshaped = false;
    int32_t row = 0, col = 0;  // where the cells not yet written begin
    const int16_t result = readStatement(
        list.patients, db::adOpenKeyset,
        riyousha.only(
            {QStringLiteral("nIDNo"), QStringLiteral("cName"), QStringLiteral("iSejutsuKubun")}),
        [&](db::Recordset& rs) {
            sizeGrid(rs, 2 * list.months + 13, true);
            reshaped = true;
            for (int i = 0; i < rs.fieldCount(); ++i) {
                const int c = riyousha.find(rs.field(i).name());
                fields.emplace_back(&rs.field(i),
                                    c != cols::ColumnList::kUnknown &&
                                        riyousha.columns()[size_t(c)].kind == cols::Kind::DateText);
            }
        },
        [&](db::Recordset& rs, int32_t r) {
            row = r;
            for (col = 0; col < int32_t(fields.size()); ++col) {
                const auto& [field, date] = fields[size_t(col)];
                QString& cell = gGridData(r, col);
                if (date)
                    tables::putDay(cell, *field);
                else
                    tables::put(cell, *field);
            }
            gGridData.clearRow(r, col);
            row = r + 1;
            col = 0;
            const int32_t id = nNullToLng(rs.field(0));
            while (!records.eof() && recordId() < id) records.moveNext();
            QString month;
            for (; !records.eof() && recordId() == id; records.moveNext()) {
                const int32_t cell = list.cellOf(tables::textOf(records.field(1), month),
                                                 nNullToLng(records.field(2)));
                if (cell >= 0) tables::putDay(gGridData(r, cell), records.field(3));
            }
        });
    if (reshaped) gGridData.clearFrom(row, col);
    if (records.state() == db::adStateOpen) (void)errtrap::trap([&] { records.close(); });
    return result;
}

int16_t cT_RIYOUSHA::iDataReadGridSearch(const QString&, int16_t, int16_t, int16_t,
                                         int16_t iKirikae, int16_t) {
    // The switch window of the configurable list does not narrow this search.
    if (iKirikae != 9 && (iKirikae < 1 || iKirikae > 6)) {
        m_sErrMsg = QStringLiteral("iKirikaeの値が正しくありません: ") + QString::number(iKirikae);
        return -1;
    }
    return readListCells(patientlist::searchStatement, false);
}

int16_t cT_RIYOUSHA::iDataRead_Address(const cD_RIYOUSHA* cData, bool) {
    const auto& list = cD_RIYOUSHA::addressColumns();
    return readQuery(
        cData, tables::Example::Tested,
        {{{&list, list.withJoinedValues()}},
         QStringLiteral("RIYOUSHA") + tables::patientSubJoin() +
             QStringLiteral(" LEFT JOIN SISETSU ON SISETSU.nIDNo = RIYOUSHA_SUB.iSisetsuCd"
                            " AND SISETSU.iKyotenCd = RIYOUSHA_SUB.iKyotenCd"
                            " AND SISETSU.iKyotenEb = RIYOUSHA_SUB.iKyotenEb"),
         false,
         QStringLiteral("RIYOUSHA.nIDNo")},
        [&](tables::Conditions& w) {
            w.equals(QStringLiteral("RIYOUSHA.nIDNo"), cData->nIDNo())
                .base(QStringLiteral("RIYOUSHA"));
        });
}
