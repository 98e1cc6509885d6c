#include "pickers/frmSearchAdd.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <vector>

#include "foundation/cT_ADODB.h"
#include "foundation/error_trap.h"
#include "pickers/pickers_common.h"
#include "platform/db/engine.h"
#include "platform/db/sql_quote.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/spread.h"
#include "platform/ui/window_parts.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"
#include "ui_frmSearchAdd.h"

namespace {

const QString kTitle = QStringLiteral("住所検索");
const QString kSearchErrorTitle = QStringLiteral("　検索エラー");
const QString CR = QStringLiteral("\r");
// The list shows at most this many rows of a result, read in blocks of kBlockRows.
constexpr int kMaxShownRows = 10000;
constexpr int kBlockRows = 100;

// "郵便番号辞書が見つかりません。" with the description: the box of a failure while the
// dictionary is being prepared or searched.
void showDictionaryError(const QString& description) {
    ui::MsgBox(QStringLiteral("郵便番号辞書が見つかりません。") + CR + QStringLiteral("[") +
                   description + QStringLiteral("]"),
               ui::vbExclamation, kSearchErrorTitle);
}

// A button handler's failure: its text, CR, "(" number ") " and the runtime's message
// for the number (the trapped description where the runtime has none of its own).
void showButtonError(const QString& text) {
    const errtrap::Failure e = errtrap::caught();
    QString message = vb::describe(e.number);
    if (message.isEmpty()) message = e.description;
    ui::MsgBox(text + CR + QStringLiteral("(") + QString::number(e.number) + QStringLiteral(") ") +
                   message,
               ui::vbCritical, kTitle);
}

QString trappedDescription() { return errtrap::caught().description; }

}  // namespace

// One search result, read on demand. The search itself only counts the rows (which also
// proves the statement) and releases its connection; each block the list asks for is
// then read with a short connection of its own, so nothing stays open while the user
// looks at the list and a dictionary of any size is never held in memory.
class frmSearchAdd::PostalRows : public ui::SpreadSource {
public:
    PostalRows(QString sql, db::Parameters params, int count)
        : sql_(std::move(sql)), params_(std::move(params)), count_(count) {}

    int rowCount() override { return count_; }

    std::vector<std::vector<QVariant>> fetchRows(int first, int count) override {
        std::vector<std::vector<QVariant>> out;
        if (first >= count_ || count <= 0) return out;
        // A block that cannot be read shows what was read of it; the next search starts
        // afresh.
        (void)errtrap::trap([&] {
            std::unique_ptr<cT_ADODB> con;
            QString detail;
            if (iOpenBaseDatabase(con, detail) != 0) return;
            std::unique_ptr<db::Cursor> cursor = con->connection().query(sql_, params_);
            std::vector<QVariant> row;
            for (int i = 0; i < first; ++i)
                if (!cursor->next(row)) return;
            while (static_cast<int>(out.size()) < count && cursor->next(row)) out.push_back(row);
            cursor.reset();
        });
        fetched_ += static_cast<int64_t>(out.size());
        return out;
    }

    int64_t fetched() const { return fetched_; }

private:
    QString sql_;
    db::Parameters params_;
    int count_;
    int64_t fetched_ = 0;
};

