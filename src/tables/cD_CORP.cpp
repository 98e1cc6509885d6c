/*
 * Binds the office record to CORP and turns its code fields into the labels shown to users.
 */
#include "tables/cD_CORP.h"

#include "tables/table_class.h"

PK_DEFINE_RECORD_COLUMNS(cD_CORP, "CORP", cols::BaseScoped, cols::Numbers::Strict16, CORP_COLUMNS)

QString cD_CORP::sType(int32_t data) {
    // Codes 1 and 2 give the same label, so the text alone cannot tell them apart.
    return tables::codeLabel(
        data, {{0, u"本社（往療基点）"}, {1, u"受領代理人"}, {2, u"受領代理人"}, {3, u"団体請求"}});
}

QString cD_CORP::sKinSiten(int32_t data) {
    return tables::codeLabel(
        data, {{1, u"本店"}, {2, u"支店"}, {3, u"本所"}, {4, u"支所"}, {5, u"出張所"}});
}

QString cD_CORP::sKinSyubetsu(int32_t data) {
    return tables::codeLabel(data, {{1, u"銀行"}, {2, u"金庫"}, {3, u"農協"}, {4, u"郵便局"}});
}

QString cD_CORP::sKozaType(int32_t data) {
    return tables::codeLabel(data, {{1, u"普通"}, {2, u"当座"}, {3, u"通知"}, {4, u"別段"}});
}
