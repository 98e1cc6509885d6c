// main() of the platform layer's test programs.
#include "state_reset.h"

int main(int argc, char** argv) { return testsupport::runAllTests(argc, argv); }
