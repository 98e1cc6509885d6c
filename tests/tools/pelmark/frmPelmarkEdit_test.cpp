// The reassignment window after an extraction: ticks, per-row and bulk form choice, the
// condition pickers, 更新 and the hidden menu button.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include "frmPelmarkFixture.h"
#include "pickers/ApplicationFormSearchDialog.h"
#include "pickers/PatientSearchDialog.h"
#include "platform/sys/program.h"
#include "state_reset.h"
#include "tools/pelmark/PelmarkBulkDialog.h"

using namespace pelmarktest;

namespace {

// The look of a picker's controls: font and colours of each, by name.
QStringList looks(QWidget* dialog) {
    // The first entry is the dialog's own window colour; then each child widget found by
    // findChildren adds one entry with its object name, font string, window colour and button
    // colour. Two lists compare equal only when the children come in the same order with the same
    // look.
    QStringList out{dialog->palette().color(QPalette::Window).name()};
    for (QWidget* c : dialog->findChildren<QWidget*>())
        out << c->objectName() + QLatin1Char(' ') + c->font().toString() + QLatin1Char(' ') +
                   c->palette().color(QPalette::Window).name() + QLatin1Char(' ') +
                   c->palette().color(QPalette::Button).name();
    return out;
}

// The look of the application-form picker when nothing styles it from outside.
QStringList standaloneFormPickerLooks() {
    // Built on its own with no parent, so no styling of the reassignment window can reach it; this
    // is the reference look that the pickers opened from the window are compared against. The
    // result of iInit is discarded.
    frm申請書検索 picker;
    (void)picker.iInit(-1, 0, 1);
    picker.show();
    // Lets the show take effect before the fonts and colours are read, so the list holds the look
    // the widgets have once they are on screen.
    QCoreApplication::processEvents();
    const QStringList out = looks(&picker);
    picker.hide();
    return out;
}

// Each test starts from one finished extraction, so the grid already holds ten rows with proposals
// before the test touches anything.
class PelmarkEdit : public PelmarkWindow {
protected:
    // Extraction in the start state: patients 1 (→12) and 9 (→31) are proposed and ticked;
    // 6, 7, 8, 11, 13, 14, 15, 16 are not.
    void SetUp() override {
        PelmarkWindow::SetUp();
        // The extraction runs under a silent script so that any box it shows cannot block the
        // test.
        ui::MsgBoxScript quiet;
        extract();
        ASSERT_EQ(grid()->maxRows(), 10);
    }
    // One entry per grid row, "1" for ticked and "0" for not, in grid order.
    QStringList ticks() { return column(frmPelmark::colSelect); }
    void tick(int id, bool on) {
        // Writes the cell directly. rowOf turns a patient id into its grid row, so tests stay
        // valid whatever order the extraction returns.
        grid()->setText(frmPelmark::colSelect, rowOf(id), on ? "1" : "0");
    }
};

// --- select all / none ----------------------------------------------------------------------

TEST_F(PelmarkEdit, SelectAllAndNoneSetEveryRow) {
    ui::MsgBoxScript boxes;
    // cmdSelAll_0 ticks every row and cmdSelAll_1 clears every tick; neither shows a box.
    click("cmdSelAll_0");
    EXPECT_EQ(ticks(), QStringList(10, "1"));
    click("cmdSelAll_1");
    EXPECT_EQ(ticks(), QStringList(10, "0"));
    EXPECT_TRUE(boxes.shown().empty());
}

// --- 更新 -------------------------------------------------------------------------------------

TEST_F(PelmarkEdit, UpdateWritesTickedRowsWithANewFormAndEmptiesTheGrid) {
    // Row 6 has no proposal (its new-form column is "0"), so ticking it must not add a write: the
    // closing box still reports 2.
    tick(6, true);  // ticked, but no new form: left alone
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);
    click("btnRegist");
    // The first box is the Yes/No question and the second is the closing report.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              QStringLiteral("選択データの申請書付替え更新を行います。よろしいですか？"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("データ更新"));
    EXPECT_EQ(boxes.shown()[0].style, ui::vbYesNo | ui::vbQuestion);
    EXPECT_EQ(boxes.shown()[1].prompt, QStringLiteral("2 件のデータを更新しました。"));
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("データ更新終了"));
    EXPECT_EQ(boxes.shown()[1].icon(), ui::vbInformation);

    EXPECT_EQ(ptype(1).toInt(), 12);
    EXPECT_EQ(ptype(9).toInt(), 31);
    // Row 6 keeps form 40 because it was ticked with no new form.
    EXPECT_EQ(ptype(6).toInt(), 40);
    // A patient with iKyotenEb 3 that is on form 10 keeps it. The write touches only the extracted
    // rows, not every patient on the old form.
    EXPECT_EQ(db.queryValue("SELECT iPtype FROM RIYOUSHA WHERE iKyotenEb=3 AND nIDNo=10").toInt(),
              10);
    // A main-application pass writes iPtype only and leaves iPtype2 null.
    EXPECT_TRUE(ptype(1, "iPtype2").isNull());
    // After a pass with no failure, the grid is emptied, while the count label still shows the
    // extraction's count.
    EXPECT_EQ(grid()->maxRows(), 0);
    EXPECT_EQ(countLabel(), QStringLiteral("10"));  // the label keeps the extraction's count
}

