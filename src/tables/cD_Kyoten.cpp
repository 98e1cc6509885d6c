#include "tables/cD_Kyoten.h"

// The columns by hand: the properties are not named after their columns.
#define PK_KYOTEN_COLUMN(column, property, kind, options)                                     \
    Entry {                                                                                   \
        cols::Column{QStringLiteral(column), QStringLiteral(#property), cols::Kind::kind,     \
                     options},                                                                \
        {                                                                                     \
            [](const cD_Kyoten& r) { return cols::toVariant(r.m_##property); },               \
                [](cD_Kyoten& r, const QVariant& v) { cols::fromVariant(v, r.m_##property); } \
        }                                                                                     \
    }

const cols::RecordColumns<cD_Kyoten>& cD_Kyoten::columns() {
    using Entry = cols::RecordColumns<cD_Kyoten>::Entry;
    static const cols::RecordColumns<cD_Kyoten> list(
        QStringLiteral("KYOTEN"), cols::Unscoped, cols::Numbers::Strict16,
        {PK_KYOTEN_COLUMN("iKyotenCd", KyotenCd, Int32, cols::None),
         PK_KYOTEN_COLUMN("iKyotenEb", KyotenEd, Int32, cols::None),
         PK_KYOTEN_COLUMN("cAreaName", AreaName, Text, cols::None),
         PK_KYOTEN_COLUMN("cKyotenName", KyotenName, Text, cols::None),
         PK_KYOTEN_COLUMN("Comment", Comment, Text, cols::NoColumn)});
    return list;
}
