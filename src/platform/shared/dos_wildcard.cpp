/*
 * Turns pattern and name into the same 11-byte form and compares them byte by byte. Both are
 * blank-padded, so a ? in the pattern also matches the blank after a shorter name: A? matches A.
 */
#include "platform/shared/dos_wildcard.h"

#include <stdint.h>

#include "platform/shared/ascii_case.h"

namespace {

// Copies one part (name or extension) into its blank-padded field: "*"
// fills the rest with "?", characters beyond the field are dropped.
const char* FillField(const char* text, uint8_t* field, int width, char stop) {
  int i = 0;
  while (*text != '\0' && *text != stop) {
    // A * leaves the field full, so what follows it in the same part is read but dropped: A*B.T
    // gives A, seven ?, then T and two blanks.
    if (*text == '*') {
      while (i < width) field[i++] = '?';
    } else if (i < width) {
      field[i++] = static_cast<uint8_t>(UpperAscii(*text));
    }
    ++text;
  }
  return text;
}

}  // namespace

void ToEntryForm(const char* text, uint8_t form[kEntryFormLength]) {
  for (int i = 0; i < kEntryFormLength; ++i) form[i] = ' ';
  if (text[0] == '.') {
    for (int i = 0; i < kShortNameChars && text[i] == '.'; ++i) form[i] = '.';
    return;
  }
  text = FillField(text, form, kShortNameChars, '.');
  // Without a dot the extension stays blank, so the pattern * matches only names that have none.
  if (*text == '.')
    FillField(text + 1, form + kShortNameChars, kShortExtensionChars, '\0');
}

bool EntryFormMatches(const uint8_t pattern[kEntryFormLength],
                      const uint8_t entry[kEntryFormLength]) {
  for (int i = 0; i < kEntryFormLength; ++i) {
    if (pattern[i] != '?' && pattern[i] != entry[i]) return false;
  }
  return true;
}

bool DosNameMatches(const char* pattern, const char* name) {
  uint8_t wanted[kEntryFormLength];
  uint8_t entry[kEntryFormLength];
  ToEntryForm(pattern, wanted);
  ToEntryForm(name, entry);
  return EntryFormMatches(wanted, entry);
}
