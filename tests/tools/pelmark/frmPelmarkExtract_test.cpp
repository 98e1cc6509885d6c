// The reassignment window: start state, extraction conditions, grid cells and failures.
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>
#include <stdexcept>

#include "frmPelmarkFixture.h"
#include "tools/startup/BackgroundWindow.h"

using namespace pelmarktest;

namespace {

using PelmarkExtract = PelmarkWindow;

TEST_F(PelmarkExtract, StartState) {
    frmPelmark& w = window();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pelmark"));
    // The window's design rectangle is compared as laid out in the design, named by its object
    // name.
    testsupport::expectDesignPlaces(&w, {{"frmPelmark", 0, 0, 19050, 10485}});
    EXPECT_TRUE(child<QRadioButton>(&w, "optSejutuKbn_0")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(&w, "optShinseiKBN_0")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(&w, "chkEndKanja")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(&w, "chkR06Miwari")->isChecked());
    EXPECT_TRUE(child<QLineEdit>(&w, "txtReceptName")->text().isEmpty());
    EXPECT_EQ(countLabel(), QStringLiteral("0"));
    EXPECT_FALSE(child<QPushButton>(&w, "cmdMenu")->isVisible());
    auto* hoken = child<QComboBox>(&w, "cmbHoken");
    QStringList entries;
    QList<int> codes;
    for (int i = 0; i < hoken->count(); ++i) {
        entries << hoken->itemText(i);
        codes << hoken->itemData(i).toInt();
    }
    EXPECT_EQ(entries, (QStringList{"- 指定なし -", "後期高齢", "国民健康保険", "社会保険",
                                    "協会けんぽ", "生活保護", "その他"}));
    // The last two entries carry codes 6 and 5, so a code is not its list index;
    // EachConditionSelectsItsPatients relies on the filter reading item data.
    EXPECT_EQ(codes, (QList<int>{0, 1, 2, 3, 4, 6, 5}));
    ui::Spread* g = grid();
    EXPECT_EQ(g->maxRows(), 0);
    EXPECT_EQ(g->maxCols(), 12);
    // Columns 10 to 12 have width 0 and so are hidden, while column 9 is the narrow search-button
    // column.
    const double widths[] = {5, 12, 18, 8, 10, 10, 40, 40, 5, 0, 0, 0};
    for (int c = 1; c <= 12; ++c) EXPECT_EQ(g->colWidth(c), widths[c - 1]) << c;
    // Row 0 of the spread holds the column headers, so these read header text rather than data.
    EXPECT_EQ(g->text(7, 0), QStringLiteral("現在の申請書書式設定"));
    EXPECT_EQ(g->text(11, 0), QStringLiteral("(隠)先申請書№"));
    auto* menu = child<QMenu>(&w, "mnKinou");
    EXPECT_EQ(menu->title(), QStringLiteral("機能(&F)"));
    // Reading is bound to F4 through this action, which F4Extracts triggers directly.
    EXPECT_FALSE(w.findChild<QAction*>(QStringLiteral("mnCopy"))->isEnabled());
    EXPECT_EQ(w.findChild<QAction*>(QStringLiteral("mnRead"))->shortcut(),
              QKeySequence(Qt::Key_F4));
}

// The 40 extra patients plus the 10 default matches push the grid past 40 rows, which brings up
// the vertical scroll bar and two-digit row numbers.
TEST_F(PelmarkExtract, TheSearchColumnIsReachableWithoutScrollingSideways) {
    // Enough rows for the vertical scroll bar and two-digit row numbers.
    for (int i = 0; i < 40; ++i) patient(100 + i, "多数 患者", "タ", 0, 0, {}, 10);
    extract();
    ASSERT_GT(grid()->maxRows(), 40);
    QTableView* view = grid()->view();
    settle();
    ASSERT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    const QHeaderView* header = view->horizontalHeader();
    // Header sections are counted from 0 while spread columns start at 1, hence the -1 on
    // colSearch.
    const int searchRight = header->sectionViewportPosition(frmPelmark::colSearch - 1) +
                            header->sectionSize(frmPelmark::colSearch - 1);
    EXPECT_LE(searchRight, view->viewport()->width());
    // Room remains for the row numbers to grow to the five digits of the largest extraction.
    EXPECT_GE(view->viewport()->width() - searchRight,
              view->fontMetrics().horizontalAdvance(QStringLiteral("000")));
}

TEST_F(PelmarkExtract, TheWindowBelongsToTheBackgroundWindowAndStaysOffTheTaskBar) {
    // The background window must exist and be shown before frmPelmark is built, because the
    // window's parent is checked against it.
    BackgroundWindow background(nullptr);
    background.show();
    frmPelmark w;  // made by the background window's activate step, without a parent
    w.show();
    settle();
    EXPECT_TRUE(w.isWindow());
    EXPECT_EQ(w.parentWidget(), &background);
    ASSERT_NE(w.windowHandle(), nullptr);
    EXPECT_EQ(w.windowHandle()->transientParent(), background.windowHandle());
    // The window's background color is fixed at 246,246,246 when it is shown under the background
    // window.
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(246, 246, 246));
    // The window is hidden before the two stack objects are destroyed, w first and background
    // second.
    w.hide();
}

