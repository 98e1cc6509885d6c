// What the three search dialogs share: the busy guard, Enter, the first activation and
// the hourglass.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <stdexcept>

#include "foundation/globals.h"
#include "picker_test_support.h"
#include "pickers/PractitionerSearchDialog.h"
#include "pickers/pickers_common.h"
#include "platform/ui/inputs.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/window_parts.h"
#include "test_database.h"

using namespace pickertest;

namespace {

// Base 4, branch 1 has no staff. The first activation then shows two boxes and each search one, so
// a search that should not have run shows as an extra box.
class SearchFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // A base without staff: the first activation and every search show one box each,
        // so a search that ran when it should not have shows as an extra box.
        gKyotenCd = 4;
        gKyotenEb = 1;
    }
    testsupport::TestDatabase db;
};

TEST_F(SearchFrame, WhileASearchRunsClicksKeysAndTheCloseBoxAreTurnedAway) {
    ui::MsgBoxScript boxes;
    frm施術者検索 dlg;
    ASSERT_EQ(dlg.iInit(0), 0);
    runModal([&] { ui::showModal(&dlg); },
             [&](QWidget*) {
                 // These are the two boxes of the first activation, cleared so that later counts
                 // start at zero.
                 ASSERT_EQ(boxes.shown().size(), 2u);  // no staff, no rows
                 boxes.clear();
                 auto* name = child<ui::TextField>(&dlg, "txt_SiboriName");
                 name->setFocus();
                 bool ran = false;
                 // Runs inside the search, when it lets the message loop run.
                 QTimer::singleShot(0, &dlg, [&] {
                     ran = true;
                     // A second 抽出 click and F4 while busy must start no search. Only one box is
                     // counted afterwards.
                     child<QPushButton>(&dlg, "but_Read")->click();
                     child<QAction>(&dlg, "mnF04")->trigger();
                     pressKey(name, Qt::Key_A, QStringLiteral("a"));
                     EXPECT_EQ(name->text(), QString()) << "a key typed while busy is discarded";
                     pressKey(name, Qt::Key_Escape, QStringLiteral("\x1b"));
                     dlg.close();
                     EXPECT_TRUE(dlg.isVisible()) << "the close box is refused while busy";
                 });
                 click(&dlg, "but_Read");
                 EXPECT_TRUE(ran);
                 // A second box here would mean the guard let a nested search through.
                 ASSERT_EQ(boxes.shown().size(), 1u) << "only the search that was asked for ran";
                 EXPECT_EQ(boxes.shown()[0].prompt,
                           QStringLiteral("該当する施術者データがありません。"));
                 EXPECT_TRUE(dlg.isVisible());
                 // Idle again: typing and closing work.
                 pressKey(name, Qt::Key_A, QStringLiteral("a"));
                 EXPECT_EQ(name->text(), QStringLiteral("a"));
                 dlg.close();
                 EXPECT_FALSE(dlg.isVisible());
             });
    // Leaving by the close box leaves nFmEndCode at 0.
    EXPECT_EQ(dlg.nFmEndCode, 0);
}

// Enter moves focus on only from a condition field, and the typed text stays. On the 抽出 button or
// the grid, focus stays where it was.
TEST_F(SearchFrame, EnterMovesOnFromConditionFieldsOnly) {
    ui::MsgBoxScript boxes;
    frm施術者検索 dlg;
    ASSERT_EQ(dlg.iInit(0), 0);
    runModal([&] { ui::showModal(&dlg); },
             [&](QWidget*) {
                 boxes.clear();
                 auto* name = child<ui::TextField>(&dlg, "txt_SiboriName");
                 name->setFocus();
                 name->setText(QStringLiteral("x"));
                 pressEnter(name);
                 EXPECT_NE(QApplication::focusWidget(), name);
                 EXPECT_EQ(name->text(), QStringLiteral("x"));

                 auto* read = child<QPushButton>(&dlg, "but_Read");
                 read->setFocus();
                 pressEnter(read);
                 EXPECT_EQ(QApplication::focusWidget(), read);
                 auto* grid = child<ui::Spread>(&dlg, "spr_1ran");
                 grid->setFocus();
                 // The grid may pass focus to an inner widget, so Enter goes to whatever holds
                 // focus.
                 QWidget* gridFocus = QApplication::focusWidget();
                 pressEnter(gridFocus);
                 EXPECT_EQ(QApplication::focusWidget(), gridFocus);
                 // Enter is not taken as 抽出 either.
                 EXPECT_TRUE(boxes.shown().empty());
             });
}

