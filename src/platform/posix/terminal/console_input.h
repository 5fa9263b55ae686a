// The keyboard side of the console: keys from the terminal in raw mode,
// or from standard input when there is no terminal. Keystrokes wait in
// the order typed; a poll never waits for one.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>

namespace posix {
void StartKeyboard();
// Bytes already read from the terminal (while asking it something): they
// are taken as if typed now.
void TakeTypedBytes(const std::string& bytes);
// Forgets every key typed so far, also those not read from the terminal.
void DiscardTypedAhead();
// Waits for a keystroke: its character code, or 0 and at the next read its
// scan code. Nothing when a signal woke the wait first: the caller looks
// at what it recorded and reads again.
std::optional<uint8_t> ReadKeyCode();
// The process was stopped and continued: the next key read draws the
// waiting question again and takes only keys typed from now on.
// Async-signal-safe.
void NoteResumed();
// The first waiting keystroke (scan code << 8 | character), 0 for none.
uint16_t PeekWaitingKeystroke();
}  // namespace posix
