#include "platform/ui/spread.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <stdexcept>

#include "window_test.h"

namespace {

using testsupport::doubleClick;

// A grid on screen (offscreen platform), so clicks and scrolling behave as for the user.
class SpreadOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        grid.resize(600, 400);
        grid.setMaxCols(4);
        grid.setMaxRows(5);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    QPoint centre(int col, int row) { return grid.cellRect(col, row).center(); }
    QWidget* viewport() { return grid.view()->viewport(); }

    ui::Spread grid;
};

TEST(Spread, CellsAndHeadersByOneBasedCoordinates) {
    ui::Spread grid;
    grid.setMaxCols(3);
    grid.setMaxRows(2);
    grid.setText(1, 0, QStringLiteral("郵便番号"));
    grid.setText(2, 1, QStringLiteral("東京都千代田区"));
    grid.setText(3, 2, QStringLiteral("42"));
    grid.setText(0, 2, QStringLiteral("＊"));

    EXPECT_EQ(grid.text(1, 0), QStringLiteral("郵便番号"));
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("東京都千代田区"));
    EXPECT_EQ(grid.text(3, 2), QStringLiteral("42"));
    EXPECT_EQ(grid.text(0, 2), QStringLiteral("＊"));
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("1"));  // row headers number the rows
    // The view shows the header row and the cell at the same places.
    auto* m = grid.view()->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("郵便番号"));
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), QStringLiteral("東京都千代田区"));
    // Outside the grid: nothing stored, nothing read.
    grid.setText(4, 1, QStringLiteral("x"));
    grid.setText(1, 3, QStringLiteral("x"));
    EXPECT_TRUE(grid.text(4, 1).isEmpty());
    EXPECT_TRUE(grid.text(1, 3).isEmpty());
    EXPECT_EQ(grid.dataRowCount(), 2);
}

TEST(Spread, IntegerAndCheckBoxValues) {
    ui::Spread grid;
    grid.setMaxCols(2);
    grid.setMaxRows(2);
    grid.setColumnType(1, ui::CellType::CheckBox);
    grid.setCellType(2, 1, ui::CellType::Integer);
    grid.setValue(1, 1, true);
    grid.setValue(2, 1, 1203);
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("1"));
    EXPECT_EQ(grid.value(1, 1).toInt(), 1);
    EXPECT_EQ(grid.value(2, 1).toLongLong(), 1203);
    EXPECT_TRUE(grid.value(2, 2).toString().isEmpty());  // a text cell: its text
    EXPECT_EQ(grid.intValue(1, 2), 0);                   // empty check box reads 0
    grid.setValue(2, 1, QVariant());
    EXPECT_TRUE(grid.value(2, 1).isNull());
}

TEST(Spread, EditingRespectsLocksAndNumberCells) {
    ui::Spread grid;
    grid.setMaxCols(2);
    grid.setMaxRows(1);
    grid.setColumnType(2, ui::CellType::Integer);
    QAbstractItemModel* m = grid.view()->model();
    QSignalSpy changes(&grid, &ui::Spread::changed);
    // Lists start locked: the user cannot change them.
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(m->index(0, 0), QStringLiteral("x")));

    grid.setLocked(-1, -1, false);
    EXPECT_TRUE(m->setData(m->index(0, 0), QStringLiteral("山田")));
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("山田"));
    EXPECT_FALSE(m->setData(m->index(0, 1), QStringLiteral("12a")));  // a number cell
    EXPECT_TRUE(m->setData(m->index(0, 1), QStringLiteral(" 12 ")));
    EXPECT_EQ(grid.intValue(2, 1), 12);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(0).toInt(), 2);
    EXPECT_EQ(changes.at(1).at(1).toInt(), 1);
}

