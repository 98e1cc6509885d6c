#include "tables/cD_RIYOUSHA.h"

#include "platform/vb/convert.h"

#define PK_RIYOUSHA_LIST(C) RIYOUSHA_FIELDS(C, C)
PK_DEFINE_RECORD_COLUMNS(cD_RIYOUSHA, "RIYOUSHA", cols::BaseScoped, cols::Numbers::Strict16,
                         PK_RIYOUSHA_LIST)
#undef PK_RIYOUSHA_LIST

void cD_RIYOUSHA::iReportGroupNo(const QString& data) { m_iReportGroupNo = vb::CLng(data); }

void cD_RIYOUSHA::iHokouType(const int32_t& data) {
    m_iHokouType = vb::CInt(static_cast<double>(data));
}
