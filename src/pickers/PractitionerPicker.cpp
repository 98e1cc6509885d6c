/*
 * Opens the practitioner search dialog for a caller and checks a staff id typed by hand against
 * the STAFF table of the current base. iDspStart gives the dialog the stored id, shows it modally
 * and copies the chosen id and name back into the picker's fields. iChkStaff opens its own
 * connection and reads one row, then sets the name or the reason text. Both methods report through
 * the fields the getters read.
 */
#include "pickers/PractitionerPicker.h"

#include <memory>

#include "foundation/cT_ADODB.h"
#include "foundation/error_trap.h"
#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "pickers/PractitionerSearchDialog.h"
#include "pickers/pickers_common.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/strings.h"

namespace pickers {

int16_t PractitionerPicker::iDspStart(int16_t iKanriEnd, int32_t nSelEigyouCd) {
    try {
        auto dialog = std::make_unique<frm施術者検索>();
        // iInit only stores values and opens nothing, so a nonzero result means it trapped a
        // failure; that failure's text is copied for the caller.
        if (dialog->iInit(m_nSeledCD, iKanriEnd, nSelEigyouCd) != 0) {
            m_csErrStr = dialog->CsErrStr();
            return -1;
        }
        ui::showModal(dialog.get());
        // nFmEndCode is 1 only when a row was taken. 戻る, Esc, F12 and a failed start leave it 0,
        // and then the stored id and name stay as they were.
        if (dialog->nFmEndCode == 1) {
            dialog->vGetSeledInf(m_nSeledCD, m_csSeledName);
            return 0;
        }
        return 1;
    } catch (...) {
        m_csErrStr = errtrap::parenForm(errtrap::caught());
        return -1;
    }
}

int16_t PractitionerPicker::iChkStaff(int32_t nIDNo, int16_t iKanriEnd) {
    // status starts at 1, so a failure to open the base or the recordset returns 1 after its box,
    // with m_csErrStr left unchanged.
    int16_t status = 1;
    std::unique_ptr<cT_ADODB> con;
    try {
        const QString sql = QStringLiteral("SELECT cName, iChusiFlg FROM STAFF WHERE nIDNo = ") +
                            QString::number(nIDNo) + QStringLiteral(" AND iKyotenCd = ") +
                            QString::number(gKyotenCd) + QStringLiteral(" AND iKyotenEb = ") +
                            QString::number(gKyotenEb);
        const QString prefix = QStringLiteral("iChkStaff でエラー") + vb::vbCrLf;
        QString detail;
        if (iOpenBaseDatabase(con, detail) != 0) {
            ui::MsgBox(prefix + detail, ui::vbCritical);
            return status;
        }
        db::Recordset rs;
        if (con->iOpenRecSet(rs, sql) != 0) {
            ui::MsgBox(prefix + con->sErrMsg(), ui::vbCritical);
            return status;
        }
        m_csErrStr.clear();
        // When no row comes back, the id is not on this base. When a row comes back, a flag of 1
        // refuses it only when iKanriEnd is 0; any other flag value is accepted.
        if (rs.eof()) {
            m_csErrStr = QStringLiteral("対象の施術者が存在しません。");
        } else if (modSysIni::nNullToLng(rs.value(QStringLiteral("iChusiFlg"))) == 1 &&
                   iKanriEnd == 0) {
            m_csErrStr = QStringLiteral("管理対象から外れています。");
        } else {
            m_csSeledName = modSysIni::csNullToRTrimStr(rs.value(QStringLiteral("cName")));
            status = 0;
        }
        con->iCloseRecSet(rs);
        con->iDisConnect();
        return status;
    } catch (...) {
        const errtrap::Failure e = errtrap::caught();
        con.reset();
        // Number, description and the error's source (always empty here), a blank line apart.
        ui::MsgBox(QString::number(e.number) + vb::vbCrLf + vb::vbCrLf + e.description +
                       vb::vbCrLf + vb::vbCrLf,
                   ui::vbOKOnly);
        return -1;
    }
}

}  // namespace pickers
