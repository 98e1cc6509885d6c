#pragma once
// The shared fixtures' hold on the system's own process-wide state: the start-up values,
// the login user and the help address opener are reset around each test, and a temporary
// program folder becomes gSysPath as well.

namespace testsupport {

// Registers those resets and hooks; main() calls it once before the tests run.
void registerFoundationState();

}  // namespace testsupport
