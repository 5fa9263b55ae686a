// What an xterm-compatible terminal sends for a PC keystroke, so that a
// scenario's keys can be typed into a terminal.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

namespace terminal {

// The bytes the terminal sends for keystroke (scan code high, character
// low); none for a keystroke the terminal has no key for, or whose key the
// terminal keeps for itself (Ctrl-Z suspends, Ctrl-\ quits).
std::optional<std::string> TerminalBytes(uint16_t keystroke);

// The keys as the bursts they are typed in. A terminal sends Alt with a
// key as Esc and the key at once, so Esc is a burst of its own, typed once
// everything before it has been read, and the next burst follows once it
// has been read alone. A key that answers a question (answers[i] for
// keys[i]; answers may be shorter) starts a burst: in a terminal no key
// typed before a question answers it. The first burst is typed ahead, and
// may be empty. Throws std::invalid_argument for a key without bytes.
std::vector<std::string> KeyBursts(const std::vector<uint16_t>& keys,
                                   const std::vector<bool>& answers = {});

}  // namespace terminal
