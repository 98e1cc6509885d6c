// The application-form picker: presets, conditions, list cells, choice and failures.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>

#include "picker_test_support.h"
#include "pickers/ApplicationFormSearchDialog.h"
#include "platform/ui/msgbox.h"
#include "test_database.h"

using namespace pickertest;

namespace {

// Each test starts from the same nine SHINSEISYO rows, which differ in kind, insurance type,
// prefecture, delete flag and print type, so every case can show which condition kept or dropped a
// form. The application title is set here so that the title of the boxes can be checked.
class ApplicationFormPicker : public ::testing::Test {
protected:
    void SetUp() override {
        ui::setAppTitle(QStringLiteral("Pelmark"));
        // Inserts one form. The display name ends in two spaces, yet the list cells and
        // vGetSeledInf give it without them (様式1, 様式2). Delete flag and print type default to 0,
        // which are the values a listed row has.
        auto form = [&](int id, const QVariant& kubun, const QVariant& hoken, const QVariant& state,
                        const QVariant& del = 0, int printType = 0) {
            db.insert("SHINSEISYO", {{"nIDNo", id},
                                     {"cDispName", QStringLiteral("様式%1  ").arg(id)},
                                     {"iSejutsuKubun", kubun},
                                     {"iHokenType", hoken},
                                     {"iStateNo", state},
                                     {"iDelFlg", del},
                                     {"iPrintType", printType}});
        };
        // Form 1 shows in the list as マッサージ, 本申請, 東京. Forms 2 to 4 each differ from it: prefecture
        // 0, kind 1, and insurance type 2 with prefecture 27.
        form(1, 0, 1, 13);
        form(2, 0, 1, 0);
        form(3, 1, 1, 13);
        form(4, 0, 2, 27);
        form(5, QVariant(), QVariant(), 48);  // Null kinds read as massage / subsidy
        form(6, 0, 1, 13, 1);                 // deleted
        form(7, 0, 1, 13, QVariant());        // iDelFlg Null: not listed either
        form(8, 0, 1, 13, 0, 1);              // another print type
        // Form 9's prefecture number is outside 1..47. Like form 2's 0 and form 5's 48, the list
        // shows it as 設定なし.
        form(9, 1, 2, -1);
    }
    testsupport::TestDatabase db;
};

TEST_F(ApplicationFormPicker, PelmarkPresetListsMassageMainFormsAndHandsBackTheChosenRow) {
    ui::MsgBoxScript boxes;
    frm申請書検索 dlg;
    // The presets -1, 0, 1 select the no-prefecture entry and button _1 of both groups, so the
    // first search asks for kind 0 with insurance type 1 in any prefecture. That gives forms 1 and
    // 2.
    ASSERT_EQ(dlg.iInit(-1, 0, 1), 0);
    EXPECT_TRUE(child<QRadioButton>(&dlg, "opt_SejutsuKubun_1")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(&dlg, "opt_ShinseiKubun_1")->isChecked());
    EXPECT_EQ(child<QComboBox>(&dlg, "cmbState")->currentText(), QStringLiteral("選択なし"));
    EXPECT_EQ(child<QComboBox>(&dlg, "cmbState")->count(), 48);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("申請書選択"));