TEST_F(SearchFrame, MenusStatusBarAndHelpWhileBusy) {
    std::vector<int16_t> pages;
    // The opener records pages instead of opening help, so the page number can be checked.
    pickers::setHelpOpener([&](int16_t page) { pages.push_back(page); });
    ui::MsgBoxScript boxes;
    frm施術者検索 dlg;
    const std::pair<const char*, QString> items[] = {{"mnKinou", QStringLiteral("機能")},
                                                     {"mnHelp", QStringLiteral("ヘルプ(&H)")}};
    for (const auto& [name, title] : items)
        EXPECT_EQ(child<QMenu>(&dlg, name)->title(), title) << name;
    const std::tuple<const char*, QString, QKeySequence> actions[] = {
        {"mnF04", QStringLiteral("抽出"), QKeySequence(Qt::Key_F4)},
        {"mnF05", QStringLiteral("確定"), QKeySequence(Qt::Key_F5)},
        {"mnF12", QStringLiteral("戻る"), QKeySequence(Qt::Key_F12)},
        {"mnDispHelp", QStringLiteral("オンラインヘルプ(&M)"), QKeySequence()}};
    for (const auto& [name, text, key] : actions) {
        EXPECT_EQ(child<QAction>(&dlg, name)->text(), text) << name;
        EXPECT_EQ(child<QAction>(&dlg, name)->shortcut(), key) << name;
    }
    auto* bar = child<ui::StatusBar>(&dlg, "StatusBar1");
    ASSERT_EQ(bar->panelCount(), 1);
    EXPECT_EQ(bar->panelText(0), QStringLiteral("F12"));

    // Menus, shortcuts and the status bar are checked before iInit, so the constructor alone sets
    // them up.
    ASSERT_EQ(dlg.iInit(0), 0);
    runModal([&] { ui::showModal(&dlg); },
             [&](QWidget*) {
                 // The help menu is not guarded: it opens page 1 also while a search runs.
                 QTimer::singleShot(0, &dlg,
                                    [&] { child<QAction>(&dlg, "mnDispHelp")->trigger(); });
                 click(&dlg, "but_Read");
             });
    EXPECT_EQ(pages, std::vector<int16_t>{1});
}

// A failure of another kind than a run-time error in a handler is shown in the handler's
// box instead of ending the program, and the dialog goes on working.
TEST_F(SearchFrame, AForeignFailureInAHandlerShowsItsBoxAndTheDialogGoesOn) {
    // The opener throws a standard exception instead of a run-time error. The handler's box shows
    // its name, then 5, then the exception text.
    pickers::setHelpOpener([](int16_t) { throw std::runtime_error("no browser"); });
    ui::MsgBoxScript boxes;
    frm施術者検索 dlg;
    ASSERT_EQ(dlg.iInit(0), 0);
    runModal([&] { ui::showModal(&dlg); },
             [&](QWidget*) {
                 boxes.clear();
                 child<QAction>(&dlg, "mnDispHelp")->trigger();
                 ASSERT_EQ(boxes.shown().size(), 1u);
                 EXPECT_EQ(boxes.shown()[0].prompt,
                           QStringLiteral("mnDispHelp_Click()でエラー\r\n5\r\nno browser"));
                 EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
                 // After the failure the wait cursor is gone and the dialog stays open. The search
                 // that follows works and shows its usual empty-result box.
                 EXPECT_NE(dlg.cursor().shape(), Qt::WaitCursor);
                 EXPECT_TRUE(dlg.isVisible());
                 boxes.clear();
                 click(&dlg, "but_Read");
                 ASSERT_EQ(boxes.shown().size(), 1u);
                 EXPECT_EQ(boxes.shown()[0].prompt,
                           QStringLiteral("該当する施術者データがありません。"));
             });
    // The throwing opener is cleared before the test ends.
    pickers::setHelpOpener({});
}

TEST_F(SearchFrame, FirstSearchRunsOnceAndTheHourglassEndsWithIt) {
    ui::MsgBoxScript boxes;
    frm施術者検索 dlg;
    // The wait cursor is set from construction on, before iInit.
    EXPECT_EQ(dlg.cursor().shape(), Qt::WaitCursor);
    ASSERT_EQ(dlg.iInit(0), 0);
    runModal([&] { ui::showModal(&dlg); },
             [&](QWidget*) {
                 EXPECT_EQ(boxes.shown().size(), 2u);
                 // The wait cursor ends once the first search has run; its two boxes show it ran.
                 EXPECT_NE(dlg.cursor().shape(), Qt::WaitCursor);
                 // A second activation, both as an event and through activateWindow, must not run
                 // the first search again.
                 QEvent activate(QEvent::WindowActivate);
                 QCoreApplication::sendEvent(&dlg, &activate);
                 dlg.activateWindow();
                 settle();
                 EXPECT_EQ(boxes.shown().size(), 2u) << "activating again does not search again";
             });
}

}  // namespace
