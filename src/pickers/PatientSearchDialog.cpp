/*
 * Implements the patient search on the shared search frame. The constructor lays out an
 * eight-column grid, ties the practitioner list box to its number field and runs formLoad, which
 * reads the ended-treatment period and derives the cutoff month. Conditions pass from the controls
 * into m_current in readConditions and become SQL with bound LIKE values in buildStatement.
 * beforeListCleared copies them to m_last, so the status line describes the search that ran. The
 * practitioner list comes from the STAFF table in iMastDataLoad, and a typed practitioner number
 * is checked and matched to a list entry through cls施術者検索.
 */
#include "pickers/PatientSearchDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "foundation/error_trap.h"
#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "pickers/PractitionerPicker.h"
#include "platform/db/sql_quote.h"
#include "platform/sys/clock.h"
#include "platform/ui/inputs.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/spread.h"
#include "platform/vb/convert.h"
#include "platform/vb/strings.h"
#include "ui_PatientSearchDialog.h"

namespace pickers {

PatientSearchDialog::PatientSearchDialog(QWidget* parent)
    : SearchDialogFrame(parent), m_ui(std::make_unique<Ui::PatientSearchDialog>()) {
    m_ui->setupUi(this);
    m_ui->opt_SejutsuKubun_0->setChecked(true);
    // Both number fields accept the full int32 range.
    m_ui->in_SiboriID->setRange(-2147483647LL - 1, 2147483647LL);
    m_ui->imNum_StaffNo->setRange(-2147483647LL - 1, 2147483647LL);

    ui::Spread* g = m_ui->spr_1ran;
    g->setMaxCols(8);
    const char16_t* headers[8] = {u"拠点 No.", u"ID No.", u"利用者氏名", u"ﾌﾘｶﾞﾅ",
                                  u"TEL",      u"住所１", u"住所２",     u"名称地区"};
    const double widths[8] = {8, 8, 18, 18, 13, 28, 20, 12};
    for (int c = 1; c <= 8; ++c) {
        g->setText(c, 0, QString::fromUtf16(headers[c - 1]));
        g->setColWidth(c, widths[c - 1]);
    }
    g->setColumnType(1, ui::CellType::Integer);
    g->setColumnType(2, ui::CellType::Integer);
    g->setRowSelect(true);

    // Entry 0 has data 0, so choosing no condition writes 0; index -1, an emptied list, passes an
    // empty QVariant.
    connect(m_ui->cbo_Sejutusha, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The number field follows the list box, also when the program selects an entry.
        m_ui->imNum_StaffNo->setValue(index >= 0 ? m_ui->cbo_Sejutusha->itemData(index)
                                                 : QVariant());
    });
    connect(m_ui->btn_StaffSelect, &QPushButton::clicked, this, [this] { iSelStaff(); });

    setUpFrame(g, m_ui->but_Read, m_ui->but_Act_0, m_ui->but_Act_1, /*keyDownF12=*/true);
    // formLoad runs after the widths are set, so the zero width it may give column 1 is not
    // overwritten.
    formLoad();
}

PatientSearchDialog::~PatientSearchDialog() = default;

void PatientSearchDialog::formLoad() {
    nFmEndCode = 0;
    m_firstActivation = -1;
    // The hourglass until the first search has run.
    setCursor(Qt::WaitCursor);
    const QVariant period = modSysIni::vntGetSysIni(QStringLiteral("終了患者施術期間"), false);
    // An absent setting, an invalid QVariant, gives 0 months and so no cutoff.
    m_endMonths = period.isValid() ? vb::CInt(period) : int16_t(0);
    const QDate now = sys::today();
    if (m_endMonths != 0) {
        // The cutoff is one month after the month named on the checkbox: with 3 months in month 6,
        // the cutoff is month 4 and the label names month 3.
        m_cutoff = now.addMonths(1 - m_endMonths).toString(QStringLiteral("yyyy/MM"));
        m_ui->chkEndKanja->setText(now.addMonths(-m_endMonths).toString(QStringLiteral("yyyy/MM")) +
                                   QStringLiteral("以前に、施術の終了した利用者も表示する。"));
    } else {
        // With no period the filter's expiry-month branch passes only months not earlier than
        // 9999/12.
        m_cutoff = QStringLiteral("9999/12");
    }
    // Without the all-bases flag the base column is hidden, since buildStatement then always
    // limits rows to the current base.
    if (gnAllKyotenFlg == 0) m_ui->spr_1ran->setColWidth(1, 0);
}