TEST_F(PelmarkEdit, NothingToWriteWarns) {
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"nothing ticked", [&] { click("cmdSelAll_1"); }},
        {"only rows without a new form ticked",
         [&] {
             click("cmdSelAll_1");
             tick(6, true);
             tick(8, true);
         }},
    };
    // The cases run one after another on the same window; each set step first clears every tick,
    // so the second case does not inherit the first's ticks.
    for (const Case& c : cases) {
        c.set();
        ui::MsgBoxScript boxes;
        click("btnRegist");
        ASSERT_EQ(boxes.shown().size(), 1u) << c.what;
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("更新対象のデータが選択されていません"))
            << c.what;
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("データ未選択")) << c.what;
        EXPECT_EQ(boxes.shown()[0].icon(), ui::vbExclamation) << c.what;
    }
    // Neither case wrote anything, so patient 1 is still on its old form.
    EXPECT_EQ(ptype(1).toInt(), 10);
}

TEST_F(PelmarkEdit, AnsweringNoChangesNothingAndOpensNoConnection) {
    // Without the ini file, any connection attempt would show a box. A single box therefore proves
    // that answering No returns before connecting.
    QFile::remove(db.folder() +
                  QStringLiteral("/adodb.ini"));  // a connection attempt would show a box
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbNo);
    click("btnRegist");
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(grid()->maxRows(), 10);
}

TEST_F(PelmarkEdit, ConnectionFailureWritesNothing) {
    // With the ini file gone the connection fails after the Yes. The critical box names the
    // handler and the missing ini, and the grid is kept.
    QFile::remove(db.folder() + QStringLiteral("/adodb.ini"));
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);
    click("btnRegist");
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[1].prompt.startsWith(
        QStringLiteral("btnRegist_Click() でエラー\r\n指定されたIni（")));
    EXPECT_EQ(boxes.shown()[1].icon(), ui::vbCritical);
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Pelmark"));
    EXPECT_EQ(grid()->maxRows(), 10);
}

