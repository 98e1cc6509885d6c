/*
 * Builds the window that reassigns the application forms of the current base's patients. The user
 * sets conditions and extracts matching RIYOUSHA rows into the grid, each with its current form
 * and, where one exists, the newest "R06@" successor of that form's file name. The user then
 * adjusts the new forms row by row, for all ticked rows, or by ticks alone, and writes them back
 * as iPtype or iPtype2. The grid's text cells are the only state between extraction and writing:
 * the tick, the hidden new form number and the 申請区分 caption are read back when writing.
 * m_iJokenShinseishoNo carries the chosen form condition into the query, and closing the window
 * runs m_onUnload.
 */
#include "tools/pelmark/frmPelmark.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/ModSysMenu.h"
#include "foundation/batch_commit.h"
#include "foundation/cT_ADODB.h"
#include "foundation/error_trap.h"
#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "pickers/PatientPicker.h"
#include "platform/db/sql_quote.h"
#include "platform/sys/program.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/spread.h"
#include "platform/ui/window_parts.h"
#include "platform/vb/convert.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"
#include "tools/pelmark/PelmarkBulkDialog.h"
#include "tools/pelmark/ShinseishoCsvImportDialog.h"
#include "tools/pelmark/pelmark_form_choice.h"
#include "tools/startup/BackgroundWindow.h"
#include "tools/startup/modMainte.h"
#include "ui_frmPelmark.h"

namespace {

// A function-local static shared by every window, empty until setImportOpener fills it, so by
// default the import button falls through to vShowCsvImport.
frmPelmark::ImportOpener& importOpener() {
    static frmPelmark::ImportOpener opener;
    return opener;
}

// "yyyy/MM/dd", written digit by digit for four-digit years (as QDate::toString writes it,
// at a fraction of its cost); other years through QDate::toString.
QString dayText(const QDate& date) {
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 1000 || y > 9999) return date.toString(QStringLiteral("yyyy/MM/dd"));
    const char16_t text[10] = {char16_t(u'0' + y / 1000),
                               char16_t(u'0' + y / 100 % 10),
                               char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10),
                               u'/',
                               char16_t(u'0' + m / 10),
                               char16_t(u'0' + m % 10),
                               u'/',
                               char16_t(u'0' + d / 10),
                               char16_t(u'0' + d % 10)};
    // QChar is one UTF-16 unit like char16_t, so the ten units are copied into the QString as they
    // stand.
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

// Text of a date value as the grid shows it: the date, and the time only when there is one.
QString dateText(const QVariant& v) {
    // A null value gives an empty cell. A date-time at exactly midnight shows only its day, so
    // 2024/03/05 00:00:00 shows "2024/03/05". Any other time keeps an unpadded hour, as in
    // "2024/03/05 9:05:00".
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::QDate) return dayText(v.toDate());
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0)) return dayText(dt.date());
        return dt.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
    }
    return v.toString();
}

// A whole-number value (Null reads as 0): an int, as int columns read, without the
// variant's general conversion.
qint64 wholeOf(const QVariant& v) {
    // An Int is read straight from the variant's storage. Everything else, Null included, goes
    // through toLongLong, which gives 0 for Null.
    if (v.typeId() == QMetaType::Int) return *static_cast<const int*>(v.constData());
    return v.toLongLong();
}

// Texts of whole numbers for the grid. The small ones (the form numbers, which repeat from
// row to row) are made once and shared by every cell that shows them.
class NumberTexts {
public:
    // Values from 0 to 1023 are cached. If form 37 appears in 500 rows, QString::number runs once
    // and the other 499 cells get copies of the same text. Negative values and values of 1024 or
    // more are built anew each time.
    QString operator()(qint64 v) {
        if (v < 0 || v >= qint64(kept_.size())) return QString::number(v);
        QString& t = kept_[size_t(v)];
        if (t.isNull()) t = QString::number(v);
        return t;
    }

private:
    // 1024 null strings; a null entry means that number's text has not been made yet.
    std::vector<QString> kept_ = std::vector<QString>(1024);
};

// Null gives an empty text, not the variant's own conversion of Null.
QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The same for a value no longer needed: a text is moved out rather than shared once more.
QString textOf(QVariant&& v) {
    // Only a variant that holds a QString is moved out of. Any other type goes to the const
    // overload and is converted.
    if (v.typeId() == QMetaType::QString) return std::move(*static_cast<QString*>(v.data()));
    return textOf(std::as_const(v));
}

// Insurance kinds of the condition list with their iRiyouHokenKbn codes; the first entry is
// no condition. The list order is not the code order.
struct HokenEntry {
    // Each combo item carries the code as its item data. The query's CASE maps the same codes back
    // to names, so the two lists must agree.
    const char16_t* name;
    int code;
};
// 生活保護 (6) comes before その他 (5), so the list index cannot stand in for the code.
const HokenEntry kHoken[] = {{u"- 指定なし -", 0}, {u"後期高齢", 1},   {u"国民健康保険", 2},
                             {u"社会保険", 3},     {u"協会けんぽ", 4}, {u"生活保護", 6},
                             {u"その他", 5}};

}  // namespace

void frmPelmark::setImportOpener(ImportOpener opener) { importOpener() = std::move(opener); }

