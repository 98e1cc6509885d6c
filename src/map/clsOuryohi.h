#pragma once
// clsOuryohi (cls往療費): the travel-fee distance bands valid in one month, from the table
// 往療費区分, and the fee of a distance priced against them.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class clsOuryohi {
public:
    // The fee of the distance `nLen` (metres) with the mode `iMode` (1: a distance in the
    // last band takes the fee of the band before it; anything else like 0). 0 for a
    // distance of 0. A distance beyond the last band is priced as the last band's limit,
    // which `nLen` then holds. -1 when the distance cannot be priced (no bands loaded, a
    // load that found none, mode 1 with a single band, a fee beyond 16 bits), after the
    // box "往療金額の取得に失敗しました。".
    int16_t iGetOuryohi(int32_t& nLen, int16_t& iMode);

    // Loads the bands valid in the month `csYM` ("yyyymm") through a connection of its
    // own. 0 when loaded (also when the month has no band: then the count is 0); -1 after
    // a failure that has been shown to the user. A failed load keeps the bands and the
    // count of the previous load together.
    int16_t iGetOuryohiAll(const QString& csYM);

    // Fee and upper limit of band `iKbn` (from 0). An index outside the lists, or a read
    // before the first load, raises run-time error 9.
    int32_t n往療単価(int16_t iKbn) const;
    int32_t n往療距離MAX(int16_t iKbn) const;
    // The number of bands of the last load.
    int32_t i往療区分数() const { return m_count; }

private:
    std::optional<std::vector<int32_t>> m_amounts;  // absent before the first load
    std::optional<std::vector<int32_t>> m_limits;
    int16_t m_count = 0;
};

// The system's name of the class.
using cls往療費 = clsOuryohi;
