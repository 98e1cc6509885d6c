/*
 * Keeps up to three sort keys, each a column and an order (1 ascending, 2 descending), and sorts a
 * block of rows of the grid given to vInit by them. vSortLineASC2DSC rewrites the key list and
 * then sorts, while vSortNoChange sorts again with the list as it stands. Both reach the grid only
 * through vExecSort, which raises ObjectNotSet when no grid is set or the grid has been destroyed.
 */
#include "pickers/clsT_HanSpr.h"

#include <vector>

#include "platform/ui/spread.h"
#include "platform/vb/convert.h"
#include "platform/vb/runtime_error.h"

void clsT_HanSpr::vInit(ui::Spread* ctTgt) { m_grid = ctTgt; }

void clsT_HanSpr::vSortLineASC2DSC(int32_t nStRow, int32_t nEdRow, int32_t nArgKeyCol,
                                   const std::optional<QVariant>& iInitAscDsc) {
    // The order is converted first, so that a value that is no number fails before the
    // key list changes.
    std::optional<int16_t> given;
    if (iInitAscDsc) given = vb::CInt(*iInitAscDsc);

    const int32_t c = nArgKeyCol;
    if (c == -1) {
        m_iSortCnt = -1;
        return;
    }
    // A count below 1 (0 at start, -1 after a reset) starts a new list with this column alone,
    // ascending unless an order is given.
    if (m_iSortCnt < 1) {
        m_nSortCol[0] = c;
        m_iSortOrder[0] = given.value_or(1);
        m_iSortCnt = 1;
    } else if (m_nSortCol[0] == c) {
        if (given)
            m_iSortOrder[0] = *given;
        else
            m_iSortOrder[0] = m_iSortOrder[0] == 1 ? 2 : 1;
    } else {
        // Example: with keys A,B,C, a request for B finds it in slot 1, C moves into that slot and
        // the count drops to 2; the shift below then gives B,A,C. A new column D gives D,A,B, and
        // C falls off.
        for (int i = 1; i < m_iSortCnt; ++i) {
            if (m_nSortCol[static_cast<size_t>(i)] == c) {
                if (i + 1 < 3) {
                    m_nSortCol[static_cast<size_t>(i)] = m_nSortCol[static_cast<size_t>(i) + 1];
                    m_iSortOrder[static_cast<size_t>(i)] = m_iSortOrder[static_cast<size_t>(i) + 1];
                }
                --m_iSortCnt;
                break;
            }
        }
        m_nSortCol[2] = m_nSortCol[1];
        m_iSortOrder[2] = m_iSortOrder[1];
        m_nSortCol[1] = m_nSortCol[0];
        m_iSortOrder[1] = m_iSortOrder[0];
        if (m_iSortCnt < 3) ++m_iSortCnt;
        m_nSortCol[0] = c;
        m_iSortOrder[0] = given.value_or(1);
    }
    vExecSort(nStRow, nEdRow);
}

void clsT_HanSpr::vSortNoChange(int32_t nStRow, int32_t nEdRow) { vExecSort(nStRow, nEdRow); }

void clsT_HanSpr::vExecSort(int32_t nStRow, int32_t nEdRow) {
    if (!m_grid) throw vb::RuntimeError(vb::err::ObjectNotSet, vb::describe(vb::err::ObjectNotSet));
    ui::Spread* g = m_grid;
    g->selectBlock(-1, nStRow, -1, nEdRow);
    std::vector<ui::SortKey> keys;
    for (int i = 0; i < m_iSortCnt; ++i) {
        ui::SortKey key;
        key.col = m_nSortCol[static_cast<size_t>(i)];
        // Any stored order other than 2 sorts ascending.
        key.order = m_iSortOrder[static_cast<size_t>(i)] == 2 ? ui::SortOrder::Descending
                                                              : ui::SortOrder::Ascending;
        keys.push_back(key);
    }
    const bool redraw = g->reDraw();
    g->setReDraw(false);
    g->sortRows(nStRow, nEdRow, keys);
    g->setReDraw(redraw);
}
