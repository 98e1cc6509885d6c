// The version window: the version lines from the version file beside the program, the
// list loader of "Version.ini" and the ways to close the window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <ostream>

#include "foundation/frmVer.h"
#include "platform/ui/modal.h"
#include "program_folder.h"
#include "window_test.h"

namespace {

// Returns the texts of lstVer in order. If the list is absent, the result is empty instead of a
// crash.
QStringList listLines(const QWidget* w) {
    QStringList lines;
    const auto* list = w->findChild<QListWidget*>(QStringLiteral("lstVer"));
    for (int i = 0; list && i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

// Shows the window as a caller would and returns the lines it listed.
QStringList shownLines(int16_t exeType = 0) {
    // iExeType is set before showing, because the window builds its lines while showModal runs;
    // the hook copies them while the window is still shown.
    frmVer window;
    window.iExeType = exeType;
    QStringList lines;
    ui::ScopedModalHook hook([&](QWidget* w) { lines = listLines(w); });
    ui::showModal(&window);
    return lines;
}

struct VersionCase {
    const char* name;
    const char* file;  // nullptr: no version file
    int16_t revisionFlag;
    QStringList lines;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class VersionFile : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionFile, ListsVersionUpdateAndNote) {
    const VersionCase& c = GetParam();
    testsupport::TempProgramFolder folder;
    // When c.file is null, no version file is written, so the window finds none.
    if (c.file) folder.write(QStringLiteral("Tarvisk.Ver"), QString::fromUtf8(c.file));
    // This global is read by the window, and a nonzero value adds the note line after the version
    // lines. Every case sets it before showing because it persists between tests.
    giSeidoKaiseiFlg = c.revisionFlag;
    EXPECT_EQ(shownLines(), c.lines);
    // The program type does not filter these lines.
    EXPECT_EQ(shownLines(7), c.lines);
}

// The note line expected when the flag is 1. It is listed even when there is no version file.
const char kNote[] = "※令和６年 制度改正 対応済: ";

// The key matches even with letters in front of it, but only in the same case. The value is
// everything after the first '=' and is cut at an unquoted comma ("1,5" gives "1") but kept whole
// inside quotes ("2,0"). A later matching line replaces an earlier one, and each value is listed
// with ": " appended.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionFile,
    ::testing::Values(
        VersionCase{"version_and_update",
                    "[OnlineHelp]\r\nADDRESS=http://help.example/\r\nVERSION=3.2.1\r\nUUPDATE=2024/"
                    "04/01\r\n",
                    0,
                    {"3.2.1: ", "2024/04/01: "}},
        VersionCase{"with_revision_note",
                    "VERSION=3.2.1\r\nUUPDATE=2024/04/01\r\n",
                    1,
                    {"3.2.1: ", "2024/04/01: ", kNote}},
        VersionCase{"update_only", "UUPDATE=2024/04/01\r\n", 0, {"2024/04/01: "}},
        VersionCase{"letters_in_front_and_further_equals", "XVERSION=1.0=b\r\n", 0, {"1.0=b: "}},
        VersionCase{"comma_cuts_the_value", "VERSION=1,5\r\n", 0, {"1: "}},
        VersionCase{"quoted_item_keeps_its_comma", "\"VERSION=2,0\"\r\n", 0, {"2,0: "}},
        VersionCase{"later_match_wins", "VERSION=1\r\nVERSION=2\r\n", 0, {"2: "}},
        VersionCase{"lower_case_does_not_match", "version=1\r\n", 0, {}},
        VersionCase{"no_file", nullptr, 0, {}},
        VersionCase{"no_file_with_note", nullptr, 1, {kNote}}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks names, captions, the default button and the F12 action on a window that is not shown.
TEST(VersionWindow, ControlsAndCaptions) {
    frmVer window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("System Version."));
    const auto* button = window.findChild<QPushButton*>(QStringLiteral("btnReturn"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("戻 る"));
    // The default flag is what lets Return on the list close the window in the enter case below.
    EXPECT_TRUE(button->isDefault());
    for (const char* name : {"PicTitle", "laVer", "shp01"})
        EXPECT_NE(window.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    const auto* menu = window.findChild<QMenu*>(QStringLiteral("mnFunc"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("機能(&F)"));
    const auto* f12 = window.findChild<QAction*>(QStringLiteral("mnF12"));
    ASSERT_NE(f12, nullptr);
    EXPECT_EQ(f12->text(), QStringLiteral("戻る"));
    EXPECT_EQ(f12->shortcut(), QKeySequence(Qt::Key_F12));
}

TEST(VersionWindow, ControlsStandAtTheirDesignPlaces) {
    // The temporary program folder exists before the window is built; it holds no version file
    // here.
    testsupport::TempProgramFolder folder;
    frmVer window;
    window.show();
    // Lets layout and show events finish before positions are measured.
    testsupport::settle();
    // Twips; the label and the list are placed only "under the picture".
    testsupport::expectDesignPlaces(
        &window, {
                     {"frmVer", 0, 0, 4410, 4725},
                     {"PicTitle", 120, 60, 4200, 1800},
                     {"laVer", testsupport::kNotGiven, testsupport::kNotGiven, 4215, 255},
                     {"lstVer", testsupport::kNotGiven, testsupport::kNotGiven, 4215, 1860},
                     {"btnReturn", 2940, 4140, 1335, 435},
                 });
    const QWidget* picture = window.findChild<QWidget*>(QStringLiteral("PicTitle"));
    const QWidget* label = window.findChild<QWidget*>(QStringLiteral("laVer"));
    const QWidget* list = window.findChild<QWidget*>(QStringLiteral("lstVer"));
    // Only the order is checked for the label and the list: each must start at or below the bottom
    // of the control above it.
    EXPECT_GE(label->y(), picture->geometry().bottom());
    EXPECT_GE(list->y(), label->geometry().bottom());
    window.hide();
}

// Each way out closes the window while it is shown.
struct CloseCase {
    const char* name;
    // Performs one way of closing on the shown window.
    std::function<void(QWidget*)> close;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class VersionWindowCloses : public ::testing::TestWithParam<CloseCase> {};

TEST_P(VersionWindowCloses, WhileShown) {
    testsupport::TempProgramFolder folder;
    frmVer window;
    bool closedInside = false;
    ui::ScopedModalHook hook([&](QWidget* w) {
        // An ASSERT here returns only from the hook; closedInside then stays false and the EXPECT
        // below fails.
        ASSERT_TRUE(w->isVisible());
        GetParam().close(w);
        // Lets a queued close run before visibility is read inside the hook.
        QApplication::processEvents();
        closedInside = !w->isVisible();
    });
    ui::showModal(&window);
    EXPECT_TRUE(closedInside);
}

// Sends a single key press straight to the target, synchronously, with no release event and no
// focus routing.
void sendKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, VersionWindowCloses,
    ::testing::Values(
        CloseCase{
            "button",
            [](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("btnReturn"))->click(); }},
        CloseCase{"menu_item",
                  [](QWidget* w) { w->findChild<QAction*>(QStringLiteral("mnF12"))->trigger(); }},
        CloseCase{"f12_on_the_list",
                  [](QWidget* w) {
                      // F12 is sent to the list, not the window, so the shortcut must reach the
                      // window from its child.
                      sendKey(w->findChild<QListWidget*>(QStringLiteral("lstVer")), Qt::Key_F12);
                  }},
        CloseCase{"enter_presses_the_default_button",
                  [](QWidget* w) {
                      // Return on the list must reach the default button btnReturn.
                      sendKey(w->findChild<QListWidget*>(QStringLiteral("lstVer")), Qt::Key_Return);
                  }},
        CloseCase{"escape",
                  [](QWidget* w) {
                      // Triggers every window action bound to Escape. If none has that shortcut,
                      // nothing happens, the window stays open and the case fails.
                      const auto actions = w->actions();
                      for (QAction* a : actions)
                          if (a->shortcut() == QKeySequence(Qt::Key_Escape)) a->trigger();
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

class VersionIni : public ::testing::Test {
protected:
    // SYSTEM_DATA=\DATA points at the DATA folder where writeVersionIni puts Version.ini.
    void SetUp() override { folder_.writeMassageIni({QStringLiteral("SYSTEM_DATA=\\DATA")}); }
    void writeVersionIni(const QString& content) {
        folder_.write(QStringLiteral("DATA/Version.ini"), content);
    }
    // Reads laVer. The tests expect it to hold the second text of the type-0 record.
    static QString caption(const frmVer& w) {
        return w.findChild<QLabel*>(QStringLiteral("laVer"))->text();
    }
    testsupport::TempProgramFolder folder_;
};

// Each record is program type, first text, second text; the window shows the second
// text, so the first texts here differ from it and must never appear.
const QString kVersionIni = QStringLiteral(
    "0,総合,Tarvisk 総合版\r\n"
    "1,P,  Pelmark 3.1  \r\n"
    "2,D,Dunsolt 2.0\r\n"
    "1.7,P2,Pelmark 補正\r\n"
    "1,empty,\r\n"
    "abc,?,不明\r\n");

// The type-0 record fills the caption, and every other record with a non-empty second text is
// listed in file order, including the non-numeric type. Surrounding spaces are trimmed, and the
// record with an empty second text is left out.
TEST_F(VersionIni, AllTypesWhenTheWindowListsEverything) {
    writeVersionIni(kVersionIni);
    frmVer window;
    window.vLoadVersionIni(1);
    EXPECT_EQ(caption(window), QStringLiteral("Tarvisk 総合版"));
    EXPECT_EQ(listLines(&window),
              (QStringList{"Pelmark 3.1", "Dunsolt 2.0", "Pelmark 補正", "不明"}));
}

TEST_F(VersionIni, OnlyTheGivenTypeOtherwise) {
    writeVersionIni(kVersionIni);
    frmVer window;
    // With iExeType 2, only records of the type given as the argument (1) are listed. Type 2 and
    // the non-numeric type are dropped.
    window.iExeType = 2;
    window.vLoadVersionIni(1);
    // 1.7 rounds down to 1; a type that is no number matches nothing.
    EXPECT_EQ(listLines(&window), (QStringList{"Pelmark 3.1", "Pelmark 補正"}));
}

TEST_F(VersionIni, EmptyFirstTitleLeavesTheCaptionEmptyAndBrokenEndIsDropped) {
    // Record 0 has a first text but no second: the caption stays empty for good.
    writeVersionIni(QStringLiteral("0,Title,\r\n1,x,Second\r\n1,Third"));
    frmVer window;
    window.vLoadVersionIni(1);
    EXPECT_EQ(caption(window), QString());
    EXPECT_EQ(listLines(&window), QStringList{"Second"});
}

// Without a Version.ini, the caption and the list stay empty, as constructed.
TEST_F(VersionIni, MissingFileChangesNothing) {
    frmVer window;
    window.vLoadVersionIni(0);
    EXPECT_EQ(caption(window), QString());
    EXPECT_TRUE(listLines(&window).isEmpty());
}

}  // namespace