// Each case sets one condition on a cleared window and checks both the listed ids, in id order,
// and the count label.
TEST_F(PelmarkExtract, EachConditionSelectsItsPatients) {
    struct Case {
        const char* what;
        std::function<void(frmPelmark&)> set;
        QStringList ids;
    };
    // Start state traced against the fixture: 2 (Null care level), 3 and 12 (level 1), 4
    // (acupuncture), 5 (end date), 10 (base eb 3), 0 and -4 (non-positive ids) drop out, leaving
    // ten ids.
    const Case cases[] = {
        // Positive ids of the base, massage, care level other than 1 (Null too is out),
        // no end date; ordered by id.
        {"start state",
         [](frmPelmark&) {},
         {"1", "6", "7", "8", "9", "11", "13", "14", "15", "16"}},
        {"acupuncture",
         [](frmPelmark& w) { child<QRadioButton>(&w, "optSejutuKbn_1")->setChecked(true); },
         {"4"}},
        {"ended too",
         [](frmPelmark& w) { child<QCheckBox>(&w, "chkEndKanja")->setChecked(true); },
         {"1", "5", "6", "7", "8", "9", "11", "13", "14", "15", "16"}},
        // No current form, a form of another print type and a 2024 form all leave.
        {"not yet 2024",
         [](frmPelmark& w) { child<QCheckBox>(&w, "chkR06Miwari")->setChecked(true); },
         {"1", "6", "9", "13", "14", "15", "16"}},
        // Only patients whose patient-sub row says they have an aid application.
        {"aid application",
         [](frmPelmark& w) { child<QRadioButton>(&w, "optShinseiKBN_1")->setChecked(true); },
         {"12"}},
        {"patient id",
         [](frmPelmark& w) { child<ui::NumberField>(&w, "numIDNo")->setValue(9); },
         {"9"}},
        {"name with a quote",
         [](frmPelmark& w) { child<ui::TextField>(&w, "txt_SiboriName")->setText("O'Brien"); },
         {"14"}},
        {"name with %",
         [](frmPelmark& w) { child<ui::TextField>(&w, "txt_SiboriName")->setText("%"); },
         {"15"}},
        {"kana",
         [](frmPelmark& w) { child<ui::TextField>(&w, "txt_SiboriKana")->setText("ブライ"); },
         {"14"}},
        {"生活保護 is code 6",
         [](frmPelmark& w) { child<QComboBox>(&w, "cmbHoken")->setCurrentIndex(5); },
         {"9"}},
        {"その他 is code 5",
         [](frmPelmark& w) { child<QComboBox>(&w, "cmbHoken")->setCurrentIndex(6); },
         {"6"}},
        // Patients without a patient-sub row have no insurance kind.
        {"後期高齢",
         [](frmPelmark& w) { child<QComboBox>(&w, "cmbHoken")->setCurrentIndex(1); },
         {"1"}},
    };
    ui::MsgBoxScript boxes;
    for (const Case& c : cases) {
        // Clearing first stops the previous case's condition from carrying over into this one.
        click("but_Clear");
        c.set(window());
        // Every case lists at least one patient, so no message box is expected from any
        // extraction.
        extract();
        EXPECT_EQ(column(frmPelmark::colRiyoushaId), c.ids) << c.what;
        EXPECT_EQ(countLabel(), QString::number(c.ids.size())) << c.what;
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// With ended patients included, every visible cell of seven rows is checked, proposal by proposal.
TEST_F(PelmarkExtract, CellsProposalsTicksAndGreyRows) {
    ui::MsgBoxScript boxes;
    child<QCheckBox>(&window(), "chkEndKanja")->setChecked(true);
    extract();
    ui::Spread* g = grid();
    struct Row {
        int id;
        QStringList cells;  // columns 1..12 (9 is the button)
    };
    // Column 1 reads 1 only when a successor form was found; without one, column 11 reads 0 and
    // column 8 is empty, as for 6, 7, 8 and 11.
    const Row rows[] = {
        // Highest print-type-0 id of the same name wins (12 over 11; 13 is another print type).
        {1,
         {"1", "1", "山田 一郎", "マッサ", "本申請", "後期高齢", "旧A", "新A", "", "10", "12", ""}},
        {5,
         {"1", "5", "終了 花子", "マッサ", "本申請", "後期高齢", "旧B", "新B", "", "20", "21",
          "2024/03/31"}},
        {6, {"0", "6", "後継なし", "マッサ", "本申請", "その他", "旧D", "", "", "40", "0", ""}},
        {7, {"0", "7", "令和6済", "マッサ", "本申請", "", "新E", "", "", "50", "0", ""}},
        {8, {"0", "8", "書式なし", "マッサ", "本申請", "", "", "", "", "0", "0", ""}},
        {9,
         {"1", "9", "接頭辞なし", "マッサ", "本申請", "生活保護", "旧C", "新C", "", "30", "31",
          ""}},
        {11, {"0", "11", "印刷種別1", "マッサ", "本申請", "", "", "", "", "60", "0", ""}},
    };
    for (const Row& row : rows) {
        const int r = rowOf(row.id);
        ASSERT_GT(r, 0) << row.id;
        for (int c = 1; c <= 12; ++c) {
            // The search column holds a button, whose caption is checked on its own below.
            if (c == frmPelmark::colSearch) continue;
            EXPECT_EQ(g->text(c, r), row.cells[c - 1]) << "patient " << row.id << " column " << c;
        }
        EXPECT_EQ(g->cellType(frmPelmark::colSelect, r), ui::CellType::CheckBox);
        EXPECT_EQ(g->cellType(frmPelmark::colSearch, r), ui::CellType::Button);
        EXPECT_EQ(g->buttonText(frmPelmark::colSearch, r), QStringLiteral("検索"));
        EXPECT_EQ(g->rowHeight(r), 19);
    }
    // Ended patient 5 gets a grey row with black text; active patient 1 does not.
    EXPECT_EQ(g->rowBackColor(rowOf(5)), QColor(192, 192, 192));
    EXPECT_EQ(g->rowForeColor(rowOf(5)), QColor(Qt::black));
    EXPECT_NE(g->rowBackColor(rowOf(1)), QColor(192, 192, 192));
    EXPECT_TRUE(boxes.shown().empty());
}

// An expiry date shows as its day, with the time only when it has one.
TEST_F(PelmarkExtract, ExpiryDatesShowTheirDayAndATimeOnlyWhenThereIsOne) {
    // Two date-only values stay as stored, including the year 0999; with a time, the hour loses
    // its leading zero while minutes and seconds keep two digits.
    const struct {
        int id;
        const char* stored;
        const char* shown;
    } cases[] = {
        {31, "2024/12/01", "2024/12/01"},
        {32, "0999/01/02", "0999/01/02"},
        {33, "2024/03/31 09:05:07", "2024/03/31 9:05:07"},
    };
    // These patients have expiry dates, so they are listed only once ended patients are included.
    for (const auto& c : cases) patient(c.id, "期限", "キ", 0, 0, QString::fromUtf8(c.stored), 10);
    ui::MsgBoxScript boxes;
    child<QCheckBox>(&window(), "chkEndKanja")->setChecked(true);
    extract();
    for (const auto& c : cases)
        EXPECT_EQ(grid()->text(frmPelmark::colExpire, rowOf(c.id)), QString::fromUtf8(c.shown))
            << c.stored;
    EXPECT_TRUE(boxes.shown().empty());
}

// Patient 12 has an aid sub row and form 70, whose successor 71 is another hokenType 2 form, so
// the proposal is found among the aid forms.
TEST_F(PelmarkExtract, AidApplicationWorksOnTheAidForm) {
    ui::MsgBoxScript boxes;
    child<QRadioButton>(&window(), "optShinseiKBN_1")->setChecked(true);
    extract();
    ASSERT_EQ(grid()->maxRows(), 1);
    EXPECT_EQ(grid()->text(frmPelmark::colShinsei, 1), QStringLiteral("医療助成"));
    EXPECT_EQ(grid()->text(frmPelmark::colOldName, 1), QStringLiteral("旧助成X"));
    EXPECT_EQ(grid()->text(frmPelmark::colNewName, 1), QStringLiteral("新助成X"));
    EXPECT_EQ(grid()->text(frmPelmark::colOldNo, 1), QStringLiteral("70"));
    EXPECT_EQ(grid()->text(frmPelmark::colNewNo, 1), QStringLiteral("71"));
    EXPECT_EQ(grid()->text(frmPelmark::colSelect, 1), QStringLiteral("1"));
}

// The first extraction fills the grid, so that the emptying done by the failed second one can be
// seen.
TEST_F(PelmarkExtract, NoPatientInformsAndEmptiesTheGrid) {
    ui::MsgBoxScript boxes;
    extract();
    ASSERT_GT(grid()->maxRows(), 0);
    child<ui::TextField>(&window(), "txt_SiboriName")->setText(QStringLiteral("該当なし"));
    extract();
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The prompt ends in a space and CRLF, and the box title is the application title set in
    // SetUp.
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("対象の利用者が存在しません。 \r\n"));
    EXPECT_EQ(boxes.shown()[0].icon(), ui::vbInformation);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Pelmark"));
    EXPECT_EQ(grid()->maxRows(), 0);
    EXPECT_EQ(countLabel(), QStringLiteral("0"));
}

// A failure of another kind than a run-time error (here while the handler's box is up) is
// shown in the handler's box instead of ending the program; the window goes on working.
TEST_F(PelmarkExtract, AForeignFailureInTheHandlerShowsItsBoxAndTheWindowGoesOn) {
    ui::MsgBoxScript boxes;
    child<ui::TextField>(&window(), "txt_SiboriName")->setText(QStringLiteral("該当なし"));
    // The next box shown throws this runtime_error: the no-patient box throws, and the handler
    // reports it in a second critical box that ends with the exception text.
    boxes.raise(std::make_exception_ptr(std::runtime_error("disk full")));
    extract();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].prompt, QStringLiteral("but_Read_Clickでエラー5\r\ndisk full"));
    EXPECT_EQ(boxes.shown()[1].icon(), ui::vbCritical);

    // After the failure, clearing the name and extracting again lists patients with no boxes, so
    // the window still works.
    boxes.clear();
    child<ui::TextField>(&window(), "txt_SiboriName")->clear();
    extract();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_GT(grid()->maxRows(), 0);
}

