#include "state_reset.h"

#include <QApplication>
#include <vector>

#include "platform/sys/clock.h"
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
    ui::setAppTitle(QString());
    sys::setClock({});
    for (auto& r : resets()) r();
}

int runAllTests(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new StateResetEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateResetListener);
    return RUN_ALL_TESTS();
}

}  // namespace testsupport
