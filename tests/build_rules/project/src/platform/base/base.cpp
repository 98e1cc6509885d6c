/*
 * Defines base() as 1. PK_INCLUDE_FOUNDATION adds foundation's header.
 */
#include "platform/base/base.h"

#ifdef PK_INCLUDE_FOUNDATION
#include "foundation/uses_base.h"
#endif

int base() { return 1; }
