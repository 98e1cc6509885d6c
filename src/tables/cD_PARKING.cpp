/*
 * Binds the parking record to PARKING and turns its kind codes into labels.
 */
#include "tables/cD_PARKING.h"

#include "tables/table_class.h"

PK_DEFINE_RECORD_COLUMNS(cD_PARKING, "PARKING", cols::BaseScoped, cols::Numbers::Strict16,
                         PARKING_COLUMNS)

QString cD_PARKING::sType(int32_t data) {
    // Code 0, the record's default for iType, has no label here and so gives the empty text.
    return tables::codeLabel(data, {{1, u"自宅パーキング"},
                                    {2, u"敷地内"},
                                    {3, u"コインパーキング"},
                                    {4, u"私道"},
                                    {5, u"公道上"},
                                    {6, u"その他"}});
}
