#pragma once
// Puts the process-wide state back before and after every test.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <functional>
#include <memory>

namespace testsupport {

// Resets the program title, the program's clock (back to the system clock) and every reset
// registered with addReset() (the system's own state is registered by tests/support/foundation).
void resetProcessState();

// Lets a layer's fixtures, or a module's tests, register the reset of their state.
void addReset(std::function<void()> reset);

// The body of every test program's main(): a QApplication (offscreen unless told
// otherwise) and the reset of process-wide state around each test. Started with
// PK_TEST_CHILD_ROLE in its environment, the program plays that child role instead.
int runAllTests(int argc, char** argv);

// A role the test program plays as a child process of one of its own tests (two processes
// on one database file, a process killed half-way): registered at start-up, e.g.
//   const bool registered = testsupport::addChildRole("draw-codes", &drawCodes);
// the role gets the arguments after the program name and its result is the exit code.
bool addChildRole(const char* name, std::function<int(const QStringList& arguments)> role);
// The QProcess settings that start this program as a child playing `role` with `arguments`.
struct ChildStart {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
};
ChildStart childStart(const char* role, const QStringList& arguments);
// In a child role: says "ready" and waits for a line on the input, so that the parent can
// start the role's work at a moment of its choosing (two children at once, a kill timed
// from the start).
void childReady();
// In the parent: a child playing `role`, started and ready (its "ready" line read).
std::unique_ptr<QProcess> startReady(const char* role, const QStringList& arguments);

class StateResetListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { resetProcessState(); }
    void OnTestEnd(const ::testing::TestInfo&) override { resetProcessState(); }
};

class StateResetEnvironment : public ::testing::Environment {
    void SetUp() override { resetProcessState(); }
};

}  // namespace testsupport