TEST_F(PelmarkExtract, ConnectionFailureKeepsTheRows) {
    ui::MsgBoxScript boxes;
    extract();
    const int rows = grid()->maxRows();
    ASSERT_GT(rows, 0);
    // Removing adodb.ini makes the connection step fail; the prompt names the missing ini.
    QFile::remove(db.folder() + QStringLiteral("/adodb.ini"));
    extract();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(
        QStringLiteral("iGetKanjaData() でエラー\r\n指定されたIni（")))
        << boxes.shown()[0].prompt.toStdString();
    EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
    // The earlier rows stay in the grid, but the count label drops to 0.
    EXPECT_EQ(grid()->maxRows(), rows);
    EXPECT_EQ(countLabel(), QStringLiteral("0"));
}

TEST_F(PelmarkExtract, TheRowCountStopsAt32767) {
    // The recursive query inserts 1000 through 33767, that is 32768 patients that all pass the
    // start-state rules, so with the ten default matches the total exceeds 32767.
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1000 UNION ALL SELECT x + 1 FROM n WHERE x < 1000 + 32767) "
        "INSERT INTO RIYOUSHA (iKyotenCd, iKyotenEb, nIDNo, cName, iSejutsuKubun, iKaigoLv) "
        "SELECT 1, 2, x, 'P' || x, 0, 0 FROM n"));
    ui::MsgBoxScript boxes;
    extract();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              QStringLiteral("iGetKanjaData でエラー　(6)オーバーフローしました。"));
    // The overflow box has icon 0, a plain box, before the informational read-failure box.
    EXPECT_EQ(boxes.shown()[0].icon(), 0);
    EXPECT_EQ(boxes.shown()[1].prompt, QStringLiteral("データの読込に失敗しました。 \r\n"));
    EXPECT_EQ(boxes.shown()[1].icon(), ui::vbInformation);
    EXPECT_EQ(grid()->maxRows(), 32767);  // the rows read so far stay
    EXPECT_EQ(countLabel(), QStringLiteral("0"));
}

