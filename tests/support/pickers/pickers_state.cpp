// The pickers' process-wide state, put back around each test: the online-help opener of the
// search dialogs and the patient-name loader return to the program's own.

#include "pickers/PatientPicker.h"
#include "pickers/pickers_common.h"
#include "state_reset.h"

namespace {

[[maybe_unused]] const bool pickersResetRegistered = [] {
    testsupport::addReset([] {
        pickers::setHelpOpener({});
        pickers::setPatientNameLoader({});
    });
    return true;
}();

}  // namespace
