#include "foundation/globals.h"

namespace foundation {

void resetGlobals() {
    gSysPath.clear();
    gKyotenCd = 0;
    gKyotenEb = 0;
    gJobCode.clear();
    gsMapImageMode.clear();
    gnAllKyotenFlg = 0;
    gLoginUser = typLoginUser{};
}

}  // namespace foundation
