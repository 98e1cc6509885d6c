/*
 * Reads and writes the offices of the current base through TableClass. Each read passes readRows a
 * column selection and a lambda that adds conditions, and each of these lambdas limits the rows to
 * the base through w.base(). The grid and the search share kGridColumns, while the key and check
 * reads take wider selections. When MapImageStore::on(), the insert and the update also run
 * m_mapImage against id 0 through callbacks; the delete never does.
 */
#include "tables/cT_CORP.h"

namespace {

// The columns of the office list.
const QStringList kGridColumns = {QStringLiteral("cAddress1"),
                                  QStringLiteral("cAddress2"),
                                  QStringLiteral("cDaihyo"),
                                  QStringLiteral("cFaxNo"),
                                  QStringLiteral("cShamei1"),
                                  QStringLiteral("cShamei2"),
                                  QStringLiteral("cTelNo"),
                                  QStringLiteral("cYubinNo"),
                                  QStringLiteral("iType"),
                                  QStringLiteral("nIDNo"),
                                  QStringLiteral("cMailDestination"),
                                  QStringLiteral("cMailDestinationZipNo"),
                                  QStringLiteral("cHokenTourokuKubetsu"),
                                  QStringLiteral("cPersonalNumberCorp"),
                                  QStringLiteral("iKyotenToshiNo"),
                                  QStringLiteral("cKokuhoTourokuNo"),
                                  QStringLiteral("cEmail"),
                                  QStringLiteral("cJigyouReceiptName")};

}  // namespace

cT_CORP::cT_CORP() = default;
cT_CORP::~cT_CORP() = default;

// No example record: the only condition is the current base.
int16_t cT_CORP::iDataReadGrid() {
    return readRows(nullptr, tables::Example::None, columns().only(kGridColumns),
                    [](tables::Conditions& w) { w.base(); });
}

// Negative values mean any: nIDNo -1 with iType 2 returns every office of kind 2 in the base.
int16_t cT_CORP::iDataRead(const cD_CORP* cData) {
    return readRows(cData, tables::Example::Tested, columns().all(), [&](tables::Conditions& w) {
        if (cData->nIDNo() >= 0) w.equals(QStringLiteral("nIDNo"), cData->nIDNo());
        w.base();
        if (cData->iType() >= 0) w.equals(QStringLiteral("iType"), cData->iType());
    });
}

// The "<>" turns the id into an exclusion: nIDNo 7 with iType 1 gives the base's kind-1 offices
// other than 7.
int16_t cT_CORP::iDataReadChk(const cD_CORP* cData) {
    return readRows(cData, tables::Example::Tested,
                    columns().allBut({QStringLiteral("iTokubetsuTikiKasan")}),
                    [&](tables::Conditions& w) {
                        if (cData->nIDNo() >= 0)
                            w.equals(QStringLiteral("nIDNo"), cData->nIDNo(), QStringLiteral("<>"));
                        w.base();
                        if (cData->iType() >= 0) w.equals(QStringLiteral("iType"), cData->iType());
                    });
}

int16_t cT_CORP::iDataReadGrid_Jouken(const cD_CORP* cData) {
    QStringList list = kGridColumns;
    // Removed from a copy, so kGridColumns itself keeps the column for the grid.
    list.removeAll(QStringLiteral("cJigyouReceiptName"));
    return readRows(cData, tables::Example::Untested, columns().only(list),
                    [&](tables::Conditions& w) {
                        w.base();
                        // Unlike iDataRead, the id counts only above 0, so nIDNo 0 adds no
                        // condition.
                        if (cData->nIDNo() > 0) w.equals(QStringLiteral("nIDNo"), cData->nIDNo());
                        if (!cData->cShamei1().isEmpty())
                            w.contains(QStringLiteral("cShamei1"), cData->cShamei1());
                        if (!cData->cShameiKana1().isEmpty())
                            w.contains(QStringLiteral("cShameiKana1"), cData->cShameiKana1());
                    });
}

int16_t cT_CORP::iDataInsert(const cD_CORP* cData, int32_t eOptions, bool bTransactionFlg) {
    (void)eOptions;
    if (!tables::MapImageStore::on()) return insertRecord(cData, bTransactionFlg);
    // The office map image always has the id 0, whichever office is written; the insert
    // stores it without looking.
    return insertRecord(
        cData, bTransactionFlg, [this] { return m_mapImage.iChizuSave(m_cADO, 0, m_sErrMsg); },
        [this] { m_mapImage.written(m_cADO); });
}

int16_t cT_CORP::iDataUpdate(const cD_CORP* cData, int32_t eOptions, bool bTransactionFlg) {
    (void)eOptions;
    if (!tables::MapImageStore::on()) return updateRecord(cData, bTransactionFlg);
    // The empty {} leaves the row's conditions to updateRecord; the image step uses
    // iChizuStoreChanged rather than the insert's iChizuSave.
    return updateRecord(
        cData, bTransactionFlg, {},
        [this] { return m_mapImage.iChizuStoreChanged(m_cADO, 0, m_sErrMsg); },
        [this] { m_mapImage.written(m_cADO); });
}

int16_t cT_CORP::iData削除(const cD_CORP* cData, int32_t eOptions, bool bTransactionFlg) {
    (void)eOptions;
    // The base's map-image row stays.
    return deleteRecord(cData, bTransactionFlg);
}
