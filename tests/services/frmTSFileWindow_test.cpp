// The bank-transfer file chooser: the root by the marker file, the folder tree, the four
// modes, the 決定 checks with their messages, and names that would leave the folder.
#include "services/frmTSFileWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/file_lists.h"
#include "platform/ui/msgbox.h"
#include "program_folder.h"
#include "window_test.h"

namespace {

using testsupport::child;

// Each test gets a program folder holding services.ini; the client and local roots are configured
// under it, but the final "qov" folders are not made ahead of time.
class TransferChooser : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(pf.path()).mkpath("client/c");
        QDir(pf.path()).mkpath("local");
        // ClientRoot is relative and written with backslashes while LocalRoot is absolute;
        // client() and local() give the paths these are expected to resolve to.
        pf.write("services.ini", "[BankTransfer]\r\nClientRoot=client\\c\\qov\r\nLocalRoot=" +
                                     pf.path() + "/local/qov\r\n");
    }
    QString client(const QString& sub = QString()) const {
        // client() with no argument is the root itself with no trailing separator; client("x") is
        // the root followed by "/x".
        return pf.path() + "/client/c/qov" + (sub.isEmpty() ? "" : "/" + sub);
    }
    QString local(const QString& sub = QString()) const {
        return pf.path() + "/local/qov" + (sub.isEmpty() ? "" : "/" + sub);
    }
    void touch(const QString& path) const {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Result {
        QString path, file, full;
        // Starts at -9 so a test can see whether vGetSeledPathInf wrote the flag.
        int16_t okCan = -9;
    };
    static Result result(const frmTSFileWindow& w) {
        Result r;
        w.vGetSeledPathInf(r.path, r.file, r.full, r.okCan);
        return r;
    }

    testsupport::TempProgramFolder pf;
    ui::MsgBoxScript boxes;
};

TEST_F(TransferChooser, WindowTextsAndControls) {
    frmTSFileWindow w;
    EXPECT_EQ(w.windowTitle(), "PC内ファイル選択画面");
    EXPECT_EQ(child<QLabel>(&w, "lblTitle_0")->text(), "ディレクトリ一覧（ローカルＰＣ）");
    EXPECT_EQ(child<QLabel>(&w, "lblTitle_2")->text(), "ファイル一覧");
    EXPECT_EQ(child<QLabel>(&w, "lbl001")->text(), "フォルダ内にファイルがありません。");
    EXPECT_EQ(child<QPushButton>(&w, "cmdSave")->text(), "決定");
    EXPECT_EQ(child<QPushButton>(&w, "cmdSave")->toolTip(), "データを登録します。");
    EXPECT_EQ(child<QPushButton>(&w, "cmdEnd")->text(), "閉じる");
    EXPECT_EQ(child<QPushButton>(&w, "cmdEnd")->toolTip(), "前の処理に戻ります。");
    EXPECT_EQ(child<QLineEdit>(&w, "txtFileName")->maxLength(), 80);
    // The drive list exists but stays hidden; it is still checked below for the drive it tracks.
    EXPECT_TRUE(child<ui::DriveList>(&w, "Drive1")->isHidden());
    EXPECT_EQ(child<QWidget>(&w, "shp01")->palette().color(QPalette::Window),
              QColor(0xE0, 0xE0, 0xE0));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    Result r = result(w);
    EXPECT_EQ(r.okCan, 0);
    EXPECT_TRUE(r.path.isEmpty() && r.file.isEmpty() && r.full.isEmpty());
}

