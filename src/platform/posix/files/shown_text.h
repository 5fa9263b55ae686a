// Host text (names, paths, words typed) as the user is shown it, so that
// no byte of it ever acts on the terminal: control codes, DEL, C1 codes
// and bytes that are not UTF-8 are shown as octal escapes (ESC as \033,
// a byte 0xFF as \377), a backslash as \\, and the characters that turn
// text around (bidirectional overrides) as \u202E and the like. Where the
// locale is not UTF-8, every byte outside ASCII is escaped too (a
// terminal of 8-bit characters takes some of them for control codes).
#pragma once

#include <string>
#include <string_view>

namespace posix {
// Whether the user's locale shows UTF-8; set once at start (by main, from
// the environment), and taken by ShownText(text) from then on.
void ShowTextAsUtf8(bool localeIsUtf8);

// The length of text's beginning that ShownText gives back unchanged:
// printable ASCII but the backslash, nearly every path whole.
size_t LengthShownAsItIs(std::string_view text);

std::string ShownText(std::string_view text);
std::string ShownText(std::string_view text, bool localeIsUtf8);
}  // namespace posix