// Without a parent, the window belongs to the program's background window.
frmPelmark::frmPelmark(QWidget* parent)
    : QDialog(parent ? parent : BackgroundWindow::current()),
      ui(std::make_unique<Ui::frmPelmark>()) {
    ui->setupUi(this);
    // Fixed border without minimise and maximise buttons. Owned by the background window,
    // the window stays off the task bar, where the background window stands for the program.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    ui::keepStyleToWindow(this, QColor(246, 246, 246));
    ui->cmdMenu->setVisible(false);  // the suite's menu is reached only from inside the suite

    // Every button in the lower band shares one face colour, the hidden menu button included.
    const QColor bandColour(208, 251, 208);
    for (ui::PictureButton* b :
         {ui->btnShinseishoDataImport, ui->but_Clear, ui->cmdSelAll_0, ui->cmdSelAll_1,
          ui->btnAllChange, ui->cmdMenu, ui->btnRegist, ui->cmdEnd})
        b->setFaceColor(bandColour);
    ui->but_Read->setFaceColor(QColor(255, 224, 192));
    ui->btnAddText->setFaceColor(QColor(227, 247, 225));
    ui->btnAddText->setPicture(style()->standardIcon(QStyle::SP_FileDialogContentsView));

    // The ID box holds at most eight digits, 0 to 99999999.
    ui->numIDNo->setDisplayFormat(QStringLiteral("########"));
    ui->numIDNo->setRange(0, 99999999);

    // The grid and menu are built before the size is fixed at 1270 by 699.
    setUpGrid();
    setUpMenu();
    setFixedSize(1270, 699);

    connect(ui->but_Read, &QPushButton::clicked, this, [this] { but_Read_Click(); });
    connect(ui->but_Clear, &QPushButton::clicked, this, [this] { vClearJoken(); });
    connect(ui->btnKanjaSelect, &QPushButton::clicked, this, [this] { vSelectKanja(); });
    connect(ui->btnAddText, &QPushButton::clicked, this, [this] { vSelectJokenShinseisho(); });
    connect(ui->btnShinseishoClear, &QPushButton::clicked, this,
            [this] { btnShinseishoClear_Click(); });
    connect(ui->btnShinseishoDataImport, &QPushButton::clicked, this,
            [this] { btnShinseishoDataImport_Click(); });
    connect(ui->cmdSelAll_0, &QPushButton::clicked, this, [this] { cmdSelAll_Click(0); });
    connect(ui->cmdSelAll_1, &QPushButton::clicked, this, [this] { cmdSelAll_Click(1); });
    connect(ui->btnAllChange, &QPushButton::clicked, this, [this] { btnAllChange_Click(); });
    connect(ui->btnRegist, &QPushButton::clicked, this, [this] { btnRegist_Click(); });
    connect(ui->cmdMenu, &QPushButton::clicked, this, [this] { vKickMainMenu(); });
    connect(ui->cmdEnd, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
    // The grid reports any button cell by column and row; the handler filters for the 検索 column.
    connect(ui->grdData, &ui::Spread::buttonClicked, this,
            [this](int col, int row) { grdData_ButtonClicked(col, row); });
}

frmPelmark::~frmPelmark() = default;

// Columns are numbered from 1 and row 0 holds the headers; -1 as a row applies a setting to every
// row.
void frmPelmark::setUpGrid() {
    ui::Spread* g = ui->grdData;
    // The grid's width unit is one digit of its font, so the grid takes the suite's 9-point
    // list font like the window's other controls take theirs. In the desktop's wider
    // default font the 148 units of visible columns, the row numbers and the scroll bar
    // overran the grid, and 検索 could only be reached by scrolling sideways.
    QFont font = g->font();
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
    font.setPointSizeF(9);
    g->setFont(font);
    // colCount columns, one for each of the twelve headers below; header c is headers[c - 1].
    g->setMaxCols(colCount);
    const char16_t* headers[colCount] = {
        u"選択",       u"利用者ID",      u"利用者氏名",           u"施術区分",
        u"申請書区分", u"保険区分",      u"現在の申請書書式設定", u"更新後の申請書書式設定",
        u"検索",       u"(隠)元申請書№", u"(隠)先申請書№",        u"施術終了日"};
    for (int c = 1; c <= colCount; ++c) g->setText(c, 0, QString::fromUtf16(headers[c - 1]));
    g->setColumnType(colSelect, ui::CellType::CheckBox);
    g->setAlignment(colSelect, -1, Qt::AlignCenter);
    g->setLocked(colSelect, -1, false);  // the tick is the user's choice
    g->setColumnType(colRiyoushaId, ui::CellType::Integer);
    g->setColumnType(colSearch, ui::CellType::Button);
    g->setButtonText(colSearch, -1, QStringLiteral("検索"));
    // Extraction adds rows one at a time; the grid starts with none.
    g->setRowHeight(-1, 19);
    g->setMaxRows(0);
}

// F4 extracts and F12 closes. F6 複写 is added with no action and stays disabled.
void frmPelmark::setUpMenu() {
    QMenu* menu = ui::addMenu(this, QStringLiteral("機能(&F)"), QStringLiteral("mnKinou"));
    ui::addFunctionKey(menu, 4, QStringLiteral("抽出"), QStringLiteral("mnRead"),
                       [this] { but_Read_Click(); });
    QAction* copy =
        ui::addFunctionKey(menu, 6, QStringLiteral("複写"), QStringLiteral("mnCopy"), {});
    copy->setEnabled(false);
    menu->addSeparator();
    ui::addFunctionKey(menu, 12, QStringLiteral("閉じる"), QStringLiteral("mnClose"),
                       [this] { cmdEnd_Click(); });
}

// ---- start and end ---------------------------------------------------------------------

void frmPelmark::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_loaded limits centring and control setup to the first show, so a window shown again keeps
    // its conditions and grid.
    if (m_loaded) return;
    m_loaded = true;
    // The frame is centred on the usable area of the screen the window is on.
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // A failure during setup is reported as a Form_Load error and leaves the window open.
    try {
        vInitControl();
    } catch (...) {
        const errtrap::Failure e = errtrap::caught();
        ui::MsgBox(QStringLiteral("Form_Load でエラー") + errtrap::errorForm(e), ui::vbCritical);
    }
}

