/*
 * Platform code that reaches foundation's header by a relative path.
 */
#include "../../foundation/uses_base.h"

int climbing() { return usesBase(); }
