// PC text attributes as ANSI colour sequences (SGR).
#pragma once

#include <stdint.h>

namespace posix {
// Longest sequence AttributeSequence writes.
constexpr int kMaxAttributeSequence = 16;

// Writes the sequence that shows attr and returns its length. It starts
// from a reset, so nothing of an earlier colour lingers. On the terminal's
// own background (PC background 0), foreground 7 is the terminal's default
// foreground and 15 its bold form, so the user's colours and light themes
// stay readable; on a coloured background they are white and bright white.
int AttributeSequence(uint8_t attr, char* out);
}  // namespace posix