// Resets every condition except chkR06Miwari, refills the insurance list, and empties the grid.
void frmPelmark::vInitControl() {
    try {
        ui->numIDNo->clearValue();
        ui->txt_SiboriName->clear();
        ui->txt_SiboriKana->clear();
        ui->chkEndKanja->setChecked(false);
        ui->optShinseiKBN_0->setChecked(true);
        ui->optSejutuKbn_0->setChecked(true);

        // Clearing the list first keeps a repeated call from adding the seven entries twice.
        ui->cmbHoken->clear();
        for (const HokenEntry& h : kHoken)
            ui->cmbHoken->addItem(QString::fromUtf16(h.name), h.code);
        ui->cmbHoken->setCurrentIndex(0);

        ui->txtReceptName->clear();

        ui::Spread* g = ui->grdData;
        g->setMaxRows(0);
        // The last three columns, the two form numbers and the end date, get width 0 and cannot be
        // seen. They still hold the values that the writing pass reads back.
        const double widths[colCount] = {5, 12, 18, 8, 10, 10, 40, 40, 5, 0, 0, 0};
        for (int c = 1; c <= colCount; ++c) g->setColWidth(c, widths[c - 1]);

        (void)ModSysMenu::iLoadLoginUser();
    } catch (...) {
        const errtrap::Failure e = errtrap::caught();
        ui::MsgBox(QStringLiteral("vInitControlでエラー") + errtrap::errorForm(e));
    }
}

void frmPelmark::cmdEnd_Click() {
    try {
        // close() goes through closeEvent, so ending by this button also runs m_onUnload.
        close();
    } catch (...) {
        const errtrap::Failure e = errtrap::caught();
        ui::MsgBox(QStringLiteral("cmdEnd_Clickでエラー") + errtrap::errorForm(e), ui::vbCritical);
    }
}

// QDialog::reject would only hide the window; routing Esc through close makes it end the program
// like the 閉じる button.
void frmPelmark::reject() { cmdEnd_Click(); }  // Esc

void frmPelmark::closeEvent(QCloseEvent* event) {
    // Unloading the window, the close box included, ends the program.
    event->accept();
    // With no handler set, the window simply closes.
    if (m_onUnload) m_onUnload();
}

// ---- conditions ------------------------------------------------------------------------

int16_t frmPelmark::sejutsuKubun() const { return ui->optSejutuKbn_0->isChecked() ? 0 : 1; }
// The first 申請区分 option gives 1 and the second gives 2. The form chooser and the bulk dialog take
// this value, and aidSelected is the same choice as a bool.
int16_t frmPelmark::shinseiKubun() const { return ui->optShinseiKBN_0->isChecked() ? 1 : 2; }
bool frmPelmark::aidSelected() const { return !ui->optShinseiKBN_0->isChecked(); }

// Unlike vInitControl, this also unticks chkR06Miwari, keeps the insurance list as it is, and
// leaves the grid's rows alone.
void frmPelmark::vClearJoken() {
    errtrap::guard(
        [this] {
            ui->numIDNo->clearValue();
            ui->txt_SiboriName->clear();
            ui->txt_SiboriKana->clear();
            ui->optSejutuKbn_0->setChecked(true);
            ui->optShinseiKBN_0->setChecked(true);
            ui->chkEndKanja->setChecked(false);
            ui->chkR06Miwari->setChecked(false);
            ui->cmbHoken->setCurrentIndex(0);
            ui->txtReceptName->clear();
            // 0 means no form condition; CreateSqlSelectKanjaData then adds no ptype filter.
            m_iJokenShinseishoNo = 0;
        },
        errtrap::box(QStringLiteral("vClearJokenでエラー")));
}

// Picker result 0 fills the chosen ID and result 1 clears it. Any other result shows the picker's
// error and leaves focus where it was.
void frmPelmark::vSelectKanja() {
    try {
        cls患者検索 picker;
        const int16_t result = picker.iDspStart();
        if (result == 0) {
            ui->numIDNo->setValue(picker.nSeledCD());
        } else if (result == 1) {
            ui->numIDNo->setValue(0);  // shows empty: all patients
        } else {
            ui::MsgBox(QStringLiteral("患者の検索に失敗しました") + picker.CsErrStr(),
                       ui::vbCritical);
            return;
        }
        ui->txt_SiboriName->setFocus();
    } catch (...) {
        const errtrap::Failure e = errtrap::caught();
        ui::MsgBox(errtrap::parenForm(e));
    }
}