frmSearchAdd::frmSearchAdd(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::frmSearchAdd>()) {
    ui_->setupUi(this);
    // Fixed tool-window frame without a control box, kept out of the task bar: only a
    // choice or a cancellation closes the dialog.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    grid_ = ui_->fpSpread01;

    QFont countFont = ui_->lblCnt->font();
    countFont.setPointSizeF(11.25);
    ui_->lblCnt->setFont(countFont);

    grid_->setReDraw(false);
    grid_->setMaxCols(3);
    grid_->setMaxRows(500);
    grid_->setText(1, 0, QStringLiteral("郵便番号"));
    grid_->setText(2, 0, QStringLiteral("住　　所"));
    grid_->setText(3, 0, QStringLiteral("住 所 か な"));
    grid_->setColWidth(0, 3.75);
    grid_->setColWidth(2, 36.25);
    grid_->setColWidth(3, 29.25);
    grid_->setRowSelect(true);
    grid_->setReDraw(true);

    QPalette band = ui_->Shape1->palette();
    band.setColor(QPalette::Window, QColor(224, 224, 224));
    ui_->Shape1->setPalette(band);
    for (ui::PictureButton* b : {ui_->cmdSearch, ui_->cmdSelect, ui_->cmdCancel}) {
        // Enter on a button that has the focus presses that button; elsewhere it
        // presses 検 索, the default.
        b->setFaceColor(QColor(208, 251, 208));
        b->setAutoDefault(true);
    }
    ui_->cmdSearch->setPicture(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui_->cmdSelect->setPicture(style()->standardIcon(QStyle::SP_DialogApplyButton));
    ui_->cmdCancel->setPicture(style()->standardIcon(QStyle::SP_DialogCancelButton));
    ui_->cmdSearch->setDefault(true);

    connect(ui_->cmdSearch, &QPushButton::clicked, this, [this] { cmdSearchClick(); });
    connect(ui_->cmdSelect, &QPushButton::clicked, this, [this] { cmdSelectClick(); });
    connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancelClick(); });
    connect(grid_, &ui::Spread::doubleClicked, this, [this](int, int) { cmdSelectClick(); });
    connect(grid_, &ui::Spread::changed, this,
            [this](int, int) { grid_->setMaxRows(grid_->dataRowCount()); });

    buildMenus();
    // The design size, 6690 x 5310 twips; the list keeps its own 6135 x 3375 inside it.
    setFixedSize(446, 354);
}

frmSearchAdd::~frmSearchAdd() = default;

QLineEdit* frmSearchAdd::txtAdd() const { return ui_->txtAdd; }

int64_t frmSearchAdd::rowsFetched() const {
    return fetchedBefore_ + (rows_ ? rows_->fetched() : 0);
}

void frmSearchAdd::buildMenus() {
    QMenu* kinou = ui::addMenu(this, QStringLiteral("機能(&F)"), QStringLiteral("mnKinou"));
    ui::addFunctionKey(kinou, 1, QStringLiteral("決定"), QStringLiteral("mnSelect"),
                       [this] { cmdSelectClick(); });
    ui::addFunctionKey(kinou, 4, QStringLiteral("検索"), QStringLiteral("mnSearch"),
                       [this] { cmdSearchClick(); });
    kinou->addSeparator();
    ui::addFunctionKey(kinou, 12, QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("mnCancel"),
                       [this] { cmdCancelClick(); });
    QMenu* help = ui::addMenu(this, QStringLiteral("ヘルプ(&H)"), QStringLiteral("mnHelp"));
    QAction* dispHelp = help->addAction(QStringLiteral("オンラインヘルプ(&M)"));
    dispHelp->setObjectName(QStringLiteral("mnDispHelp"));
    connect(dispHelp, &QAction::triggered, this, [] {
        errtrap::guard(
            [] {
                ui::WaitCursor wait;
                pickers::vDispOnlineHelp(1);
            },
            errtrap::box(QStringLiteral("mnDispHelp_Click()でエラー")));
    });
}

// ---------------------------------------------------------------------------------------
// Load and activation. The load runs when the dialog is first shown, after the caller
// has set the mode it depends on.

void frmSearchAdd::showEvent(QShowEvent* e) {
    ensureLoaded();
    QDialog::showEvent(e);
    // Not every platform reports the activation of a window (offscreen); the first
    // activation must run all the same.
    QTimer::singleShot(0, this, [this] { formActivate(); });
}

bool frmSearchAdd::event(QEvent* e) {
    const bool result = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, [this] { formActivate(); });
    return result;
}

void frmSearchAdd::formLoad() {
    try {
        iKanaMode = iChkKanaMode();
        if (iKanaMode == 0) grid_->setColWidth(3, 0);
        if (iYmode != 11) {
            vSetGridOnDemand();
            grid_->setRowHeight(-1, 14);
        }
        bFirstActivate = true;
    } catch (...) {
        showDictionaryError(trappedDescription());
        cYubin = QStringLiteral("ERR");
    }
}

void frmSearchAdd::formActivate() {
    if (closing_ || !isVisible()) return;
    // The activation fails silently.
    errtrap::guard(
        [&] {
            if (iYmode == 11) {
                closing_ = true;  // the lookup runs once, however often the window is activated
                if (iSerchAddDB() == -1) {
                    cYubin.clear();
                    cAddKana.clear();
                }
                unload();
                return;
            }
            if (bFirstActivate) {
                // Cleared first: a box the search shows runs the message loop, and an
                // activation queued meanwhile must not search a second time.
                bFirstActivate = false;
                cmdSearchClick();
            }
            if (cYubin == QStringLiteral("ERR")) unload();
        },
        [](const errtrap::Failure&) {});
}