int16_t PatientSearchDialog::iInit(int32_t nSeledCode) {
    try {
        // The preset id is kept, and both condition sets return to their defaults before the base
        // is opened.
        m_chosenId = nSeledCode;
        m_last = Conditions{};
        m_current = m_last;
        if (!openBaseForInit(m_con)) return -1;
        return 0;
    } catch (...) {
        setErrStr(errtrap::parenForm(errtrap::caught()));
        return -1;
    }
}

void PatientSearchDialog::vGetSeledInf(int32_t& nSeledCD, QString& csSeledName,
                                       int32_t& iArea) const {
    SearchDialogFrame::vGetSeledInf(nSeledCD, csSeledName);
    iArea = m_chosenArea;
}

void PatientSearchDialog::loadMasterData() { iMastDataLoad(); }

int16_t PatientSearchDialog::iMastDataLoad() {
    const QString prefix = QStringLiteral("iMastDataLoad() でエラー") + vb::vbCrLf;
    try {
        const QString sql = QStringLiteral("SELECT nIDNo, cName, cNameRyaku ") +
                            QStringLiteral(" FROM STAFF ") + QStringLiteral(" WHERE nIDNo >= 0 ") +
                            QStringLiteral(" AND iKyotenCd = ") + QString::number(gKyotenCd) +
                            QStringLiteral(" AND iKyotenEb = ") + QString::number(gKyotenEb) +
                            QStringLiteral(" ORDER BY nIDNo ");
        std::unique_ptr<cT_ADODB> con;
        QString detail;
        if (iOpenBaseDatabase(con, detail) != 0) {
            // A failure to open the connection shows a critical message box, while a query failure
            // only sets the error text.
            ui::MsgBox(prefix + detail, ui::vbCritical);
            return -1;
        }
        db::Recordset rs;
        if (con->iOpenRecSet(rs, sql) != 0) {
            setErrStr(prefix + con->sErrMsg());
            return -1;
        }
        // An empty STAFF result shows a message and returns -1, leaving the list box and m_staff
        // as they were.
        if (rs.eof()) {
            ui::MsgBox(QStringLiteral("該当する利用者データがありません。"), ui::vbInformation);
            con->iCloseRecSet(rs);
            return -1;
        }
        std::vector<typIdName> staff = readIdNames(rs);
        con->iCloseRecSet(rs);
        // m_staff is replaced only after a successful read, so list entry i+1 stays paired with
        // m_staff[i] behind the no-condition entry 0.
        m_staff = std::move(staff);
        QComboBox* cbo = m_ui->cbo_Sejutusha;
        cbo->clear();
        cbo->addItem(QStringLiteral("- 指定なし -"), 0);
        for (const typIdName& s : m_staff) cbo->addItem(s.cName, s.nIDNo);
        // Entry 0 is current afterwards, and through the index-changed handler the number field
        // shows 0.
        cbo->setCurrentIndex(0);
        return 0;
    } catch (...) {
        setErrStr(errtrap::parenForm(errtrap::caught()));
        return -1;
    }
}

void PatientSearchDialog::listCleared() { m_ui->lbl_1ranInf->clear(); }

void PatientSearchDialog::prepareFirstActivation() {
    // Shows the current conditions in the controls and puts the focus on the id field.
    vDspJoken();
    vSetFocus(m_ui->in_SiboriID);
}

void PatientSearchDialog::vDspJoken() {
    m_ui->txt_SiboriName->setText(modSysIni::csNullToRTrimStr(m_current.name));
    m_ui->txt_SiboriKana->setText(modSysIni::csNullToRTrimStr(m_current.kana));
    m_ui->chkEndKanja->setChecked(m_current.endKanja == 1);
}

void PatientSearchDialog::readConditions() {
    m_current.name = m_ui->txt_SiboriName->text();
    m_current.kana = m_ui->txt_SiboriKana->text();
    m_current.endKanja = m_ui->chkEndKanja->isChecked() ? 1 : 0;
    const int index = m_ui->cbo_Sejutusha->currentIndex();
    // Index 0, no condition, and -1, an empty list, both clear the practitioner condition.
    if (index <= 0) {
        m_current.staffId = 0;
        m_current.staffName.clear();
    } else {
        m_current.staffId = m_ui->cbo_Sejutusha->itemData(index).toInt();
        // List entry n is m_staff[n - 1]; an index past the loaded staff gives an empty name.
        m_current.staffName = static_cast<size_t>(index) <= m_staff.size()
                                  ? m_staff[static_cast<size_t>(index) - 1].cName
                                  : QString();
    }
    // Button 1 gives kind 0 and button 2 kind 1; otherwise 9, which buildStatement and
    // csGetJokenText treat as no condition.
    if (m_ui->opt_SejutsuKubun_1->isChecked())
        m_current.kind = 0;
    else if (m_ui->opt_SejutsuKubun_2->isChecked())
        m_current.kind = 1;
    else
        m_current.kind = 9;
    m_current.patientId = vb::CLng(static_cast<double>(m_ui->in_SiboriID->intValue()));
}

