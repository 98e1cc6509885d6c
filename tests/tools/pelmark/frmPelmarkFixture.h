/*
 * Gives each test a fresh database and a window that is created only when first asked for. SetUp
 * sets the application title and the global base codes to 1/2, writes the massage ini, and inserts
 * forms, patients and patient-sub rows through the form, patient and sub helpers, which tests can
 * also call for extra rows before extracting. The window() helper builds and shows the window once
 * per test and counts unload-handler calls in unloads. The grid helpers read the spread by 1-based
 * row, with row 0 holding headers.
 */
#pragma once
// The reassignment window on a small database of the current base 1/2: forms of the older
// revisions with their 2024 successors, and patients that each meet or miss one rule of
// the extraction.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "foundation/globals.h"
#include "platform/ui/inputs.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/spread.h"
#include "test_database.h"
#include "tools/pelmark/frmPelmark.h"
#include "window_test.h"

namespace pelmarktest {

using testsupport::child;
using testsupport::settle;

class PelmarkWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ui::setAppTitle(QStringLiteral("Pelmark"));
        gKyotenCd = 1;
        gKyotenEb = 2;
        // The ini is written before the window exists, since window() only creates it on first
        // use.
        db.programFolder()->writeMassageIni({QStringLiteral("終了患者施術期間=3")});

        // Massage main-application forms (the picker's preset lists them).
        form(10, "H22@MAS_A.wfd", "旧A");
        form(11, "R06@MAS_A.wfd", "新A（旧版）");
        // Forms 11 and 12 share a file; the higher id, 12, is the one proposed for patient 1.
        form(12, "R06@MAS_A.wfd", "新A");                  // same name, higher id: the proposal
        form(13, "R06@MAS_A.wfd", "新A（印刷種別1）", 1);  // higher still, but not print type 0
        form(20, "R02@MAS_B.wfd", "旧B");
        form(21, "R06@MAS_B.wfd", "新B");
        form(30, "MAS_C.wfd", "旧C");  // no prefix at all
        form(31, "R06@MAS_C.wfd", "新C");
        form(40, "H22@MAS_D.wfd", "旧D");  // no successor
        form(50, "R06@MAS_E.wfd", "新E");  // already a 2024 form
        form(60, "H22@MAS_F.wfd", "旧F（印刷種別1）", 1);
        // Forms 70 and 71 have hokenType 2, the aid forms used by AidApplicationWorksOnTheAidForm.
        form(70, "H22@AID_X.wfd", "旧助成X", 0, 2);
        form(71, "R06@AID_X.wfd", "新助成X", 0, 2);

        // id, name, kana, kind, care level, end date, iPtype, iPtype2 (base 1/2 unless noted)
        patient(1, "山田 一郎", "ヤマダ", 0, 2, {}, 10);
        patient(2, "care level Null", "ア", 0, {}, {}, 10);
        patient(3, "care level 1", "イ", 0, 1, {}, 10);
        patient(4, "鍼灸 次郎", "ウ", 1, 0, {}, 20);
        patient(5, "終了 花子", "エ", 0, 0, QStringLiteral("2024/03/31"), 20);
        patient(6, "後継なし", "オ", 0, 0, {}, 40);
        patient(7, "令和6済", "カ", 0, 0, {}, 50);
        patient(8, "書式なし", "キ", 0, 0, {}, {});
        patient(9, "接頭辞なし", "ク", 0, 0, {}, 30);
        // Patient 10 belongs to base 1/3, so it never shows for the current base 1/2.
        patient(10, "他拠点", "ケ", 0, 0, {}, 10, {}, 3);
        patient(0, "id 0", "コ", 0, 0, {}, 10);
        patient(-4, "負のid", "サ", 0, 0, {}, 10);
        patient(11, "印刷種別1", "シ", 0, 0, {}, 60);
        // Patients 12 and 13 carry form 70 in iPtype2; only 12 has a sub row with an aid
        // application.
        patient(12, "助成 あり", "ス", 0, 1, {}, 10, 70);
        patient(13, "助成 副行なし", "セ", 0, 0, {}, 40, 70);
        patient(14, "O'Brien", "オブライエン", 0, 0, {}, 40);
        patient(15, "100%達成", "タ", 0, 0, {}, 40);
        patient(16, "1000達成", "チ", 0, 0, {}, 40);

