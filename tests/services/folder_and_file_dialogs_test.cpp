// The folder chooser window and its caller-side class, and the save and open dialogs,
// driven headless through the modal runner's hook.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>

#include "platform/ui/file_lists.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "services/clsFileDialog.h"
#include "services/clsSelectFolder.h"
#include "services/frmSelFolder.h"
#include "window_test.h"

namespace {

using testsupport::settle;

void pressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    settle();
}

using testsupport::child;

class FolderChooser : public ::testing::Test {
protected:
    void SetUp() override {
        // Both folders are made before each test; mkpath also creates the shared parent "a", so
        // every test starts with a/b and a/c under a fresh temporary root.
        ASSERT_TRUE(QDir(tmp.path()).mkpath("a/b"));
        ASSERT_TRUE(QDir(tmp.path()).mkpath("a/c"));
    }
    // Builds an absolute path under the temporary root and normalizes it, so at("a/b") has no
    // trailing separator and compares equal to the cleaned paths the window reports.
    QString at(const QString& rel) const { return QDir::cleanPath(tmp.path() + "/" + rel); }

    // The temporary folder and everything made in it is removed when the fixture is destroyed
    // after each test.
    QTemporaryDir tmp;
    // Collects the message boxes shown during the test, read back through shown() by the checks
    // below.
    ui::MsgBoxScript boxes;
};

TEST_F(FolderChooser, WindowHasThePartsControlsAndTexts) {
    frmSelFolder frm;
    EXPECT_EQ(frm.windowTitle(), "ファイル保存先の選択");
    EXPECT_EQ(child<QPushButton>(&frm, "cmdOK")->text(), "OK");
    EXPECT_TRUE(child<QPushButton>(&frm, "cmdOK")->isDefault());
    EXPECT_EQ(child<QPushButton>(&frm, "cmdCancel")->text(), "ｷｬﾝｾﾙ");
    EXPECT_EQ(child<QLabel>(&frm, "Label1")->text(), "ダブルクリックでフォルダが選択されます");
    EXPECT_NE(frm.findChild<ui::DriveList*>("drlDrive"), nullptr);
    EXPECT_NE(frm.findChild<ui::DirList*>("dilFolder"), nullptr);
    // With no close button, the window can be left only through its buttons or the cancel keys.
    EXPECT_FALSE(frm.windowFlags() & Qt::WindowCloseButtonHint);
    // Loaded on the current folder and its drive; "/" is always a drive.
    EXPECT_FALSE(frm.Ret);
    EXPECT_EQ(frm.dilFolder()->path(), QDir::current().absolutePath());
    EXPECT_EQ(frm.RetDrv, ui::DriveList::driveOf(QDir::currentPath()));
    EXPECT_GE(frm.drlDrive()->findData("/"), 0);
}

// The second case opens on a path with a trailing separator to show OK strips it; the "/" case
// shows the lone root separator is kept rather than cleaned to an empty string.
TEST_F(FolderChooser, OkGivesTheFolderWithoutTrailingSeparator) {
    struct Case {
        QString open;
        QString expected;
    };
    const std::vector<Case> cases = {
        {at("a/b"), at("a/b")}, {at("a/b") + "/", at("a/b")}, {"/", "/"}};
    for (const auto& c : cases) {
        frmSelFolder frm;
        ASSERT_TRUE(frm.dilFolder()->setPath(c.open));
        // RetDir is updated as soon as the list moves, before OK is pressed, and holds the cleaned
        // form of the opened path.
        EXPECT_EQ(frm.RetDir, QDir::cleanPath(c.open));  // follows the folder list
        child<QPushButton>(&frm, "cmdOK")->click();
        EXPECT_TRUE(frm.Ret);
        EXPECT_EQ(frm.RetDir, c.expected);
        // On OK, RetDrv is taken from the drive list's current drive.
        EXPECT_EQ(frm.RetDrv, frm.drlDrive()->drive());
    }
}

