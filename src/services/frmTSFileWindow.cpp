/*
 * Runs a file or folder picker in one of four modes. iInit takes the root folder from the
 * settings: LocalRoot when test.qov sits beside the program, ClientRoot otherwise. It makes the
 * root and its three subfolders if they are missing, then sets the texts, the start folder and the
 * name box from the mode table. The folder list refreshes the file list through Dir1_Change, and
 * clicking a file copies its name into both the box and the label. cmdSave_Click checks the name
 * and stores folder, file, full path and okCan_ 1; cmdEnd_Click stores 0; vGetSeledPathInf reads
 * these back afterwards.
 */
#include "services/frmTSFileWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <algorithm>

#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "platform/sys/program.h"
#include "platform/ui/file_lists.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"
#include "services/services_settings.h"
#include "ui_frmTSFileWindow.h"

namespace {

const QColor kGreyBox(0xEF, 0xEF, 0xEF);
const QColor kBand(0xE0, 0xE0, 0xE0);

struct ModeText {
    const char16_t* nameTitle;
    const char16_t* info;
    const char16_t* folder;
    const char16_t* emptyMessage;
    const char16_t* emptyTitle;
    bool typed;      // the name is shown in txtFileName
    bool focusName;  // after the empty-name message
};

// Modes 1 and 3 take a typed name and start in kSend and kCsv. Mode 2 picks a file from kReceived.
// Mode 4 picks a folder under kCsv. Any other mode raises SubscriptOutOfRange.
const ModeText& modeText(int16_t mode) {
    static const ModeText texts[] = {
        {u"ファイル名", u"ＦＢ依頼ファイルの保存先を選択して下さい。", frmTSFileWindow::kSend,
         u"保存を行う依頼ファイル名を入力して下さい。", u"ＦＢ依頼ファイル作成", true, true},
        {u"ファイル名", u"ＦＢ取込みファイルを選択して下さい。", frmTSFileWindow::kReceived,
         u"取込みを行う結果ファイルを指定して下さい。", u"ＦＢ結果ファイル選択", false, false},
        {u"ファイル名", u"ファイルの出力先とファイル名を指定して下さい。", frmTSFileWindow::kCsv,
         u"保存を行うファイル名を入力して下さい。", u"ファイル名入力", true, true},
        {u"フォルダ名", u"保存先のフォルダを選択してください。", frmTSFileWindow::kCsv,
         u"保存先のフォルダを指定して下さい。", u"フォルダ指定", false, false},
    };
    if (mode < 1 || mode > 4) vb::raise(vb::err::SubscriptOutOfRange);
    return texts[mode - 1];
}

// A file name stays inside the chosen folder: no folder part, no "." or "..".
bool isPlainName(const QString& name) {
    // For example, "a/b.csv", "a\b.csv" and ".." fail while "..csv" passes. Both separators are
    // refused on every platform.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

// A control character (a NUL above all) would cut the name short or change it on its way to
// the file system: the name the user sees would not be the file written.
bool holdsControlCharacter(const QString& name) {
    return std::any_of(name.cbegin(), name.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

}  // namespace

frmTSFileWindow::frmTSFileWindow(QWidget* parent) : QDialog(parent), ui_(new Ui::frmTSFileWindow) {
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    ui_->Drive1->hide();
    ui_->picListMes->hide();
    ui_->Dir1->setEnterOpens(true);
    QPalette band = ui_->shp01->palette();
    band.setColor(QPalette::Window, kBand);
    ui_->shp01->setPalette(band);

    connect(ui_->Dir1, &ui::DirList::pathChanged, this, [this](const QString&) { Dir1_Change(); });
    // When the folder list cannot open the chosen drive, the drive list goes back to the folder
    // list's drive.
    connect(ui_->Drive1, &ui::DriveList::driveChosen, this, [this](const QString& d) {
        if (!ui_->Dir1->setPath(d)) ui_->Drive1->setDrive(ui_->Dir1->path());
    });
    connect(ui_->File1, &ui::FileList::fileClicked, this, [this](const QString& name) {
        ui_->txtFileName->setText(name);
        ui_->lblFile->setText(name);
    });
    connect(ui_->cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(ui_->cmdEnd, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
}

frmTSFileWindow::~frmTSFileWindow() { delete ui_; }

void frmTSFileWindow::vGetSeledPathInf(QString& csPath, QString& csFile, QString& csFull,
                                       int16_t& iOkCan) const {
    csPath = folder_;
    csFile = file_;
    csFull = full_;
    iOkCan = okCan_;
}

int16_t frmTSFileWindow::iPathMake() {
    QString failure;
    // The lambda stops at the first failure, so later folders are not tried and the message names
    // only that one. QDir::mkdir makes one level, so the root's parent must already exist.
    const auto make = [&](const QString& path) {
        if (!failure.isEmpty()) return;
        if (QFileInfo(path).isDir()) return;
        if (!QDir().mkdir(path))
            failure = QStringLiteral("フォルダ ") + path + QStringLiteral(" を作成できません。");
    };
    // An empty root sets the failure before any folder is tried.
    if (root_.isEmpty())
        failure = QStringLiteral("フォルダの場所が設定されていません（%1 の [%2]）。")
                      .arg(QString::fromUtf16(services::kSettingsFileName),
                           QString::fromUtf16(services::kBankTransferSection));
    make(root_);
    for (const char16_t* sub : {kReceived, kSend, kCsv})
        make(modSysIni::joinPath(root_, QString::fromUtf16(sub)));
    if (failure.isEmpty()) return 0;
    wait_.reset();  // the normal pointer again before the message
    ui::MsgBox(QStringLiteral("クライアントへのフォルダ作成処理でエラーが発生しました。") +
                   vb::vbCrLf + failure,
               ui::vbCritical, QStringLiteral("クライアントエラー"));
    return -1;
}

int16_t frmTSFileWindow::iInit(int16_t iTMode, const QString& cFileName) {
    try {
        // Only the existence of test.qov in the program folder chooses LocalRoot over ClientRoot.
        const bool local =
            QFileInfo(modSysIni::joinPath(sys::programFolder(), QStringLiteral("test.qov")))
                .isFile();
        QString error;
        root_ = services::settingPath(
            QString::fromUtf16(services::kBankTransferSection),
            local ? QStringLiteral("LocalRoot") : QStringLiteral("ClientRoot"), &error);
        ui_->cmdSave->setEnabled(true);
        // wait_ holds the busy pointer while folders are made and lists filled. Every exit from
        // iInit, success or failure, resets it.
        wait_.emplace();
        ui_->lblFile->clear();
        // The settings error is kept here, because iPathMake's message names only the missing
        // setting.
        if (root_.isEmpty()) lastError_ = error;
        if (iPathMake() == -1) {
            wait_.reset();
            ui_->cmdSave->setEnabled(false);
            return -1;
        }
        // modeText runs before mode_ changes, so an invalid mode throws into the catch and leaves
        // the previous mode_ in place.
        const ModeText& m = modeText(iTMode);
        mode_ = iTMode;
        ui_->txtFileName->setText(cFileName);
        ui_->txtFileName->setCursorPosition(static_cast<int>(cFileName.size()));

        ui_->lblTitleFile->setText(QString::fromUtf16(m.nameTitle));
        ui_->lblInfo->setText(QString::fromUtf16(m.info));
        const QString start = modSysIni::joinPath(root_, QString::fromUtf16(m.folder));
        // A start folder the list cannot open raises PathNotFound; the catch then disables Save.
        if (!ui_->Dir1->setPath(start)) vb::raise(vb::err::PathNotFound);
        ui_->Drive1->setDrive(start);
        setNameBox(m.typed);
        // In folder mode the file list cannot be clicked, so lblFile keeps showing the folder
        // path.
        ui_->File1->setEnabled(iTMode != 4);
        Dir1_Change();
        wait_.reset();
        return 0;
    } catch (...) {
        lastError_ = errtrap::errorForm(QStringLiteral("iInitでエラー"), errtrap::caught());
    }
    wait_.reset();
    ui_->cmdSave->setEnabled(false);
    return -1;
}

void frmTSFileWindow::setNameBox(bool typed) {
    QPalette p = ui_->txtFileName->palette();
    p.setColor(QPalette::Base, typed ? QColor(Qt::white) : kGreyBox);
    ui_->txtFileName->setPalette(p);
    ui_->txtFileName->setVisible(typed);
    ui_->txtFileName->setEnabled(typed);
    ui_->lblFile->setVisible(!typed);
}

void frmTSFileWindow::Dir1_Change() {
    ui_->File1->setPath(ui_->Dir1->path());
    // picListMes is shown exactly when the folder holds no files.
    ui_->picListMes->setVisible(ui_->File1->count() == 0);
    // In folder mode the label follows the folder list, and cmdSave_Click reads the chosen folder
    // from the label.
    if (mode_ == 4) ui_->lblFile->setText(ui_->Dir1->path());
}

void frmTSFileWindow::cmdSave_Click() {
    // With mode_ outside 1 to 4, Save does nothing, so modeText never raises from here.
    if (mode_ < 1 || mode_ > 4) return;
    const ModeText& m = modeText(mode_);
    // Mode 4 tests the label's folder path; the other modes test the typed name. Leading and
    // trailing spaces are trimmed before the checks and are not kept.
    const QString tested = vb::Trim(mode_ == 4 ? ui_->lblFile->text() : ui_->txtFileName->text());
    const auto refuse = [&](const QString& message) {
        ui::MsgBox(message, ui::vbExclamation, QString::fromUtf16(m.emptyTitle));
        if (m.focusName && ui_->txtFileName->isEnabled()) ui_->txtFileName->setFocus();
    };
    if (tested.isEmpty()) {
        refuse(QString::fromUtf16(m.emptyMessage));
        return;
    }
    // Folder mode skips both name checks because the tested text is a whole folder path.
    if (mode_ != 4 && !isPlainName(tested)) {
        refuse(QStringLiteral("ファイル名にフォルダを含めることはできません。") + vb::vbCrLf +
               QStringLiteral("（「/」「\\」「..」は使えません）"));
        return;
    }
    if (mode_ != 4 && holdsControlCharacter(tested)) {
        refuse(QStringLiteral("ファイル名に制御文字を含めることはできません。"));
        return;
    }
    folder_ = ui_->Dir1->path();
    file_ = tested;
    // In folder mode, file_ and full_ both hold the folder path. Otherwise full_ joins the current
    // folder and the name; for example, folder X and a.csv give X joined with a.csv.
    full_ = mode_ == 4 ? tested : modSysIni::joinPath(folder_, file_);
    okCan_ = 1;
    done(QDialog::Accepted);
}

void frmTSFileWindow::cmdEnd_Click() {
    // okCan_ 0 marks a close without a choice. folder_, file_ and full_ keep whatever they held
    // before.
    okCan_ = 0;
    done(QDialog::Rejected);
}