TEST_F(TransferChooser, RootByMarkerFileAndTheTreeIsMadeWhereMissing) {
    // Both passes share one fixture: the no-marker pass runs first and makes the client tree, so
    // the other-root check is only meaningful in that pass.
    for (bool marker : {false, true}) {
        SCOPED_TRACE(marker ? "test.qov present" : "no marker");
        if (marker) touch(pf.file("test.qov"));
        const auto root = [&](const QString& sub) { return marker ? local(sub) : client(sub); };
        const auto other = [&](const QString& sub) { return marker ? client(sub) : local(sub); };
        // A subfolder and a file are made ahead of time to prove that setting up the tree keeps
        // existing contents.
        QDir().mkpath(root("送信フォルダ"));
        touch(root("送信フォルダ/keep.dat"));
        frmTSFileWindow w;
        // iInit returns 0 on success; on failure, lastError is printed to explain why.
        ASSERT_EQ(w.iInit(1, ""), 0) << w.lastError().toStdString();
        EXPECT_EQ(w.root(), root(""));
        for (const char* sub : {"受信フォルダ", "送信フォルダ", "CSVフォルダ"})
            EXPECT_TRUE(QFileInfo(root(sub)).isDir()) << sub;
        EXPECT_TRUE(QFile::exists(root("送信フォルダ/keep.dat")));
        if (!marker) {
            EXPECT_FALSE(QFileInfo(other("")).exists());
        }
        EXPECT_TRUE(boxes.shown().empty());
    }
}

TEST_F(TransferChooser, AnUnreachableRootIsReportedAndOnlyClosingIsLeft) {
    struct Case {
        const char* name;
        QString settings;
        const char* detail;
    };
    // One root lies under a path that does not exist, and the other settings lack ClientRoot
    // entirely; the detail text names the path that failed or the settings file.
    const std::vector<Case> cases = {
        {"client drive not there", "[BankTransfer]\r\nClientRoot=/no/such/drive/qov\r\n",
         "/no/such/drive/qov を作成できません。"},
        {"root not configured", "[BankTransfer]\r\nLocalRoot=x\r\n", "services.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The box list is cleared because every case runs in the same fixture.
        boxes.clear();
        pf.write("services.ini", c.settings);
        frmTSFileWindow w;
        EXPECT_EQ(w.iInit(3, "a.csv"), -1);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(
            "クライアントへのフォルダ作成処理でエラーが発生しました。\r\n"));
        EXPECT_TRUE(boxes.shown()[0].prompt.contains(QString::fromUtf8(c.detail)));
        EXPECT_EQ(boxes.shown()[0].title, "クライアントエラー");
        EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
        EXPECT_FALSE(child<QPushButton>(&w, "cmdSave")->isEnabled());
        // Checks that no override cursor is left set after the failing setup.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the hourglass is gone
    }
}

