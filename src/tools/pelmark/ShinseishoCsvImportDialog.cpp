#include "tools/pelmark/ShinseishoCsvImportDialog.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <optional>
#include <utility>

#include "foundation/batch_commit.h"
#include "foundation/cT_ADODB.h"
#include "foundation/error_trap.h"
#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"
#include "ui_ShinseishoCsvImportDialog.h"

namespace pelmark {

namespace {

// The failure box of a routine: its name, the error number and the description, each on
// a line of its own, without an icon under the program's title.
void errorBox(const QString& routine, const errtrap::Failure& f) {
    ui::MsgBox(errtrap::errorForm(routine + QStringLiteral("()でエラー"), f));
}

// The same for a failure that is not a run-time error (number 0) with its reason.
void errorBox(const QString& routine, int32_t number, const QString& description) {
    errorBox(routine, errtrap::Failure{number, description});
}

// The dialog's mouse pointer as the hourglass for the life of the object.
class DialogHourglass {
public:
    explicit DialogHourglass(QWidget* w) : m_w(w) { m_w->setCursor(Qt::WaitCursor); }
    ~DialogHourglass() { m_w->unsetCursor(); }
    DialogHourglass(const DialogHourglass&) = delete;
    DialogHourglass& operator=(const DialogHourglass&) = delete;

private:
    QWidget* m_w;
};

}  // namespace

ShinseishoCsvImportDialog::ShinseishoCsvImportDialog(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::ShinseishoCsvImportDialog>()) {
    ui->setupUi(this);
    // A fixed dialog border: a title and a close box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size().expandedTo(minimumSizeHint()));
    ui->btnShinseishoDataImport->setPicture(style()->standardIcon(QStyle::SP_DialogOpenButton));
    ui->cmdEnd->setPicture(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(ui->btnShinseishoDataImport, &QPushButton::clicked, this,
            [this] { btnShinseishoDataImport_Click(); });
    connect(ui->cmdEnd, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
}

ShinseishoCsvImportDialog::~ShinseishoCsvImportDialog() = default;

int16_t ShinseishoCsvImportDialog::iInit() { return 0; }

void ShinseishoCsvImportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The dialog's icon (the program's, taken over from the window that opened it).
    ui->imgId_0->setPixmap(windowIcon().pixmap(32, 32));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

QString ShinseishoCsvImportDialog::GetCsvExistDirectory() {
    const QString base =
        gSysPath.endsWith(QLatin1Char('/')) ? gSysPath : gSysPath + QLatin1Char('/');
    try {
        const QString recept =
            modSysIni::joinPath(gSysPath, QStringLiteral("REPORT\\RECEPT")) + QLatin1Char('/');
        if (QFileInfo(recept).isDir()) return recept;
        return base;
    } catch (...) {
        errorBox(QStringLiteral("GetCsvExistDirectory"), errtrap::caught());
        return base;
    }
}

int16_t ShinseishoCsvImportDialog::iReadShinseishoCsv(const QString& path) {
    m_records.clear();
    const ShinseishoCsvRead read = readShinseishoCsv(path);
    if (!read.ok) {
        errorBox(
            QStringLiteral("iReadShinseishoCsv"), read.number,
            read.description + vb::vbCrLf + QStringLiteral("申請書データは取り込んでいません。"));
        return 0;
    }
    m_records = read.records;
    return -1;
}

int16_t ShinseishoCsvImportDialog::iImportShinseishoCsv() {
    const QString routine = QStringLiteral("iImportShinseishoCsv");
    const QString nothingImported = QStringLiteral("申請書データは取り込んでいません。");
    std::unique_ptr<cT_ADODB> con;
    std::optional<BatchCommit> batches;
    const auto forget = qScopeGuard([this] { m_batches = nullptr; });
    try {
        QString detail;
        if (iOpenBaseDatabase(con, detail) != 0) {
            errorBox(routine, 0, detail + vb::vbCrLf + nothingImported);
            return 0;
        }
        if (m_records.isEmpty()) {
            errorBox(routine, 0,
                     QStringLiteral("%1 に取り込むデータの行がありません（見出しの行だけです）。")
                         .arg(kShinseishoCsvFileName));
            return 0;
        }
        // Each row's statement takes effect on its own; they are committed in short batches
        // as the import goes (a commit per row would wait for the disk at every line, one for
        // the whole file would hold its locks to the end and lose it all to a crash). The open
        // batch is committed before any box waits for the user, so the rows inserted before a
        // failure stay.
        batches.emplace(*con);
        m_batches = &*batches;
        const bool withLinked = ui->optSelect_0->isChecked();
        for (const ShinseishoCsvRec& rec : std::as_const(m_records)) {
            if (rec.iHimodukeFlg != 0 && !withLinked) continue;
            if (batches->openRows() == 0) m_batchFirstLine = rec.nLineNo;
            const int16_t status = batches->row([&](int32_t& inserted) {
                const int16_t done = rec.iHimodukeFlg == 0
                                         ? CreateSqlInsertShinseishoUnconditional(rec, *con)
                                         : CreateSqlInsertShinseishoForRIYOUSHA(rec, *con);
                inserted = m_affected;
                return done == -1 ? int16_t(0) : int16_t(-1);
            });
            if (status != 0) {
                // Say exactly what stays and what was not tried.
                errorBox(routine, 0,
                         QStringLiteral(
                             "%1 の %2 行目（%3）を登録できなかったため、取り込みを中断しました。")
                                 .arg(kShinseishoCsvFileName)
                                 .arg(rec.nLineNo)
                                 .arg(rec.cFileName) +
                             vb::vbCrLf + whatStays(rec.nLineNo));
                return 0;
            }
            if (batches->lostRows() > 0) {  // a batch's commit failed: stop there
                errorBox(routine, 0, whatStays(rec.nLineNo));
                return 0;
            }
        }
        if (!batches->finish()) {
            errorBox(routine, 0, whatStays(0));
            return 0;
        }
        con->iDisConnect();
        return -1;
    } catch (...) {
        const errtrap::Failure f = errtrap::caught();
        if (batches && !batches->finish())
            errorBox(routine, 0, whatStays(0));
        else
            errorBox(routine, f);
        return 0;
    }
}

QString ShinseishoCsvImportDialog::whatStays(int32_t stopLine) const {
    QString text;
    int32_t firstNotImported = stopLine;
    if (m_batches->lostRows() > 0) {
        firstNotImported = m_batchFirstLine;
        text = QStringLiteral("%1 行目からの登録を確定できませんでした。").arg(m_batchFirstLine) +
               vb::vbCrLf + m_batches->sErrMsg() + vb::vbCrLf;
    }
    return text + QStringLiteral(
                      "それより前の行から登録した %1 件はそのまま残っています。%2 "
                      "行目以降は取り込んでいません。")
                      .arg(m_batches->committedUnits())
                      .arg(firstNotImported);
}

int16_t ShinseishoCsvImportDialog::runInsert(const QString& routine, const ShinseishoCsvRec& rec,
                                             cT_ADODB& con, bool forRiyousha) {
    // The statement's box waits for the user: the rows of the open batch before this one
    // are committed first (the import's box says what stays).
    const auto fail = [&](const errtrap::Failure& f) -> int16_t {
        if (m_batches) (void)m_batches->finish();
        errorBox(routine, f);
        return 0;
    };
    m_affected = 0;
    try {
        if (con.iExecSql(sqlInsertShinseisho(forRiyousha), &m_affected,
                         shinseishoInsertParameters(rec, forRiyousha, gKyotenCd)) != 0) {
            // Not a run-time error: the database's own text says why.
            return fail(errtrap::Failure{0, con.sErrMsg()});
        }
        return -1;
    } catch (...) {
        return fail(errtrap::caught());
    }
}

int16_t ShinseishoCsvImportDialog::CreateSqlInsertShinseishoUnconditional(
    const ShinseishoCsvRec& rec, cT_ADODB& con) {
    return runInsert(QStringLiteral("CreateSqlInsertShinseishoUnconditional"), rec, con, false);
}

int16_t ShinseishoCsvImportDialog::CreateSqlInsertShinseishoForRIYOUSHA(const ShinseishoCsvRec& rec,
                                                                        cT_ADODB& con) {
    return runInsert(QStringLiteral("CreateSqlInsertShinseishoForRIYOUSHA"), rec, con, true);
}

void ShinseishoCsvImportDialog::btnShinseishoDataImport_Click() {
    // The routines report their own failures; anything else they raise ends the click
    // quietly (the hourglass is gone with its scope), and an end of the program ends it.
    (void)errtrap::trap([&] {
        const QString folder = GetCsvExistDirectory();
        const QString path = folder + kShinseishoCsvFileName;
        if (!QFileInfo(path).isFile()) {
            ui::MsgBox(folder + QStringLiteral(" に ") + vb::vbCrLf + kShinseishoCsvFileName +
                           QStringLiteral(" のファイルが存在しません。") + vb::vbCrLf +
                           QStringLiteral("配置してください。"),
                       ui::vbExclamation, QStringLiteral("申請書CSV不在"));
            return;
        }
        if (ui::MsgBox(QStringLiteral("申請書CSVの取り込みを行います。よろしいですか？"),
                       ui::vbYesNo | ui::vbQuestion, QStringLiteral("データ更新")) != ui::vbYes) {
            return;
        }
        {
            // The hourglass belongs to this dialog only, not to the whole program: the
            // failure boxes shown during the import wait for the user under the normal pointer.
            const DialogHourglass hourglass(this);
            if (iReadShinseishoCsv(path) == 0) return;
            if (iImportShinseishoCsv() == 0) return;
        }
        ui::MsgBox(QStringLiteral("更新が終了しました。"), ui::vbInformation,
                   QStringLiteral("データ更新終了"));
    });
}

void ShinseishoCsvImportDialog::cmdEnd_Click() { close(); }

void vShowCsvImport(QWidget* parent) {
    errtrap::guard(
        [parent] {
            frm申請書CSV一括取込Sub dlg(parent);
            if (dlg.iInit() >= 0) ui::showModal(&dlg);
        },
        errtrap::box(QStringLiteral("btnShinseishoDataImport_Clickでエラー"), ui::vbOKOnly));
}

}  // namespace pelmark
