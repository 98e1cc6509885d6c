#pragma once
// The patient table object and the list cells for the tests of the patient lists: patients
// and patient-sub rows of base 1-1 (or another base code), gnGridColAdd 13, the cells and
// counts emptied afterwards.

#include "table_fixture.h"
#include "tables/cT_RIYOUSHA.h"
#include "tables/patient_grid.h"

namespace tablestest {

class PatientListFixture : public TableFixture {
protected:
    using Values = testsupport::TestDatabase::Values;

    void SetUp() override {
        TableFixture::SetUp();
        ASSERT_EQ(t.iInit(ado), 0);
        gnGridColAdd = 13;
    }
    void TearDown() override {
        gGridData.erase();
        gnGridColCnt = 0;
        gnGridColAdd = 0;
    }
    void patient(int id, Values more, int cd = 1) {
        db.insert("RIYOUSHA", Values{{"iKyotenCd", cd}, {"iKyotenEb", 1}, {"nIDNo", id}} + more);
    }
    void sub(int id, Values more) {
        db.insert("RIYOUSHA_SUB", Values{{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nIDNo", id}} + more);
    }
    QList<int> ids() const { return idsOf(t, &cT_RIYOUSHA::clsRIYOUSHA); }

    cT_RIYOUSHA t;
};

}  // namespace tablestest
