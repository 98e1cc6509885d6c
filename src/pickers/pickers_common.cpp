/*
 * Sends online-help requests to an opener that a test has installed, or to modHelp when none is
 * set, and turns the staff rows of a recordset into id/name pairs.
 */
#include "pickers/pickers_common.h"

#include "foundation/modHelp.h"
#include "foundation/modSysIni.h"
#include "platform/db/ado.h"

namespace pickers {
namespace {
HelpOpener g_helpOpener;
}  // namespace

void setHelpOpener(HelpOpener opener) { g_helpOpener = std::move(opener); }

void vDispOnlineHelp(int16_t page) {
    if (g_helpOpener)
        g_helpOpener(page);
    else
        modHelp::vDispOnlineHelp(page);
}

std::vector<typIdName> readIdNames(db::Recordset& rs) {
    std::vector<typIdName> rows;
    // Reads from the recordset's current position, not from its first row, and leaves the
    // recordset at its end.
    while (!rs.eof()) {
        rows.push_back({modSysIni::nNullToLng(rs.value(QStringLiteral("nIDNo"))),
                        modSysIni::csNullToRTrimStr(rs.value(QStringLiteral("cName")))});
        rs.moveNext();
    }
    return rows;
}

}  // namespace pickers