TEST(Spread, ShrinkingTheRowCountDropsTheRowsContent) {
    // Grown again at once, and row by row as lists are filled.
    for (const bool oneByOne : {false, true}) {
        ui::Spread grid;
        grid.setMaxCols(2);
        grid.setMaxRows(3);
        grid.setText(1, 3, QStringLiteral("old"));
        grid.setText(0, 3, QStringLiteral("head"));
        grid.setCellType(2, 3, ui::CellType::CheckBox);
        grid.setRowBackColor(3, QColor(192, 192, 192));
        grid.setMaxRows(0);
        EXPECT_EQ(grid.activeRow(), 0);  // no rows: no active row
        if (oneByOne)
            for (int r = 1; r <= 3; ++r) grid.setMaxRows(r);
        else
            grid.setMaxRows(3);
        EXPECT_TRUE(grid.text(1, 3).isEmpty()) << oneByOne;
        EXPECT_EQ(grid.text(0, 3), QStringLiteral("3")) << oneByOne;
        EXPECT_EQ(grid.cellType(2, 3), ui::CellType::Text) << oneByOne;
        EXPECT_FALSE(grid.rowBackColor(3).isValid()) << oneByOne;
        EXPECT_EQ(grid.activeRow(), 1) << oneByOne;
    }
}

TEST(Spread, RedrawOffKeepsTheViewUntilSwitchedOn) {
    ui::Spread grid;
    grid.setMaxCols(2);
    grid.setReDraw(false);
    grid.setMaxRows(10);
    grid.setText(2, 10, QStringLiteral("last"));
    EXPECT_EQ(grid.view()->model()->rowCount(), 0);
    EXPECT_EQ(grid.text(2, 10), QStringLiteral("last"));  // stored all the same
    grid.setReDraw(true);
    EXPECT_EQ(grid.view()->model()->rowCount(), 10);
}

TEST_F(SpreadOnScreen, WidthZeroHidesAColumnAndUnitsScale) {
    grid.setColWidth(1, 5);
    grid.setColWidth(2, 0);
    grid.setColWidth(3, 40);
    QHeaderView* h = grid.view()->horizontalHeader();
    EXPECT_TRUE(grid.isColHidden(2));
    EXPECT_TRUE(h->isSectionHidden(1));
    EXPECT_FALSE(h->isSectionHidden(0));
    EXPECT_GT(h->sectionSize(2), 6 * h->sectionSize(0));
    grid.setColWidth(2, 10);
    EXPECT_FALSE(h->isSectionHidden(1));
    // The row-header column (column 0) the same way.
    QHeaderView* v = grid.view()->verticalHeader();
    grid.setColWidth(0, 0);
    EXPECT_FALSE(v->isVisible());
    grid.setColWidth(0, 4);
    EXPECT_TRUE(v->isVisible());
    grid.setRowHeadersVisible(false);
    grid.setColWidth(0, 6);
    EXPECT_FALSE(v->isVisible());
}

TEST_F(SpreadOnScreen, CheckBoxTogglesOnClickUnlessLocked) {
    grid.setColumnType(1, ui::CellType::CheckBox);
    grid.setLocked(1, -1, false);
    QSignalSpy buttons(&grid, &ui::Spread::buttonClicked);
    QSignalSpy changes(&grid, &ui::Spread::changed);

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(1, 2));
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("1"));
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons.at(0).at(0).toInt(), 1);
    EXPECT_EQ(buttons.at(0).at(1).toInt(), 2);
    EXPECT_EQ(changes.count(), 1);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(1, 2));
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("0"));

    grid.setLocked(1, 3, true);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(1, 3));
    EXPECT_TRUE(grid.text(1, 3).isEmpty());
}

TEST_F(SpreadOnScreen, ButtonCellReportsColumnAndRow) {
    grid.setColumnType(4, ui::CellType::Button);
    grid.setButtonText(4, -1, QStringLiteral("検索"));
    QSignalSpy buttons(&grid, &ui::Spread::buttonClicked);
    QSignalSpy clicks(&grid, &ui::Spread::clicked);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(4, 3));
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons.at(0).at(0).toInt(), 4);
    EXPECT_EQ(buttons.at(0).at(1).toInt(), 3);
    EXPECT_EQ(grid.buttonText(4, 3), QStringLiteral("検索"));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(1).toInt(), 3);
}