void frmPelmark::vSelectJokenShinseisho() {
    errtrap::guard(
        [this] {
            // The chooser is filtered by the current 施術区分 and 申請区分. A cancel returns nothing and
            // keeps the previous condition.
            const auto chosen =
                pelmark::chooseApplicationForm(this, sejutsuKubun(), shinseiKubun());
            if (!chosen) return;
            ui->txtReceptName->setText(chosen->name);
            // The id becomes the query's condition on the current form column.
            m_iJokenShinseishoNo = chosen->id;
        },
        errtrap::box(QStringLiteral("vSelectJokenShinseishoでエラー")));
}

void frmPelmark::btnShinseishoClear_Click() {
    errtrap::guard(
        [this] {
            ui->txtReceptName->clear();
            m_iJokenShinseishoNo = 0;
        },
        errtrap::box(QStringLiteral("btnShinseishoClear_Clickでエラー")));
}

void frmPelmark::btnShinseishoDataImport_Click() {
    // The import dialog reports its own run-time errors as this button's; whatever else
    // reaches here gets the same box.
    errtrap::guard(
        [this] {
            // A replacement opener set through setImportOpener takes over from the dialog for
            // every window.
            if (importOpener())
                importOpener()(this);
            else
                pelmark::vShowCsvImport(this);
        },
        errtrap::box(QStringLiteral("btnShinseishoDataImport_Clickでエラー"), ui::vbOKOnly));
}

// ---- extraction ------------------------------------------------------------------------

