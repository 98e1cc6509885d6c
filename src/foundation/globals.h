#pragma once
// Process-wide start-up values. The background start-up window sets them once; every
// base-scoped query and write reads them. Tests reset them through tests/support.

#include <QString>
#include <cstdint>

inline QString gSysPath;      // program folder, no trailing separator
inline int16_t gKyotenCd = 0; // current base code
inline int16_t gKyotenEb = 0; // current branch number
inline QString gJobCode;      // job code as written in "Massage.ini"

// Switches nothing in the two programs turns on.
inline QString gsMapImageMode;     // "1" = map pictures stored with the records
inline int16_t gnAllKyotenFlg = 0; // all-bases switch of the pickers and staff table

namespace foundation {
// Puts every value above back to its initial state.
void resetGlobals();
}  // namespace foundation
