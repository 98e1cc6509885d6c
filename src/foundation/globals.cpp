/*
 * Clears every process-wide start-up value of globals.h, together with the foundation modules' own
 * globals, so a run starts as a fresh process would.
 */
#include "foundation/globals.h"

#include "foundation/frmVer.h"
#include "foundation/modDB.h"
#include "foundation/modHelp.h"

namespace foundation {

void resetGlobals() {
    gSysPath.clear();
    gKyotenCd = 0;
    gKyotenEb = 0;
    gJobCode.clear();
    gsMapImageMode.clear();
    gnAllKyotenFlg = 0;
    giUsedKind = 0;
    gLoginUser = typLoginUser{};
    // The foundation modules' own process-wide values.
    modDB::gsDbErrMsg.clear();
    modHelp::gsHelpAddress.clear();
    giSeidoKaiseiFlg = 0;
}

}  // namespace foundation
