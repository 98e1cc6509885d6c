// The background start-up window (load, resize, activate, program end) and the launcher of
// the menu program.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QThread>

#include "foundation/globals.h"
#include "platform/sys/program.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"
#include "program_folder.h"
#include "tools/startup/BackgroundWindow.h"
#include "tools/startup/modMainte.h"

namespace {

// Expected warning text for a bad BASEID; the invalid cases expect it followed by
// "\r[BASEID=<value>]".
const QString kBadBaseText = QStringLiteral("システム設定ファイルの BASEID が正しくありません。");

// A program folder with the settings file and, unless told otherwise, the wallpaper.
void writeInstallation(const testsupport::TempProgramFolder& folder, const QStringList& extraLines,
                       bool withWallpaper = true) {
    // SYSTEM_ICON names the ICON folder and WALLPAPER a file inside it, so both keys are present
    // whether or not the image is written; leaving them out is what
    // MissingFolderKeysShowMessagesAndGoOn tests.
    QStringList lines{"SYSTEM_ICON=\\ICON", "WALLPAPER=wall.png"};
    lines += extraLines;
    folder.writeMassageIni(lines);
    QDir().mkpath(folder.file("ICON"));
    if (withWallpaper) {
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        // A fatal assertion inside this void helper only returns from the helper, so the calling
        // test goes on even if the image could not be saved.
        ASSERT_TRUE(img.save(folder.file("ICON/wall.png")));
    }
}

// Null when the window has no child named "ImgWall"; callers assert non-null before using it.
QLabel* imgWall(const BackgroundWindow& w) { return w.findChild<QLabel*>("ImgWall"); }

struct BaseCase {
    const char* name;
    // An empty line is still passed to writeInstallation, so the settings file simply has no
    // BASEID key.
    QString line;  // the BASEID line, empty for none
    int16_t kyotenCd;
    int16_t kyotenEb;
};
// Makes gtest print the case name for a failing parameter instead of the struct's raw bytes.
void PrintTo(const BaseCase& c, std::ostream* os) { *os << c.name; }

class BaseIdValid : public ::testing::TestWithParam<BaseCase> {};

TEST_P(BaseIdValid, SetsBaseAndBranch) {
    const BaseCase& c = GetParam();
    testsupport::TempProgramFolder folder;
    writeInstallation(folder, {c.line, "JOBCODE= 5"});
    ui::MsgBoxScript script;
    frmPelmarkBk bk({});
    bk.Form_Load();
    // The four characters after '=' split into two-digit base and branch: "0312" gives 3 and 12,
    // "031299" ignores the tail, and " 0312" counts the blank, so " 0" gives 0 and "31" gives 31.
    EXPECT_EQ(gKyotenCd, c.kyotenCd);
    EXPECT_EQ(gKyotenEb, c.kyotenEb);
    // The JOBCODE value is kept with its leading blank, not trimmed.
    EXPECT_EQ(gJobCode, QString(" 5"));
    // The program folder is stored as its canonical path, and the current directory is moved
    // there.
    EXPECT_EQ(gSysPath, QDir(folder.path()).canonicalPath());
    EXPECT_EQ(QDir::currentPath(), gSysPath);
    EXPECT_TRUE(script.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BaseIdValid,
                         ::testing::Values(BaseCase{"plain", "BASEID=0312", 3, 12},
                                           BaseCase{"swapped", "BASEID=1203", 12, 3},
                                           BaseCase{"blank_after_equals_shifts", "BASEID= 0312", 0,
                                                    31},
                                           BaseCase{"longer_value", "BASEID=031299", 3, 12},
                                           BaseCase{"blanks_around_key", " BASEID =0101", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

class BaseIdInvalid : public ::testing::TestWithParam<BaseCase> {};

TEST_P(BaseIdInvalid, NamesTheValueAndEndsTheProgram) {
    const BaseCase& c = GetParam();
    testsupport::TempProgramFolder folder;
    writeInstallation(folder, {c.line, "JOBCODE=7"});
    ui::MsgBoxScript script;
    sys::ScopedEndHandler end;
    frmDunsoltBk bk({});
    EXPECT_THROW(bk.Form_Load(), sys::ProgramEnded);

    // The value shown is the text after the first '=' only when the line starts exactly with
    // "BASEID="; for "BASEID=031" that is "031", while the missing and lower-case-key cases show
    // an empty value.
    const QString value = c.line.startsWith("BASEID=") ? c.line.section('=', 1) : QString();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, kBadBaseText + "\r[BASEID=" + value + "]");
    EXPECT_EQ(script.shown()[0].icon(), ui::vbCritical);
    EXPECT_EQ(script.shown()[0].title, QString("警告！"));
    // After every rejected value both globals are expected to be 0.
    EXPECT_EQ(gKyotenCd, 0);
    EXPECT_EQ(gKyotenEb, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, BaseIdInvalid,
                         ::testing::Values(BaseCase{"missing", "", 0, 0},
                                           BaseCase{"empty", "BASEID=", 0, 0},
                                           BaseCase{"short", "BASEID=031", 0, 0},
                                           BaseCase{"letters_first", "BASEID=ab12", 0, 0},
                                           BaseCase{"letters_second", "BASEID=03x2", 0, 0},
                                           BaseCase{"key_other_case", "baseid=0312", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartupLoad, MissingWallpaperStillReadsBaseAndJob) {
    testsupport::TempProgramFolder folder;
    writeInstallation(folder, {"BASEID=0312", "JOBCODE=A1"}, false);
    ui::MsgBoxScript script;
    BackgroundWindow bk({});
    bk.Form_Load();
    EXPECT_EQ(gKyotenCd, 3);
    EXPECT_EQ(gKyotenEb, 12);
    EXPECT_EQ(gJobCode, QString("A1"));
    ASSERT_NE(imgWall(bk), nullptr);
    // With no wallpaper file the label exists but has no pixmap, and no message is shown.
    EXPECT_TRUE(imgWall(bk)->pixmap().isNull());
    EXPECT_TRUE(script.shown().empty());
}

TEST(StartupLoad, MissingFolderKeysShowMessagesAndGoOn) {
    testsupport::TempProgramFolder folder;
    folder.writeMassageIni({"BASEID=0312"});
    ui::MsgBoxScript script;
    BackgroundWindow bk({});
    bk.Form_Load();
    // Each missing folder key gives its own message, SYSTEM_ICON before WALLPAPER; the load still
    // reads BASEID, and the absent JOBCODE leaves the job code empty.
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_TRUE(script.shown()[0].prompt.endsWith("\r[SYSTEM_ICON]"));
    EXPECT_TRUE(script.shown()[1].prompt.endsWith("\r[WALLPAPER]"));
    EXPECT_EQ(gKyotenCd, 3);
    EXPECT_TRUE(gJobCode.isEmpty());
}

// The folder has no settings file at all; with the scoped end handler in place, the program end
// surfaces as ProgramEnded after a single message.
TEST(StartupLoad, MissingSettingsFileEndsProgram) {
    testsupport::TempProgramFolder folder;
    ui::MsgBoxScript script;
    sys::ScopedEndHandler end;
    BackgroundWindow bk({});
    EXPECT_THROW(bk.Form_Load(), sys::ProgramEnded);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, QString("システム設定ファイルが見つかりません。"));
}

TEST(StartupWindow, TitleButtonsAndStretchedWallpaper) {
    testsupport::TempProgramFolder folder;
    writeInstallation(folder, {"BASEID=0312"});
    BackgroundWindow bk({});
    bk.Form_Load();
    EXPECT_EQ(bk.windowTitle(), QString("Sorvelta"));
    EXPECT_FALSE(bk.windowIcon().isNull());
    EXPECT_FALSE(bk.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(bk.windowFlags() & Qt::WindowMaximizeButtonHint);

    QLabel* wall = imgWall(bk);
    ASSERT_NE(wall, nullptr);
    EXPECT_FALSE(wall->pixmap().isNull());
    EXPECT_TRUE(wall->hasScaledContents());

    bk.show();
    // Events are processed after each resize so the wallpaper label has followed the new size
    // before its geometry is compared with the whole client area.
    for (const QSize size : {QSize(500, 300), QSize(640, 480)}) {
        bk.resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(wall->geometry(), QRect(QPoint(0, 0), size));
    }
}

TEST(StartupWindow, UsesTheInstallationsIconFile) {
    testsupport::TempProgramFolder folder;
    writeInstallation(folder, {"BASEID=0312"});
    BackgroundWindow builtIn({});
    builtIn.Form_Load();
    // The built-in icon has no 48x48 size, so finding that size later proves the icon came from
    // ICON/suite.ico.
    EXPECT_FALSE(builtIn.windowIcon().availableSizes().contains(QSize(48, 48)));

    QImage img(48, 48, QImage::Format_ARGB32);
    img.fill(Qt::red);
    // Skipped where this Qt build cannot write ICO files, since the icon file cannot be made.
    if (!img.save(folder.file("ICON/suite.ico"))) GTEST_SKIP() << "no ICO writer in this Qt";
    BackgroundWindow bk({});
    bk.Form_Load();
    EXPECT_TRUE(bk.windowIcon().availableSizes().contains(QSize(48, 48)));
}

TEST(StartupWindow, StartShowsMainWindowModallyThenEndsProgram) {
    testsupport::TempProgramFolder folder;
    writeInstallation(folder, {"BASEID=1203"});
    sys::ScopedEndHandler end;
    QWidget* shownModally = nullptr;
    bool backgroundMaximized = false;
    int created = 0;
    // The factory counts how often a main window is built and names it so the modally shown widget
    // can be identified.
    frmPelmarkBk bk([&] {
        ++created;
        auto* w = new QWidget;
        w->setObjectName("frmPelmark");
        return w;
    });
    {
        // The hook runs when a window is shown modally and checks the state at that moment:
        // background maximized, BASEID=1203 already loaded (base 12), and the main window visible
        // and application-modal.
        ui::ScopedModalHook hook([&](QWidget* w) {
            shownModally = w;
            backgroundMaximized = bk.windowState() & Qt::WindowMaximized;
            EXPECT_EQ(gKyotenCd, 12);  // the load step ran before the main window opened
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
        });
        // The main window closed without ending the program: the background window ends it.
        EXPECT_THROW(bk.start(), sys::ProgramEnded);
    }
    ASSERT_NE(shownModally, nullptr);
    EXPECT_EQ(shownModally->objectName(), QString("frmPelmark"));
    EXPECT_EQ(bk.mainWindow(), shownModally);
    EXPECT_TRUE(backgroundMaximized);
    EXPECT_EQ(created, 1);

    // A second activation does not open a second main window.
    ui::ScopedModalHook hook([&](QWidget*) { ADD_FAILURE() << "shown again"; });
    // Activation after the main window already exists must neither build nor show another one.
    bk.Form_Activate();
    EXPECT_EQ(created, 1);
}

TEST(StartupWindow, MainWindowUnloadEndsProgramThroughVPgmEnd) {
    testsupport::TempProgramFolder folder;
    writeInstallation(folder, {"BASEID=0312"});
    sys::ScopedEndHandler end;
    frmDunsoltBk bk([] { return new QWidget; });
    bk.Form_Load();
    // Calling vPgmEnd from inside the modal show ends the program, which comes out of
    // Form_Activate as ProgramEnded.
    ui::ScopedModalHook hook([](QWidget*) { frmDunsoltBk::vPgmEnd(); });
    EXPECT_THROW(bk.Form_Activate(), sys::ProgramEnded);
}

TEST(KickExe, StartsProgramWithSingleArgument) {
    testsupport::TempProgramFolder folder;
    const QString out = folder.file("args.txt");
    // The script writes the argument count and first argument to a temporary file and then renames
    // it, so the polling loop never reads a half-written file.
    folder.write("Main.exe", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + out +
                                 ".tmp\"\nmv \"" + out + ".tmp\" \"" + out + "\"\n");
    QFile::setPermissions(folder.file("Main.exe"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ui::MsgBoxScript script;
    // The path uses a backslash separator and the argument is the integer 1; the expected "1|1"
    // means exactly one argument, passed as "1".
    modMainte::vKickExeWithArg(folder.path() + "\\Main.exe", 1);

    QDeadlineTimer deadline(10000);
    while (!QFile::exists(out) && !deadline.hasExpired()) QThread::msleep(20);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the program did not run";
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QString("1|1"));
    EXPECT_TRUE(script.shown().empty());
}

TEST(KickExe, MissingProgramShowsMessageAndEndsProgram) {
    testsupport::TempProgramFolder folder;
    ui::MsgBoxScript script;
    sys::ScopedEndHandler end;
    // A path to a file that does not exist gives one critical message and ends the program.
    EXPECT_THROW(modMainte::vKickExeWithArg(folder.file("Main.exe"), 1), sys::ProgramEnded);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].prompt, QString("実行ファイルが見つかりません。"));
    EXPECT_EQ(script.shown()[0].icon(), ui::vbCritical);
    EXPECT_EQ(script.shown()[0].title, QString("実行ファイルエラー！"));
}

TEST(KickExe, FileThatCannotStartIsAnError) {
    testsupport::TempProgramFolder folder;
    folder.write("Main.exe", "not a program");
    // The file exists but has no execute permission and is not a program; starting it is expected
    // to raise a runtime error with InvalidCall rather than show a message.
    QFile::setPermissions(folder.file("Main.exe"), QFile::ReadOwner | QFile::WriteOwner);
    try {
        modMainte::vKickExeWithArg(folder.file("Main.exe"), 1);
        ADD_FAILURE() << "reported as started";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), vb::err::InvalidCall);
    }
}

}  // namespace