TEST_F(PelmarkExtract, ConditionClearResetsConditionsButNotTheGrid) {
    ui::MsgBoxScript boxes;
    frmPelmark& w = window();
    extract();
    const int rows = grid()->maxRows();
    child<ui::NumberField>(&w, "numIDNo")->setValue(9);
    child<ui::TextField>(&w, "txt_SiboriName")->setText("x");
    child<ui::TextField>(&w, "txt_SiboriKana")->setText("y");
    child<QRadioButton>(&w, "optSejutuKbn_1")->setChecked(true);
    child<QRadioButton>(&w, "optShinseiKBN_1")->setChecked(true);
    child<QCheckBox>(&w, "chkEndKanja")->setChecked(true);
    child<QCheckBox>(&w, "chkR06Miwari")->setChecked(true);
    // Index 3 is a non-default insurance entry, so resetting to index 0 can be seen.
    child<QComboBox>(&w, "cmbHoken")->setCurrentIndex(3);
    click("but_Clear");
    EXPECT_TRUE(child<ui::NumberField>(&w, "numIDNo")->text().isEmpty());
    EXPECT_TRUE(child<ui::TextField>(&w, "txt_SiboriName")->text().isEmpty());
    EXPECT_TRUE(child<ui::TextField>(&w, "txt_SiboriKana")->text().isEmpty());
    EXPECT_TRUE(child<QRadioButton>(&w, "optSejutuKbn_0")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(&w, "optShinseiKBN_0")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(&w, "chkEndKanja")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(&w, "chkR06Miwari")->isChecked());
    EXPECT_EQ(child<QComboBox>(&w, "cmbHoken")->currentIndex(), 0);
    // Clearing touches only the conditions; the rows of the earlier extraction stay.
    EXPECT_EQ(grid()->maxRows(), rows);
}

// The end button, the close menu entry, Escape and the close box each run the unload handler once;
// the window is shown again between attempts.
TEST_F(PelmarkExtract, ClosingByAnyMeansUnloads) {
    frmPelmark& w = window();
    click("cmdEnd");
    EXPECT_EQ(unloads, 1);
    w.show();
    w.findChild<QAction*>(QStringLiteral("mnClose"))->trigger();
    EXPECT_EQ(unloads, 2);
    w.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &esc);
    EXPECT_EQ(unloads, 3);
    w.show();
    w.close();  // the close box
    EXPECT_EQ(unloads, 4);
}

TEST_F(PelmarkExtract, F4Extracts) {
    ui::MsgBoxScript boxes;
    window().findChild<QAction*>(QStringLiteral("mnRead"))->trigger();
    // F4 runs the same extraction as the read button, giving the ten start-state matches.
    EXPECT_EQ(countLabel(), QStringLiteral("10"));
}

}  // namespace