TEST_F(PelmarkEdit, PartialFailureReportsBothCountsAndKeepsTheGrid) {
    // RAISE(ABORT) in SQLite undoes only the failing statement and leaves the transaction open, so
    // the other rows of the batch can still commit.
    db.exec(
        "CREATE TRIGGER refuse9 BEFORE UPDATE OF iPtype ON RIYOUSHA WHEN NEW.nIDNo = 9 "
        "BEGIN SELECT RAISE(ABORT, 'row 9 is locked'); END;");
    // Giving row 6 a form and ticking it makes three rows to write: 1, 9 and 6. This gives "3 … 1
    // failed".
    grid()->setText(frmPelmark::colNewNo, rowOf(6), "21");  // a third row
    tick(6, true);
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);
    click("btnRegist");
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].prompt,
              QStringLiteral("3 件のデータを更新しましたが、\rそのうち1 件の更新が失敗しました。"));
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("データ更新終了（一部失敗）"));
    EXPECT_EQ(boxes.shown()[1].icon(), ui::vbInformation);
    EXPECT_TRUE(window().sErrMsg().contains(QStringLiteral("row 9 is locked")))
        << window().sErrMsg().toStdString();
    // Rows written before the failure are kept, and the pass carries on after the failing row.
    EXPECT_EQ(ptype(1).toInt(), 12);  // written before the failure, and kept
    EXPECT_EQ(ptype(9).toInt(), 30);
    EXPECT_EQ(ptype(6).toInt(), 21);  // the pass went on
    // After a partial failure, the grid keeps its ticks and proposals so that a second 更新 can send
    // the rows again.
    EXPECT_EQ(grid()->maxRows(), 10);
    EXPECT_EQ(grid()->text(frmPelmark::colSelect, rowOf(1)), QStringLiteral("1"));
    EXPECT_EQ(grid()->text(frmPelmark::colNewNo, rowOf(1)), QStringLiteral("12"));
}

TEST_F(PelmarkEdit, UpdateWritesTheApplicationTheRowsWereExtractedWith) {
    ui::MsgBoxScript boxes;
    // optShinseiKBN_1 selects the aid application; with it the extraction returns only patient 12.
    child<QRadioButton>(&window(), "optShinseiKBN_1")->setChecked(true);
    extract();
    ASSERT_EQ(column(frmPelmark::colRiyoushaId), QStringList{"12"});
    // The user turns the option back before 更新: the rows still are aid-application rows.
    child<QRadioButton>(&window(), "optShinseiKBN_0")->setChecked(true);
    boxes.answer(ui::vbYes);
    click("btnRegist");
    EXPECT_EQ(boxes.shown().back().prompt, QStringLiteral("1 件のデータを更新しました。"));
    // Because the rows were extracted as aid-application rows, the form goes to iPtype2 (71) and
    // iPtype stays 10, even though the option was switched back.
    EXPECT_EQ(ptype(12, "iPtype2").toInt(), 71);
    EXPECT_EQ(ptype(12).toInt(), 10);
}

TEST_F(PelmarkEdit, AFormIdAbove32767StopsUpdateBeforeAnythingIsWritten) {
    // Proposals come straight from the table; the window keeps form ids in 16 bits.
    grid()->setText(frmPelmark::colNewNo, rowOf(14), "40000");
    ui::MsgBoxScript boxes;
    click("btnRegist");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              QStringLiteral("btnRegist_Click() でエラー\r\n6\r\nオーバーフローしました。"));
    EXPECT_EQ(boxes.shown()[0].icon(), 0);
    // The conversion fails before any row is written, so patient 1 keeps form 10.
    EXPECT_EQ(ptype(1).toInt(), 10);
}

// --- per-row picker -----------------------------------------------------------------------------

TEST_F(PelmarkEdit, RowPickerSetsTheRowsNewFormAndTicksIt) {
    ui::MsgBoxScript boxes;
    const int r = rowOf(6);
    int presetsChecked = 0;
    // runModal calls the first function to open the modal window, then hands each modal window
    // that appears to the second.
    runModal(
        [&] { emit grid()->buttonClicked(frmPelmark::colSearch, r); },
        [&](QWidget* w) {
            ASSERT_NE(dynamic_cast<frm申請書検索*>(w), nullptr);
            // The picker opens preset from the row: the massage option and the main-application
            // option are checked.
            EXPECT_TRUE(child<QRadioButton>(w, "opt_SejutsuKubun_1")->isChecked());  // massage
            EXPECT_TRUE(
                child<QRadioButton>(w, "opt_ShinseiKubun_1")->isChecked());  // main application
            ++presetsChecked;
            EXPECT_TRUE(chooseInPicker(w, 1, 31));
        });
    EXPECT_EQ(presetsChecked, 1);
    EXPECT_EQ(grid()->text(frmPelmark::colNewName, r), QStringLiteral("新C"));
    EXPECT_EQ(grid()->text(frmPelmark::colNewNo, r), QStringLiteral("31"));
    // Choosing a form in the row picker fills the new name and number and also ticks the row.
    EXPECT_EQ(grid()->text(frmPelmark::colSelect, r), QStringLiteral("1"));

    // Leaving the picker without a choice changes nothing; other columns do not react.
    runModal([&] { emit grid()->buttonClicked(frmPelmark::colSearch, r); },
             [](QWidget* w) { w->close(); });
    // A click in the check column opens no picker; the handler reacts only to the search column.
    runModal([&] { emit grid()->buttonClicked(frmPelmark::colSelect, rowOf(8)); },
             [](QWidget*) { ADD_FAILURE() << "no picker for the check column"; });
    EXPECT_EQ(grid()->text(frmPelmark::colNewNo, r), QStringLiteral("31"));
    EXPECT_EQ(grid()->text(frmPelmark::colNewNo, rowOf(8)), QStringLiteral("0"));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PelmarkEdit, PickersKeepTheirOwnLook) {
    // The window's fonts and colours are its own: the pickers it opens look as they do
    // anywhere else.
    const QStringList expected = standaloneFormPickerLooks();
    ui::MsgBoxScript boxes;
    QStringList seen;
    runModal([&] { emit grid()->buttonClicked(frmPelmark::colSearch, rowOf(6)); },
             [&](QWidget* w) { seen = looks(w); });
    EXPECT_EQ(seen.join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());
}

