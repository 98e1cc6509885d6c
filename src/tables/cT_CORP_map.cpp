// The office map image of cT_CORP. Map pictures are switched off in both programs
// (gsMapImageMode is never "1"); until the picture store is in place, an office write with
// pictures switched on fails with a clear text instead of losing the picture.
#include "tables/cT_CORP.h"

namespace {
const QString kNotAvailable = QStringLiteral("地図画像の保存は使用できません。");
}

int16_t cT_CORP::iChizuLoad(int32_t) {
    m_sErrMsg = kNotAvailable;
    return -1;
}

int16_t cT_CORP::iChizuSave(int32_t) {
    m_sErrMsg = kNotAvailable;
    return -1;
}

int16_t cT_CORP::iChizuUpdate(int32_t) {
    m_sErrMsg = kNotAvailable;
    return -1;
}

void cT_CORP::vChizuWritten() {}
