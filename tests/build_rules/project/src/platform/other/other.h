/*
 * Declares other(), which uses_base.cpp includes only under a macro.
 */
#pragma once

int other();
