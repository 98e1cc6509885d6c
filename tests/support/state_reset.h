#pragma once
// Puts the process-wide state back before and after every test.

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// Resets the program title, the program's clock (back to the system clock) and every reset
// registered with addReset() (the system's own state is registered by tests/support/foundation).
void resetProcessState();

// Lets a layer's fixtures, or a module's tests, register the reset of their state.
void addReset(std::function<void()> reset);

// The body of every test program's main(): a QApplication (offscreen unless told
// otherwise) and the reset of process-wide state around each test.
int runAllTests(int argc, char** argv);

class StateResetListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { resetProcessState(); }
    void OnTestEnd(const ::testing::TestInfo&) override { resetProcessState(); }
};

class StateResetEnvironment : public ::testing::Environment {
    void SetUp() override { resetProcessState(); }
};

}  // namespace testsupport