QString PatientSearchDialog::buildStatement(db::Parameters& params) {
    const Conditions& c = m_current;
    QString sql = QStringLiteral("SELECT   iKyotenCd, iKyotenEb, ") +
                  QStringLiteral(" nIDNo, cName, cNameKana, cNameRyaku, ") +
                  QStringLiteral(" cTelNo, cAdress1, cAdress2 ") +
                  QStringLiteral(" FROM RIYOUSHA ") + QStringLiteral(" WHERE nIDNo >= 0 ");
    // The base condition is dropped only when the all-bases flag is set and a practitioner is
    // chosen, so that practitioner's patients are found in every base.
    if (gnAllKyotenFlg == 0 || c.staffId < 1)
        sql += QStringLiteral(" AND iKyotenCd = ") + QString::number(gKyotenCd) +
               QStringLiteral(" AND iKyotenEb = ") + QString::number(gKyotenEb);
    // What the user types is looked for literally: quotes, %, _ and [ match themselves.
    if (!c.name.isEmpty()) {
        sql += QStringLiteral(" AND cName LIKE ?");
        // The value goes in as a bound parameter wrapped in %, so it matches anywhere in the
        // column.
        params.push_back(QStringLiteral("%") + db::likeContains(c.name) + QStringLiteral("%"));
    }
    if (!c.kana.isEmpty()) {
        sql += QStringLiteral(" AND cNameKana LIKE ?");
        params.push_back(QStringLiteral("%") + db::likeContains(c.kana) + QStringLiteral("%"));
    }
    // Without the ended-patients box, a patient passes if the expiry is empty, today or later, or
    // its expiry month, the first seven characters of style 111 (yyyy/mm), is not before m_cutoff.
    if (c.endKanja == 0)
        sql += QStringLiteral(" AND (tExpireDay IS NULL  OR tExpireDay >= '") +
               sys::today().toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("'") +
               QStringLiteral(" OR ('") + m_cutoff +
               QStringLiteral("' <= SUBSTRING(CONVERT(VARCHAR, tExpireDay, 111),1,7)))");
    // A practitioner matches when assigned in any of the five nTantou columns.
    if (c.staffId > 0) {
        const QString s = QString::number(c.staffId);
        sql += QStringLiteral(" AND (nTantou=") + s + QStringLiteral(" ") +
               QStringLiteral(" OR nTantou2=") + s + QStringLiteral(" ") +
               QStringLiteral(" OR nTantou3=") + s + QStringLiteral(" ") +
               QStringLiteral(" OR nTantou4=") + s + QStringLiteral(" ") +
               QStringLiteral(" OR nTantou5=") + s + QStringLiteral(") ");
    }
    if (c.kind == 0 || c.kind == 1)
        sql += QStringLiteral(" AND iSejutsuKubun=") + QString::number(c.kind);
    // An id of 0 or less adds no id condition.
    if (c.patientId > 0) sql += QStringLiteral(" AND nIDNo=") + QString::number(c.patientId);
    sql += QStringLiteral(" ORDER BY nIDNo ");
    return sql;
}

void PatientSearchDialog::beforeListCleared() {
    // The conditions just read become m_last before the list is cleared, and the controls are
    // refreshed from m_current.
    m_last = m_current;
    vDspJoken();
}

QString PatientSearchDialog::noRowsMessage() const {
    return QStringLiteral("該当する利用者データがありません。");
}

void PatientSearchDialog::writeRow(db::Recordset& rs, int32_t row) {
    ui::Spread* g = grid();
    const int32_t cd = modSysIni::nNullToLng(rs.value(QStringLiteral("iKyotenCd")));
    const int32_t eb = modSysIni::nNullToLng(rs.value(QStringLiteral("iKyotenEb")));
    // Base code and branch become two zero-padded digits each: code 3 and branch 12 give "0312",
    // stored as 312.
    const QString area = QStringLiteral("%1").arg(cd, 2, 10, QLatin1Char('0')) +
                         QStringLiteral("%1").arg(eb, 2, 10, QLatin1Char('0'));
    g->setValue(1, row, vb::CLng(area));
    g->setValue(2, row, modSysIni::nNullToLng(rs.value(QStringLiteral("nIDNo"))));
    g->setText(3, row, modSysIni::csNullToRTrimStr(rs.value(QStringLiteral("cName"))));
    g->setText(4, row, modSysIni::csNullToRTrimStr(rs.value(QStringLiteral("cNameKana"))));
    g->setText(5, row, modSysIni::csNullToRTrimStr(rs.value(QStringLiteral("cTelNo"))));
    g->setText(6, row, modSysIni::csNullToRTrimStr(rs.value(QStringLiteral("cAdress1"))));
    g->setText(7, row, modSysIni::csNullToRTrimStr(rs.value(QStringLiteral("cAdress2"))));
    g->setText(8, row, modSysIni::csNullToRTrimStr(rs.value(QStringLiteral("cNameRyaku"))));
}

