// How much of the main thread's stack is left. The directory walk holds a
// level of stack per directory level, and a legal tree can be deeper than
// a small stack limit (ulimit -s) allows: the walk asks before each level
// and passes over what would not fit, rather than crash.
#pragma once

#include <stddef.h>

namespace posix {
// Reads where the main thread's stack ends, as its limit allows; called
// once at start, on the main thread.
void MeasureStack();
// Whether at least bytes are left below the caller's frame.
bool StackHasRoom(size_t bytes);
}  // namespace posix
