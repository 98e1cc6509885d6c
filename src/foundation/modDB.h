#pragma once
// The database module: one whole patient row read into typRiyousha without a table class.

#include <QString>
#include <cstdint>

#include "foundation/typRiyousha.h"

namespace modDB {

// Error text of the last connection of this module's own reads that could not connect.
inline QString gsDbErrMsg;

// Reads patient `nIDNo` of the current base (gKyotenCd / gKyotenEb) into `rec`. Opens and
// closes a connection of its own. True: the row was found and `rec` replaced as a whole.
// False: no such row, or the connection or the query failed; `rec` is left as it was.
// The only message is "Read Error:" and the description of an unexpected failure (a column
// of the record that the row lacks is one: it is never skipped); a connection that cannot
// be made is not shown (the caller shows the name it could not get).
bool bGetRiyoushaRec(const int32_t& nIDNo, typRiyousha& rec);

}  // namespace modDB
