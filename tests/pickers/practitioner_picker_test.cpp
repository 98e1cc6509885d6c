// The practitioner search dialog, its picker class and the staff check.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "foundation/globals.h"
#include "picker_test_support.h"
#include "pickers/PractitionerPicker.h"
#include "pickers/PractitionerSearchDialog.h"
#include "platform/ui/inputs.h"
#include "platform/ui/msgbox.h"
#include "test_database.h"

using namespace pickertest;

namespace {

// Base 1, branch 2. The staff include iChusiFlg values 0, Null, 1 and 2, an id of -1, two names
// for the % case, and one member in base 9/9. SOUDAN_TANTOU ties consultant 0 to staff 11 and
// consultant 7 to staff 10 and 15.
class Practitioners : public ::testing::Test {
protected:
    void SetUp() override {
        gKyotenCd = 1;
        gKyotenEb = 2;
        auto staff = [&](int cd, int eb, int id, const QString& name, const QString& kana,
                         const QVariant& chusi) {
            // Two trailing blanks on each name, so results showing them without the blanks prove
            // trimming.
            db.insert("STAFF", {{"iKyotenCd", cd},
                                {"iKyotenEb", eb},
                                {"nIDNo", id},
                                {"cName", name + "  "},
                                {"cNameKana", kana},
                                {"iChusiFlg", chusi}});
        };
        staff(1, 2, 10, QStringLiteral("山田 太郎"), QStringLiteral("ヤマダ"), 0);
        staff(1, 2, 11, QStringLiteral("O'Brien"), QStringLiteral("オブライエン"), QVariant());
        staff(1, 2, 12, QStringLiteral("退職 花子"), QStringLiteral("タイショク"), 1);
        staff(1, 2, 13, QStringLiteral("休職 次郎"), QStringLiteral("キュウショク"), 2);
        staff(1, 2, 14, QStringLiteral("割引50%"), QStringLiteral("ワリビキ"), 0);
        staff(1, 2, 15, QStringLiteral("割引500"), QStringLiteral("ワリビキ"), 0);
        // Id -1 sorts first in every unrestricted list below.
        staff(1, 2, -1, QStringLiteral("仮"), QStringLiteral("カリ"), 0);
        staff(9, 9, 20, QStringLiteral("他拠点"), QStringLiteral("タキョテン"), 0);
        db.insert("SOUDAN_TANTOU",
                  {{"nIDNo", 0}, {"iStaffKyotenCd", 1}, {"iStaffKyotenEb", 2}, {"nStaffIDNo", 11}});
        db.insert("SOUDAN_TANTOU",
                  {{"nIDNo", 7}, {"iStaffKyotenCd", 1}, {"iStaffKyotenEb", 2}, {"nStaffIDNo", 10}});
        db.insert("SOUDAN_TANTOU",
                  {{"nIDNo", 7}, {"iStaffKyotenCd", 1}, {"iStaffKyotenEb", 2}, {"nStaffIDNo", 15}});
    }
    testsupport::TestDatabase db;
};

// iChkStaff returns 0 and the trimmed name for staff it accepts. It returns 1 with a reason in
// CsErrStr and an empty name for staff it refuses. iChusiFlg 1 is refused only while kanriEnd is
// 0; any nonzero kanriEnd tried (1 or 5) accepts it. Null and 2 are accepted. The check never sets
// nSeledCD.
TEST_F(Practitioners, StaffCheckAcceptsOrRefuses) {
    struct Case {
        int32_t id;
        int16_t kanriEnd;
        int16_t status;
        QString name;
        QString reason;
    };
    const Case cases[] = {
        {10, 0, 0, QStringLiteral("山田 太郎"), QString()},
        {11, 0, 0, QStringLiteral("O'Brien"), QString()},    // iChusiFlg Null
        {13, 0, 0, QStringLiteral("休職 次郎"), QString()},  // iChusiFlg 2
        {12, 0, 1, QString(), QStringLiteral("管理対象から外れています。")},
        {12, 1, 0, QStringLiteral("退職 花子"), QString()},
        {12, 5, 0, QStringLiteral("退職 花子"), QString()},
        {20, 0, 1, QString(), QStringLiteral("対象の施術者が存在しません。")},  // other base
        {99, 0, 1, QString(), QStringLiteral("対象の施術者が存在しません。")},
    };
    ui::MsgBoxScript boxes;
    for (const Case& c : cases) {
        // A new object per case, so no name or reason carries over.
        cls施術者検索 check;
        EXPECT_EQ(check.iChkStaff(c.id, c.kanriEnd), c.status) << c.id;
        EXPECT_EQ(check.csSeledName(), c.name) << c.id;
        EXPECT_EQ(check.CsErrStr(), c.reason) << c.id;
        EXPECT_EQ(check.nSeledCD(), 0);
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// Unlike a refusal, a database failure returns 1, shows its own critical box and leaves CsErrStr
// empty.
TEST_F(Practitioners, StaffCheckWithoutDatabaseShowsItsBoxAndKeepsTheErrorText) {
    db.programFolder()->writeAdodbIni(QString());
    ui::MsgBoxScript boxes;
    cls施術者検索 check;
    EXPECT_EQ(check.iChkStaff(10), 1);
    EXPECT_EQ(check.CsErrStr(), QString());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              QStringLiteral("iChkStaff でエラー\r\n接続文字列取得できません。"));
    EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
}

// Runs a search in the dialog with these conditions and returns the listed ids.
QStringList search(QWidget* dlg, const QString& name, const QString& kana, bool ended, qint64 id) {
    child<ui::TextField>(dlg, "txt_SiboriName")->setText(name);
    child<ui::TextField>(dlg, "txt_SiboriKana")->setText(kana);
    child<QCheckBox>(dlg, "chkEndSejutsuha")->setChecked(ended);
    child<ui::NumberField>(dlg, "in_SiboriID")->setValue(id);
    click(dlg, "but_Read");
    // Column 1 holds the staff ids here, while the patient list keeps them in column 2.
    return column(child<ui::Spread>(dlg, "spr_1ran"), 1);
}

TEST_F(Practitioners, SearchConditions) {
    struct Case {
        QString name;
        QString kana;
        bool ended;
        qint64 id;
        QStringList ids;
    };
    // Without the ended box, staff 12 (flag 1) and 13 (flag 2) are hidden, though iChkStaff
    // accepts 13. Kana is a prefix match: ワリ finds 14 and 15. An id search finds 12 only with the
    // ended box on. Staff 20 of another base is never found.
    const Case cases[] = {
        {QString(), QString(), false, 0, {"-1", "10", "11", "14", "15"}},
        {QString(), QString(), true, 0, {"-1", "10", "11", "12", "13", "14", "15"}},
        {QStringLiteral("O'B"), QString(), false, 0, {"11"}},
        {QStringLiteral("50%"), QString(), false, 0, {"14"}},  // % is a character, not a wildcard
        {QStringLiteral("割引5_0"), QString(), false, 0, {}},
        {QString(), QStringLiteral("ワリ"), false, 0, {"14", "15"}},
        {QString(), QString(), true, 12, {"12"}},
        {QString(), QString(), false, 20, {}},  // another base
    };
    ui::MsgBoxScript boxes;
    frm施術者検索 dlg;
    ASSERT_EQ(dlg.iInit(0), 0);
    runModal([&] { ui::showModal(&dlg); },
             [&](QWidget*) {
                 screenshot(&dlg, QStringLiteral("frm施術者検索"));
                 for (const Case& c : cases) {
                     // The box list is cleared per case, so an empty result must show exactly one
                     // box of its own.
                     boxes.clear();
                     EXPECT_EQ(search(&dlg, c.name, c.kana, c.ended, c.id), c.ids)
                         << c.name.toStdString() << c.id;
                     if (c.ids.isEmpty()) {
                         ASSERT_EQ(boxes.shown().size(), 1u);
                         EXPECT_EQ(boxes.shown()[0].prompt,
                                   QStringLiteral("該当する施術者データがありません。"));
                     }
                 }
                 // Texts lose their trailing blanks in the fields after a search.
                 search(&dlg, QStringLiteral("山田 "), QString(), false, 0);
                 // The trailing blank is gone from the field itself, not only from the search.
                 EXPECT_EQ(child<ui::TextField>(&dlg, "txt_SiboriName")->text(),
                           QStringLiteral("山田"));
             });
}

TEST_F(Practitioners, ConsultantRestrictionAndAllBases) {
    ui::MsgBoxScript boxes;
    {
        frm施術者検索 dlg;
        // The third argument restricts the list to one consultant's staff: 7 gives 10 and 15.
        ASSERT_EQ(dlg.iInit(0, 0, 7), 0);
        runModal([&] { ui::showModal(&dlg); },
                 [&](QWidget*) {
                     EXPECT_EQ(column(child<ui::Spread>(&dlg, "spr_1ran"), 1),
                               (QStringList{"10", "15"}));
                 });
    }
    {
        frm施術者検索 dlg;
        // Staff 11 alone shows that 0 restricts like any other consultant. An iInit with one
        // argument, as below, lists every member.
        ASSERT_EQ(dlg.iInit(0, 0, 0), 0);  // consultant 0 is a restriction too
        runModal([&] { ui::showModal(&dlg); },
                 [&](QWidget*) {
                     EXPECT_EQ(column(child<ui::Spread>(&dlg, "spr_1ran"), 1), (QStringList{"11"}));
                 });
    }
    // The all-bases flag adds staff 20 from base 9/9.
    gnAllKyotenFlg = 1;
    {
        frm施術者検索 dlg;
        ASSERT_EQ(dlg.iInit(0), 0);
        runModal([&] { ui::showModal(&dlg); },
                 [&](QWidget*) {
                     EXPECT_EQ(column(child<ui::Spread>(&dlg, "spr_1ran"), 1),
                               (QStringList{"-1", "10", "11", "14", "15", "20"}));
                 });
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Practitioners, PickerHandsBackTheChoiceAndKeepsItWhenLeft) {
    ui::MsgBoxScript boxes;
    cls施術者検索 picker;
    // A choice made before the dialog opens decides the row it starts on.
    picker.setNSeledCD(14);
    int activeRow = -1;
    bool ended = false;
    {
        ui::ScopedModalHook hook([&](QWidget* w) {
            settle();
            auto* g = child<ui::Spread>(w, "spr_1ran");
            activeRow = g->activeRow();
            ended = child<QCheckBox>(w, "chkEndSejutsuha")->isChecked();
            click(w, "but_Act_0");
        });
        // Argument 1 opens with the ended box checked. but_Act_0 confirms the row, and iDspStart
        // returns 0.
        EXPECT_EQ(picker.iDspStart(1), 0);
    }
    EXPECT_TRUE(ended);
    // With ended staff shown, staff 14 is the sixth row: -1, 10, 11, 12, 13, 14.
    EXPECT_EQ(activeRow, 6);  // -1 10 11 12 13 14
    EXPECT_EQ(picker.nSeledCD(), 14);
    EXPECT_EQ(picker.csSeledName(), QStringLiteral("割引50%"));

    // Esc, F12 and the close box leave without a choice.
    for (int way = 0; way < 3; ++way) {
        ui::ScopedModalHook hook([&](QWidget* w) {
            settle();
            if (way == 0)
                pressKey(child<QWidget>(w, "in_SiboriID"), Qt::Key_Escape, QStringLiteral("\x1b"));
            else if (way == 1)
                pressKey(child<QWidget>(w, "in_SiboriID"), Qt::Key_F12);
            else
                w->close();
            EXPECT_FALSE(w->isVisible()) << way;
        });
        // Each way of leaving returns 1 and keeps the earlier choice and name.
        EXPECT_EQ(picker.iDspStart(), 1) << way;
        EXPECT_EQ(picker.nSeledCD(), 14);
        EXPECT_EQ(picker.csSeledName(), QStringLiteral("割引50%"));
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// In base 5 there is no staff row. Opening the picker shows the patient-data box and then the
// empty-result box before anyone clicks. 戻る then returns 1.
TEST_F(Practitioners, BaseWithoutStaffWarnsBeforeTheFirstSearch) {
    gKyotenCd = 5;
    ui::MsgBoxScript boxes;
    cls施術者検索 picker;
    ui::ScopedModalHook hook([&](QWidget* w) {
        settle();
        click(w, "but_Act_1");
    });
    EXPECT_EQ(picker.iDspStart(), 1);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("該当する患者データがありません。"));
    EXPECT_EQ(boxes.shown()[1].prompt, QStringLiteral("該当する施術者データがありません。"));
}

}  // namespace
