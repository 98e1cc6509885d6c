#pragma once
// Puts the process-wide state back before and after every test.

#include <gtest/gtest.h>

#include <functional>

namespace testsupport {

// Resets the start-up values, the login user, the program title and every reset that a
// module registered with addReset().
void resetProcessState();

// Lets a module's tests register the reset of state that lives above foundation.
void addReset(std::function<void()> reset);

class StateResetListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { resetProcessState(); }
    void OnTestEnd(const ::testing::TestInfo&) override { resetProcessState(); }
};

class StateResetEnvironment : public ::testing::Environment {
    void SetUp() override { resetProcessState(); }
};

}  // namespace testsupport
