#include "foundation_state.h"

#include "foundation/globals.h"
#include "foundation/modHelp.h"
#include "program_folder.h"
#include "state_reset.h"

namespace testsupport {

void registerFoundationState() {
    addReset([] {
        foundation::resetGlobals();
        // No test ever starts a browser; a test that checks the address installs its own
        // opener.
        modHelp::setUrlOpener([](const QString&) {});
    });
    addProgramFolderHook([](const QString& folder) { gSysPath = folder; });
}

}  // namespace testsupport
