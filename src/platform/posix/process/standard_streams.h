// Standard input, output and error as the program was handed them. One
// that was closed (vume >&-) stays closed to the program's use, but its
// number is taken, so that no file the program opens later (a directory,
// the terminal) takes its place and receives what was meant for it.
#pragma once

namespace posix {
// Before anything is opened: each closed one becomes /dev/null opened the
// wrong way round, so that reading or writing it fails as on a closed
// descriptor (EBADF).
void HoldClosedStandardStreams();
}  // namespace posix
