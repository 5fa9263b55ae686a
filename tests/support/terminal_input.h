// What a terminal holds for its program to read, seen from beside it: the
// test harnesses type keys into a pane and wait until they are there.
#pragma once

#include <string>

namespace test_support {

// Bytes the terminal at tty (its device path) holds for reading; -1 when
// it cannot be asked.
int BytesWaiting(const std::string& tty);

}  // namespace test_support
