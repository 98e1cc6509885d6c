#include "foundation/modDB.h"

#include <memory>

#include "foundation/cT_ADODB.h"
#include "foundation/error_trap.h"
#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"

PK_DEFINE_PLAIN_COLUMNS(typRiyousha, "RIYOUSHA", cols::BaseScoped, cols::Numbers::Lenient,
                        TYP_RIYOUSHA_MEMBERS, PK_NOTHING)

namespace modDB {

bool bGetRiyoushaRec(const int32_t& nIDNo, typRiyousha& rec) {
    std::unique_ptr<cT_ADODB> con;
    try {
        const QString sql = QStringLiteral("SELECT * FROM ") + QStringLiteral("RIYOUSHA") +
                            QStringLiteral(" WHERE nIDNo = ? and iKyotenCd = ? and iKyotenEb = ?");
        const db::Parameters params{QVariant(nIDNo), QVariant(gKyotenCd), QVariant(gKyotenEb)};

        QString detail;
        OpenStep step = OpenStep::None;
        if (iOpenBaseDatabase(con, detail, &step) != 0) {
            if (step == OpenStep::Connect) gsDbErrMsg = detail;
            return false;
        }
        auto rs = std::make_unique<db::Recordset>();
        rs->setCursorLocation(db::adUseClient);
        if (con->iOpenRecSet(*rs, sql, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText,
                             params) != 0)
            return false;
        if (rs->recordCount() == 0) return false;

        // Every filled member from the column of its name. A value that does not fit its
        // member leaves the member at its initial value; a column the row lacks is an
        // error, reported below like any other failure of the read.
        typRiyousha fresh;
        const auto& columns = typRiyousha::columns();
        columns.fill(fresh, *rs, columns.all());
        con->iCloseRecSet(*rs);
        rs.reset();
        con->iDisConnect();
        rec = fresh;
        return true;
    } catch (...) {
        ui::MsgBox(QStringLiteral("Read Error:") + errtrap::caught().description, ui::vbOKOnly);
        return false;
    }
}

}  // namespace modDB
