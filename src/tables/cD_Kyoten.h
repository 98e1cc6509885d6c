#pragma once
// One base (拠点) as the base lists read it from KYOTEN. The property names are the
// list's own, not the columns': KyotenEd (with a d) holds iKyotenEb, and Comment has no
// column at all.

#include <QString>
#include <cstdint>

#include "foundation/column_list.h"

class cD_Kyoten {
public:
    void KyotenCd(const int32_t& data) { m_KyotenCd = data; }
    void KyotenEd(const int32_t& data) { m_KyotenEd = data; }
    int32_t KyotenCd() const { return m_KyotenCd; }
    int32_t KyotenEd() const { return m_KyotenEd; }
    void AreaName(const QString& data) { m_AreaName = data; }
    void KyotenName(const QString& data) { m_KyotenName = data; }
    void Comment(const QString& data) { m_Comment = data; }
    QString AreaName() const { return m_AreaName; }
    QString KyotenName() const { return m_KyotenName; }
    QString Comment() const { return m_Comment; }

    static const cols::RecordColumns<cD_Kyoten>& columns();

private:
    int32_t m_KyotenCd = 0;
    int32_t m_KyotenEd = 0;
    QString m_AreaName;
    QString m_KyotenName;
    QString m_Comment;
};