TEST_F(TransferChooser, ModesSetTextsStartFolderAndNameDisplay) {
    struct Case {
        int16_t mode;
        const char* nameTitle;
        const char* info;
        const char* folder;
        bool typed;
        bool files;
    };
    // typed means the name box is shown and editable (modes 1 and 3); files means the file list is
    // enabled (all modes but folder mode 4).
    const std::vector<Case> cases = {
        {1, "ファイル名", "ＦＢ依頼ファイルの保存先を選択して下さい。", "送信フォルダ", true, true},
        {2, "ファイル名", "ＦＢ取込みファイルを選択して下さい。", "受信フォルダ", false, true},
        {3, "ファイル名", "ファイルの出力先とファイル名を指定して下さい。", "CSVフォルダ", true,
         true},
        {4, "フォルダ名", "保存先のフォルダを選択してください。", "CSVフォルダ", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        frmTSFileWindow w;
        ASSERT_EQ(w.iInit(c.mode, "preset.txt"), 0);
        EXPECT_EQ(child<QLabel>(&w, "lblTitleFile")->text(), c.nameTitle);
        EXPECT_EQ(child<QLabel>(&w, "lblInfo")->text(), c.info);
        EXPECT_EQ(child<ui::DirList>(&w, "Dir1")->path(), client(c.folder));
        auto* box = child<QLineEdit>(&w, "txtFileName");
        EXPECT_EQ(box->text(), "preset.txt");
        // 10 is the length of "preset.txt", so the cursor sits at the end of the preset name.
        EXPECT_EQ(box->cursorPosition(), 10);
        EXPECT_EQ(box->isHidden(), !c.typed);
        EXPECT_EQ(box->isEnabled(), c.typed);
        EXPECT_EQ(box->palette().color(QPalette::Base),
                  c.typed ? QColor(Qt::white) : QColor(0xEF, 0xEF, 0xEF));
        EXPECT_EQ(child<QLabel>(&w, "lblFile")->isHidden(), c.typed);
        // In folder mode the label shows the selected folder path; in the other modes it starts
        // empty.
        EXPECT_EQ(child<QLabel>(&w, "lblFile")->text(), c.mode == 4 ? client(c.folder) : "");
        EXPECT_EQ(child<ui::FileList>(&w, "File1")->isEnabled(), c.files);
        EXPECT_EQ(child<ui::DriveList>(&w, "Drive1")->drive(),
                  ui::DriveList::driveOf(client(c.folder)));
    }
}

TEST_F(TransferChooser, FileListClickAndTheEmptyFolderNote) {
    frmTSFileWindow w;
    ASSERT_EQ(w.iInit(2, ""), 0);
    // Mode 2 opens on the receive folder, which has no files yet, so the empty-folder note is
    // visible.
    EXPECT_FALSE(child<QWidget>(&w, "picListMes")->isHidden());  // 受信フォルダ is empty
    touch(client("受信フォルダ/result1.txt"));
    auto* dir = child<ui::DirList>(&w, "Dir1");
    // Leaving and re-entering the folder reloads the file list, so the file made after iInit
    // appears.
    dir->setPath(client());
    dir->setPath(client("受信フォルダ"));
    EXPECT_TRUE(child<QWidget>(&w, "picListMes")->isHidden());
    auto* files = child<ui::FileList>(&w, "File1");
    ASSERT_EQ(files->fileNames(), QStringList{"result1.txt"});
    // A click copies the file name into both the label and the name box, which 決定 then uses.
    emit files->itemClicked(files->item(0));
    EXPECT_EQ(child<QLabel>(&w, "lblFile")->text(), "result1.txt");
    EXPECT_EQ(child<QLineEdit>(&w, "txtFileName")->text(), "result1.txt");
    child<QPushButton>(&w, "cmdSave")->click();
    Result r = result(w);
    EXPECT_EQ(r.okCan, 1);
    EXPECT_EQ(r.path, client("受信フォルダ"));
    EXPECT_EQ(r.file, "result1.txt");
    EXPECT_EQ(r.full, client("受信フォルダ/result1.txt"));
}

TEST_F(TransferChooser, ConfirmByMode) {
    struct Case {
        const char* name;
        int16_t mode;
        QString preset;
        QString message;  // empty: accepted
        QString title;
        QString file;
    };
    const std::vector<Case> cases = {
        {"mode 1 blanks", 1, "   ", "保存を行う依頼ファイル名を入力して下さい。",
         "ＦＢ依頼ファイル作成", ""},
        {"mode 2 nothing", 2, "", "取込みを行う結果ファイルを指定して下さい。",
         "ＦＢ結果ファイル選択", ""},
        {"mode 3 nothing", 3, "", "保存を行うファイル名を入力して下さい。", "ファイル名入力", ""},
        {"mode 1 name trimmed", 1, " irai.dat ", "", "", "irai.dat"},
        {"mode 2 preset without a click", 2, "kekka.dat", "", "", "kekka.dat"},
        {"mode 3 name", 3, "出力.csv", "", "", "出力.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        frmTSFileWindow w;
        ASSERT_EQ(w.iInit(c.mode, c.preset), 0);
        // The folder is read before clicking because an accepted result reports this folder as its
        // path.
        const QString folder = child<ui::DirList>(&w, "Dir1")->path();
        child<QPushButton>(&w, "cmdSave")->click();
        Result r = result(w);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.shown().empty());
            EXPECT_EQ(r.okCan, 1);
            EXPECT_EQ(r.path, folder);
            EXPECT_EQ(r.file, c.file);
            EXPECT_EQ(r.full, folder + "/" + c.file);
        } else {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].prompt, c.message);
            EXPECT_EQ(boxes.shown()[0].title, c.title);
            EXPECT_EQ(boxes.shown()[0].icon(), ui::vbExclamation);
            EXPECT_EQ(r.okCan, 0);
            EXPECT_TRUE(r.path.isEmpty() && r.file.isEmpty());
        }
    }
}

