/*
 * Reads the terminal's abilities from TERM, NO_COLOR and the locale. ReadTerminalTraits gathers
 * the answers; TERM is matched against family names by prefix, and the locale is switched to the
 * user's only while its character set is queried.
 */
#include "platform/posix/terminal/terminal_traits.h"

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>

namespace posix {
namespace {
constexpr const char* kAnsiColourFamilies[] = {
    "xterm", "screen",  "tmux",  "rxvt",      "linux", "vte",
    "gnome", "konsole", "kitty", "alacritty", "foot",  "st",
    "putty", "wezterm", "eterm", "cygwin",    "ansi",
};
constexpr char kLinuxConsole[] = "linux";

bool IsOfFamily(const char* term, const char* family) {
  const size_t length = strlen(family);
  if (strncasecmp(term, family, length) != 0) return false;
  // The prefix matched in full, so term has at least length characters and this reads at worst its
  // final zero.
  const char next = term[length];
  // Keeps a short name from matching a longer word: st does not accept sterm.
  return next == '\0' || next == '-' || next == '.';
}
}  // namespace

bool SpeaksAnsiColours(const char* term) {
  if (term == nullptr) return false;
  for (const char* family : kAnsiColourFamilies) {
    if (IsOfFamily(term, family)) return true;
  }
  return false;
}

bool LocaleIsUtf8() {
  const char* current = setlocale(LC_CTYPE, nullptr);
  // Copied, because a later setlocale call may overwrite the string this one returned.
  const std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  // A failure here leaves the locale unchanged and the answer false.
  if (setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 ||
                                  strcasecmp(codeset, "UTF8") == 0);
  }
  // Case mapping elsewhere must not depend on the user's locale.
  setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

TerminalTraits ReadTerminalTraits() {
  const char* term = getenv("TERM");
  const char* noColour = getenv("NO_COLOR");
  TerminalTraits traits;
  traits.speaksAnsiColours = SpeaksAnsiColours(term);
  traits.linuxConsole = term != nullptr && IsOfFamily(term, kLinuxConsole);
  traits.coloursWanted = noColour == nullptr || noColour[0] == '\0';
  traits.utf8 = LocaleIsUtf8();
  return traits;
}
}  // namespace posix
