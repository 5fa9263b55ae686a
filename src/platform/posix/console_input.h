// The keyboard side of the console: keys from the terminal in raw mode,
// or from standard input when there is no terminal. Keystrokes wait in
// the order typed; a poll never waits for one.
#pragma once

#include <string>

namespace posix {
void StartKeyboard();
// Bytes already read from the terminal (while asking it something): they
// are taken as if typed now.
void TakeTypedBytes(const std::string& bytes);
// Forgets every key typed so far, also those not read from the terminal.
void DiscardTypedAhead();
}  // namespace posix
