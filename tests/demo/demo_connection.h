#pragma once
// The demo folder built into a temporary program folder, and a connection to its database
// on the demo base 1-1 (with the patient table class over it), for the tests that read the
// demo data through the table classes.

#include <gtest/gtest.h>

#include <memory>

#include "demo_builder.h"
#include "foundation/cT_ADODB.h"
#include "foundation/globals.h"
#include "program_folder.h"
#include "tables/cT_RIYOUSHA.h"

namespace demotest {

// A connected wrapper over the demo database built in `folder`; a failure is reported to
// the test and gives nullptr.
inline std::shared_ptr<cT_ADODB> connectToDemo(const testsupport::TempProgramFolder& folder) {
    const demo::BuildResult built = demo::buildDemoFolder(folder.path(), false);
    if (!built.ok) {
        ADD_FAILURE() << built.error.toStdString();
        return nullptr;
    }
    gKyotenCd = 1;
    gKyotenEb = 1;
    auto ado = std::make_shared<cT_ADODB>();
    if (ado->iInit(QStringLiteral("Provider=SQLite;Data Source=") +
                   QString::fromLatin1(demo::kDatabaseFile)) != 0 ||
        ado->iConnect() != 0) {
        ADD_FAILURE() << ado->sErrMsg().toStdString();
        return nullptr;
    }
    return ado;
}

// The patient table class over the demo database, connected for each test.
class PatientTableOnDemo : public testing::Test {
protected:
    void SetUp() override {
        const auto ado = connectToDemo(folder);
        ASSERT_TRUE(ado);
        ASSERT_EQ(t.iInit(ado), 0);
    }
    testsupport::TempProgramFolder folder;
    cT_RIYOUSHA t;
};

}  // namespace demotest
