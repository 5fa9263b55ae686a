// What the run has done so far, followed through the calls the program
// makes through the contract. The program tells its totals only after a
// complete walk; a run stopped on its way tells these instead, so they
// are counted by the program's own rules, as it counts its totals.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/backend.h"

namespace posix {
// Each call as it returns, with its result.
void NoteFindFirst(const char* pattern, uint16_t attributes,
                   const FindRecord* record, uint16_t code);
void NoteFindNext(const FindRecord* record, uint16_t code);
void NoteDeletion(uint16_t code);
// Whether a deletion's code tells a failure (anything but a file deleted,
// moved to the trash or only rehearsed), as the program counts it.
bool DeletionFailed(uint16_t code);
// Every key read: the first one after a question answers it.
void NoteKeyRead(uint8_t key);
// A file was shown, and no key has been read since: the next key read is
// its question's answer.
bool QuestionAwaitsAnswer();
// The walk found no room for a level: a directory passed over.
void NoteLevelRefused();
// Codes written to the console, to know where the cursor stands.
void NoteWritten(const uint8_t* codes, size_t count);

struct RunProgress {
  RunTotals totals = {};
  bool searched = false;    // the walk has begun
  bool atLineStart = true;  // the last code written ended a line
};
const RunProgress& Progress();
}  // namespace posix
