/*
 * Keeps the process-wide lists of resets and child roles, and drives each test program's start.
 * runAllTests either plays the child role named by PK_TEST_CHILD_ROLE, after one reset, or starts
 * googletest with an environment and a listener that call resetProcessState around each test. A
 * parent test uses startReady to launch the same executable in a role. The child's childReady
 * handshake ("ready" on stdout, then one line on stdin) lets the parent pick when the work begins.
 */
#include "state_reset.h"

#include <QApplication>
#include <QTextStream>
#include <map>
#include <string>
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
    // Registered resets run in the order they were added, after the title and the clock.
    for (auto& r : resets()) r();
}

namespace {
constexpr const char* kChildRoleVariable = "PK_TEST_CHILD_ROLE";
std::map<std::string, std::function<int(const QStringList&)>>& childRoles() {
    static std::map<std::string, std::function<int(const QStringList&)>> roles;
    return roles;
}
}  // namespace

bool addChildRole(const char* name, std::function<int(const QStringList& arguments)> role) {
    // A duplicate name keeps the first role and returns false.
    return childRoles().emplace(name, std::move(role)).second;
}

ChildStart childStart(const char* role, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildRoleVariable), QString::fromLatin1(role));
    return {QCoreApplication::applicationFilePath(), arguments, environment};
}

void childReady() {
    QTextStream out(stdout);
    out << "ready\n";
    out.flush();
    QTextStream(stdin).readLine();
}

std::unique_ptr<QProcess> startReady(const char* role, const QStringList& arguments) {
    const ChildStart how = childStart(role, arguments);
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(how.environment);
    p->start(how.program, how.arguments);
    EXPECT_TRUE(p->waitForStarted(10000));
    EXPECT_TRUE(p->waitForReadyRead(20000));
    EXPECT_EQ(p->readLine().trimmed(), "ready") << p->readAllStandardError().toStdString();
    return p;
}

int runAllTests(int argc, char** argv) {
    // This must be set before the QApplication is constructed, since the platform plugin is chosen
    // then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const QByteArray role = qgetenv(kChildRoleVariable); !role.isEmpty()) {
        const auto it = childRoles().find(role.toStdString());
        // An unknown role ends the child with 125 instead of running the tests.
        if (it == childRoles().end()) return 125;
        resetProcessState();
        return it->second(QCoreApplication::arguments().mid(1));
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new StateResetEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateResetListener);
    return RUN_ALL_TESTS();
}

}  // namespace testsupport
