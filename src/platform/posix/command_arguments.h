// The DOS command tail made from the program's arguments.
#pragma once

#include <string>

namespace posix {
// argv[1..] joined with single blanks, as code page 437: UTF-8 characters
// become their code page 437 byte, and anything without one (or a byte
// that is not UTF-8) becomes the inverted question mark, which no DOS name
// holds and no pattern treats as a wildcard. At most 127 bytes.
std::string CommandTailFrom(int argc, const char* const* argv);
// Keeps the tail for ReadCommandTail.
void KeepCommandTail(int argc, const char* const* argv);
}  // namespace posix
