#pragma once
// Process-wide start-up values. The background start-up window sets them once; every
// base-scoped query and write reads them. Tests reset them through tests/support.

#include <QString>
#include <cstdint>

inline QString gSysPath;       // program folder, no trailing separator
inline int16_t gKyotenCd = 0;  // current base code
inline int16_t gKyotenEb = 0;  // current branch number
inline QString gJobCode;       // job code as written in "Massage.ini"

// Switches nothing in the two programs turns on.
inline QString gsMapImageMode;      // "1" = map pictures stored with the records
inline int16_t gnAllKyotenFlg = 0;  // all-bases switch of the pickers and staff table
inline int16_t giUsedKind = 0;  // use kind of the base lists: 0 iUsedFlg 1, 1 iUsedFlg 2, else both

// The signed-in user as the suite's login wrote it into "loginuser.qov" (ModSysMenu.h).
// Members in the order of the login-user record. The login password is never part of it.
struct typLoginUser {
    int16_t kyotenCd = 0;
    int16_t kyotenEb = 0;
    QString LoginId;
    QString Name;
    QString NameKana;
    QString AreaWord;
    int16_t AccessLevel = 0;
    QString AccessJobNo;
    QString AccessName;
    int16_t Kubun = 0;
    QString MakeDate;
    QString LoginDate;
};

// Assigned only by ModSysMenu (vClearLoginUser, iLoadLoginUser, iReadLoginUserFile).
inline typLoginUser gLoginUser;

namespace foundation {
// Puts every value above back to its initial state.
void resetGlobals();
}  // namespace foundation
