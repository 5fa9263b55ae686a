// What the environment tells about the terminal and the user's wishes:
// TERM names the kind of terminal, NO_COLOR asks for no colour, and the
// locale's character set says whether UTF-8 can be shown.
#pragma once

namespace posix {
struct TerminalTraits {
  bool speaksAnsiColours;  // TERM names a family known to speak them
  bool linuxConsole;       // TERM=linux: its screen can be read instead
  bool coloursWanted;      // NO_COLOR is unset or empty
  bool utf8;               // the locale's character set is UTF-8
};

// True for the families xterm, screen, tmux, rxvt, linux, vte, gnome,
// konsole, kitty, alacritty, foot, st, putty, wezterm, eterm, cygwin and
// ansi: TERM is the family's name, or the name followed by "-" or "."
// and a variant (xterm-256color, screen.xterm-256color). Not dumb, not
// vt100 or vt220 (no colours), not an empty or unknown name.
bool SpeaksAnsiColours(const char* term);
// The locale's character set (LC_ALL, LC_CTYPE, LANG, as setlocale
// and nl_langinfo report it) is UTF-8. The program's own locale stays C.
bool LocaleIsUtf8();
TerminalTraits ReadTerminalTraits();
}  // namespace posix
