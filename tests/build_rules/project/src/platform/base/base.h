/*
 * Declares base(), the platform function that foundation code calls.
 */
#pragma once

int base();
