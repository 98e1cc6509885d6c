#pragma once
// Sorts the rows of a grid by up to three columns. The first request for a column sorts
// by it ascending, a repeated request reverses it, and a request for another column makes
// it the first key and keeps the earlier keys behind it.

#include <QPointer>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>

namespace ui {
class Spread;
}

class clsT_HanSpr {
public:
    QString CsErrStr() const { return m_csErrStr; }

    // The grid to sort (the caller keeps it). The key list is not reset.
    void vInit(ui::Spread* ctTgt);

    // Makes nArgKeyCol the first key (-1 resets the list and sorts nothing) and sorts rows
    // nStRow..nEdRow (-1: the grid's last row). iInitAscDsc: 1 ascending, 2 descending;
    // given as any value that converts to a 16-bit integer.
    void vSortLineASC2DSC(int32_t nStRow, int32_t nEdRow, int32_t nArgKeyCol,
                          const std::optional<QVariant>& iInitAscDsc = std::nullopt);
    // Sorts the block again with the kept keys.
    void vSortNoChange(int32_t nStRow, int32_t nEdRow);

    // The key list, for callers that show it.
    int16_t iSortCnt() const { return m_iSortCnt; }
    int32_t nSortCol(int i) const { return m_nSortCol.at(static_cast<size_t>(i)); }
    int16_t iSortOrder(int i) const { return m_iSortOrder.at(static_cast<size_t>(i)); }

private:
    void vExecSort(int32_t nStRow, int32_t nEdRow);

    QPointer<ui::Spread> m_grid;
    std::array<int32_t, 3> m_nSortCol{};
    std::array<int16_t, 3> m_iSortOrder{};
    int16_t m_iSortCnt = 0;
    QString m_csErrStr;
};