QString frmPelmark::CreateSqlSelectKanjaData(db::Parameters& params) const {
    // 本申請 works on the main application's form (iPtype), 医療助成 on the aid form (iPtype2).
    const bool aid = aidSelected();
    // The joined current form goes under a different alias per application, so the select list and
    // the conditions below name the one matching ptype.
    const QString cur = aid ? QStringLiteral("SHINSEISYO_jyo") : QStringLiteral("SHINSEISYO_hon");
    const QString ptype = aid ? QStringLiteral("TR.iPtype2") : QStringLiteral("TR.iPtype");

    QString sql;
    // iGetKanjaData reads the columns by these aliases, so renaming one here breaks the grid fill.
    sql += QStringLiteral(
        "SELECT TR.iKyotenCd, TR.iKyotenEb, TR.nIDNo AS nRiyoushaID, TR.cName AS sRiyoushaName,");
    sql += QStringLiteral(" TR.iSejutsuKubun AS iSejutsuKubun, TR.tExpireDay AS tExpireDay,");
    sql += QStringLiteral(" r_sub.iRiyouHokenKbn AS iRiyouHokenKbn,");
    // A code outside 1..6, or a patient with no RIYOUSHA_SUB row, gives NULL and an empty 保険区分
    // cell.
    sql += QStringLiteral(
        " CASE r_sub.iRiyouHokenKbn WHEN 1 THEN '後期高齢' WHEN 2 THEN '国民健康保険'"
        " WHEN 3 THEN '社会保険' WHEN 4 THEN '協会けんぽ' WHEN 5 THEN 'その他'"
        " WHEN 6 THEN '生活保護' END AS sHokenKBNName,");
    // %1 is the patient's form column and %2 the joined form alias.
    sql +=
        QStringLiteral(
            " %1 AS nOldShosikiNo, %2.cFileName AS sOldFileName, %2.cDispName AS sOldShosikiName,")
            .arg(ptype, cur);
    sql += QStringLiteral(
        " SIN_R06_SUB.nIDNo AS nNewShosikiNo, SIN_R06_SUB.cDispName AS sNewShosikiName");
    sql += QStringLiteral(" FROM RIYOUSHA AS TR");
    // The outer joins keep patients with no sub row or no form. The insurance and aid conditions
    // below test r_sub columns, so those conditions drop patients with no sub row.
    sql += QStringLiteral(
        " LEFT OUTER JOIN RIYOUSHA_SUB r_sub ON r_sub.iKyotenCd = TR.iKyotenCd"
        " AND r_sub.iKyotenEb = TR.iKyotenEb AND r_sub.nIDNo = TR.nIDNo");
    // Only a print-type-0 form joins as the current form; any other form leaves its name columns
    // NULL.
    sql += QStringLiteral(" LEFT OUTER JOIN SHINSEISYO %1 ON %1.iPrintType = 0 AND %1.nIDNo = %2")
               .arg(cur, ptype);
    // The 2024 successor of every form name: the newest (highest id) print-type-0 form of
    // each "R06@" file name, keyed by the name without its prefix.
    sql += QStringLiteral(
        " LEFT OUTER JOIN (SELECT SIN_R06.nIDNo, SIN_R06.cFileName, SIN_R06.cDispName,"
        " REPLACE(SIN_R06.cFileName,'R06@','') cReplaceFileName"
        " FROM SHINSEISYO SIN_R06 INNER JOIN (SELECT SIN_R06s.cFileName AS cFileName,"
        " MAX(SIN_R06s.nIDNo) AS nIDNo FROM SHINSEISYO SIN_R06s"
        " WHERE SIN_R06s.iPrintType = 0 AND SIN_R06s.cFileName LIKE 'R06@%'"
        " GROUP BY SIN_R06s.cFileName) SIN_R06MAX ON SIN_R06MAX.nIDNo = SIN_R06.nIDNo"
        " WHERE SIN_R06.iPrintType = 0) SIN_R06_SUB");
    sql +=
        QStringLiteral(
            " ON SIN_R06_SUB.cReplaceFileName = REPLACE(REPLACE(%1.cFileName,'H22@',''),'R02@','')")
            .arg(cur);

    // Only positive IDs of the logged-in base and branch are extracted.
    sql += QStringLiteral(" WHERE TR.nIDNo > 0");
    sql += QStringLiteral(" AND TR.iKyotenCd = %1 AND TR.iKyotenEb = %2")
               .arg(gKyotenCd)
               .arg(gKyotenEb);
    // An empty ID box, which is how 0 shows, means all patients.
    if (!ui->numIDNo->text().isEmpty())
        sql += QStringLiteral(" AND TR.nIDNo = %1").arg(ui->numIDNo->intValue());
    // Typed names are matched as typed: "%", "_" and "[" stand for themselves.
    if (!ui->txt_SiboriName->text().isEmpty()) {
        // The values are pushed in the order their ? marks appear: name, then kana.
        sql += QStringLiteral(" AND TR.cName LIKE ?");
        params.push_back(QLatin1Char('%') + db::likeContains(ui->txt_SiboriName->text()) +
                         QLatin1Char('%'));
    }
    if (!ui->txt_SiboriKana->text().isEmpty()) {
        sql += QStringLiteral(" AND TR.cNameKana LIKE ?");
        params.push_back(QLatin1Char('%') + db::likeContains(ui->txt_SiboriKana->text()) +
                         QLatin1Char('%'));
    }
    // Index 0 is 指定なし. Any other entry filters by its code, so 生活保護 filters on 6.
    if (ui->cmbHoken->currentIndex() > 0)
        sql += QStringLiteral(" AND r_sub.iRiyouHokenKbn = %1")
                   .arg(ui->cmbHoken->currentData().toInt());
    sql += QStringLiteral(" AND TR.iSejutsuKubun = %1").arg(sejutsuKubun());
    // 医療助成 takes only patients with the aid flag 1; 本申請 takes every patient whose iKaigoLv is not
    // 1.
    sql += aid ? QStringLiteral(" AND r_sub.iRiyouJoseiUmu = 1")
               : QStringLiteral(" AND TR.iKaigoLv <> 1");
    // Unticked, patients with an end date are left out; ticked, they are included and greyed in
    // the grid.
    if (!ui->chkEndKanja->isChecked()) sql += QStringLiteral(" AND TR.tExpireDay IS NULL");
    if (m_iJokenShinseishoNo != 0)
        sql += QStringLiteral(" AND %1 = %2").arg(ptype).arg(m_iJokenShinseishoNo);
    // A patient with no current form has a NULL file name. NOT LIKE on NULL is not true, so this
    // condition drops that patient too.
    if (ui->chkR06Miwari->isChecked())
        sql += QStringLiteral(" AND %1.cFileName NOT LIKE 'R06%'").arg(cur);
    // The grid rows follow patient ID within the base.
    sql += QStringLiteral(" ORDER BY TR.iKyotenCd, TR.iKyotenEb, TR.nIDNo");
    return sql;
}

// Redraw is off while the grid empties, then turned back on.
void frmPelmark::vClearGrid() {
    ui::Spread* g = ui->grdData;
    g->setReDraw(false);
    g->clearText();
    g->setMaxRows(0);
    g->setReDraw(true);
}