TEST_F(PelmarkEdit, RowPickerTakesFormIdsUpTo32767Only) {
    // These two forms sit on either side of the 16-bit limit.
    form(32767, "R06@MAS_MAX.wfd", "上限");
    form(32768, "R06@MAS_OVER.wfd", "上限超え");
    const int r = rowOf(6);
    ui::MsgBoxScript boxes;
    runModal([&] { emit grid()->buttonClicked(frmPelmark::colSearch, r); },
             [&](QWidget* w) { EXPECT_TRUE(chooseInPicker(w, 1, 32768)); });
    // Choosing id 32768 gives one warning box naming the id, and leaves the row's number and tick
    // unchanged.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(QStringLiteral("32768")));
    EXPECT_EQ(boxes.shown()[0].icon(), ui::vbExclamation);
    EXPECT_EQ(grid()->text(frmPelmark::colNewNo, r), QStringLiteral("0"));
    EXPECT_EQ(grid()->text(frmPelmark::colSelect, r), QStringLiteral("0"));

    runModal([&] { emit grid()->buttonClicked(frmPelmark::colSearch, r); },
             [&](QWidget* w) { EXPECT_TRUE(chooseInPicker(w, 1, 32767)); });
    EXPECT_EQ(grid()->text(frmPelmark::colNewNo, r), QStringLiteral("32767"));
    boxes.answer(ui::vbYes);
    click("btnRegist");
    // Three rows are written: 1 and 9 from the extraction, plus row 6 with form 32767.
    EXPECT_EQ(boxes.shown().back().prompt, QStringLiteral("3 件のデータを更新しました。"));
    EXPECT_EQ(ptype(6).toInt(), 32767);
}

// --- 一括置換
// ---------------------------------------------------------------------------------------

