/*
 * Foundation function built on platform/base, giving base() plus one.
 */
#include "foundation/uses_base.h"

#include "platform/base/base.h"

#ifdef PK_INCLUDE_UNDECLARED
#include "platform/other/other.h"
#endif

int usesBase() { return base() + 1; }