int16_t frmSearchAdd::iChkKanaMode() {
    int16_t result = 0;
    // A failure ends silently with the result reached so far.
    (void)errtrap::trap([&] {
        std::unique_ptr<cT_ADODB> con;
        QString detail;
        if (iOpenBaseDatabase(con, detail) != 0) {
            ui::MsgBox(QStringLiteral("iChkKanaMode() でエラー") + vb::vbCrLf + detail,
                       ui::vbCritical);
            return;
        }
        db::Recordset rs;
        if (con->iOpenRecSet(rs, QStringLiteral("select top 1 かな from 郵便番号"),
                             db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText) != 0) {
            ui::MsgBox(QStringLiteral("iChkKanaMode() でエラー") + vb::vbCrLf + con->sErrMsg(),
                       ui::vbCritical);
            con->iDisConnect();
            return;
        }
        result = 1;
        con->iCloseRecSet(rs);
        con->iDisConnect();
    });
    return result;
}

void frmSearchAdd::vSetGridOnDemand() {
    blockRows_ = kBlockRows;
    maxShownRows_ = kMaxShownRows;
    // A plain bar that spans the whole result, not only the rows read so far.
    grid_->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid_->view()->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

// ---------------------------------------------------------------------------------------
// Searching.

void frmSearchAdd::cmdSearchClick() {
    try {
        if (iYmode == 0)
            SearchAdd(true);
        else if (iYmode == 1)
            Search(true);
    } catch (...) {
        showButtonError(QStringLiteral("検索ボタン押下時にエラーが発生しました。"));
    }
}

// A caller may search before showing the dialog; the load (kana check, list settings)
// comes first all the same, as it would for any use of the dialog.
void frmSearchAdd::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    formLoad();
}

void frmSearchAdd::SearchAdd(bool) {
    ensureLoaded();
    runSearch(QStringLiteral("SearchAdd"), false);
}

void frmSearchAdd::Search(bool) {
    ensureLoaded();
    runSearch(QStringLiteral("Search"), true);
}

void frmSearchAdd::runSearch(const QString& routine, bool byAddress) {
    try {
        grid_->setMaxRows(500);

        std::unique_ptr<cT_ADODB> con;
        QString detail;
        if (iOpenBaseDatabase(con, detail) != 0) {
            ui::MsgBox(routine + QStringLiteral("() でエラー") + vb::vbCrLf + detail,
                       ui::vbCritical);
            return;
        }

        // The text exactly as typed, matched literally: it travels as a parameter, and
        // the LIKE signs it holds are escaped.
        const QString text = ui_->txtAdd->text();
        const QString top = text.isEmpty() ? QStringLiteral("TOP 0 ")
                                           : QStringLiteral("TOP %1 ").arg(kMaxShownRows);
        // An installation whose dictionary lacks the kana column (the load hid it) can
        // still be searched: the column is left out rather than failing every search.
        // 〒 is no letter, so SQL Server takes it as a name only in brackets.
        const QString columns = iKanaMode == 1 ? QStringLiteral("ID, YuubinNo AS [〒], 名称, かな")
                                               : QStringLiteral("ID, YuubinNo AS [〒], 名称");
        const QString where = byAddress ? QStringLiteral(" WHERE 名称 LIKE ?")
                                        : QStringLiteral(" WHERE YuubinNo LIKE ?");
        // Each block of the list runs the statement again, so rows with equal keys (many
        // codes share one 名称) need a fixed order or a block could repeat or skip them.
        const QString order = byAddress ? QStringLiteral(" ORDER BY 名称, ID")
                                        : QStringLiteral(" ORDER BY YuubinNo, ID");
        const db::Parameters params{byAddress ? QStringLiteral("%") + db::likeContains(text) +
                                                    QStringLiteral("%")
                                              : db::likeContains(text) + QStringLiteral("%")};
        const QString sql = QStringLiteral("SELECT ") + top + columns +
                            QStringLiteral(" FROM 郵便番号") + where + order;

        db::Recordset rs;
        rs.setCursorLocation(db::adUseClient);
        const QString countSql =
            QStringLiteral("SELECT COUNT(*) AS cnt FROM (") + sql + QStringLiteral(") AS r");
        if (con->iOpenRecSet(rs, countSql, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText,
                             params) != 0) {
            ui::MsgBox(routine + QStringLiteral("() でエラー") + vb::vbCrLf + con->sErrMsg(),
                       ui::vbCritical);
            return;
        }
        const int count = rs.eof() ? 0 : rs.value(0).toInt();
        con->iCloseRecSet(rs);
        con.reset();

        if (rows_) fetchedBefore_ += rows_->fetched();
        rows_ = std::make_shared<PostalRows>(sql, params, count);
        grid_->bindSource(rows_, {1, 2, iKanaMode == 1 ? 3 : -1},
                          blockRows_ > 0 ? blockRows_ : kBlockRows,
                          maxShownRows_ > 0 ? maxShownRows_ : kMaxShownRows);
        grid_->setMaxRows(grid_->dataRowCount());
        ui_->lblCnt->setText(QString::number(grid_->dataRowCount()) + QStringLiteral(" 件"));
    } catch (...) {
        showDictionaryError(trappedDescription());
    }
}

