#pragma once
// The condition record the patient-list tests and benchmarks start from.

#include "tables/cD_RIYOUSHA.h"

namespace testsupport {

// A condition record that narrows a patient list by nothing of its own: no id, practitioner,
// sex, insurance or outcome (the record's defaults of -1 would each ask for that value).
inline cD_RIYOUSHA anyPatient() {
    cD_RIYOUSHA d;
    d.nIDNo(0);
    d.nTantou(0);
    d.iSex(0);
    d.iHoken(0);
    d.iTenki(0);
    return d;
}

}  // namespace testsupport