TEST_F(PelmarkEdit, BulkReplacementGivesEveryTickedRowTheChosenForm) {
    ui::MsgBoxScript boxes;
    // The window colour of the standalone picker. Below, the picker opened through the bulk dialog
    // must still show it instead of the dialog's white.
    const QColor pickerWindowColour = QColor(standaloneFormPickerLooks().first());
    // With the window at the corner, the centring check shows that the dialog is centred on the
    // screen, not on the window.
    window().move(0, 0);
    // The bulk dialog takes its presets from the window's options; with massage selected it
    // receives pSejyutuKubun 1.
    child<QRadioButton>(&window(), "optSejutuKbn_1")
        ->setChecked(true);  // presets follow the options
    click("cmdSelAll_0");
    // Row 16 is unticked, so it must come out of the bulk replacement unchanged.
    tick(16, false);
    runModal(
        [&] { click("btnAllChange"); },
        [&](QWidget* w) {
            // The handler is called for the bulk dialog and again for the picker that the dialog
            // opens from its own btnAddText; the cast tells the two apart.
            if (auto* dlg = dynamic_cast<frmPelmark一括Sub*>(w)) {
                EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Pelmark（一括置換）"));
                testsupport::expectDesignPlaces(dlg, {{"frmPelmark一括Sub", 0, 0, 9840, 4485}});
                EXPECT_EQ(dlg->palette().color(QPalette::Window), QColor(Qt::white));
                // Owned by the reassignment window (off the task bar), centred on the
                // screen wherever that window stands.
                EXPECT_EQ(w->windowHandle()->transientParent(), window().windowHandle());
                EXPECT_EQ(dlg->frameGeometry().center(),
                          dlg->screen()->availableGeometry().center());
                EXPECT_EQ(dlg->pSejyutuKubun, 1);
                EXPECT_EQ(dlg->pShinseiKubun, 1);
                EXPECT_EQ(dlg->pSelectData, 0);
                // This opens the nested picker, which is handled in the else branch. Once the
                // picker returns, the dialog holds form 21 and its name.
                child<QPushButton>(w, "btnAddText")->click();
                EXPECT_EQ(dlg->pShinseishoNo, 21);
                EXPECT_EQ(child<QLineEdit>(w, "txtReceptName")->text(), QStringLiteral("新B"));
                child<QPushButton>(w, "btn_Change")->click();
            } else {
                // The picker keeps its own look: the dialog's white does not reach it.
                EXPECT_EQ(w->palette().color(QPalette::Window), pickerWindowColour);
                // The picker, preset to acupuncture: no form of the fixture is one.
                child<QRadioButton>(w, "opt_SejutsuKubun_0")->setChecked(true);
                // but_Read reloads the list with the changed option, so that form 21 can then be
                // chosen.
                child<QPushButton>(w, "but_Read")->click();
                EXPECT_TRUE(chooseInPicker(w, 1, 21));
            }
        });
    // Grid rows are numbered from 1 through maxRows.
    for (int r = 1; r <= grid()->maxRows(); ++r) {
        const bool last = grid()->text(frmPelmark::colRiyoushaId, r) == "16";
        EXPECT_EQ(grid()->text(frmPelmark::colNewNo, r), last ? "0" : "21") << r;
        EXPECT_EQ(grid()->text(frmPelmark::colNewName, r), last ? "" : "新B") << r;
        EXPECT_EQ(grid()->text(frmPelmark::colSelect, r), last ? "0" : "1") << r;  // ticks stay
    }
}

