// Ctrl-C ends the run, Ctrl-S pauses it until Ctrl-Q, between directory
// entries. Any other waiting key stays for the next question.
#pragma once

// Returns at once when no key waits; does not return when the run ends.
void PollKeyboard();