// Each way of cancelling runs on its own fresh window, so one way's result cannot leak into the
// next.
TEST_F(FolderChooser, CancelByButtonEscOrF12) {
    const std::vector<std::pair<const char*, std::function<void(frmSelFolder&)>>> ways = {
        {"button", [](frmSelFolder& f) { child<QPushButton>(&f, "cmdCancel")->click(); }},
        {"Esc", [](frmSelFolder& f) { pressKey(f.dilFolder(), Qt::Key_Escape); }},
        {"F12", [](frmSelFolder& f) { pressKey(f.dilFolder(), Qt::Key_F12); }},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        frmSelFolder frm;
        // The window is shown first so that the later isVisible check proves cancelling hid it.
        frm.show();
        frm.dilFolder()->setPath(at("a"));
        // Ret is forced to true so the check after cancelling proves the cancel path resets it,
        // not merely leaves a default.
        frm.Ret = true;
        cancel(frm);
        EXPECT_FALSE(frm.Ret);
        EXPECT_TRUE(frm.RetDir.isEmpty());
        EXPECT_FALSE(frm.isVisible());
    }
}

TEST_F(FolderChooser, DoubleClickOpensAFolderAndTheListShowsAncestorsAndSubfolders) {
    frmSelFolder frm;
    ui::DirList* list = frm.dilFolder();
    ASSERT_TRUE(list->setPath(at("a")));
    QListWidgetItem* sub = nullptr;
    // Entries are trimmed before comparing because the list text may carry indentation for the
    // tree depth.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed() == "c") sub = list->item(i);
    ASSERT_NE(sub, nullptr);
    // The first entry is the root, so the list begins with the ancestors of the opened folder
    // before its subfolders.
    EXPECT_EQ(list->item(0)->text(), "/");
    // The double click is emitted directly as a signal, so no mouse event or item geometry is
    // needed.
    emit list->itemDoubleClicked(sub);
    EXPECT_EQ(list->path(), at("a/c"));
    EXPECT_EQ(frm.RetDir, at("a/c"));
}

TEST_F(FolderChooser, ADriveThatIsNotReadyIsReportedAndTheListGoesBack) {
    frmSelFolder frm;
    const QString before = frm.dilFolder()->path();
    ui::DriveList* drives = frm.drlDrive();
    // A drive entry whose path does not exist is appended and then activated the way a user pick
    // would be.
    drives->addItem("/no-such-drive", "/no-such-drive");
    drives->setCurrentIndex(drives->count() - 1);
    emit drives->activated(drives->count() - 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, "ドライブの準備が出来ていません。");
    EXPECT_EQ(boxes.shown()[0].title, "警告！");
    EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
    // After the warning, the drive list goes back to the last good drive held in RetDrv.
    EXPECT_EQ(drives->drive(), frm.RetDrv);
    EXPECT_EQ(frm.dilFolder()->path(), before);
}

