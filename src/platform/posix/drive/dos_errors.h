// How the host's errors read as DOS error codes, for every call of the
// drive, and in words after an error line.
#pragma once

#include <stdint.h>

#include <string>

namespace posix {
// What a failing call worked on.
enum class Failing {
  kDirectory,  // opening, reading or searching a directory
  kFile,       // deleting a file
};

uint16_t DosErrorFor(int error, Failing what);

// The host's own words for error, in English whatever the locale says
// ("Permission denied", "Read-only file system").
std::string HostReason(int error);
}  // namespace posix
