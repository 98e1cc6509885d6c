/*
 * Checks two window helpers on a real shown dialog: an Enter-key preview that turns Return in an
 * input field into a move to the next control, and function-key menu items with a status bar. The
 * fixture adds the controls in order, installs the preview and waits until the dialog is the
 * active window, since key clicks go to the focus widget. Each test then sends Return or a
 * function key through QTest and reads the focus, a click spy or a counter.
 */
#include "platform/ui/window_parts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "platform/ui/inputs.h"
#include "platform/ui/spread.h"

namespace {

// A condition area as the search dialogs have it: fields, a check box, the default
// button and a grid, with the key preview installed.
class KeyPreviewDialog : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&dlg);
        name = new ui::TextField(&dlg);
        name->setObjectName(QStringLiteral("txt_SiboriName"));
        id = new ui::NumberField(&dlg);
        id->setObjectName(QStringLiteral("in_SiboriID"));
        check = new QCheckBox(QStringLiteral("施術終了した利用者も表示"), &dlg);
        read = new ui::PictureButton(QStringLiteral("抽出"), &dlg);
        read->setObjectName(QStringLiteral("but_Read"));
        // Making this button the dialog default lets the first test show that Return in a field is
        // taken by the preview and does not press it.
        read->setDefault(true);
        grid = new ui::Spread(&dlg);
        for (QWidget* w :
             {static_cast<QWidget*>(name), static_cast<QWidget*>(id), static_cast<QWidget*>(check),
              static_cast<QWidget*>(read), static_cast<QWidget*>(grid)})
            layout->addWidget(w);
        // Parented to the dialog, the preview is deleted with it; the tests reach it through this
        // pointer to set its before-move check and guard.
        preview = new ui::EnterKeyPreview(&dlg);
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    }
    void enterIn(QWidget* w) {
        w->setFocus();
        // The key goes to whatever holds the focus after setFocus, so a widget that passes focus
        // to an inner child still gets the key there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    QDialog dlg;
    ui::TextField* name = nullptr;
    ui::NumberField* id = nullptr;
    QCheckBox* check = nullptr;
    ui::PictureButton* read = nullptr;
    ui::Spread* grid = nullptr;
    ui::EnterKeyPreview* preview = nullptr;
};

TEST_F(KeyPreviewDialog, EnterInAFieldMovesToTheNextControl) {
    QSignalSpy pressed(read, &QPushButton::clicked);
    enterIn(name);
    EXPECT_EQ(QApplication::focusWidget(), id);
    EXPECT_TRUE(name->text().isEmpty());  // nothing inserted
    // From the number field the next control is the check box, so the move follows the order the
    // widgets were created and laid out.
    QTest::keyClick(id, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), check);
    EXPECT_EQ(pressed.count(), 0);  // the default button is not pressed from a field
}

TEST_F(KeyPreviewDialog, EnterOnAButtonIsLeftToTheButton) {
    QSignalSpy pressed(read, &QPushButton::clicked);
    enterIn(read);
    EXPECT_EQ(QApplication::focusWidget(), read);
    EXPECT_EQ(pressed.count(), 1);
}

TEST_F(KeyPreviewDialog, FailedCheckOrBusyGuardKeepsTheFocus) {
    QWidget* checked = nullptr;
    // The before-move callback receives the control Enter was pressed in; returning false must
    // keep the focus where it is.
    preview->setBeforeMove([&](QWidget* w) {
        checked = w;
        return false;
    });
    enterIn(id);
    EXPECT_EQ(checked, id);
    EXPECT_EQ(QApplication::focusWidget(), id);

    preview->setBeforeMove(nullptr);
    // The guard takes no argument; returning false also keeps the focus, with no before-move check
    // set.
    preview->setGuard([] { return false; });
    enterIn(name);
    EXPECT_EQ(QApplication::focusWidget(), name);
}

TEST(FunctionKeys, KeyRunsTheMenuItem) {
    QDialog dlg;
    new QVBoxLayout(&dlg);
    QMenu* kinou = ui::addMenu(&dlg, QStringLiteral("機能"), QStringLiteral("mnKinou"));
    int reads = 0;
    int backs = 0;
    // F4 and F12 each get their own menu item and callback, so the test can check that one key
    // runs only its own callback.
    ui::addFunctionKey(kinou, 4, QStringLiteral("抽出"), QStringLiteral("mnF04"), [&] { ++reads; });
    ui::addFunctionKey(kinou, 12, QStringLiteral("戻る"), QStringLiteral("mnF12"),
                       [&] { ++backs; });
    // The status bar is given one panel text, read back below as panel 0.
    ui::addStatusBar(&dlg, QStringLiteral("StatusBar1"), {QStringLiteral("F12")});
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));

    QTest::keyClick(&dlg, Qt::Key_F4);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(backs, 0);
    auto* f12 = dlg.findChild<QAction*>(QStringLiteral("mnF12"));
    ASSERT_NE(f12, nullptr);
    EXPECT_EQ(f12->shortcut(), QKeySequence(Qt::Key_F12));
    EXPECT_EQ(f12->text(), QStringLiteral("戻る"));
    QTest::keyClick(&dlg, Qt::Key_F12);
    EXPECT_EQ(backs, 1);
    // Both function keys sit under the one menu, so the menu bar holds a single top-level action.
    EXPECT_EQ(ui::menuBarOf(&dlg)->actions().size(), 1);

    auto* status = dlg.findChild<ui::StatusBar*>(QStringLiteral("StatusBar1"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->panelText(0), QStringLiteral("F12"));
}

}  // namespace
