// The grid sort class: the key list and the sort it runs.
#include <gtest/gtest.h>

#include "picker_test_support.h"
#include "pickers/clsT_HanSpr.h"
#include "platform/vb/runtime_error.h"

namespace {

// One sort key as the class reports it: a column and its order. The tests' own comments read order
// 1 as ascending and 2 as descending. The defaulted == lets EXPECT_EQ compare whole key lists.
struct Key {
    int32_t col;
    int16_t order;
    bool operator==(const Key&) const = default;
};
// Copies the class's key list in order, front key first. When iSortCnt is -1, as after a request
// for column -1, the loop does not run and the list is empty.
std::vector<Key> keys(const clsT_HanSpr& s) {
    std::vector<Key> out;
    for (int i = 0; i < s.iSortCnt(); ++i) out.push_back({s.nSortCol(i), s.iSortOrder(i)});
    return out;
}

TEST(GridSort, KeyListFollowsTheRequests) {
    ui::Spread grid;
    grid.setMaxCols(7);
    grid.setMaxRows(2);
    clsT_HanSpr s;
    s.vInit(&grid);
    struct Step {
        int32_t col;
        std::optional<QVariant> order;
        std::vector<Key> expected;
    };
    // Each step builds on the list left by the one before. Asking again for the front column flips
    // its order (1, 2, 1). A new column goes to the front with order 1. At most three keys are
    // kept, so column 3 drops out at step 7. An explicit order wins, whether the text "2" or the
    // number 2.
    const Step steps[] = {
        {3, {}, {{3, 1}}},
        {3, {}, {{3, 2}}},
        {3, {}, {{3, 1}}},
        {5, {}, {{5, 1}, {3, 1}}},
        {2, {}, {{2, 1}, {5, 1}, {3, 1}}},
        {2, {}, {{2, 2}, {5, 1}, {3, 1}}},
        {7, {}, {{7, 1}, {2, 2}, {5, 1}}},
        {5, {}, {{5, 1}, {7, 1}, {2, 2}}},
        {5, QVariant(QStringLiteral("2")), {{5, 2}, {7, 1}, {2, 2}}},
        {1, QVariant(2), {{1, 2}, {5, 2}, {7, 1}}},
    };
    for (const Step& st : steps) {
        // Rows 1 to -1 cover every row, as the second test's full-column sorts show.
        s.vSortLineASC2DSC(1, -1, st.col, st.order);
        EXPECT_EQ(keys(s), st.expected) << st.col;
    }
    // Column -1 empties the key list.
    s.vSortLineASC2DSC(1, -1, -1);
    EXPECT_EQ(s.iSortCnt(), -1);
    s.vSortLineASC2DSC(1, -1, 4);
    EXPECT_EQ(keys(s), (std::vector<Key>{{4, 1}}));
    // A non-numeric order throws a run-time error, and CsErrStr stays empty.
    EXPECT_THROW(s.vSortLineASC2DSC(1, -1, 4, QVariant(QStringLiteral("x"))), vb::RuntimeError);
    EXPECT_EQ(s.CsErrStr(), QString());
}

TEST(GridSort, SortsTheBlockAndKeepsTheRedrawState) {
    ui::Spread grid;
    grid.setMaxCols(2);
    grid.setMaxRows(4);
    const int a[] = {2, 1, 2, 1};
    const char* b[] = {"x", "y", "z", "w"};
    // Column 1 holds 2,1,2,1 and column 2 holds x,y,z,w. Sorting by column 2 gives w,x,y,z.
    // Sorting column 1 descending gives the 2s (x,z) before the 1s (w,y).
    for (int r = 1; r <= 4; ++r) {
        grid.setColumnType(1, ui::CellType::Integer);
        grid.setValue(1, r, a[r - 1]);
        grid.setText(2, r, QString::fromLatin1(b[r - 1]));
    }
    grid.setReDraw(false);
    clsT_HanSpr s;
    s.vInit(&grid);
    s.vSortLineASC2DSC(1, -1, 2);  // by column 2 ascending
    EXPECT_EQ(pickertest::column(&grid, 2), (QStringList{"w", "x", "y", "z"}));
    s.vSortLineASC2DSC(1, -1, 1, 2);  // column 1 descending, then column 2
    EXPECT_EQ(pickertest::column(&grid, 2), (QStringList{"x", "z", "w", "y"}));
    // Only rows 2 and 3 (z,w) are reordered, by column 2 ascending, to w,z. Rows 1 and 4 stay put.
    s.vSortLineASC2DSC(2, 3, 2);  // rows 2-3 only; column 2 back in front, ascending
    EXPECT_EQ(pickertest::column(&grid, 2), (QStringList{"x", "w", "z", "y"}));
    // Redraw was off before the sorts and is still off after them, so the sort leaves the grid's
    // redraw setting as it found it.
    EXPECT_FALSE(grid.reDraw());

    clsT_HanSpr unset;
    // Sorting without vInit throws instead of failing quietly.
    EXPECT_THROW(unset.vSortNoChange(1, -1), vb::RuntimeError);
}

}  // namespace