// Returns 0 after filling the grid, -2 when nothing matches, and -1 after a trapped error. A
// failed connection or query shows its own box and returns 0, so the caller shows no second box.
int16_t frmPelmark::iGetKanjaData() {
    ui::Spread* g = ui->grdData;
    // The unique_ptr releases the connection on every return and throw.
    std::unique_ptr<cT_ADODB> con;  // released whichever way the extraction ends
    db::Recordset rs;
    try {
        ui->lblRecordCnt->setText(QStringLiteral("0"));
        db::Parameters params;
        const QString sql = CreateSqlSelectKanjaData(params);

        QString detail;
        if (iOpenBaseDatabase(con, detail) != 0) {
            ui::MsgBox(QStringLiteral("iGetKanjaData() でエラー") + vb::vbCrLf + detail,
                       ui::vbCritical);
            return 0;
        }
        if (con->iOpenRecSet(rs, sql, 0, 1, 1, params) != 0) {
            ui::MsgBox(QStringLiteral("iGetKanjaData() でエラー") + vb::vbCrLf + con->sErrMsg(),
                       ui::vbCritical);
            return 0;
        }

        // The grid is emptied only once the query has succeeded, so a failed connection or query
        // keeps the rows already shown.
        vClearGrid();
        // With no matching patients the grid stays empty and the caller reports -2.
        if (rs.eof()) return -2;

        // Every row gets the captions of the options at extraction time. The writing pass compares
        // the 申請区分 cell with the aid caption to pick iPtype or iPtype2 for each row.
        const QString sejutsu =
            sejutsuKubun() == 0 ? QStringLiteral("マッサ") : QStringLiteral("鍼灸");
        const QString shinsei =
            aidSelected() ? ui->optShinseiKBN_1->text() : ui->optShinseiKBN_0->text();
        // Fields are looked up by name once; each pass of the loop reads the current row's values
        // through them.
        db::Field& fId = rs.field(QStringLiteral("nRiyoushaID"));
        db::Field& fName = rs.field(QStringLiteral("sRiyoushaName"));
        db::Field& fExpire = rs.field(QStringLiteral("tExpireDay"));
        db::Field& fHoken = rs.field(QStringLiteral("sHokenKBNName"));
        db::Field& fOldNo = rs.field(QStringLiteral("nOldShosikiNo"));
        db::Field& fOldName = rs.field(QStringLiteral("sOldShosikiName"));
        db::Field& fNewNo = rs.field(QStringLiteral("nNewShosikiNo"));
        db::Field& fNewName = rs.field(QStringLiteral("sNewShosikiName"));
        // These texts are shared by every row rather than built per cell.
        const QString zero = QStringLiteral("0");
        const QString one = QStringLiteral("1");
        const QColor grey(192, 192, 192);
        NumberTexts formNumber;

        g->setReDraw(false);
        int32_t i = 0;
        try {
            for (; !rs.eof(); rs.moveNext()) {
                // The grid counts its rows in 16 bits: the 32,768th patient ends the extraction.
                if (i == INT16_MAX) vb::raise(vb::err::Overflow);
                // The grid grows by one row before each row is filled.
                ++i;
                g->setMaxRows(i);
                // Rows start unticked, with no new name and new form number "0"; a found successor
                // changes all three below.
                g->setText(colSelect, i, zero);
                g->setText(colRiyoushaId, i, QString::number(wholeOf(fId.value())));
                g->setText(colName, i, textOf(fName.value()));
                g->setText(colSejutsu, i, sejutsu);
                g->setText(colShinsei, i, shinsei);
                g->setText(colHoken, i, textOf(fHoken.value()));
                g->setText(colOldName, i, vb::RTrim(textOf(fOldName.value())));
                g->setText(colNewName, i, QString());
                g->setText(colOldNo, i, formNumber(wholeOf(fOldNo.value())));
                g->setText(colNewNo, i, zero);
                // An end date is shown and greys the whole row.
                const QVariant expire = fExpire.value();
                if (!expire.isNull()) {
                    g->setText(colExpire, i, dateText(expire));
                    g->setRowForeColor(i, Qt::black);
                    g->setRowBackColor(i, grey);
                }
                const qint64 newNo = wholeOf(fNewNo.value());
                // A NULL successor reads as 0 and leaves the row unticked. Any other number ticks
                // the row and proposes that form.
                if (newNo != 0) {
                    g->setText(colSelect, i, one);
                    g->setText(colNewNo, i, formNumber(newNo));
                    g->setText(colNewName, i, vb::RTrim(textOf(fNewName.value())));
                }
            }
        } catch (...) {
            g->setReDraw(true);  // the rows filled so far stay in the grid
            throw;
        }
        // The count label is set only after a full pass; after an error it stays at 0.
        ui->lblRecordCnt->setText(QString::number(i));
        g->setReDraw(true);
        (void)con->iCloseRecSet(rs);
        (void)con->iDisConnect();
        return 0;
    } catch (...) {
        const errtrap::Failure e = errtrap::caught();
        // The extraction's own box comes first, then but_Read_Click shows its read-failure box.
        ui::MsgBox(QStringLiteral("iGetKanjaData でエラー　") + errtrap::parenForm(e));
        return -1;
    }
}

void frmPelmark::but_Read_Click() {
    try {
        const int16_t status = iGetKanjaData();
        // -2 and -1 append m_sErrMsg, which holds whatever error text was last stored there.
        if (status == -2) {
            ui::MsgBox(QStringLiteral("対象の利用者が存在しません。 ") + vb::vbCrLf + m_sErrMsg,
                       ui::vbInformation);
        } else if (status == -1) {
            ui::MsgBox(QStringLiteral("データの読込に失敗しました。 ") + vb::vbCrLf + m_sErrMsg,
                       ui::vbInformation);
        } else {
            ui->grdData->view()->setFocus();
        }
    } catch (...) {
        const errtrap::Failure e = errtrap::caught();
        ui::MsgBox(QStringLiteral("but_Read_Clickでエラー") + errtrap::errorForm(e),
                   ui::vbCritical);
    }
}

// ---- choosing the new forms ------------------------------------------------------------

int16_t frmPelmark::cellInt16(int col, int row) const {
    // Empty or blank cells read as 0; other text goes through CInt, so a bad number raises an
    // error.
    const QString t = ui->grdData->text(col, row).trimmed();
    return t.isEmpty() ? int16_t(0) : vb::CInt(t);
}

int32_t frmPelmark::cellInt32(int col, int row) const {
    const QString t = ui->grdData->text(col, row).trimmed();
    return t.isEmpty() ? 0 : vb::CLng(t);
}