TEST_F(SpreadOnScreen, DoubleClickOnCellAndOnHeaderRow) {
    QSignalSpy dbl(&grid, &ui::Spread::doubleClicked);
    doubleClick(viewport(), centre(2, 3));
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl.at(0).at(0).toInt(), 2);
    EXPECT_EQ(dbl.at(0).at(1).toInt(), 3);
    EXPECT_EQ(grid.activeRow(), 3);
    EXPECT_EQ(grid.activeCol(), 2);

    QHeaderView* h = grid.view()->horizontalHeader();
    const QPoint p(h->sectionViewportPosition(2) + h->sectionSize(2) / 2, h->height() / 2);
    doubleClick(h->viewport(), p);
    ASSERT_EQ(dbl.count(), 2);
    EXPECT_EQ(dbl.at(1).at(0).toInt(), 3);
    EXPECT_EQ(dbl.at(1).at(1).toInt(), 0);
}

TEST_F(SpreadOnScreen, ActiveCellAndTopRowByProgram) {
    grid.setMaxRows(500);
    grid.setActiveCell(2, 300);
    grid.setTopRow(300);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.activeRow(), 300);
    EXPECT_EQ(grid.activeCol(), 2);
    EXPECT_EQ(grid.view()->currentIndex().row(), 299);
    EXPECT_EQ(grid.topRow(), 300);
    EXPECT_EQ(grid.view()->rowAt(0), 299);
}

TEST(Spread, SortsABlockByTwoKeysWithNumberCompare) {
    ui::Spread grid;
    grid.setMaxCols(3);
    grid.setMaxRows(6);
    // Row 1 stays out of the block; rows 2..6 are sorted.
    const char* rows[][3] = {{"z", "1", "first"},  {"b", "9", "b9"}, {"a", "10", "a10"},
                             {"b", "100", "b100"}, {"a", "9", "a9"}, {"b", "", "b-empty"}};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c) grid.setText(c + 1, r + 1, QString::fromUtf8(rows[r][c]));
    grid.setRowBackColor(4, QColor(192, 192, 192));  // goes with "b100"

    grid.sortRows(2, -1,
                  {{1, ui::SortOrder::Ascending, ui::SortCompare::Text},
                   {2, ui::SortOrder::Descending, ui::SortCompare::Number}});
    QStringList got;
    for (int r = 1; r <= 6; ++r) got << grid.text(3, r);
    EXPECT_EQ(got, (QStringList{"first", "a10", "a9", "b100", "b9", "b-empty"}));
    EXPECT_EQ(grid.rowBackColor(4), QColor(192, 192, 192));
    EXPECT_FALSE(grid.rowBackColor(2).isValid());

    // Text compare puts "10" before "9"; number compare does not.
    grid.sortRows(2, 3, {{2, ui::SortOrder::Ascending, ui::SortCompare::Text}});
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("10"));
    grid.sortRows(2, 3, {{2, ui::SortOrder::Ascending, ui::SortCompare::Number}});
    EXPECT_EQ(grid.text(2, 2), QStringLiteral("9"));
}

// A postal-code result that counts what the grid asks of it.
class CountingSource : public ui::SpreadSource {
public:
    explicit CountingSource(int rows) : rows_(rows) {}
    int rowCount() override { return rows_; }
    std::vector<std::vector<QVariant>> fetchRows(int first, int count) override {
        ++calls;
        std::vector<std::vector<QVariant>> out;
        for (int i = first; i < std::min(rows_, first + count); ++i) {
            out.push_back(
                {i, QStringLiteral("%1").arg(1000000 + i), QStringLiteral("住所%1").arg(i)});
            highest = std::max(highest, i);
        }
        return out;
    }
    int calls = 0;
    int highest = -1;

private:
    int rows_;
};

