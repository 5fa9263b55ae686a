// Ctrl-C ends the run, Ctrl-S pauses it until Ctrl-Q, between directory
// entries. Any other waiting key stays for the next question.
#pragma once

#include <stdint.h>

// The first waiting keystroke (scan code << 8 | character), left waiting;
// 0 when none waits.
uint16_t PeekKey();
// Returns at once when no key waits; does not return when the run ends.
void PollKeyboard();
