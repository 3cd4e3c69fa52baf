/*
 * Keeps the desktop test program building and running with one empty test.
 */
#include <gtest/gtest.h>
TEST(Desktop, Placeholder) {}
