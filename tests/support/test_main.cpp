// Common main() of every test program: a QApplication (offscreen in CI) and the reset of
// process-wide state around each test.
#include <gtest/gtest.h>

#include <QApplication>

#include "state_reset.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testsupport::StateResetEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::StateResetListener);
    return RUN_ALL_TESTS();
}