TEST_F(SpreadOnScreen, BoundGridReadsOnlyTheRowsItShows) {
    auto source = std::make_shared<CountingSource>(150000);
    grid.setMaxCols(3);
    grid.bindSource(source, {1, 2, -1});
    QCoreApplication::processEvents();
    grid.view()->viewport()->repaint();

    EXPECT_EQ(grid.maxRows(), 10000);  // at most this many rows of a result are offered
    EXPECT_EQ(grid.dataRowCount(), 10000);
    EXPECT_GE(source->calls, 1);
    EXPECT_LT(source->highest, 100);  // one block of 100 covers the rows on screen
    EXPECT_EQ(grid.text(1, 5), QStringLiteral("1000004"));
    EXPECT_EQ(grid.text(2, 5), QStringLiteral("住所4"));

    // Reading a far row fetches its block only.
    const int before = source->calls;
    EXPECT_EQ(grid.text(2, 5001), QStringLiteral("住所5000"));
    EXPECT_EQ(source->calls, before + 1);
    EXPECT_LT(source->highest, 5100);
    // Column 3 is bound to no field and keeps what the program puts there.
    grid.setText(3, 2, QStringLiteral("x"));
    EXPECT_EQ(grid.text(3, 2), QStringLiteral("x"));
}

TEST_F(SpreadOnScreen, NewBoundResultStartsOnItsFirstRowInTheViewToo) {
    grid.setMaxCols(3);
    grid.setRowSelect(true);
    grid.bindSource(std::make_shared<CountingSource>(10), {1, 2, -1});
    QCoreApplication::processEvents();
    // The same number of rows again (the highlight stayed on row 2), and fewer rows
    // (the highlighted row went away).
    for (int rows : {10, 2}) {
        SCOPED_TRACE(rows);
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(1, 1));
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(1, rows == 10 ? 2 : 3));
        ASSERT_GT(grid.activeRow(), 1);
        grid.bindSource(std::make_shared<CountingSource>(rows), {1, 2, -1});
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.activeRow(), 1);
        EXPECT_EQ(grid.view()->currentIndex().row(), 0);
        // The highlighted row is the active one, so a click on row 2 makes row 2 active.
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(1, 2));
        EXPECT_EQ(grid.activeRow(), 2);
    }
}

TEST(Spread, FillsTheLargestListQuicklyWithRedrawOff) {
    ui::Spread grid;
    grid.resize(800, 600);
    grid.show();
    grid.setMaxCols(12);
    QElapsedTimer t;
    t.start();
    grid.setReDraw(false);
    for (int r = 1; r <= 32767; ++r) {
        grid.setMaxRows(r);
        grid.setRowHeight(r, 19);
        grid.setCellType(1, r, ui::CellType::CheckBox);
        grid.setAlignment(1, r, Qt::AlignHCenter);
        for (int c = 2; c <= 12; ++c) grid.setText(c, r, QStringLiteral("利用者%1").arg(r));
        if (r % 7 == 0) grid.setRowBackColor(r, QColor(192, 192, 192));
    }
    const qint64 filled = t.elapsed();
    grid.setReDraw(true);
    QCoreApplication::processEvents();
    std::printf("[ timing ] 32767 x 12 filled in %lld ms, shown after %lld ms\n",
                static_cast<long long>(filled), static_cast<long long>(t.elapsed()));
    EXPECT_EQ(grid.maxRows(), 32767);
    EXPECT_EQ(grid.view()->model()->rowCount(), 32767);
    EXPECT_EQ(grid.text(12, 32767), QStringLiteral("利用者32767"));
    EXPECT_EQ(grid.view()->verticalHeader()->sectionSize(32766),
              grid.view()->verticalHeader()->sectionSize(0));
}

}  // namespace
namespace {

TEST_F(SpreadOnScreen, SpaceTogglesTheActiveCheckBoxUnlessLocked) {
    grid.setColumnType(1, ui::CellType::CheckBox);
    grid.setLocked(1, -1, false);
    grid.setLocked(1, 3, true);
    QSignalSpy changes(&grid, &ui::Spread::changed);
    grid.view()->setFocus();
    grid.setActiveCell(1, 2);
    QTest::keyClick(grid.view(), Qt::Key_Space);
    EXPECT_EQ(grid.value(1, 2).toInt(), 1);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 1);
    EXPECT_EQ(changes.at(0).at(1).toInt(), 2);
    QTest::keyClick(grid.view(), Qt::Key_Space);
    EXPECT_EQ(grid.value(1, 2).toInt(), 0);

