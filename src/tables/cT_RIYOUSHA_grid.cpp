// The configurable patient list (iDataReadGrid): the columns of "FieldSet01.ini", the joins
// and conditions of the list, and the cells of gGridData.
#include "foundation/globals.h"
#include "platform/vb/strings.h"
#include "tables/cT_RIYOUSHA.h"
#include "tables/patient_grid.h"
#include "tables/patient_grid_row.h"
#include "tables/patient_list_statement.h"

// The ten patient fields handed to readStatement with the list statement, whatever columns
// FieldSet01.ini adds to the list.
cols::Selection cT_RIYOUSHA::recordFields() const {
    return columns().only({QStringLiteral("nIDNo"), QStringLiteral("tDouiKaryoE1"),
                           QStringLiteral("tDouiKaryoE2"), QStringLiteral("nAfterIDNo"),
                           QStringLiteral("nBeforeIDNo"), QStringLiteral("tIDKirikaeDate"),
                           QStringLiteral("cHokenName"), QStringLiteral("tBirthday"),
                           QStringLiteral("cName"), QStringLiteral("iSejutsuKubun")});
}

// Values 1 to 3 and 4 to 6 give the same three one-month windows, from the first of the current
// month onwards, but 1 to 3 lie 75 years back. For example, 5 gives k = 1 with no shift, so the
// window runs from the first of next month to the first of the month after that.
int16_t cT_RIYOUSHA::switchWindow(int16_t iKirikae, QString& from, QString& to) {
    QString sql;  // any other value leaves it empty, and the wrapper refuses it
    if (iKirikae >= 1 && iKirikae <= 6) {
        const int k = iKirikae <= 3 ? iKirikae - 1 : iKirikae - 4;
        const int shift = iKirikae <= 3 ? -75 : 0;
        // The first day of the server's current month, built as text from getdate() and cast to a
        // datetime.
        const QString first = QStringLiteral(
            "cast((cast(year(getdate()) as varchar(4))+'-'+cast(month(getdate()) as "
            "varchar(2))+'-1') as datetime)");
        const auto bound = [&](int months) {
            return QStringLiteral("DATEADD(year, %1, DATEADD(month, %2, %3))")
                .arg(shift)
                .arg(months)
                .arg(first);
        };
        sql = QStringLiteral("SELECT ") + bound(k) + QStringLiteral(" AS tKirikaeFrom, ") +
              bound(k + 1) + QStringLiteral(" AS tKirikaeTo");
    }
    db::Recordset rs;
    if (openRead(rs, {sql, {}}) != 0) return -1;
    // Both bounds come back trimmed text, in the form the server gives a datetime.
    return errtrap::iTrapped(m_sErrMsg, [&] {
        from = vb::Trim(sNullToStr(rs.value(QStringLiteral("tKirikaeFrom"))));
        to = vb::Trim(sNullToStr(rs.value(QStringLiteral("tKirikaeTo"))));
        rs.close();
    });
}

int16_t cT_RIYOUSHA::iDataReadGrid(const cD_RIYOUSHA* cData, const QString& cAnk, int16_t dCid,
                                   int16_t iAdress, int16_t iDouiType, int16_t iKirikae, int16_t,
                                   int16_t iHokenCHK, int16_t iJuryoIninFlg) {
    if (!cData) {
        m_sErrMsg = invalidText();
        return -1;
    }
    patientlist::ListRequest q{cAnk,      dCid,          iAdress, iDouiType, iKirikae,
                               iHokenCHK, iJuryoIninFlg, {},      {}};
    // With 9 the window is skipped and q.from and q.to stay empty. Any value other than 1 to 6
    // fails here because switchWindow runs no statement.
    if (iKirikae != 9 && switchWindow(iKirikae, q.from, q.to) != 0) return -1;
    // The parameters are checked only after the window is filled in.
    if (const QString bad = patientlist::badParameter(q); !bad.isEmpty()) {
        m_sErrMsg = bad;
        return -1;
    }
    return readListCells(
        [&](QString& refusal) { return patientlist::listStatement(*cData, q, refusal); }, true);
}

// Moving to the last row before recordCount gives the row count on the keyset cursor used by
// readListCells. An empty result gives 0 rows and never moves.
void cT_RIYOUSHA::sizeGrid(db::Recordset& rs, int32_t lastCol, bool overwrite) {
    int32_t rows = 0;
    if (!rs.eof()) {
        rs.moveLast();
        rows = rs.recordCount();
        rs.moveFirst();
    }
    if (overwrite)
        gGridData.reshape(rows, lastCol);
    else
        gGridData.redim(rows, lastCol);
}

int16_t cT_RIYOUSHA::readListCells(
    const std::function<patientlist::ListStatement(QString& refusal)>& build, bool listTexts) {
    patientlist::ListStatement list;
    QString refusal;
    // An exception thrown while building becomes m_sErrMsg. A refusal text also stops the read
    // before any query runs.
    if (const auto f = errtrap::trap([&] { list = build(refusal); })) {
        m_sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    if (!refusal.isEmpty()) {
        m_sErrMsg = refusal;
        return -1;
    }
    // Set before sizing, because the grid is given gnGridColCnt + gnGridColAdd columns.
    gnGridColCnt = list.lines;
    // The grid is reshaped, not erased, and every cell written over (GridRow::fill); what
    // the read did not reach is emptied at the end, so the grid ends as a redim would leave it.
    std::unique_ptr<tables::GridRow> cells;
    bool reshaped = false;
    const int16_t result = readStatement(
        list.sql, db::adOpenKeyset, recordFields(),
        [&](db::Recordset& rs) {
            sizeGrid(rs, gnGridColCnt + gnGridColAdd, true);
            reshaped = true;
            cells = std::make_unique<tables::GridRow>(rs, list.positions, listTexts);
        },
        [&](db::Recordset&, int32_t r) { cells->fill(r); });
    // If the grid was reshaped but the row writer was never built, every cell is emptied from (0,
    // 0).
    if (cells)
        cells->finish();
    else if (reshaped)
        gGridData.clearFrom(0, 0);
    return result;
}
