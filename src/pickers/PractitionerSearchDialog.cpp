/*
 * Supplies the practitioner parts of the shared search frame: a three-column grid, the name, kana,
 * id and retired-staff conditions, the statement built from them, and the cells of each row. iInit
 * stores the preset id, the consultant and the retired flag before the dialog is shown. At the
 * first activation the frame loads the staff list, shows the saved conditions and runs the first
 * search. Each later search reads the controls into m_current and builds the statement, then
 * copies m_current into m_last and writes it back to the controls.
 */
#include "pickers/PractitionerSearchDialog.h"

#include <QCheckBox>

#include "foundation/cT_ADODB.h"
#include "foundation/error_trap.h"
#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/db/sql_quote.h"
#include "platform/ui/inputs.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/spread.h"
#include "platform/vb/convert.h"
#include "platform/vb/strings.h"
#include "ui_PractitionerSearchDialog.h"

namespace pickers {

PractitionerSearchDialog::PractitionerSearchDialog(QWidget* parent)
    : SearchDialogFrame(parent), m_ui(std::make_unique<Ui::PractitionerSearchDialog>()) {
    m_ui->setupUi(this);
    // The full int32 range lets any id be typed; 0 or a negative id adds no id condition in
    // buildStatement.
    m_ui->in_SiboriID->setRange(-2147483647LL - 1, 2147483647LL);

    ui::Spread* g = m_ui->spr_1ran;
    g->setMaxCols(3);
    g->setText(1, 0, QStringLiteral("IDNo."));
    g->setText(2, 0, QStringLiteral("施術者名"));
    g->setText(3, 0, QStringLiteral("フリガナ"));
    g->setColWidth(1, 10.12);
    g->setColWidth(2, 29.25);
    g->setColWidth(3, 21.37);
    g->setColumnType(1, ui::CellType::Integer);
    g->setRowSelect(true);

    // keyDownF12 true lets the frame's key preview treat F12 as 戻る from any control.
    setUpFrame(g, m_ui->but_Read, m_ui->but_Act_0, m_ui->but_Act_1, /*keyDownF12=*/true);
    // The hourglass until the first search has run.
    setCursor(Qt::WaitCursor);
}

PractitionerSearchDialog::~PractitionerSearchDialog() = default;

int16_t PractitionerSearchDialog::iInit(int32_t nSeledCode, int16_t iKanriEnd,
                                        int32_t nSelEigyouCd) {
    try {
        m_chosenId = nSeledCode;
        m_selEigyouCd = nSelEigyouCd;
        // Name, kana and id start empty, so the first search is limited only by retirement, by the
        // base and by the consultant.
        m_last = Conditions{QString(), QString(), iKanriEnd, 0};
        m_current = m_last;
        return 0;
    } catch (...) {
        setErrStr(errtrap::parenForm(errtrap::caught()));
        return -1;
    }
}

void PractitionerSearchDialog::loadMasterData() { iMastDataLoad(); }

int16_t PractitionerSearchDialog::iMastDataLoad() {
    const QString prefix = QStringLiteral("iMastDataLoad() でエラー") + vb::vbCrLf;
    try {
        const QString sql =
            QStringLiteral(
                "SELECT nIDNo, cName, cNameRyaku FROM STAFF WHERE nIDNo >= 0 AND iKyotenCd = ") +
            QString::number(gKyotenCd) + QStringLiteral(" AND iKyotenEb = ") +
            QString::number(gKyotenEb) + QStringLiteral(" ORDER BY nIDNo");
        std::unique_ptr<cT_ADODB> con;
        QString detail;
        if (iOpenBaseDatabase(con, detail) != 0) {
            ui::MsgBox(prefix + detail, ui::vbCritical);
            return -1;
        }
        db::Recordset rs;
        if (con->iOpenRecSet(rs, sql) != 0) {
            ui::MsgBox(prefix + con->sErrMsg(), ui::vbCritical);
            return -1;
        }
        // An empty table shows a box and returns -1; loadMasterData ignores that result, so the
        // first search still runs.
        if (rs.eof()) {
            ui::MsgBox(QStringLiteral("該当する患者データがありません。"), ui::vbInformation);
            con->iCloseRecSet(rs);
            return -1;
        }
        std::vector<typIdName> staff = readIdNames(rs);
        con->iCloseRecSet(rs);
        // m_staff is replaced only after a full read, so a failure keeps the previous list.
        m_staff = std::move(staff);
        return 0;
    } catch (...) {
        setErrStr(errtrap::parenForm(errtrap::caught()));
        return -1;
    }
}

void PractitionerSearchDialog::prepareFirstActivation() {
    vDspJoken();
    vSetFocus(m_ui->in_SiboriID);
}

void PractitionerSearchDialog::vDspJoken() {
    m_ui->txt_SiboriName->setText(modSysIni::csNullToRTrimStr(m_last.name));
    m_ui->txt_SiboriKana->setText(modSysIni::csNullToRTrimStr(m_last.kana));
    m_ui->chkEndSejutsuha->setChecked(m_last.kanriEnd == 1);
}

void PractitionerSearchDialog::readConditions() {
    m_current.name = m_ui->txt_SiboriName->text();
    m_current.kana = m_ui->txt_SiboriKana->text();
    m_current.kanriEnd = m_ui->chkEndSejutsuha->isChecked() ? 1 : 0;
    m_current.id = vb::CLng(static_cast<double>(m_ui->in_SiboriID->intValue()));
}

QString PractitionerSearchDialog::buildStatement(db::Parameters& params) {
    QString inner = QStringLiteral("SELECT ");
    // When all bases are searched (gnAllKyotenFlg nonzero), DISTINCT is used and no base condition
    // is added further down.
    if (gnAllKyotenFlg != 0) inner += QStringLiteral("DISTINCT ");
    inner += QStringLiteral("nIDNo, iKyotenCd, iKyotenEb, cName, cNameRyaku, cNameKana FROM STAFF");
    QStringList where;
    // What the user types is looked for literally: quotes, %, _ and [ match themselves.
    if (!m_current.name.isEmpty()) {
        where << QStringLiteral("cName LIKE ?");
        params.push_back(QStringLiteral("%") + db::likeContains(m_current.name) +
                         QStringLiteral("%"));
    }
    if (!m_current.kana.isEmpty()) {
        where << QStringLiteral("cNameKana LIKE ?");
        params.push_back(QStringLiteral("%") + db::likeContains(m_current.kana) +
                         QStringLiteral("%"));
    }
    // With kanriEnd 0, rows with iChusiFlg 0 or null pass; with 1, no retirement condition is
    // added.
    if (m_current.kanriEnd == 0) where << QStringLiteral("(iChusiFlg = 0 OR iChusiFlg IS NULL)");
    if (m_current.id > 0) where << QStringLiteral("nIDNo = ") + QString::number(m_current.id);
    if (gnAllKyotenFlg == 0)
        where << QStringLiteral("iKyotenCd = ") + QString::number(gKyotenCd) +
                     QStringLiteral(" AND iKyotenEb = ") + QString::number(gKyotenEb);
    // Example: name 山 with kanriEnd 0 on one base gives WHERE cName LIKE ? AND (iChusiFlg = 0 OR
    // iChusiFlg IS NULL) AND iKyotenCd = … AND iKyotenEb = …, with %山% bound to the mark.
    if (!where.isEmpty()) inner += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));

    // The inner query is wrapped as staff so that the consultant join can name staff.nIDNo,
    // staff.iKyotenCd and staff.iKyotenEb.
    QString sql = QStringLiteral("SELECT * FROM (") + inner + QStringLiteral(") staff");
    // The LEFT JOIN followed by WHERE soudan.SoudanID keeps only staff assigned to that consultant
    // on the current base; unmatched staff get a null SoudanID and drop out.
    if (m_selEigyouCd != -1) {
        sql +=
            QStringLiteral(
                " LEFT JOIN (SELECT nIDNo AS SoudanID, iStaffKyotenCd, iStaffKyotenEb, nStaffIDNo "
                "FROM SOUDAN_TANTOU WHERE iStaffKyotenCd = ") +
            QString::number(gKyotenCd) + QStringLiteral(" AND iStaffKyotenEb = ") +
            QString::number(gKyotenEb) +
            QStringLiteral(
                ") soudan ON staff.nIDNo = soudan.nStaffIDNo AND staff.iKyotenCd = "
                "soudan.iStaffKyotenCd "
                "AND staff.iKyotenEb = soudan.iStaffKyotenEb WHERE soudan.SoudanID = ") +
            QString::number(m_selEigyouCd);
    }
    sql += QStringLiteral(" ORDER BY nIDNo, cName");
    return sql;
}

void PractitionerSearchDialog::beforeListCleared() {
    // This runs before the connection opens, so the controls show the conditions just used even
    // when the search then fails.
    m_last = m_current;
    vDspJoken();
}

QString PractitionerSearchDialog::noRowsMessage() const {
    return QStringLiteral("該当する施術者データがありません。");
}

void PractitionerSearchDialog::writeRow(db::Recordset& rs, int32_t row) {
    ui::Spread* g = grid();
    // The id goes into column 1 as an integer, which is the column the frame reads back to
    // position the list and take the choice.
    g->setValue(1, row, modSysIni::nNullToLng(rs.value(QStringLiteral("nIDNo"))));
    g->setText(2, row, modSysIni::csNullToRTrimStr(rs.value(QStringLiteral("cName"))));
    g->setText(3, row, modSysIni::csNullToRTrimStr(rs.value(QStringLiteral("cNameKana"))));
}

}  // namespace pickers
