/*
 * Builds the application-form picker on the shared search frame. The constructor lays out a
 * five-column grid and hands it and the buttons to setUpFrame. iInit opens the base database and
 * presets the radio groups and prefecture list through iControlInit, which also caches the
 * prefecture names. Through the overridden hooks, readConditions turns the controls into three
 * filter fields, buildStatement appends them as numeric SQL conditions, and writeRow maps the
 * stored codes of each row back to display text.
 */
#include "pickers/ApplicationFormSearchDialog.h"

#include <QComboBox>
#include <QRadioButton>

#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "pickers/pickers_common.h"
#include "platform/ui/spread.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"
#include "ui_ApplicationFormSearchDialog.h"

namespace pickers {

namespace {
// The index is the prefecture number and index 0 is the no-selection entry, so list data, presets
// and stored iStateNo values share one numbering.
const char16_t* const kStates[48] = {
    u"選択なし", u"北海道", u"青森", u"岩手", u"宮城", u"秋田", u"山形",   u"福島",
    u"茨城",     u"栃木",   u"群馬", u"埼玉", u"千葉", u"東京", u"神奈川", u"新潟",
    u"富山",     u"石川",   u"福井", u"山梨", u"長野", u"岐阜", u"静岡",   u"愛知",
    u"三重",     u"滋賀",   u"京都", u"大阪", u"兵庫", u"奈良", u"和歌山", u"鳥取",
    u"島根",     u"岡山",   u"広島", u"山口", u"徳島", u"香川", u"愛媛",   u"高知",
    u"福岡",     u"佐賀",   u"長崎", u"熊本", u"大分", u"宮崎", u"鹿児島", u"沖縄"};
}  // namespace

QString ApplicationFormSearchDialog::stateName(int32_t no) {
    // Numbers outside 0 to 47 give an empty string instead of reading past the 48 entries.
    if (no < 0 || no > 47) return QString();
    return QString::fromUtf16(kStates[no]);
}

ApplicationFormSearchDialog::ApplicationFormSearchDialog(QWidget* parent)
    : SearchDialogFrame(parent), m_ui(std::make_unique<Ui::ApplicationFormSearchDialog>()) {
    m_ui->setupUi(this);
    // Both groups start on their first button, which readConditions reads as no condition.
    m_ui->opt_SejutsuKubun_0->setChecked(true);
    m_ui->opt_ShinseiKubun_0->setChecked(true);

    ui::Spread* g = m_ui->spr_1ran;
    g->setMaxCols(5);
    g->setText(1, 0, QStringLiteral("登録 No."));
    g->setText(2, 0, QStringLiteral("申請書名"));
    g->setText(3, 0, QStringLiteral("施術区分"));
    g->setText(4, 0, QStringLiteral("請求区分"));
    g->setText(5, 0, QStringLiteral("都道府県"));
    g->setColWidth(0, 4.87);
    g->setColWidth(1, 9);
    g->setColWidth(2, 65);
    g->setColWidth(3, 12.75);
    g->setColWidth(4, 9.62);
    g->setColWidth(5, 11.12);
    // Column 1 is typed integer to hold the nIDNo that writeRow stores with setValue.
    g->setColumnType(1, ui::CellType::Integer);
    g->setRowSelect(true);

    // Passes false for keyDownF12, unlike the patient search dialog, which passes true.
    setUpFrame(g, m_ui->but_Read, m_ui->but_Act_0, m_ui->but_Act_1, /*keyDownF12=*/false);
}

ApplicationFormSearchDialog::~ApplicationFormSearchDialog() = default;

int16_t ApplicationFormSearchDialog::iInit(int16_t iStateNo, int16_t iSejyutuKubun,
                                           int16_t iShinseiKubun) {
    try {
        m_connectionString.clear();
        // When the base cannot be opened the controls are not preset and -1 is returned.
        if (!openBaseForInit(m_con)) return -1;
        return iControlInit(iStateNo, iSejyutuKubun, iShinseiKubun);
    } catch (...) {
        // Any exception from opening or presetting becomes the error text and -1.
        setErrStr(errtrap::parenForm(errtrap::caught()));
        return -1;
    }
}

int16_t ApplicationFormSearchDialog::iControlInit(int16_t iStateNo, int16_t iSejyutuKubun,
                                                  int16_t iShinseiKubun) {
    try {
        // Resetting first means a preset outside the known codes leaves that group on no
        // condition; iSejyutuKubun -1 keeps opt_SejutsuKubun_0 checked.
        m_ui->opt_SejutsuKubun_0->setChecked(true);
        m_ui->opt_ShinseiKubun_0->setChecked(true);
        m_ui->cmbState->clear();
        // The names are cached in m_stateNames for writeRow; each list item carries its number as
        // item data.
        for (int i = 0; i <= 47; ++i) m_stateNames[i] = stateName(i);
        for (int i = 0; i <= 47; ++i) m_ui->cmbState->addItem(m_stateNames[i], i);
        m_ui->cmbState->setCurrentIndex(0);
        // findData searches the item data, so an unknown iStateNo such as -1 or 99 leaves entry 0
        // selected.
        const int found = m_ui->cmbState->findData(static_cast<int>(iStateNo));
        if (found >= 0) m_ui->cmbState->setCurrentIndex(found);
        if (iSejyutuKubun == 0)
            m_ui->opt_SejutsuKubun_1->setChecked(true);
        else if (iSejyutuKubun == 1)
            m_ui->opt_SejutsuKubun_2->setChecked(true);
        if (iShinseiKubun == 1)
            m_ui->opt_ShinseiKubun_1->setChecked(true);
        else if (iShinseiKubun == 2)
            m_ui->opt_ShinseiKubun_2->setChecked(true);
        return 0;
    } catch (...) {
        setErrStr(errtrap::errorForm(QStringLiteral("iControlInitでエラー"), errtrap::caught()));
        return -1;
    }
}

void ApplicationFormSearchDialog::readConditions() {
    // Button 1 gives 0 and button 2 gives 1, matching the iSejutsuKubun codes; button 0 gives -1,
    // no condition.
    if (m_ui->opt_SejutsuKubun_1->isChecked())
        m_sejutsuKubun = 0;
    else if (m_ui->opt_SejutsuKubun_2->isChecked())
        m_sejutsuKubun = 1;
    else
        m_sejutsuKubun = -1;
    // Button 1 gives 1, button 2 gives 2; otherwise 0, no condition.
    if (m_ui->opt_ShinseiKubun_1->isChecked())
        m_hokenType = 1;
    else if (m_ui->opt_ShinseiKubun_2->isChecked())
        m_hokenType = 2;
    else
        m_hokenType = 0;
    // With no entry selected (the list was never filled) there is no item data to read.
    const int index = m_ui->cmbState->currentIndex();
    // The two kind fields are already set when this raises, while m_stateNo keeps its earlier
    // value.
    if (index < 0)
        throw vb::RuntimeError(381, QStringLiteral("プロパティ配列のインデックスが不正です。"));
    m_stateNo = m_ui->cmbState->itemData(index).toInt();
}

QString ApplicationFormSearchDialog::buildStatement(db::Parameters&) {
    QString sql = QStringLiteral("SELECT   nIDNo, cDispName, ") +
                  QStringLiteral(" iSejutsuKubun, iHokenType, iStateNo ") +
                  QStringLiteral(" FROM SHINSEISYO ") + QStringLiteral(" WHERE iPrintType = 0 ") +
                  QStringLiteral(" AND iDelFlg <> 1 ");
    // Each condition is a number formatted into the text; kind 1, claim 0 and prefecture 13 append
    // " AND iSejutsuKubun = 1 AND iStateNo = 13".
    if (m_sejutsuKubun != -1)
        sql += QStringLiteral(" AND iSejutsuKubun = ") + QString::number(m_sejutsuKubun);
    if (m_hokenType != 0)
        sql += QStringLiteral(" AND iHokenType = ") + QString::number(m_hokenType);
    if (m_stateNo != 0) sql += QStringLiteral(" AND iStateNo = ") + QString::number(m_stateNo);
    sql += QStringLiteral(" ORDER BY nIDNo ");
    return sql;
}

QString ApplicationFormSearchDialog::noRowsMessage() const {
    return QStringLiteral("該当する申請書データがありません。");
}

void ApplicationFormSearchDialog::writeRow(db::Recordset& rs, int32_t row) {
    ui::Spread* g = grid();
    g->setValue(1, row, modSysIni::nNullToLng(rs.value(QStringLiteral("nIDNo"))));
    g->setText(2, row, modSysIni::csNullToRTrimStr(rs.value(QStringLiteral("cDispName"))));
    const int32_t kubun = modSysIni::nNullToLng(rs.value(QStringLiteral("iSejutsuKubun")));
    // Any kind other than 0 shows as acupuncture, and any claim kind other than 1 shows as a
    // subsidy application.
    g->setText(3, row, kubun == 0 ? QStringLiteral("マッサージ") : QStringLiteral("鍼灸"));
    const int32_t hoken = modSysIni::nNullToLng(rs.value(QStringLiteral("iHokenType")));
    g->setText(4, row, hoken == 1 ? QStringLiteral("本申請") : QStringLiteral("助成申請"));
    const int32_t state = modSysIni::nNullToLng(rs.value(QStringLiteral("iStateNo")));
    // Numbers outside 1 to 47, including 0, show as not set instead of the no-selection name.
    g->setText(5, row,
               state >= 1 && state <= 47 ? m_stateNames[state] : QStringLiteral("設定なし"));
}

}  // namespace pickers