        // Sub rows give insurance codes 1, 5 and 6 and aid flags; patients without one show an
        // empty insurance column.
        sub(1, 1);
        sub(6, 5);
        sub(9, 6);
        sub(12, 2, 1);
        sub(4, 3, 1);
        sub(5, 1, 1);
    }

    // The display name is stored with two trailing spaces, yet the grid shows it without them;
    // forms are stored under base 0/0 with state 13 and not deleted.
    void form(int id, const char* file, const char* disp, int printType = 0, int hokenType = 1) {
        db.insert("SHINSEISYO", {{"iKyotenCd", 0},
                                 {"iKyotenEb", 0},
                                 {"nIDNo", id},
                                 {"cFileName", QString::fromUtf8(file)},
                                 {"cDispName", QString::fromUtf8(disp) + QStringLiteral("  ")},
                                 {"iSejutsuKubun", 0},
                                 {"iHokenType", hokenType},
                                 {"iStateNo", 13},
                                 {"iDelFlg", 0},
                                 {"iPrintType", printType}});
    }
    // Care level, end date and both form ids are QVariant, so {} stores Null; eb defaults to 2,
    // the current base.
    void patient(int id, const char* name, const char* kana, int kind, const QVariant& kaigo,
                 const QVariant& expire, const QVariant& ptype, const QVariant& ptype2 = QVariant(),
                 int eb = 2) {
        db.insert("RIYOUSHA", {{"iKyotenCd", 1},
                               {"iKyotenEb", eb},
                               {"nIDNo", id},
                               {"cName", QString::fromUtf8(name)},
                               {"cNameKana", QString::fromUtf8(kana)},
                               {"iSejutsuKubun", kind},
                               {"iKaigoLv", kaigo},
                               {"tExpireDay", expire},
                               {"iPtype", ptype},
                               {"iPtype2", ptype2}});
    }
    // josei 1 marks an aid application; the default 0 does not.
    void sub(int id, int hoken, const QVariant& josei = 0) {
        db.insert("RIYOUSHA_SUB", {{"iKyotenCd", 1},
                                   {"iKyotenEb", 2},
                                   {"nIDNo", id},
                                   {"iRiyouHokenKbn", hoken},
                                   {"iRiyouJoseiUmu", josei}});
    }
    // Reads a patient's form id from the named column (iPtype by default) for base 1/2; the column
    // name is spliced into the SQL text while the id is bound.
    QVariant ptype(int id, const char* column = "iPtype") {
        return db.queryValue(
            QStringLiteral("SELECT %1 FROM RIYOUSHA WHERE iKyotenCd=1 AND iKyotenEb=2 AND nIDNo=?")
                .arg(QString::fromUtf8(column)),
            {id});
    }

    // The window, shown (its load step runs on the first show).
    frmPelmark& window() {
        // Built only once per test, so every later helper call works on the same window and the
        // same unload count.
        if (!form_) {
            form_ = std::make_unique<frmPelmark>();
            // Each unload of the window increments unloads, which ClosingByAnyMeansUnloads counts.
            form_->setUnloadHandler([this] { ++unloads; });
            form_->show();
            // Pending events are processed so the load step that runs on the first show has
            // finished before tests touch the window.
            settle();
        }
        return *form_;
    }
    ui::Spread* grid() { return child<ui::Spread>(&window(), "grdData"); }
    void click(const char* name) {
        // settle after the click lets the button's handler and any boxes it raises finish before
        // checks run.
        child<QPushButton>(&window(), name)->click();
        settle();
    }
    void extract() { click("but_Read"); }
    QStringList column(int col) {
        QStringList out;
        // Rows start at 1, since row 0 holds the headers.
        for (int r = 1; r <= grid()->maxRows(); ++r) out << grid()->text(col, r);
        return out;
    }
    // The grid row of patient `id` (0 when not listed).
    int rowOf(int id) {
        // The first row whose id column matches is returned, from a scan of rows 1 to maxRows.
        for (int r = 1; r <= grid()->maxRows(); ++r)
            if (grid()->text(frmPelmark::colRiyoushaId, r) == QString::number(id)) return r;
        return 0;
    }
    QString countLabel() { return child<QLabel>(&window(), "lblRecordCnt")->text(); }

    testsupport::TestDatabase db;
    std::unique_ptr<frmPelmark> form_;
    int unloads = 0;
};

using testsupport::runModal;

// In an application-form or patient picker: takes the list row whose id column reads `id`.
inline bool chooseInPicker(QWidget* picker, int idCol, int id) {
    // Returns false when the picker has no spr_1ran grid or no row with the id; otherwise a
    // double-click on column 2 of that row chooses it.
    auto* g = picker->findChild<ui::Spread*>(QStringLiteral("spr_1ran"));
    if (!g) return false;
    for (int r = 1; r <= g->maxRows(); ++r) {
        if (g->text(idCol, r) == QString::number(id)) {
            emit g->doubleClicked(2, r);
            settle();
            return true;
        }
    }
    return false;
}

}  // namespace pelmarktest
