// Pelmark's process-wide state, put back around each test: the opener of the
// application-form CSV import returns to the program's own.

#include "state_reset.h"
#include "tools/pelmark/frmPelmark.h"

namespace {

[[maybe_unused]] const bool pelmarkResetRegistered = [] {
    testsupport::addReset([] { frmPelmark::setImportOpener({}); });
    return true;
}();

}  // namespace
