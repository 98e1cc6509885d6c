#include "state_reset.h"

#include <vector>

#include "foundation/globals.h"
#include "foundation/modHelp.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"

namespace testsupport {
namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void addReset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void resetProcessState() {
    foundation::resetGlobals();
    ui::setAppTitle(QString());
    // No test ever starts a browser; a test that checks the address installs its own opener.
    modHelp::setUrlOpener([](const QString&) {});
    for (auto& r : resets()) r();
}

}  // namespace testsupport
