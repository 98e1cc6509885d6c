#pragma once
// The travel fee of a distance from the table OURYOUHI, whose bands have no period.

#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The fee of the first band (in nMaxLen order) from nMinLen to nMaxLen that holds
// `distance` (metres); a distance that no band holds takes the fee of the last band whose
// nMinLen is not above it; below every band, or with no band, 0. Rows with a Null in one
// of the three columns take no part. Opens and closes a connection of its own and shows
// nothing. -1 when the lookup could not be made (no "adodb.ini", no connection string, no
// connection, the statement or a row failed): never a fee.
int32_t nGetOuryouKingaku(const int32_t& distance);

namespace ouryouhi {

// The rows of OURYOUHI in nMaxLen order, as read: nMinLen, nMaxLen, nKingakuOuryou.
using Rows = std::vector<std::array<QVariant, 3>>;

// Reads the table through a connection of its own; nullopt when it cannot be read.
std::optional<Rows> readRows();

// The fee of `distance` from rows read by readRows(), by the rules of nGetOuryouKingaku;
// -1 when a row on the way cannot be read as numbers.
int32_t price(const Rows& rows, int32_t distance);

}  // namespace ouryouhi
