// A pipe a signal handler writes to, so that a key read waiting on the
// terminal wakes at once to look at what the signal recorded (a break, a
// continue after a stop). Writing to it is async-signal-safe.
#pragma once

namespace posix {
void OpenWakePipe();
// Async-signal-safe.
void WakeKeyRead();
// The end a key read waits on; -1 when there is no pipe.
int WakeFd();
// Empties the pipe once what woke the read has been looked at.
void DrainWake();
}  // namespace posix
