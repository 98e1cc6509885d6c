// main() of the test programs above the platform layer.
#include "foundation_state.h"
#include "state_reset.h"

int main(int argc, char** argv) {
    testsupport::registerFoundationState();
    return testsupport::runAllTests(argc, argv);
}
