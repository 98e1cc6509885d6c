#include "tools/dunsolt/frmDunsolt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "foundation/ModSysMenu.h"
#include "foundation/cT_ADODB.h"
#include "foundation/error_trap.h"
#include "foundation/globals.h"
#include "platform/db/ado.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/window_parts.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"
#include "tools/startup/BackgroundWindow.h"
#include "ui_frmDunsolt.h"

namespace {

// The other-text of the work / third-party question, for the patients of the base whose
// answer is その他 (3). Empty is Null, '' or blanks only: the server's '=' ignores trailing
// blanks, so "= ''" covers the blanks.
QString sonotaSql(bool allPatients) {
    QString sql = QStringLiteral(
                      "UPDATE RIYOUSHA_SUB SET cSonotaComment = ? "
                      "FROM RIYOUSHA_SUB INNER JOIN RIYOUSHA "
                      "ON RIYOUSHA_SUB.iKyotenCd = RIYOUSHA.iKyotenCd "
                      "AND RIYOUSHA_SUB.iKyotenEb = RIYOUSHA.iKyotenEb "
                      "AND RIYOUSHA_SUB.nIDNo = RIYOUSHA.nIDNo "
                      "WHERE RIYOUSHA_SUB.iKyotenCd = %1 AND RIYOUSHA_SUB.iKyotenEb = %2 "
                      "AND RIYOUSHA.iGyoumuUmu = 3")
                      .arg(gKyotenCd)
                      .arg(gKyotenEb);
    if (!allPatients) {
        sql += QStringLiteral(
            " AND (RIYOUSHA_SUB.cSonotaComment IS NULL OR RIYOUSHA_SUB.cSonotaComment = '')");
    }
    return sql;
}

// The massage disease name copied from the disease name where it is still empty.
QString shobyoSql() {
    return QStringLiteral(
               "UPDATE RIYOUSHA SET cMasByoumei = cByoumei "
               "WHERE iKyotenCd = %1 AND iKyotenEb = %2 AND iSejutsuKubun = 0 "
               "AND (cMasByoumei IS NULL OR cMasByoumei = '')")
        .arg(gKyotenCd)
        .arg(gKyotenEb);
}

}  // namespace

frmDunsolt::frmDunsolt(QWidget* parent)
    : QDialog(parent ? parent : BackgroundWindow::current()),
      ui(std::make_unique<Ui::frmDunsolt>()) {
    ui->setupUi(this);
    // The design's look stays on this window: the message boxes it opens keep their own.
    ui::keepStyleToWindow(this, QColor(246, 246, 246));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // Every control stands at its design place (the .ui holds the design's twips / 15). A
    // label's design width was measured in the suite's proportional font; in the platform's
    // font its text runs a little longer, so a label grows to the right until the whole
    // text shows instead of being cut off.
    for (QLabel* label : findChildren<QLabel*>()) {
        label->ensurePolished();
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }
    connect(ui->btnRegistSonota, &QPushButton::clicked, this, [this] { btnRegistSonota_Click(); });
    connect(ui->btnRegistShobyo, &QPushButton::clicked, this, [this] { btnRegistShobyo_Click(); });
    connect(ui->cmdEnd, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
}

frmDunsolt::~frmDunsolt() = default;

void frmDunsolt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        vInitControl();
    }
}

void frmDunsolt::vInitControl() {
    try {
        ui->txtSonota->clear();
        ui->chkAllRiyousha->setChecked(false);
        ModSysMenu::iLoadLoginUser();
    } catch (...) {
        const errtrap::Failure e = errtrap::caught();
        ui::MsgBox(QStringLiteral("vInitControl でエラー") + errtrap::errorForm(e), ui::vbOKOnly);
    }
}

void frmDunsolt::runUpdate(const QString& prefix, const QString& sql,
                           const db::Parameters& parameters, const QString& doneMessage) {
    std::unique_ptr<cT_ADODB> con;
    QString detail;
    if (iConnectDb(con, detail) != 0) {
        ui::MsgBox(prefix + vb::vbCrLf + detail, ui::vbCritical);
        return;
    }
    bool refused = false;
    {
        ui::WaitCursor hourglass;
        if (con->iExecSql(sql, nullptr, parameters) != 0) {
            // The connection closes when the wrapper is released at the end of this scope.
            m_sErrMsg = con->sErrMsg();
            refused = true;
        } else {
            con->iDisConnect();
        }
    }
    con.reset();
    if (refused) {
        ui::MsgBox(prefix + vb::vbCrLf + QStringLiteral("0") + vb::vbCrLf + m_sErrMsg);
        return;
    }
    ui::MsgBox(doneMessage, ui::vbInformation, QStringLiteral("データ更新終了"));
}

// A failure of any kind in an update handler: its prefix over the error form, and directly
// behind it the text of the last refused statement. The pointer is the default again.
void frmDunsolt::guardUpdate(const QString& prefix, const std::function<void()>& handler) {
    errtrap::guard(handler, [&](const errtrap::Failure& f) {
        ui::MsgBox(errtrap::errorForm(prefix, f) + m_sErrMsg);
    });
}

void frmDunsolt::btnRegistSonota_Click() {
    const QString prefix = QStringLiteral("btnRegistSonota_Clickでエラー");
    guardUpdate(prefix, [&] {
        const QString text = ui->txtSonota->text();
        if (text.isEmpty()) {
            ui::MsgBox(QStringLiteral("業務上・第三者行為の有無 「その他」を入力してください。"),
                       ui::vbExclamation, QStringLiteral("データ未入力"));
            ui->txtSonota->setFocus();
            return;
        }
        if (ui::MsgBox(QStringLiteral("「その他」欄一括更新を行います。よろしいですか？"),
                       ui::vbYesNo | ui::vbQuestion, QStringLiteral("データ更新")) != ui::vbYes) {
            return;
        }
        runUpdate(prefix, sonotaSql(ui->chkAllRiyousha->isChecked()), {QVariant(text)},
                  QStringLiteral("「その他」欄一括更新しました。"));
    });
}

void frmDunsolt::btnRegistShobyo_Click() {
    const QString prefix = QStringLiteral("btnRegistShobyo_Clickでエラー");
    guardUpdate(prefix, [&] {
        if (ui::MsgBox(QStringLiteral("「傷病名または症状」欄一括更新を行います。よろしいですか？"),
                       ui::vbYesNo | ui::vbQuestion, QStringLiteral("データ更新")) != ui::vbYes) {
            return;
        }
        runUpdate(prefix, shobyoSql(), {},
                  QStringLiteral("「傷病名または症状」欄一括更新しました。"));
    });
}

void frmDunsolt::cmdEnd_Click() {
    errtrap::guard([this] { close(); }, errtrap::box(QStringLiteral("cmdEnd_Clickでエラー")));
}

void frmDunsolt::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cmdEnd_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmDunsolt::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_onUnload) m_onUnload();
}