    // The first function shows the dialog modally. The second runs while it is open, and the first
    // search has already filled the list by then.
    runModal([&] { ui::showModal(&dlg); },
             [&](QWidget*) {
                 auto* g = child<ui::Spread>(&dlg, "spr_1ran");
                 // Form 5 (Null kinds) does not meet "iSejutsuKubun = 0"; 6-8 are deleted or of
                 // another print type.
                 EXPECT_EQ(column(g, 1), (QStringList{"1", "2"}));
                 EXPECT_EQ(g->text(2, 1), QStringLiteral("様式1"));
                 EXPECT_EQ(g->text(0 + 3, 1), QStringLiteral("マッサージ"));
                 EXPECT_EQ(g->text(4, 1), QStringLiteral("本申請"));
                 EXPECT_EQ(g->text(5, 1), QStringLiteral("東京"));
                 EXPECT_EQ(g->text(5, 2), QStringLiteral("設定なし"));
                 EXPECT_TRUE(child<QPushButton>(&dlg, "but_Act_0")->isEnabled());
                 screenshot(&dlg, QStringLiteral("frm申請書検索"));
                 // Cells are addressed column first, then row. Double-clicking row 2 chooses form
                 // 2, closes the dialog and sets end code 1.
                 emit g->doubleClicked(2, 2);
                 settle();
             });
    EXPECT_EQ(dlg.nFmEndCode, 1);
    // The id starts at -5, so the check can only pass if vGetSeledInf wrote it.
    int32_t id = -5;
    QString name;
    dlg.vGetSeledInf(id, name);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(name, QStringLiteral("様式2"));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ApplicationFormPicker, ConditionsNarrowTheList) {
    struct Case {
        const char* sejutsu;
        const char* shinsei;
        int state;
        QStringList ids;
    };
    // Button _0 of either group drops that condition. _1 asks for kind 0 or insurance type 1, and
    // _2 asks for kind 1 or type 2. Forms with Null kinds therefore appear only under _0. State 0
    // lists every prefecture.
    const Case cases[] = {
        {"opt_SejutsuKubun_0", "opt_ShinseiKubun_0", 0, {"1", "2", "3", "4", "5", "9"}},
        {"opt_SejutsuKubun_2", "opt_ShinseiKubun_0", 0, {"3", "9"}},
        {"opt_SejutsuKubun_0", "opt_ShinseiKubun_2", 0, {"4", "9"}},
        {"opt_SejutsuKubun_0", "opt_ShinseiKubun_0", 13, {"1", "3"}},
        {"opt_SejutsuKubun_1", "opt_ShinseiKubun_1", 13, {"1"}},
        {"opt_SejutsuKubun_1", "opt_ShinseiKubun_2", 27, {"4"}},
    };
    ui::MsgBoxScript boxes;
    frm申請書検索 dlg;
    ASSERT_EQ(dlg.iInit(), 0);
    runModal([&] { ui::showModal(&dlg); },
             [&](QWidget*) {
                 auto* g = child<ui::Spread>(&dlg, "spr_1ran");
                 // First search without conditions: Null kinds and a prefecture outside 1..47.
                 ASSERT_EQ(column(g, 1), (QStringList{"1", "2", "3", "4", "5", "9"}));
                 EXPECT_EQ(g->text(3, 5), QStringLiteral("マッサージ"));
                 EXPECT_EQ(g->text(4, 5), QStringLiteral("助成申請"));
                 EXPECT_EQ(g->text(5, 5), QStringLiteral("設定なし"));
                 EXPECT_EQ(g->text(5, 6), QStringLiteral("設定なし"));
                 for (const Case& c : cases) {
                     child<QRadioButton>(&dlg, c.sejutsu)->setChecked(true);
                     child<QRadioButton>(&dlg, c.shinsei)->setChecked(true);
                     auto* cmb = child<QComboBox>(&dlg, "cmbState");
                     cmb->setCurrentIndex(cmb->findData(c.state));
                     // All cases search again in the same open dialog, so each list must replace
                     // the previous one and not add to it.
                     click(&dlg, "but_Read");
                     EXPECT_EQ(column(g, 1), c.ids)
                         << c.sejutsu << " " << c.shinsei << " " << c.state;
                 }
             });
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ApplicationFormPicker, NoRowsInformsAndLeavingHandsBackNothing) {
    ui::MsgBoxScript boxes;
    frm申請書検索 dlg;
    ASSERT_EQ(dlg.iInit(46, 1, 1), 0);  // no acupuncture main form in 鹿児島
    EXPECT_EQ(child<QComboBox>(&dlg, "cmbState")->currentText(), QStringLiteral("鹿児島"));
    runModal([&] { ui::showModal(&dlg); },
             [&](QWidget*) {
                 // The information box already exists when the callback starts, because the first
                 // search ran as the dialog was shown.
                 ASSERT_EQ(boxes.shown().size(), 1u);
                 EXPECT_EQ(boxes.shown()[0].prompt,
                           QStringLiteral("該当する申請書データがありません。"));
                 EXPECT_EQ(boxes.shown()[0].icon(), ui::vbInformation);
                 EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Pelmark"));
                 EXPECT_FALSE(child<QPushButton>(&dlg, "but_Act_0")->isEnabled());
                 // F5 still runs 確定: no valid row.
                 child<QAction>(&dlg, "mnF05")->trigger();
                 settle();
                 ASSERT_EQ(boxes.shown().size(), 2u);
                 EXPECT_EQ(boxes.shown()[1].prompt,
                           QStringLiteral("有効な行が選択されていません！"));
                 EXPECT_EQ(boxes.shown()[1].icon(), ui::vbExclamation);
                 EXPECT_TRUE(dlg.isVisible());
                 // F12 leaves without a choice. vGetSeledInf then writes id 0 and the end code
                 // stays 0.
                 child<QAction>(&dlg, "mnF12")->trigger();
                 settle();
                 EXPECT_FALSE(dlg.isVisible());
             });
    int32_t id = -1;
    QString name;
    dlg.vGetSeledInf(id, name);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(dlg.nFmEndCode, 0);
}

TEST_F(ApplicationFormPicker, EmptyConnectionStringFailsInitAndEverySearch) {
    // A connection string made of spaces only counts as no connection string.
    db.programFolder()->writeAdodbIni(QStringLiteral("   "));
    ui::MsgBoxScript boxes;
    frm申請書検索 dlg;
    // iInit returns -1 and keeps its message for CsErrStr, and the dialog can still be shown after
    // that.
    EXPECT_EQ(dlg.iInit(-1, 0, 1), -1);
    EXPECT_EQ(dlg.CsErrStr(), QStringLiteral("iInit()でエラー\r\n接続文字列取得できません。"));
    runModal([&] { ui::showModal(&dlg); },
             [&](QWidget*) {
                 // The prefecture list was never filled: the condition read fails, no statement
                 // runs.
                 ASSERT_EQ(boxes.shown().size(), 1u);
                 // Only the start of the prompt is fixed, up to the opening bracket. The text that
                 // follows it is not checked.
                 EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(
                     QStringLiteral("システムエラーが発生しました！\r\r(")));
                 EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
             });
}

}  // namespace
