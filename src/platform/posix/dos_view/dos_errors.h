// How the host's errors read as DOS error codes, for every call of the
// drive.
#pragma once

#include <stdint.h>

namespace posix {
// What a failing call worked on.
enum class Failing {
  kDirectory,  // opening, reading or searching a directory
  kFile,       // deleting a file
};

uint16_t DosErrorFor(int error, Failing what);
}  // namespace posix
