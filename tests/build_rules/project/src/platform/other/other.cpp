/*
 * Defines other(), returning 2, a platform module besides base.
 */
#include "platform/other/other.h"

int other() { return 2; }