void frmPelmark::grdData_ButtonClicked(int col, int row) {
    // Clicks outside the 検索 column, on the header, or beyond the last row do nothing.
    if (col != colSearch || row < 1 || row > ui->grdData->maxRows()) return;
    try {
        // The chooser uses the options as they are now, not the row's captions from extraction.
        const auto chosen = pelmark::chooseApplicationForm(this, sejutsuKubun(), shinseiKubun());
        if (!chosen) return;
        ui::Spread* g = ui->grdData;
        g->setText(colNewName, row, chosen->name);
        g->setText(colNewNo, row, QString::number(chosen->id));
        // Picking a form also ticks the row, so the writing pass takes it.
        g->setText(colSelect, row, QStringLiteral("1"));
    } catch (...) {
        const errtrap::Failure e = errtrap::caught();
        ui::MsgBox(errtrap::errorForm(QStringLiteral("grdData_ButtonClickedでエラー"), e));
    }
}

// Sets the form chosen in the bulk dialog on every ticked row and leaves the ticks as they are.
void frmPelmark::btnAllChange_Click() {
    try {
        frmPelmark一括Sub dlg(this);
        ui::Spread* g = ui->grdData;
        const int n = g->maxRows();
        int ticked = 0;
        for (int r = 1; r <= n; ++r)
            if (cellInt16(colSelect, r) == 1) ++ticked;
        if (ticked == 0) {
            ui::MsgBox(QStringLiteral("対象のデータが選択されていません"), ui::vbExclamation,
                       QStringLiteral("データ未選択"));
            return;
        }
        // pSelectData stays at 0 or below unless the dialog reports a choice, so a cancel changes
        // nothing.
        dlg.pSelectData = 0;
        dlg.pSejyutuKubun = sejutsuKubun();
        dlg.pShinseiKubun = shinseiKubun();
        // A negative status from iInit means the dialog is not shown.
        if (dlg.iInit() < 0) return;
        ui::showModal(&dlg);
        if (dlg.pSelectData <= 0) return;

        const QString no = QString::number(dlg.pShinseishoNo);
        g->setReDraw(false);
        for (int r = 1; r <= n; ++r) {
            if (cellInt16(colSelect, r) != 1) continue;
            g->setText(colNewName, r, dlg.pShinseishoName);
            g->setText(colNewNo, r, no);
        }
        g->setReDraw(true);
    } catch (...) {
        const errtrap::Failure e = errtrap::caught();
        // Redraw is turned back on in case the error came while it was off.
        ui->grdData->setReDraw(true);
        ui::MsgBox(errtrap::errorForm(QStringLiteral("btnAllChange_Clickでエラー"), e));
    }
}

// Writes "1" or "0" into every row's tick cell. An empty grid returns 0 without touching anything;
// an error returns -1 with its text in m_sErrMsg.
int16_t frmPelmark::iSetSelectAll(int16_t value) {
    ui::Spread* g = ui->grdData;
    try {
        const int n = g->maxRows();
        if (n == 0) return 0;
        const QString text = QString::number(value);
        g->setReDraw(false);
        for (int r = 1; r <= n; ++r) g->setText(colSelect, r, text);
        g->setReDraw(true);
        return 0;
    } catch (...) {
        const errtrap::Failure e = errtrap::caught();
        g->setReDraw(true);
        m_sErrMsg = errtrap::errorForm(QStringLiteral("iSetSelectAllでエラー"), e);
        return -1;
    }
}

// Index 0 ticks every row and index 1 unticks them; any other index does nothing.
void frmPelmark::cmdSelAll_Click(int16_t index) {
    try {
        int16_t status = 0;
        if (index == 0)
            status = iSetSelectAll(1);
        else if (index == 1)
            status = iSetSelectAll(0);
        else
            return;
        if (status != 0)
            ui::MsgBox(QStringLiteral("全員選択ができませんでした。 ") + vb::vbCrLf + m_sErrMsg);
    } catch (...) {
        const errtrap::Failure e = errtrap::caught();
        ui::MsgBox(QStringLiteral("cmdSelAll_Clickでエラー") + errtrap::errorForm(e),
                   ui::vbCritical);
    }
}

// ---- writing ---------------------------------------------------------------------------

int16_t frmPelmark::iUpdateRiyoushaPtype(cT_ADODB& con, int32_t nRiyoushaId, int16_t nShinseishoNo,
                                         bool aidApplication) {
    // A trapped error fails the row and leaves sErrMsg as it was; the end of the program
    // passes through.
    int16_t status = -1;
    (void)errtrap::trap([&] {
        // One statement text for every row, the numbers as parameters: the connection
        // prepares it once however many rows are written.
        const QString sql = aidApplication ? QStringLiteral(
                                                 "UPDATE RIYOUSHA SET iPtype2 = ? WHERE nIDNo = ? "
                                                 "AND iKyotenCd = ? AND iKyotenEb = ?")
                                           : QStringLiteral(
                                                 "UPDATE RIYOUSHA SET iPtype = ? WHERE nIDNo = ? "
                                                 "AND iKyotenCd = ? AND iKyotenEb = ?");
        // The values follow the ? order: form number, patient ID, base code, base branch.
        const db::Parameters params{QVariant(int(nShinseishoNo)), QVariant(nRiyoushaId),
                                    QVariant(int(gKyotenCd)), QVariant(int(gKyotenEb))};
        // On failure the connection's error text becomes the window's m_sErrMsg and status stays
        // -1.
        if (con.iExecSql(sql, nullptr, params) != 0) {
            m_sErrMsg = con.sErrMsg();
            return;
        }
        status = 0;
    });
    return status;
}

