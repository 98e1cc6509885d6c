#include "tables/cT_RIYOUSHA.h"

#include "foundation/modSysIni.h"
#include "platform/sys/program.h"
#include "tables/patient_list_texts.h"

bool cT_RIYOUSHA::registrationCategoryOn() {
    return modSysIni::bFileExist(
        modSysIni::joinPath(sys::programFolder(), QStringLiteral("WENK.QOV")));
}

int16_t cT_RIYOUSHA::iDataRead(const cD_RIYOUSHA* cData, bool) {
    QStringList unread{QStringLiteral("nAfterIDNo")};
    if (!registrationCategoryOn()) unread << QStringLiteral("iTourokuKbn");
    return readRows(
        cData, tables::Example::Tested, columns().allBut(unread),
        [&](tables::Conditions& w) { w.equals(QStringLiteral("nIDNo"), cData->nIDNo()).base(); });
}

QString cT_RIYOUSHA::csCodeToText(const QString& name, QString& cell) {
    patientlist::codeToText(name, cell);
    return QString();
}