// Mode 11: the one row of an exact postal code, without any interaction.
int16_t frmSearchAdd::iSerchAddDB() {
    const QString sql = QStringLiteral("SELECT * FROM 郵便番号 WHERE YuubinNo = ?");
    const db::Parameters params{ui_->txtAdd->text()};
    std::unique_ptr<cT_ADODB> con;
    try {
        QString detail;
        if (iOpenBaseDatabase(con, detail) != 0) {
            ui::MsgBox(QStringLiteral("iSerchAddDB() でエラー") + vb::vbCrLf + detail,
                       ui::vbCritical);
            return 0;
        }
        db::Recordset rs;
        if (con->iOpenRecSet(rs, sql, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText,
                             params) != 0) {
            ui::MsgBox(QStringLiteral("iSerchAddDB() でエラー") + vb::vbCrLf + con->sErrMsg(),
                       ui::vbCritical);
            con->iDisConnect();
            return 0;
        }
        if (rs.eof()) {
            con->iDisConnect();
            return -1;
        }
        // A Null address or kana cannot become text: the row counts as unreadable.
        const auto textOf = [](const QVariant& v) {
            if (!v.isValid() || v.isNull()) vb::raise(vb::err::InvalidUseOfNull);
            return v.toString();
        };
        cYubin = textOf(rs.value(QStringLiteral("名称")));
        cAddre = ui_->txtAdd->text();
        cAddKana = iKanaMode == 1 ? textOf(rs.value(QStringLiteral("かな"))) : QString();
        con->iCloseRecSet(rs);
        con->iDisConnect();
        return 0;
    } catch (...) {
        ui::MsgBox(QStringLiteral("DB Read Err:") + trappedDescription(), ui::vbOKOnly);
        return -1;
    }
}

// ---------------------------------------------------------------------------------------
// Choosing and leaving.

void frmSearchAdd::cmdSelectClick() {
    try {
        const int row = grid_->activeRow();
        if (row < 1) {
            ui::MsgBox(QStringLiteral("住所の選択を行って下さい。"), ui::vbExclamation, kTitle);
            return;
        }
        switch (iYmode) {
            case 0:
                cYubin = grid_->text(2, row);
                cAddre = grid_->text(1, row);
                cAddKana = grid_->text(3, row);
                break;
            case 1:
                cYubin = grid_->text(1, row);
                cAddre = ui_->txtAdd->text();
                break;
            default:
                break;
        }
        unload();
    } catch (...) {
        showButtonError(QStringLiteral("選択ボタン押下時にエラーが発生しました。"));
    }
}

void frmSearchAdd::cmdCancelClick() {
    try {
        unload();
    } catch (...) {
        showButtonError(QStringLiteral("キャンセルボタン押下時にエラーが発生しました。"));
    }
}

// Esc and the window's close request act as キャンセル; the dialog's own closing passes.
void frmSearchAdd::reject() {
    if (closing_)
        QDialog::reject();
    else
        cmdCancelClick();
}

void frmSearchAdd::unload() {
    closing_ = true;
    QDialog::done(QDialog::Rejected);
}

void frmSearchAdd::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F12) {
        errtrap::guard([this] { cmdCancelClick(); },
                       errtrap::box(QStringLiteral("フォームKeyDown()でエラー")));
        return;
    }
    QDialog::keyPressEvent(e);
}
