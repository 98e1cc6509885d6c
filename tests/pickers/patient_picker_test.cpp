// The patient search dialog and its picker class.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "foundation/globals.h"
#include "picker_test_support.h"
#include "pickers/PatientPicker.h"
#include "pickers/PatientSearchDialog.h"
#include "platform/sys/clock.h"
#include "platform/ui/inputs.h"
#include "platform/ui/msgbox.h"
#include "test_database.h"

using namespace pickertest;

namespace {

// Every test starts from base 12, branch 3. The clock is fixed at 2024-05-20 09:30:15, and the
// ended-patient period is 3. There are five patients, four of them in the current base, and staff
// 7 and 8.
class Patients : public ::testing::Test {
protected:
    void SetUp() override {
        // These globals name the current base. Patient 5 is put in base 11 so that every search
        // must leave it out unless all bases are shown.
        gKyotenCd = 12;
        gKyotenEb = 3;
        // The program's clock: the ended-patient cutoff and the list's time stamp read it.
        sys::setClock([] { return QDateTime(QDate(2024, 5, 20), QTime(9, 30, 15)); });
        // With the clock in May 2024 and period 3, the dialog reports cutoff month 2024/03.
        // Patient 2, expiring 2024/03/01, is listed. Patient 3, expiring 2024/02/29, is not.
        db.programFolder()->writeMassageIni({QStringLiteral("終了患者施術期間=3")});
        auto patient = [&](int cd, int id, const QString& name, const QVariant& expire,
                           int kind = 0, const QVariant& tantou = QVariant()) {
            // Each name gets a trailing blank, so lists and look-ups that show it without the
            // blank prove they trim. The tantou argument is a staff id, and kind fills
            // iSejutsuKubun.
            db.insert("RIYOUSHA", {{"iKyotenCd", cd},
                                   {"iKyotenEb", 3},
                                   {"nIDNo", id},
                                   {"cName", name + " "},
                                   {"cNameKana", QStringLiteral("カナ%1").arg(id)},
                                   {"tExpireDay", expire},
                                   {"iSejutsuKubun", kind},
                                   {"nTantou3", tantou}});
        };
        // Patient 1 has no expiry date, and an empty QVariant stores Null.
        patient(12, 1, QStringLiteral("山田 一郎"), QVariant());
        // The quote checks that a name containing ' can be searched.
        patient(12, 2, QStringLiteral("O'Brien"), QStringLiteral("2024/03/01"), 1);
        // The names 50%引 and 500引 tell a literal % apart from a LIKE wildcard: "50%" must match
        // only the first.
        patient(12, 3, QStringLiteral("50%引"), QStringLiteral("2024/02/29"));
        patient(12, 4, QStringLiteral("500引"), QStringLiteral("2024/06/01"), 0, 7);
        patient(11, 5, QStringLiteral("他拠点"), QVariant(), 0, 7);
        db.insert("STAFF", {{"iKyotenCd", 12},
                            {"iKyotenEb", 3},
                            {"nIDNo", 7},
                            {"cName", QStringLiteral("担当 七")}});
        db.insert("STAFF", {{"iKyotenCd", 12},
                            {"iKyotenEb", 3},
                            {"nIDNo", 8},
                            {"cName", QStringLiteral("担当 八")}});
    }
    testsupport::TestDatabase db;
};

// Runs 抽出 and returns column 2, the patient ids. Column 1 holds the base and is hidden unless all
// bases are shown.
QStringList searchIds(QWidget* dlg) {
    click(dlg, "but_Read");
    return column(child<ui::Spread>(dlg, "spr_1ran"), 2);
}

TEST_F(Patients, ConditionsOfTheSearch) {
    ui::MsgBoxScript boxes;
    frm患者検索 dlg;
    // iInit returns 0 on success; the later checks depend on it.
    ASSERT_EQ(dlg.iInit(0), 0);
    EXPECT_EQ(dlg.cutoffMonth(), QStringLiteral("2024/03"));
    EXPECT_EQ(child<QCheckBox>(&dlg, "chkEndKanja")->text(),
              QStringLiteral("2024/02以前に、施術の終了した利用者も表示する。"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("\u3000利用者マスター検索"));
    runModal(
        [&] { ui::showModal(&dlg); },
        [&](QWidget*) {
            auto* g = child<ui::Spread>(&dlg, "spr_1ran");
            // Patient 5 is missing too, being in another base.
            EXPECT_EQ(column(g, 2), (QStringList{"1", "2", "4"}));  // 3 ended before the cutoff
            EXPECT_TRUE(g->isColHidden(1));
            EXPECT_EQ(g->text(3, 2), QStringLiteral("O'Brien"));
            EXPECT_EQ(child<QLabel>(&dlg, "lbl_1ranInf")->text(),
                      QStringLiteral("09:30:15  抽出条件："));
            // Three entries for the two staff of the base. Index 0 means no staff condition, as
            // the cases below reset it to 0.
            EXPECT_EQ(child<QComboBox>(&dlg, "cbo_Sejutusha")->count(), 3);
            screenshot(&dlg, QStringLiteral("frm患者検索"));

            struct Case {
                const char* setting;
                std::function<void()> set;
                QStringList ids;
            };
            auto name = child<ui::TextField>(&dlg, "txt_SiboriName");
            auto ended = child<QCheckBox>(&dlg, "chkEndKanja");
            auto cbo = child<QComboBox>(&dlg, "cbo_Sejutusha");
            auto id = child<ui::NumberField>(&dlg, "in_SiboriID");
            // The settings pile up, because each case changes only its own control. The ended box
            // stays on from the first case, so patient 3 can appear later. The underscore case
            // finds nothing, which gives the single box checked after the dialog.
            const Case cases[] = {
                {"ended too", [&] { ended->setChecked(true); }, {"1", "2", "3", "4"}},
                {"name with quote", [&] { name->setText(QStringLiteral("O'B")); }, {"2"}},
                {"percent is literal", [&] { name->setText(QStringLiteral("50%")); }, {"3"}},
                {"underscore is literal", [&] { name->setText(QStringLiteral("5_0")); }, {}},
                {"acupuncture",
                 [&] {
                     // The name is cleared so that "5_0" no longer filters the treatment-kind
                     // cases.
                     name->clear();
                     // Button 2 selects kind 1, so only patient 2 is left.
                     child<QRadioButton>(&dlg, "opt_SejutsuKubun_2")->setChecked(true);
                 },
                 {"2"}},
                {"massage",
                 [&] { child<QRadioButton>(&dlg, "opt_SejutsuKubun_1")->setChecked(true); },
                 {"1", "3", "4"}},
                {"staff",
                 [&] {
                     // Staff index 1 is staff 7. Of the patients with tantou 7, only patient 4 is
                     // in this base.
                     child<QRadioButton>(&dlg, "opt_SejutsuKubun_0")->setChecked(true);
                     cbo->setCurrentIndex(1);
                 },
                 {"4"}},
                {"id",
                 [&] {
                     cbo->setCurrentIndex(0);
                     id->setValue(3);
                 },
                 {"3"}},
            };
            for (const Case& c : cases) {
                c.set();
                EXPECT_EQ(searchIds(&dlg), c.ids) << c.setting;
            }
            // Only the conditions still in force are listed. The treatment buttons are back at 0
            // and the staff combo at index 0, so they add nothing.
            EXPECT_EQ(child<QLabel>(&dlg, "lbl_1ranInf")->text(),
                      QStringLiteral("09:30:15  抽出条件： 施術終了患者表示  利用者ID=3"));
        });
    // Only the search that found no rows showed a box.
    ASSERT_EQ(boxes.shown().size(), 1u);  // the underscore search
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("該当する利用者データがありません。"));
}

// The period is tried both absent and 0. In both cases the cutoff reads 9999/12, the checkbox
// loses its month, and only patients 1 and 4 are listed. Patient 1 has no expiry and patient 4
// expires after the clock's date.
TEST_F(Patients, WithoutAnEndedPeriodOnlyCurrentTreatmentsAreListed) {
    for (const QStringList& lines :
         {QStringList{}, QStringList{QStringLiteral("終了患者施術期間=0")}}) {
        // Each dialog reads the file as rewritten just before its iInit.
        db.programFolder()->writeMassageIni(lines);
        ui::MsgBoxScript boxes;
        frm患者検索 dlg;
        ASSERT_EQ(dlg.iInit(0), 0);
        EXPECT_EQ(dlg.cutoffMonth(), QStringLiteral("9999/12"));
        EXPECT_EQ(child<QCheckBox>(&dlg, "chkEndKanja")->text(),
                  QStringLiteral("施術終了した利用者も表示"));
        runModal(
            [&] { ui::showModal(&dlg); },
            [&](QWidget*) {
                EXPECT_EQ(column(child<ui::Spread>(&dlg, "spr_1ran"), 2), (QStringList{"1", "4"}))
                    << lines.join("").toStdString();
            });
    }
}

// Enter in the staff-number field looks the number up. A known number selects that staff member
// and moves focus on. An unknown number shows a critical box, keeps focus and leaves the combo as
// it was. An empty field resets the combo to index 0.
TEST_F(Patients, TypedStaffNumberIsChecked) {
    ui::MsgBoxScript boxes;
    frm患者検索 dlg;
    ASSERT_EQ(dlg.iInit(0), 0);
    runModal([&] { ui::showModal(&dlg); },
             [&](QWidget*) {
                 auto* field = child<ui::NumberField>(&dlg, "imNum_StaffNo");
                 auto* cbo = child<QComboBox>(&dlg, "cbo_Sejutusha");
                 field->setFocus();
                 field->setValue(8);
                 pressEnter(field);
                 EXPECT_EQ(cbo->currentText(), QStringLiteral("担当 八"));
                 EXPECT_NE(QApplication::focusWidget(), field);

                 field->setFocus();
                 field->setValue(99);
                 pressEnter(field);
                 ASSERT_EQ(boxes.shown().size(), 1u);
                 EXPECT_EQ(
                     boxes.shown()[0].prompt,
                     QStringLiteral("施術者の検索に失敗しました対象の施術者が存在しません。"));
                 EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
                 EXPECT_EQ(QApplication::focusWidget(), field);
                 EXPECT_EQ(cbo->currentText(), QStringLiteral("担当 八"));

                 field->clearValue();
                 pressEnter(field);
                 EXPECT_EQ(cbo->currentIndex(), 0);
             });
}

// The picker opens the dialog through the modal hook. A double-click on row 3, which is O'Brien
// because the list is 1,2,4, picks patient 2, and iDspStart returns 0.
TEST_F(Patients, PickerHandsBackIdNameAndBase) {
    ui::MsgBoxScript boxes;
    cls患者検索 picker;
    {
        ui::ScopedModalHook hook([&](QWidget* w) {
            settle();
            emit child<ui::Spread>(w, "spr_1ran")->doubleClicked(3, 2);
            settle();
        });
        EXPECT_EQ(picker.iDspStart(), 0);
    }
    EXPECT_EQ(picker.nSeledCD(), 2);
    EXPECT_EQ(picker.csSeledName(), QStringLiteral("O'Brien"));
    // 1203 has the same form the base column shows for base 12, branch 3 (1103 for base 11).
    EXPECT_EQ(picker.iArea(), 1203);

    // The second pick starts on the patient chosen before; 戻る keeps the choice.
    int active = 0;
    {
        ui::ScopedModalHook hook([&](QWidget* w) {
            settle();
            // Row 2 holds patient 2, the earlier choice. but_Act_1 leaves without a new choice, so
            // iDspStart returns 1 and the earlier id and base stay.
            active = child<ui::Spread>(w, "spr_1ran")->activeRow();
            click(w, "but_Act_1");
        });
        EXPECT_EQ(picker.iDspStart(), 1);
    }
    EXPECT_EQ(active, 2);
    EXPECT_EQ(picker.nSeledCD(), 2);
    EXPECT_EQ(picker.iArea(), 1203);
    EXPECT_TRUE(boxes.shown().empty());
}

// When iInit fails, the dialog never opens, iDspStart returns -1 and the reason lands in CsErrStr.
TEST_F(Patients, PickerFailures) {
    ui::MsgBoxScript boxes;
    ui::ScopedModalHook hook([&](QWidget*) { ADD_FAILURE() << "the dialog must not open"; });
    db.programFolder()->writeAdodbIni(QString());
    cls患者検索 picker;
    EXPECT_EQ(picker.iDspStart(), -1);
    EXPECT_EQ(picker.CsErrStr(), QStringLiteral("iInit()でエラー\r\n接続文字列取得できません。"));

    db.programFolder()->writeAdodbIni(db.connectionString());
    // With the connection back, a non-numeric period still fails, with an error text starting
    // (13). The selection stays 0.
    db.programFolder()->writeMassageIni({QStringLiteral("終了患者施術期間=abc")});
    EXPECT_EQ(picker.iDspStart(), -1);
    EXPECT_TRUE(picker.CsErrStr().startsWith(QStringLiteral("(13)")))
        << picker.CsErrStr().toStdString();
    EXPECT_EQ(picker.nSeledCD(), 0);
}

// Patient 6 has blanks on both sides, to show that all three look-ups trim.
TEST_F(Patients, NameLookUpsTrimTheNameAndKeepToTheCurrentBase) {
    db.insert("RIYOUSHA", {{"iKyotenCd", 12},
                           {"iKyotenEb", 3},
                           {"nIDNo", 6},
                           {"cName", QStringLiteral("  花子 さん  ")}});
    ui::MsgBoxScript boxes;
    cls患者検索 picker;
    struct Case {
        int32_t id;
        int16_t status;
        QString name;
    };
    const Case cases[] = {
        {6, 0, QStringLiteral("花子 さん")},
        {1, 0, QStringLiteral("山田 一郎")},
        {5, -1, QString()},  // a patient of another base
        {99, -1, QString()},
    };
    // Every control starts as "old". A failed look-up must leave it empty, not unchanged.
    for (const Case& c : cases) {
        QLabel label(QStringLiteral("old"));
        EXPECT_EQ(picker.iSetRiyouName(c.id, &label), c.status) << c.id;
        EXPECT_EQ(label.text(), c.name) << c.id;
        QLineEdit edit(QStringLiteral("old"));
        EXPECT_EQ(picker.iSetRiyouName2(c.id, &edit), c.status) << c.id;
        EXPECT_EQ(edit.text(), c.name) << c.id;
        EXPECT_EQ(picker.csSetRiyouName_Text(c.id), c.name) << c.id;
    }
    // A patient not found returns -1 but sets no error text.
    EXPECT_EQ(picker.CsErrStr(), QString());
    // No control to write into: a trapped failure, not a crash.
    EXPECT_EQ(picker.iSetRiyouName(6, nullptr), -1);
    EXPECT_TRUE(picker.CsErrStr().startsWith(QStringLiteral("(91)")))
        << picker.CsErrStr().toStdString();
    EXPECT_EQ(picker.iSetRiyouName2(6, nullptr), -1);
    EXPECT_TRUE(boxes.shown().empty());
}

// With the all-bases flag the base column is shown. Staff 7's patients come from both bases 12 and
// 11, and column 1 tells them apart.
TEST_F(Patients, AllBasesWithAPractitionerListsEveryBase) {
    gnAllKyotenFlg = 1;
    ui::MsgBoxScript boxes;
    frm患者検索 dlg;
    ASSERT_EQ(dlg.iInit(0), 0);
    runModal([&] { ui::showModal(&dlg); },
             [&](QWidget*) {
                 auto* g = child<ui::Spread>(&dlg, "spr_1ran");
                 EXPECT_FALSE(g->isColHidden(1));
                 child<QComboBox>(&dlg, "cbo_Sejutusha")->setCurrentIndex(1);
                 EXPECT_EQ(searchIds(&dlg), (QStringList{"4", "5"}));
                 EXPECT_EQ(column(g, 1), (QStringList{"1203", "1103"}));
             });
}

}  // namespace
