#pragma once
// One base (拠点) as the base lists read it from KYOTEN. The property names are the
// list's own, not the columns': KyotenEd (with a d) holds iKyotenEb, and Comment has no
// column at all.

#include <QString>
#include <cstdint>

#include "foundation/column_list.h"

#define KYOTEN_COLUMNS(C)                                 \
    C(Int32, KyotenCd, 0, cols::column(u"iKyotenCd"))     \
    C(Int32, KyotenEd, 0, cols::column(u"iKyotenEb"))     \
    C(Text, AreaName, {}, cols::column(u"cAreaName"))     \
    C(Text, KyotenName, {}, cols::column(u"cKyotenName")) \
    C(Text, Comment, {}, cols::NoColumn)

class cD_Kyoten {
public:
    PK_RECORD_PROPERTIES(KYOTEN_COLUMNS)

    static const cols::RecordColumns<cD_Kyoten>& columns();

private:
    PK_RECORD_FIELDS(KYOTEN_COLUMNS)
};
