// The command tail the operating system hands the program, split into
// words the way DOS programs do: every code from 0 to 32 separates, a run
// of them counts once, there is no quoting.
#pragma once

#include <stdint.h>

// Back-end: the command tail (at most 127 characters) and its length.
uint8_t ReadCommandTail(const uint8_t** text);
