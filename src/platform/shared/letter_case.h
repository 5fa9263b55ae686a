// Letter case as the program's texts have it: a-z and the eight accented
// letters that code page 437 has in both cases. The core folds the command
// line with it, and a back-end that compares a typed name with a name on
// disk folds both with it, so the two always agree.
#pragma once

#include <stdint.h>

uint8_t UpCaseChar(uint8_t c);
uint8_t LowCaseChar(uint8_t c);