TEST_F(TransferChooser, FolderModeFollowsTheFolderList) {
    // The subfolder is made before iInit so the folder list can open it.
    QDir().mkpath(client("CSVフォルダ/2024"));
    frmTSFileWindow w;
    ASSERT_EQ(w.iInit(4, ""), 0);
    auto* dir = child<ui::DirList>(&w, "Dir1");
    ASSERT_TRUE(dir->setPath(client("CSVフォルダ/2024")));
    EXPECT_EQ(child<QLabel>(&w, "lblFile")->text(), client("CSVフォルダ/2024"));
    child<QPushButton>(&w, "cmdSave")->click();
    Result r = result(w);
    EXPECT_EQ(r.okCan, 1);
    EXPECT_EQ(r.path, client("CSVフォルダ/2024"));
    // In folder mode the path, file and full outputs all hold the same folder path.
    EXPECT_EQ(r.file, client("CSVフォルダ/2024"));
    EXPECT_EQ(r.full, client("CSVフォルダ/2024"));
}

TEST_F(TransferChooser, EnterInTheFolderListOpensTheHighlightedFolder) {
    QDir().mkpath(client("送信フォルダ/sub"));
    frmTSFileWindow w;
    ASSERT_EQ(w.iInit(1, ""), 0);
    auto* dir = child<ui::DirList>(&w, "Dir1");
    for (int i = 0; i < dir->count(); ++i)
        if (dir->item(i)->text().trimmed() == "sub") dir->setCurrentRow(i);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(dir, &enter);
    EXPECT_EQ(dir->path(), client("送信フォルダ/sub"));
}

TEST_F(TransferChooser, NamesThatWouldLeaveTheFolderOrHoldControlCharactersAreRefused) {
    const QString folder = QStringLiteral("ファイル名にフォルダを含めることはできません。");
    const QString control = QStringLiteral("ファイル名に制御文字を含めることはできません。");
    // Folder cases cover parent, current, absolute, slash and backslash names; control cases
    // include NUL, tab, CR, DEL (0x7F) and the C1 character 0x85.
    const struct {
        QString name;
        QString message;
    } cases[] = {
        {"../x.dat", folder},
        {"a/b.dat", folder},
        {"/etc/passwd", folder},
        {"..", folder},
        {".", folder},
        {"a\\b.dat", folder},
        {QString("a") + QChar(0) + "b.dat", control},  // a NUL would cut the name at "a"
        {QString("x.dat") + QChar(0), control},
        {"a\tb.dat", control},
        {"a\rb.dat", control},
        {QString("a") + QChar(0x7F) + "b.dat", control},
        {QString("a") + QChar(0x85) + "b.dat", control},
    };
    for (const auto& c : cases) {
        // The trace is percent-encoded so control characters in the name stay readable in failure
        // output.
        SCOPED_TRACE(c.name.toUtf8().toPercentEncoding().toStdString());
        boxes.clear();
        frmTSFileWindow w;
        ASSERT_EQ(w.iInit(3, c.name), 0);
        // The name box holds the name exactly as given, NUL included, so the refusal comes from
        // the 決定 check and not from the text field.
        ASSERT_EQ(child<QLineEdit>(&w, "txtFileName")->text(), c.name);
        child<QPushButton>(&w, "cmdSave")->click();
        ASSERT_EQ(boxes.shown().size(), 1u);
        // startsWith is used because more text may follow the reason in the message.
        EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(c.message))
            << boxes.shown()[0].prompt.toStdString();
        EXPECT_EQ(boxes.shown()[0].icon(), ui::vbExclamation);
        EXPECT_EQ(boxes.shown()[0].title, "ファイル名入力");
        Result r = result(w);
        EXPECT_EQ(r.okCan, 0);
        EXPECT_TRUE(r.full.isEmpty());
    }
}

TEST_F(TransferChooser, CloseGivesNothing) {
    frmTSFileWindow w;
    ASSERT_EQ(w.iInit(1, "x.dat"), 0);
    // 閉じる clears all three outputs and leaves the flag at 0, even though a preset name was given.
    child<QPushButton>(&w, "cmdEnd")->click();
    Result r = result(w);
    EXPECT_EQ(r.okCan, 0);
    EXPECT_TRUE(r.path.isEmpty() && r.file.isEmpty() && r.full.isEmpty());
}

}  // namespace
