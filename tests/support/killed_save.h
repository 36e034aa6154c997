#pragma once
// A save killed midway, as a crash or a full disk leaves it: the save runs in a child process
// whose file-size limit kills it once its first bytes are written, with its temporary file left.
#include <functional>

// Runs save in a child process that may write no more than 16 bytes to a file. True when the
// child was killed by that limit, so the save never ended.
bool killSaveMidway(const std::function<void()>& save);
