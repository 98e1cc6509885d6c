#include "tables/cT_CORP.h"

#include <QFileInfo>

#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/sys/program.h"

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

int16_t cT_CORP::iDataReadGrid() {
    return readRows(nullptr, tables::Example::None, columns().only(kGridColumns),
                    [](tables::Conditions& w) { w.base(); });
}

int16_t cT_CORP::iDataRead(const cD_CORP* cData) {
    return readRows(cData, tables::Example::Tested, columns().all(), [&](tables::Conditions& w) {
        if (cData->nIDNo() >= 0) w.equals(QStringLiteral("nIDNo"), cData->nIDNo());
        w.base();
        if (cData->iType() >= 0) w.equals(QStringLiteral("iType"), cData->iType());
    });
}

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
    list.removeAll(QStringLiteral("cJigyouReceiptName"));
    return readRows(cData, tables::Example::Untested, columns().only(list),
                    [&](tables::Conditions& w) {
                        w.base();
                        if (cData->nIDNo() > 0) w.equals(QStringLiteral("nIDNo"), cData->nIDNo());
                        if (!cData->cShamei1().isEmpty())
                            w.contains(QStringLiteral("cShamei1"), cData->cShamei1());
                        if (!cData->cShameiKana1().isEmpty())
                            w.contains(QStringLiteral("cShameiKana1"), cData->cShameiKana1());
                    });
}

QString cT_CORP::sMapPictureFile() {
    return modSysIni::joinPath(sys::programFolder(), QStringLiteral("Vostramel/zenrin.gif"));
}

bool cT_CORP::mapImagesOn() const { return gsMapImageMode == QLatin1String("1"); }

int16_t cT_CORP::iDataInsert(const cD_CORP* cData, int32_t eOptions, bool bTransactionFlg) {
    (void)eOptions;
    if (!mapImagesOn()) return insertRecord(cData, bTransactionFlg);
    return insertRecord(
        cData, bTransactionFlg, [this] { return mapImageAfterInsert(); },
        [this] { vChizuWritten(); });
}

int16_t cT_CORP::iDataUpdate(const cD_CORP* cData, int32_t eOptions, bool bTransactionFlg) {
    (void)eOptions;
    if (!mapImagesOn()) return updateRecord(cData, bTransactionFlg);
    return updateRecord(
        cData, bTransactionFlg, {}, [this] { return mapImageAfterUpdate(); },
        [this] { vChizuWritten(); });
}

int16_t cT_CORP::iData削除(const cD_CORP* cData, int32_t eOptions, bool bTransactionFlg) {
    (void)eOptions;
    // The base's map-image row stays.
    return deleteRecord(cData, bTransactionFlg);
}

// The office map image always has the id 0, whichever office is written. The insert stores
// it without looking; the update only when the map window left a picture.
int16_t cT_CORP::mapImageAfterInsert() { return iChizuSave(0); }

int16_t cT_CORP::mapImageAfterUpdate() {
    if (!QFileInfo(sMapPictureFile()).isFile()) return 0;
    return iChizuLoad(0) == -2 ? iChizuSave(0) : iChizuUpdate(0);
}