TEST_F(PelmarkEdit, BulkReplacementLeavesTheGridWhenNothingIsAccepted) {
    // Four ways to leave the bulk dialog without accepting it. Each case opens the dialog afresh
    // and checks that the grid's proposals are untouched.
    struct Case {
        const char* what;
        std::function<void(frmPelmark一括Sub*)> drive;
    };
    const Case cases[] = {
        {"キャンセル", [](frmPelmark一括Sub* d) { child<QPushButton>(d, "cmdEnd")->click(); }},
        {"Esc",
         [](frmPelmark一括Sub* d) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(d, &esc);
             // Esc sets pSelectData to -1, while the close box leaves it at 0; neither value
             // counts as accepted.
             EXPECT_EQ(d->pSelectData, -1);
         }},
        {"close box",
         [](frmPelmark一括Sub* d) {
             d->close();
             EXPECT_EQ(d->pSelectData, 0);
         }},
        {"置換 without a name",
         [](frmPelmark一括Sub* d) {
             ui::MsgBoxScript boxes;
             child<QPushButton>(d, "btn_Change")->click();
             ASSERT_EQ(boxes.shown().size(), 1u);
             // 置換 with no name chosen shows a warning and keeps the dialog open instead of closing
             // it.
             EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("申請書書式が設定されていません。"));
             EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("申請書書式未設定"));
             EXPECT_EQ(boxes.shown()[0].icon(), ui::vbExclamation);
             EXPECT_TRUE(d->isVisible());  // the dialog stays
         }},
    };
    // The warning in the last case is taken by that case's own script, so this outer script must
    // end up with no boxes.
    ui::MsgBoxScript boxes;
    for (const Case& c : cases) {
        runModal([&] { click("btnAllChange"); },
                 [&](QWidget* w) {
                     auto* d = dynamic_cast<frmPelmark一括Sub*>(w);
                     ASSERT_NE(d, nullptr);
                     c.drive(d);
                 });
        EXPECT_EQ(grid()->text(frmPelmark::colNewNo, rowOf(1)), QStringLiteral("12")) << c.what;
        EXPECT_EQ(grid()->text(frmPelmark::colNewName, rowOf(9)), QStringLiteral("新C")) << c.what;
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PelmarkEdit, BulkReplacementWithATypedNameClearsTheTickedRowsForms) {
    ui::MsgBoxScript boxes;
    runModal([&] { click("btnAllChange"); },
             [&](QWidget* w) {
                 // A typed name with no form picked carries no form id. Every ticked row therefore
                 // gets 0 and an empty name.
                 child<QLineEdit>(w, "txtReceptName")->setText(QStringLiteral("手入力"));
                 child<QPushButton>(w, "btn_Change")->click();
             });
    EXPECT_EQ(grid()->text(frmPelmark::colNewNo, rowOf(1)), QStringLiteral("0"));
    EXPECT_EQ(grid()->text(frmPelmark::colNewName, rowOf(1)), QString());
    // Row 6 was not ticked; it keeps its own "0".
    EXPECT_EQ(grid()->text(frmPelmark::colNewNo, rowOf(6)), QStringLiteral("0"));  // was not ticked
    // 更新 then has nothing to write.
    click("btnRegist");
    // With every ticked row cleared to form 0, 更新 finds nothing to write.
    EXPECT_EQ(boxes.shown().back().prompt, QStringLiteral("更新対象のデータが選択されていません"));
}

TEST_F(PelmarkEdit, BulkReplacementWithNothingTickedWarns) {
    // With nothing ticked, btnAllChange warns and opens no dialog.
    click("cmdSelAll_1");
    ui::MsgBoxScript boxes;
    runModal([&] { click("btnAllChange"); },
             [](QWidget*) { ADD_FAILURE() << "no dialog expected"; });
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("対象のデータが選択されていません"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("データ未選択"));
    EXPECT_EQ(boxes.shown()[0].icon(), ui::vbExclamation);
}

// --- condition pickers --------------------------------------------------------------------------

TEST_F(PelmarkEdit, CurrentFormConditionFromThePickerAndItsClear) {
    ui::MsgBoxScript boxes;
    frmPelmark& w = window();
    // This btnAddText belongs to the main window. Choosing form 40 sets the extraction condition
    // and shows the form's name.
    runModal([&] { click("btnAddText"); },
             [&](QWidget* p) { EXPECT_TRUE(chooseInPicker(p, 1, 40)); });
    EXPECT_EQ(child<QLineEdit>(&w, "txtReceptName")->text(), QStringLiteral("旧D"));
    EXPECT_EQ(w.iJokenShinseishoNo(), 40);
    extract();
    // With the condition set, only patients on form 40 are extracted.
    EXPECT_EQ(column(frmPelmark::colRiyoushaId), (QStringList{"6", "13", "14", "15", "16"}));

    // Leaving the picker without a choice keeps the condition.
    runModal([&] { click("btnAddText"); }, [](QWidget* p) { p->close(); });
    // Closing the picker without a choice keeps the condition, unlike the patient picker below.
    EXPECT_EQ(w.iJokenShinseishoNo(), 40);

    // Clearing resets the condition to 0 and empties the name, so the next extraction returns all
    // ten rows again.
    click("btnShinseishoClear");
    EXPECT_EQ(w.iJokenShinseishoNo(), 0);
    EXPECT_TRUE(child<QLineEdit>(&w, "txtReceptName")->text().isEmpty());
    extract();
    EXPECT_EQ(countLabel(), QStringLiteral("10"));
}

