// What a process under test is doing, as /proc and its terminal tell it:
// the conditions the tests wait for in place of a time.
#pragma once

#include <sys/types.h>

#include <string>

namespace test_support {

// The state letter of /proc (R running, S sleeping, T stopped, Z ended);
// '?' when there is no such process.
char ProcessState(pid_t pid);

// Whether the process (its main thread) waits for input with no time
// limit: in read, or in poll or select without a timeout. A program that
// waits for a key does; one that is drawing, working or waiting out a
// timeout does not.
bool WaitsForInput(pid_t pid);

// Whether the process waits in a write that does not go through, as on a
// terminal nobody reads.
bool WaitsToWrite(pid_t pid);

// Whether signal has been sent to the process and not yet taken.
bool SignalPending(pid_t pid, int signal);

// How many bytes typed into a terminal device no program has read yet
// (lines only, in canonical mode); -1 when it cannot be opened.
int BytesWaiting(const std::string& tty);

}  // namespace test_support