void frmPelmark::btnRegist_Click() {
    std::unique_ptr<cT_ADODB> con;  // released whichever way the handler ends
    std::optional<BatchCommit> batches;
    std::optional<ui::WaitCursor> hourglass;
    try {
        ui::Spread* g = ui->grdData;
        // Only rows that are ticked and hold a non-zero new form number are counted and written.
        const int n = g->maxRows();
        int32_t target = 0;
        for (int r = 1; r <= n; ++r) {
            const int16_t selected = cellInt16(colSelect, r);
            const int16_t newNo = cellInt16(colNewNo, r);
            if (selected == 1 && newNo != 0) ++target;
        }
        if (target == 0) {
            ui::MsgBox(QStringLiteral("更新対象のデータが選択されていません"), ui::vbExclamation,
                       QStringLiteral("データ未選択"));
            return;
        }
        // Anything but Yes leaves the database untouched.
        if (ui::MsgBox(QStringLiteral("選択データの申請書付替え更新を行います。よろしいですか？"),
                       ui::vbYesNo | ui::vbQuestion, QStringLiteral("データ更新")) != ui::vbYes)
            return;

        QString detail;
        if (iOpenBaseDatabase(con, detail) != 0) {
            ui::MsgBox(QStringLiteral("btnRegist_Click() でエラー") + vb::vbCrLf + detail,
                       ui::vbCritical);
            return;
        }

        // The wait cursor shows from here until the counts are known or an error is caught.
        hourglass.emplace();
        // Every row's statement takes effect on its own (a failed one changes nothing and
        // does not stop the pass); they are committed in short batches as the pass goes, so
        // that no row stays locked until the pass ends and a crash loses the open batch at
        // most. Without a transaction (it could not begin) each statement commits itself.
        batches.emplace(*con);
        // sent counts every row attempted, failed ones included; the closing box reports failed as
        // part of sent.
        int32_t sent = 0;
        int32_t failed = 0;
        // Each row is written to the application it was extracted with (column 5), whatever
        // the 申請区分 option says now.
        const QString aidCaption = ui->optShinseiKBN_1->text();
        for (int r = 1; r <= n; ++r) {
            if (cellInt16(colSelect, r) != 1) continue;
            const int16_t newNo = cellInt16(colNewNo, r);
            if (newNo == 0) continue;
            const int32_t id = cellInt32(colRiyoushaId, r);
            // The row's own 申請区分 cell, written at extraction, decides between iPtype2 and iPtype.
            const bool aid = g->text(colShinsei, r) == aidCaption;
            // A return of -1 from the row's statement counts the row as failed; the loop goes on.
            if (batches->row(
                    [&](int32_t&) { return iUpdateRiyoushaPtype(*con, id, newNo, aid); }) == -1)
                ++failed;
            ++sent;
        }
        (void)batches->finish();
        // The rows of a batch whose commit failed were not kept: each counts as failed, and
        // the reason is the window's error text.
        failed += batches->lostRows();
        if (batches->lostRows() > 0) m_sErrMsg = batches->sErrMsg();
        (void)con->iDisConnect();
        hourglass.reset();

        // When every row succeeded, the grid is cleared so the written rows cannot be sent twice.
        // With failures the grid stays as it was.
        if (failed == 0) {
            ui::MsgBox(QString::number(sent) + QStringLiteral(" 件のデータを更新しました。"),
                       ui::vbInformation, QStringLiteral("データ更新終了"));
            vClearGrid();
            ui->numIDNo->setFocus();
        } else {
            ui::MsgBox(QString::number(sent) + QStringLiteral(" 件のデータを更新しましたが、") +
                           QLatin1Char('\r') + QStringLiteral("そのうち") +
                           QString::number(failed) + QStringLiteral(" 件の更新が失敗しました。"),
                       ui::vbInformation, QStringLiteral("データ更新終了（一部失敗）"));
        }
    } catch (...) {
        const errtrap::Failure e = errtrap::caught();
        if (batches) (void)batches->finish();  // the rows written before the error stay
        hourglass.reset();
        // The error box comes after the wait cursor is gone.
        ui::MsgBox(errtrap::errorForm(QStringLiteral("btnRegist_Click() でエラー"), e));
    }
}

// ---- the suite's menu ------------------------------------------------------------------

void frmPelmark::vKickMainMenu() {
    try {
        // Starts Main.exe from the suite's folder with argument 1, then ends this program.
        modMainte::vKickExeWithArg(modSysIni::joinPath(gSysPath, QStringLiteral("Main.exe")), 1);
        sys::endProgram();
    } catch (...) {
        const errtrap::Failure e = errtrap::caught();
        ui::MsgBox(errtrap::errorForm(QStringLiteral("cmdMenu()でエラー"), e), ui::vbCritical);
    }
}