TEST_F(PelmarkEdit, PatientPickerFillsTheIdField) {
    // The patient dialog lists the staff of the base for its own filter.
    db.insert(
        "STAFF",
        {{"iKyotenCd", 1}, {"iKyotenEb", 2}, {"nIDNo", 7}, {"cName", QStringLiteral("担当 七")}});
    ui::MsgBoxScript boxes;
    auto* id = child<ui::NumberField>(&window(), "numIDNo");
    // Choosing patient 9 writes the id into the field, and the next extraction returns only that
    // patient.
    runModal([&] { click("btnKanjaSelect"); },
             [&](QWidget* p) { EXPECT_TRUE(chooseInPicker(p, 2, 9)); });
    EXPECT_EQ(id->text(), QStringLiteral("9"));
    extract();
    EXPECT_EQ(column(frmPelmark::colRiyoushaId), QStringList{"9"});

    // Leaving without a choice empties the field: all patients again.
    runModal([&] { click("btnKanjaSelect"); }, [](QWidget* p) { p->close(); });
    EXPECT_TRUE(id->text().isEmpty());
    // Any box shown in this test is reported as a failure along with its prompt.
    for (const ui::ShownBox& b : boxes.shown()) ADD_FAILURE() << b.prompt.toStdString();
}

// --- hidden menu button
// ---------------------------------------------------------------------------

TEST_F(PelmarkEdit, MenuButtonStartsMainExeWithOneAndEnds) {
    // vKickMainMenu looks for Main.exe under gSysPath, so it is pointed at the test folder.
    gSysPath = db.folder();
    const QString marker = db.folder() + QStringLiteral("/args.txt");
    QFile exe(db.folder() + QStringLiteral("/Main.exe"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    // Written beside and renamed, so the test never reads a file the script is still writing.
    exe.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                  .arg(marker)
                  .toUtf8());
    exe.close();
    // Without the owner-execute bit, the script could not be started.
    exe.setPermissions(exe.permissions() | QFileDevice::ExeOwner);

    ui::MsgBoxScript boxes;
    // Turns the program's end into a sys::ProgramEnded exception that the test can catch.
    sys::ScopedEndHandler end;
    EXPECT_THROW(window().vKickMainMenu(), sys::ProgramEnded);
    EXPECT_TRUE(boxes.shown().empty());
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(marker) && t.elapsed() < 10000) QThread::msleep(20);
    QFile f(marker);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The menu program must be started with the single argument 1.
    EXPECT_EQ(f.readAll().trimmed(), QByteArray("1"));
}

TEST_F(PelmarkEdit, MenuButtonWithoutMainExeReportsAndEnds) {
    // The folder holds no Main.exe, so a box is shown and the program still ends.
    gSysPath = db.folder();
    ui::MsgBoxScript boxes;
    sys::ScopedEndHandler end;
    EXPECT_THROW(window().vKickMainMenu(), sys::ProgramEnded);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("実行ファイルが見つかりません。"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("実行ファイルエラー！"));
}

// --- the CSV import button
// ------------------------------------------------------------------------

TEST_F(PelmarkEdit, ImportButtonOpensTheCsvImportDialog) {
    QString title;
    runModal([&] { click("btnShinseishoDataImport"); },
             [&](QWidget* w) {
                 title = w->windowTitle();
                 w->close();
             });
    EXPECT_EQ(title, QStringLiteral("申請書CSV一括取込処理"));
    // The import dialog does not refresh the grid when it closes.
    EXPECT_EQ(grid()->maxRows(), 10);  // the grid is not refreshed
}

TEST_F(PelmarkEdit, ImportOpenerCanBeReplacedUntilTheNextTest) {
    QWidget* opened = nullptr;
    // The replacement opener receives the window as the parent it was called with.
    frmPelmark::setImportOpener([&](QWidget* parent) { opened = parent; });
    click("btnShinseishoDataImport");
    EXPECT_EQ(opened, &window());

    // The reset between tests (tests/support/tools/pelmark) puts the program's import back.
    opened = nullptr;
    // The reset puts the default opener back. opened staying null shows that the replacement is no
    // longer called.
    testsupport::resetProcessState();
    QString title;
    runModal([&] { click("btnShinseishoDataImport"); },
             [&](QWidget* w) {
                 title = w->windowTitle();
                 w->close();
             });
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(title, QStringLiteral("申請書CSV一括取込処理"));
}

}  // namespace
