#include "pickers/pickers_common.h"

#include <exception>

#include "foundation/modHelp.h"
#include "foundation/modSysIni.h"
#include "platform/db/ado.h"
#include "platform/vb/runtime_error.h"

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
    while (!rs.eof()) {
        rows.push_back({modSysIni::nNullToLng(rs.value(QStringLiteral("nIDNo"))),
                        modSysIni::csNullToRTrimStr(rs.value(QStringLiteral("cName")))});
        rs.moveNext();
    }
    return rows;
}

TrappedError trappedError() {
    try {
        throw;
    } catch (const vb::RuntimeError& e) {
        return {e.number(), e.description(), QString()};
    } catch (const std::exception& e) {
        return {vb::err::InvalidCall, QString::fromLocal8Bit(e.what()), QString()};
    } catch (...) {
        return {vb::err::InvalidCall, vb::describe(vb::err::InvalidCall), QString()};
    }
}

QString runtimeErrorText() {
    const TrappedError e = trappedError();
    return QStringLiteral("(") + QString::number(e.number) + QStringLiteral(")") + e.description;
}

}  // namespace pickers
