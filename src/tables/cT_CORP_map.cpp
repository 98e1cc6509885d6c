// The office map image of cT_CORP: the three steps of the office writes, on the office's
// connection while its write holds a transaction (OfficeMapImage says how).
#include "tables/cT_CORP.h"

int16_t cT_CORP::iChizuLoad(int32_t nIDNo) {
    return m_mapImage.iChizuLoad(m_cADO.get(), nIDNo, m_sErrMsg);
}

int16_t cT_CORP::iChizuSave(int32_t nIDNo) {
    return m_mapImage.iChizuSave(m_cADO.get(), nIDNo, m_sErrMsg);
}

int16_t cT_CORP::iChizuUpdate(int32_t nIDNo) {
    return m_mapImage.iChizuUpdate(m_cADO.get(), nIDNo, m_sErrMsg);
}

void cT_CORP::vChizuWritten() { m_mapImage.written(m_cADO.get()); }
