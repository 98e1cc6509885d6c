// The demo database's consent records read through the patient table class.

#include <gtest/gtest.h>

#include <memory>

#include "demo_connection.h"
#include "foundation/globals.h"
#include "tables/cT_RIYOUSHA.h"

using ConsentOnDemo = demotest::PatientTableOnDemo;

TEST_F(ConsentOnDemo, APatientsMonthsAndFirstRecordRead) {
    cD_RIYOUSHA patient;
    patient.nIDNo(1000);
    ASSERT_EQ(t.iDataRead(&patient), 0) << t.sErrMsg().toStdString();
    ASSERT_EQ(t.nデータ数(), 1);
    // held is the table's copy of patient 1000. The month reads below change it, so ownDoctor
    // keeps the doctor from before them.
    const auto held = t.clsRIYOUSHA(0);
    const QString ownDoctor = held->cDouiIsiName1();

    ASSERT_EQ(t.iReadDOUIKIROKU(&patient, "2024/06"), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(held->iDouiNo(), 1);  // June's second record is laid last
    EXPECT_EQ(held->cDouiIsiName1(), QStringLiteral("医師 港"));
    // For May, record 0 carries the same doctor as the first read, with period 6.
    ASSERT_EQ(t.iReadDOUIKIROKU(&patient, "2024/05"), 0);
    EXPECT_EQ(held->iDouiNo(), 0);
    EXPECT_EQ(held->cDouiIsiName1(), ownDoctor);
    EXPECT_EQ(held->iDouiKikan1(), 6);

    // The Sp read is checked on the passed patient object, not on held.
    ASSERT_EQ(t.iReadDOUIKIROKUSp(&patient), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(patient.iOutputFlg(), 1);  // May's record 0 comes first
    EXPECT_EQ(patient.cDouiItiranBikou(), QStringLiteral("5月分 回収済"));
}
