/*
 * Defines the SISETSU column list behind columns() and maps a facility kind code to its label
 * through tables::codeLabel.
 */
#include "tables/cD_SISETSU.h"

#include "tables/table_class.h"

PK_DEFINE_RECORD_COLUMNS(cD_SISETSU, "SISETSU", cols::BaseScoped, cols::Numbers::Strict16,
                         SISETSU_COLUMNS)

QString cD_SISETSU::sType(const int32_t& data) {
    return tables::codeLabel(data, {{0, u"本社"}, {1, u"支店・営業所"}, {2, u"受領代理人"}});
}
