#pragma once
// A piece of a test run in a forked child process, for what must not touch the test itself: a
// process limit that kills, or a user given up for good.
#include <functional>

// Runs body in a child process that ends with body's result as its exit code; the child's wait
// status, or -1 when no child could be made.
int waitStatusOfChild(const std::function<int()>& body);
