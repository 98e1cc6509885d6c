// The demo folder's "FieldSet01.ini" over the demo database: the configurable patient list
// reads every configured column of the demo base, with display texts in its cells.

#include <gtest/gtest.h>

#include <memory>

#include "demo_connection.h"
#include "foundation/globals.h"
#include "patient_example.h"
#include "tables/cT_RIYOUSHA.h"
#include "tables/patient_grid.h"

using PatientListOnDemo = demotest::PatientTableOnDemo;

TEST_F(PatientListOnDemo, TheDemoColumnsListTheDemoBase) {
    cD_RIYOUSHA example = testsupport::anyPatient();
    example.iSejutuEnd(1);
    gnGridColAdd = 13;
    ASSERT_EQ(t.iDataReadGrid(&example), 0) << t.sErrMsg().toStdString();
    EXPECT_EQ(gnGridColCnt, 13);
    ASSERT_GT(t.nデータ数(), 10);
    int withSex = 0, withEra = 0;
    for (int r = 0; r < t.nデータ数(); ++r) {
        EXPECT_EQ(gGridData(r, 0), QString::number(t.clsRIYOUSHA(r)->nIDNo()));
        EXPECT_EQ(gGridData(r, 1), t.clsRIYOUSHA(r)->cName());
        if (gGridData(r, 5) == QStringLiteral("男性") || gGridData(r, 5) == QStringLiteral("女性"))
            ++withSex;
        if (gGridData(r, 4).contains(QStringLiteral("年"))) ++withEra;
    }
    EXPECT_GT(withSex, 0);
    EXPECT_GT(withEra, 0);
    gGridData.erase();
    gnGridColCnt = 0;
    gnGridColAdd = 0;
}
