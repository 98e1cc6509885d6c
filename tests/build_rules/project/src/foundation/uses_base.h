/*
 * Declares usesBase, the foundation function that calls platform/base.
 */
#pragma once

int usesBase();