// clsSelectFolder: preset, title, result, and the difference of the two calls on cancel.
TEST_F(FolderChooser, SelectFolderPresetsShowsAndReadsBack) {
    struct Case {
        const char* name;
        bool newer;
        QString preset;
        QString title;
        bool ok;
        QString expected;
    };
    // The old call keeps the preset on cancel while the new call clears it; a preset that is not a
    // folder is still returned unchanged on cancel.
    const std::vector<Case> cases = {
        {"OK on the preset", false, at("a/b"), "", true, at("a/b")},
        {"cancel keeps", false, at("a/b"), "", false, at("a/b")},
        {"new: cancel empties", true, at("a/b"), "", false, ""},
        {"new: OK", true, at("a/c"), "出力先", true, at("a/c")},
        {"preset missing: cancel keeps it", false, at("zz"), "", false, at("zz")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsSelectFolder s;
        s.SelFolder(c.preset);
        s.SetWindowTitle(c.title);
        QString shownPath, shownTitle, shownDrive;
        {
            // While the hook is in scope, the modal showing is handed to this lambda instead of
            // waiting for a user; it records what the window shows and then ends it with a button.
            ui::ScopedModalHook hook([&](QWidget* w) {
                auto* frm = qobject_cast<frmSelFolder*>(w);
                // A fatal assertion here returns only from the lambda, so the click is skipped and
                // the later checks report the failure.
                ASSERT_NE(frm, nullptr);
                shownPath = frm->dilFolder()->path();
                shownTitle = frm->windowTitle();
                shownDrive = frm->drlDrive()->drive();
                child<QPushButton>(w, c.ok ? "cmdOK" : "cmdCancel")->click();
            });
            // Both calls return 0 whether OK or cancel was pressed, so the outcome is told apart
            // only through SelFolder() below.
            EXPECT_EQ(c.newer ? s.iSelFolder_New() : s.iSelFolder(), 0);
        }
        EXPECT_EQ(s.SelFolder(), c.expected);
        const bool exists = QFileInfo(c.preset).isDir();
        // When the preset is not an existing folder, the window opens on the process's current
        // folder instead.
        EXPECT_EQ(shownPath, exists ? c.preset : QDir::current().absolutePath());
        EXPECT_EQ(shownTitle, c.title.isEmpty() ? QString("ファイル保存先の選択") : c.title);
        if (c.newer) {
            // The drive is checked only for the new call, whose drive list follows the preset's
            // drive.
            EXPECT_EQ(shownDrive, ui::DriveList::driveOf(c.preset));
        }
        EXPECT_TRUE(s.CsErrStr().isEmpty());
    }
}

// ---- file dialogs ----------------------------------------------------------------------------

class FileDialogs : public ::testing::Test {
protected:
    // Each showing of the dialog takes the next step.
    using Step = std::function<void(QFileDialog*)>;
    // The save dialog is called with no parent window, a CSV filter, and "x" as the default name
    // unless a test passes another.
    QString save(const std::vector<Step>& steps, const QString& folder, const QString& name = "x") {
        return stepped(steps, [&] {
            return fd.sSetSaveFilePath(nullptr, "CSVファイル", "csv", folder, name);
        });
    }
    QString open(const std::vector<Step>& steps, const QString& folder) {
        return stepped(steps,
                       [&] { return fd.sSetOpenFilePath(nullptr, "CSVファイル", "csv", folder); });
    }
    // Runs `call`, handing each showing of the dialog to the next step.
    QString stepped(const std::vector<Step>& steps, const std::function<QString()>& call) {
        // Counts the showings; it is copied into shows after the call so tests can check how often
        // the dialog reopened.
        size_t i = 0;
        ui::ScopedModalHook hook([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(d, nullptr);
            // A showing beyond the scripted steps fails here instead of indexing past the end of
            // the vector.
            ASSERT_LT(i, steps.size()) << "dialog shown again";
            steps[i++](d);
        });
        const QString r = call();
        shows = i;
        return r;
    }
    static Step choose(const QString& path) {
        return [path](QFileDialog* d) {
            d->selectFile(path);
            static_cast<QDialog*>(d)->accept();  // QFileDialog's own checks run
        };
    }
    static Step cancel() {
        return [](QFileDialog* d) { d->reject(); };
    }
    // Joins without cleaning, so file("nodir/a.csv") names a path inside a folder that does not
    // exist.
    QString file(const QString& name) const { return tmp.path() + "/" + name; }
    void touch(const QString& name) const {
        QFile f(file(name));
        // The file is opened for writing only to create it empty; it closes when f leaves scope.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir tmp;
    clsFileDialog fd;
    ui::MsgBoxScript boxes;
    // Number of dialog showings during the last save or open call, set by stepped.
    size_t shows = 0;
};

TEST_F(FileDialogs, SaveDialogIsQtsOwnWithTheTitleFilterAndPresetName) {
    QString title, name, filter, folder;
    bool native = true;
    save({[&](QFileDialog* d) {
             title = d->windowTitle();
             // Stored inverted: false means the dialog uses Qt's own widgets, which the
             // fileNameEdit lookup below depends on.
             native = !d->testOption(QFileDialog::DontUseNativeDialog);
             filter = d->nameFilters().join("|");
             folder = d->directory().absolutePath();
             // "fileNameEdit" is the object name of the name box inside Qt's non-native file
             // dialog.
             name = d->findChild<QLineEdit*>("fileNameEdit")->text();
             d->reject();
         }},
         tmp.path(), "");
    EXPECT_EQ(title, "名前を付けて保存");
    EXPECT_FALSE(native);
    EXPECT_EQ(filter, "CSVファイル (*.csv)");
    EXPECT_EQ(folder, QDir(tmp.path()).absolutePath());
    EXPECT_EQ(name, ".csv");  // an empty default name leaves the full stop and extension
}

TEST_F(FileDialogs, SaveAppendsTheExtensionUnlessTheNameEndsWithIt) {
    struct Case {
        const char* typed;
        const char* returned;
    };
    // The extension check ignores case ("a.CSV" is kept) and looks only at the end of the name
    // ("a.csv.bak" still gets ".csv").
    const std::vector<Case> cases = {
        {"a", "a.csv"},         {"a.csv", "a.csv"},
        {"a.CSV", "a.CSV"},     {"a.csv.bak", "a.csv.bak.csv"},
        {"a.txt", "a.txt.csv"}, {"新規", "新規.csv"},
    };
    for (const auto& c : cases) {
        // Each case is one showing; files are never created, so no overwrite question can appear.
        EXPECT_EQ(save({choose(file(c.typed))}, tmp.path()), file(c.returned)) << c.typed;
        EXPECT_EQ(shows, 1u);
    }
    EXPECT_TRUE(boxes.shown().empty());  // new files need no question
}

TEST_F(FileDialogs, SaveAsksBeforeReplacingAnExistingFile) {
    touch("old.csv");
    // Answers are queued in order: the first question gets No, the second gets Yes.
    boxes.answer(ui::vbNo).answer(ui::vbYes);
    // No: the dialog opens again; the second choice is the same file, and Yes takes it.
    EXPECT_EQ(save({choose(file("old")), choose(file("old.csv"))}, tmp.path()), file("old.csv"));
    EXPECT_EQ(shows, 2u);
    ASSERT_EQ(boxes.shown().size(), 2u);
    // The question names only the file, not its folder.
    EXPECT_EQ(boxes.shown()[0].prompt, "old.csv は既に存在します。\n上書きしますか?");
    EXPECT_EQ(boxes.shown()[0].buttons(), ui::vbYesNo);
    EXPECT_EQ(boxes.shown()[0].title, "名前を付けて保存の確認");
}

TEST_F(FileDialogs, SaveRefusesAFolderThatDoesNotExist) {
    // After the missing-folder message the dialog opens again; the second showing is cancelled, so
    // the call returns an empty string.
    EXPECT_EQ(save({choose(file("nodir/a.csv")), cancel()}, tmp.path()), "");
    EXPECT_EQ(shows, 2u);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains("パスが存在しません。"));
}

TEST_F(FileDialogs, CancelGivesNothingAndKeepsTheErrorText) {
    // A start folder that does not exist still shows the dialog and leaves no error text or
    // message after cancelling.
    EXPECT_EQ(save({cancel()}, tmp.path() + "/does/not/exist"), "");
    EXPECT_EQ(open({cancel()}, tmp.path() + "/does/not/exist"), "");
    EXPECT_TRUE(fd.sErrMsg().isEmpty());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FileDialogs, OpenTakesOnlyAnExistingFile) {
    touch("in.csv");
    QString title;
    // The first showing picks a missing file and is refused with a message before the dialog
    // reopens; the second picks the file made by touch.
    EXPECT_EQ(open({[&](QFileDialog* d) {
                        title = d->windowTitle();
                        d->selectFile(file("missing.csv"));
                        static_cast<QDialog*>(d)->accept();  // QFileDialog's own checks run
                    },
                    choose(file("in.csv"))},
                   tmp.path()),
              file("in.csv"));
    EXPECT_EQ(title, "ファイルを開く");
    EXPECT_EQ(shows, 2u);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains("ファイルが見つかりません。"));
}

}  // namespace