void PatientSearchDialog::searchFinished() {
    // The status line shows the time the search finished and the conditions kept in m_last.
    m_ui->lbl_1ranInf->setText(sys::now().time().toString(QStringLiteral("HH:mm:ss")) +
                               QStringLiteral("  ") + csGetJokenText());
}

QString PatientSearchDialog::csGetJokenText() const {
    const Conditions& c = m_last;
    QString text = QStringLiteral("抽出条件：");
    if (!c.name.isEmpty()) text += QStringLiteral(" 名称（全文一致）=") + c.name;
    if (!c.kana.isEmpty()) text += QStringLiteral(" かな（全文一致）=") + c.kana;
    if (c.endKanja == 1) text += QStringLiteral(" 施術終了患者表示 ");
    if (c.staffId > 0) text += QStringLiteral(" 担当施術者=") + c.staffName;
    if (c.kind == 0)
        text += QStringLiteral(" 施術区分=マッサージ");
    else if (c.kind == 1)
        text += QStringLiteral(" 施術区分=鍼灸");
    if (c.patientId > 0) text += QStringLiteral(" 利用者ID=") + QString::number(c.patientId);
    return text;
}

void PatientSearchDialog::readChoice(int32_t row) {
    // Column 1 holds the base number that writeRow stored; the frame's readChoice then reads the
    // id and name.
    m_chosenArea = cellInteger(1, row);
    SearchDialogFrame::readChoice(row);
}

bool PatientSearchDialog::enterKey(QWidget* focus) {
    // Enter in the practitioner number field counts only when iChkStaffNo succeeds; any other
    // field returns true.
    if (focus == m_ui->imNum_StaffNo) return iChkStaffNo() == 0;
    return true;
}

void PatientSearchDialog::selectStaffEntry(int32_t id) {
    // An id not among the entries leaves the selection as it is.
    const int found = m_ui->cbo_Sejutusha->findData(static_cast<int>(id));
    if (found >= 0) m_ui->cbo_Sejutusha->setCurrentIndex(found);
}

int16_t PatientSearchDialog::iChkStaffNo() {
    try {
        const int32_t number = vb::CLng(static_cast<double>(m_ui->imNum_StaffNo->intValue()));
        // A number of 0 selects the no-condition entry without a look-up.
        if (number == 0) {
            m_ui->cbo_Sejutusha->setCurrentIndex(0);
            return 0;
        }
        cls施術者検索 check;
        // Any nonzero result shows a critical message with the checker's error text and returns -1
        // without changing the list.
        if (check.iChkStaff(number, 0) != 0) {
            ui::MsgBox(QStringLiteral("施術者の検索に失敗しました") + check.CsErrStr(),
                       ui::vbCritical);
            return -1;
        }
        // When the id is listed, the index handler writes the same number back into the field.
        selectStaffEntry(number);
        return 0;
    } catch (...) {
        vDspSysErr(QStringLiteral("施術者の検索に失敗しました！\r\r") +
                   errtrap::parenForm(errtrap::caught()));
        return -1;
    }
}

void PatientSearchDialog::iSelStaff() {
    try {
        cls施術者検索 picker;
        // Result 0 means a practitioner was chosen and -1 a failure; any other result changes
        // nothing.
        const int16_t result = picker.iDspStart(0, -1);
        if (result == 0) {
            // The field is set directly because selectStaffEntry leaves the list unchanged for an
            // id it does not hold.
            m_ui->imNum_StaffNo->setValue(picker.nSeledCD());
            selectStaffEntry(picker.nSeledCD());
        } else if (result == -1) {
            ui::MsgBox(QStringLiteral("施術者の検索に失敗しました") + picker.CsErrStr(),
                       ui::vbCritical);
        }
    } catch (...) {
        // An exception here is shown as a system error, and the conditions stay as they were.
        vDspSysErr(QStringLiteral("施術者の検索に失敗しました！\r\r") +
                   errtrap::parenForm(errtrap::caught()));
    }
}

}  // namespace pickers
