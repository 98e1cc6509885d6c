/*
 * A modal picker for one replacement application form. The caller sets the two presets and reads
 * the result fields after the dialog closes. The picker button hands the presets to
 * chooseApplicationForm. A pick is stored in pShinseishoNo and pShinseishoName and its name is
 * shown in the text box; the clear button empties all three. 置換 accepts with pSelectData 1, but
 * only once a name shows. キャンセル and Esc reject with -1.
 */
#include "tools/pelmark/PelmarkBulkDialog.h"

#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include "platform/ui/msgbox.h"
#include "platform/ui/window_parts.h"
#include "tools/pelmark/pelmark_form_choice.h"
#include "ui_PelmarkBulkDialog.h"

namespace pelmark {

PelmarkBulkDialog::PelmarkBulkDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::PelmarkBulkDialog>()) {
    ui->setupUi(this);
    // Fixed border, no minimise or maximise button; owned by the reassignment window, so
    // kept off the task bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    ui::keepStyleToWindow(this, QColor(255, 255, 255));
    ui->imgId_0->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    ui->btnAddText->setPicture(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->btnAddText->setFaceColor(QColor(227, 247, 225));
    ui->btn_Change->setFaceColor(QColor(208, 251, 208));
    ui->cmdEnd->setFaceColor(QColor(208, 251, 208));
    // The name box starts empty, so 置換 refuses until a form has been picked.
    ui->txtReceptName->clear();

    connect(ui->btnAddText, &QPushButton::clicked, this, [this] { vSelectNewShinseisho(); });
    connect(ui->btnShinseishoClear, &QPushButton::clicked, this,
            [this] { btnShinseishoClear_Click(); });
    connect(ui->btn_Change, &QPushButton::clicked, this, [this] { btn_Change_Click(); });
    connect(ui->cmdEnd, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
}

PelmarkBulkDialog::~PelmarkBulkDialog() = default;

int16_t PelmarkBulkDialog::iInit() { return 0; }

void PelmarkBulkDialog::vSelectNewShinseisho() {
    const auto chosen = chooseApplicationForm(this, pSejyutuKubun, pShinseiKubun);
    // An abandoned pick returns here, so the earlier choice and its shown name stay as they were.
    if (!chosen) return;
    ui->txtReceptName->setText(chosen->name);
    pShinseishoName = chosen->name;
    pShinseishoNo = chosen->id;
}

void PelmarkBulkDialog::btnShinseishoClear_Click() {
    ui->txtReceptName->clear();
    pShinseishoNo = 0;
    pShinseishoName.clear();
}

void PelmarkBulkDialog::btn_Change_Click() {
    // The test goes on the shown text, which the picker and the clear button keep in step with
    // pShinseishoName.
    if (ui->txtReceptName->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("申請書書式が設定されていません。"), ui::vbExclamation,
                   QStringLiteral("申請書書式未設定"));
        return;
    }
    pSelectData = 1;
    accept();
}

void PelmarkBulkDialog::cmdEnd_Click() {
    // Set before rejecting, so that the caller can tell this button or Esc (-1) from the close
    // box, which leaves pSelectData unchanged.
    pSelectData = -1;
    QDialog::reject();
}

void PelmarkBulkDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen, wherever the reassignment window stands.
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        // The frame rectangle, title bar included, is centred on the screen's area without the
        // task bar, on every show.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void PelmarkBulkDialog::keyPressEvent(QKeyEvent* event) {
    // Esc is the cancel button; the close box (reject through closeEvent) leaves pSelectData.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdEnd_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace pelmark