    grid.setActiveCell(1, 3);
    QTest::keyClick(grid.view(), Qt::Key_Space);
    EXPECT_TRUE(grid.text(1, 3).isEmpty());
}

// A list emptied and filled again (redraw off, as the windows do) starts on its first
// row; the row active in the old list must not come back as the active or highlighted row.
TEST_F(SpreadOnScreen, RefilledListStartsOnItsFirstRow) {
    grid.setMaxRows(50);
    grid.setActiveCell(2, 40);
    ASSERT_EQ(grid.view()->currentIndex().row(), 39);
    for (int refill : {10, 45}) {
        SCOPED_TRACE(refill);
        grid.setActiveCell(2, 40);
        grid.setReDraw(false);
        grid.setMaxRows(0);
        grid.setMaxRows(refill);
        grid.setReDraw(true);
        EXPECT_EQ(grid.activeRow(), 1);
        EXPECT_EQ(grid.view()->currentIndex().row(), 0);
        grid.setMaxRows(50);
    }
}

}  // namespace
namespace {

// A top row that the view cannot reach (near the end of the list) is applied as far as it
// goes; after that the user's scrolling counts, and an emptied list filled again starts at
// its first row.
TEST_F(SpreadOnScreen, TopRowFollowsTheViewAfterScrollingAndRefilling) {
    grid.setMaxRows(500);
    QCoreApplication::processEvents();
    grid.setTopRow(499);
    QCoreApplication::processEvents();
    EXPECT_GT(grid.view()->rowAt(0), 400);
    EXPECT_EQ(grid.topRow(), grid.view()->rowAt(0) + 1);

    grid.view()->verticalScrollBar()->setValue(100);
    EXPECT_EQ(grid.topRow(), 101);

    grid.setReDraw(false);
    grid.setMaxRows(0);
    grid.setMaxRows(500);
    grid.setReDraw(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.topRow(), 1);
    EXPECT_EQ(grid.view()->rowAt(0), 0);

    // Scrolled by the user, then redrawn without emptying: the view stays where it is.
    grid.view()->verticalScrollBar()->setValue(200);
    grid.setReDraw(false);
    grid.setText(1, 1, QStringLiteral("x"));
    grid.setReDraw(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.topRow(), 201);
}

// A sorted block stays selected until the user selects something else; switching redraw
// off and on later (a new fill) must not bring the old block back.
TEST_F(SpreadOnScreen, SelectedBlockIsNotChosenAgainOnLaterRedraws) {
    grid.setRowSelect(true);
    grid.setReDraw(false);
    grid.selectBlock(-1, 2, -1, 4);
    grid.setReDraw(true);
    EXPECT_TRUE(grid.view()->selectionModel()->isRowSelected(2, QModelIndex()));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centre(1, 5));
    grid.setReDraw(false);
    grid.setReDraw(true);
    EXPECT_FALSE(grid.view()->selectionModel()->isRowSelected(2, QModelIndex()));
    EXPECT_TRUE(grid.view()->selectionModel()->isRowSelected(4, QModelIndex()));
}

class FailingSource : public ui::SpreadSource {
public:
    int rowCount() override { return 300; }
    std::vector<std::vector<QVariant>> fetchRows(int first, int) override {
        if (first >= 100) throw std::runtime_error("connection lost");
        std::vector<std::vector<QVariant>> out;
        for (int i = first; i < first + 100; ++i) out.push_back({QStringLiteral("r%1").arg(i)});
        return out;
    }
};

// Reading happens while the view paints: a source that fails must not take the window
// down with it.
TEST_F(SpreadOnScreen, BoundBlockThatFailsToReadShowsEmpty) {
    grid.bindSource(std::make_shared<FailingSource>(), {0});
    grid.setTopRow(250);
    grid.view()->viewport()->repaint();
    EXPECT_TRUE(grid.text(1, 250).isEmpty());
    EXPECT_EQ(grid.text(1, 5), QStringLiteral("r4"));
}

}  // namespace
