// The keyboard side of the console: keys from the terminal in raw mode,
// or from standard input when there is no terminal. Keystrokes wait in
// the order typed; a poll never waits for one.
#pragma once

namespace posix {
void StartKeyboard();
// Forgets every key typed so far, also those not read from the terminal.
void DiscardTypedAhead();
}  // namespace posix
