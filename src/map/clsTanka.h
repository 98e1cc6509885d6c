#pragma once
// clsTanka (cls単価): the 23 unit prices valid in one month, from the table 療養費単価.

#include <QString>
#include <array>
#include <cstdint>

class clsTanka {
public:
    // Loads the prices valid in the month `csYM` ("yyyymm") through a connection of its own.
    // A load overwrites only the prices it finds rows for. 0 when the month's rows were
    // read; -1 after a failure, which has been shown to the user (no connection, no row
    // for the month, a row that cannot be read); the prices read before the failure stay.
    int16_t iGetTanka(const QString& csYM);

    int32_t nマッサージ() const { return m_price[0]; }
    int32_t n変形徒手() const { return m_price[1]; }
    int32_t n温按法() const { return m_price[2]; }
    int32_t n電気光線() const { return m_price[3]; }
    int32_t n鍼灸1術() const { return m_price[4]; }
    int32_t n鍼灸2術() const { return m_price[5]; }
    int32_t n鍼灸1術初回() const { return m_price[6]; }
    int32_t n鍼灸2術初回() const { return m_price[7]; }
    int32_t n電気鍼温灸器() const { return m_price[8]; }
    int32_t n基本往療費() const { return m_price[9]; }
    int32_t n加算往療費() const { return m_price[10]; }
    int32_t n定額料金1割() const { return m_price[11]; }
    int32_t n定額料金2割() const { return m_price[12]; }
    int32_t n定額料金3割() const { return m_price[13]; }
    int32_t n実費施術費() const { return m_price[14]; }
    int32_t n実費交通費() const { return m_price[15]; }
    int32_t n鍼灸1術初検料() const { return m_price[16]; }
    int32_t n鍼灸2術初検料() const { return m_price[17]; }
    int32_t n施術報告書交付料() const { return m_price[18]; }
    int32_t n訪問施術料1() const { return m_price[19]; }
    int32_t n訪問施術料2() const { return m_price[20]; }
    int32_t n訪問施術料3_1() const { return m_price[21]; }
    int32_t n訪問施術料3_2() const { return m_price[22]; }

    // The price slot (index in the order above) of a group and code; -1 for a combination
    // the system does not use.
    static int slotOf(int16_t kbn, int32_t code);

private:
    std::array<int32_t, 23> m_price{};
};

// The system's name of the class.
using cls単価 = clsTanka;
