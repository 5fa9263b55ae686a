// The command tail split into words the way DOS programs do: every code
// from 0 to 32 separates, a run of them counts once, there is no quoting.
#pragma once

#include <stdint.h>

uint8_t DosArgumentCount();
// Word n (from 1) into out, its length as the result; beyond the last word
// the empty text. out holds at least kCommandTailCapacity bytes.
uint8_t DosArgument(uint8_t n, uint8_t* out);
